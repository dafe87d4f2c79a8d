// The Calculate command of the input form: the run options, the sweep with its progress bar,
// and the hand-over of the results to the result windows.

#include "form/inputformdetail.h"
#include "model/calculationfault.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "records/datadir.h"
#include "records/runchoice.h"
#include "window/optionchooser.h"

namespace flarecal {

void InputForm::Calculate()
{
    if (!Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput ||
        !ButtonEnabled(FocusTarget::CmdCalculate)) {
        return;
    }
    // The entry is committed first; its rules may also take the permission away.
    if (CommitPending() && m_s.rules.calculateEnabled) {
        m_tables.KeepPreviousSpl();
        RunCalculation();
    }
    SettleFocus();
}

void InputForm::CancelRun()
{
    if (m_s.currentRecord != 1) {
        SetButton(FocusTarget::CmdEdit, true);
    }
    if (EditMode()) {
        MoveFocus(FocusTarget::OnField(m_s.edit.lastField));
    }
}

void InputForm::RunCalculation()
{
    // The run works on its own state and tables: the results of the last successful run, which
    // the result windows, the sample, export and compare use, stay whole until this one succeeds.
    CalculationState run;
    run.derived = m_calculation.derived;
    ResultTables tables = m_tables;
    ChartExtremes extremes;
    bool handedOver = false;
    // No second run and no other event while this one runs, however it ends.
    struct Running {
        InputForm &form;
        ~Running() { form.m_running = form.m_busy = false; }
    } running{*this};
    m_running = true;
    try {
        run.parameters = LoadParameterSet(m_s.fields);
        const RunSettings settings = ReadRunSettings(m_dataFolder / kSettingsFileName);
        if (!settings.error.empty()) {
            throw CalculationError(settings.error);
        }
        RunChoice choice = SettleRunChoice(m_s.fields, settings);
        if (choice.AsksWavefront()) {
            choice.wavefront = m_dialogs.ChooseOption(WavefrontQuestion(m_twipsPerPixel));
            if (choice.wavefront.empty()) {
                CancelRun();
                return;
            }
        }
        if (choice.AsksMasking()) {
            const Answer answer = m_dialogs.Message({choice.maskingQuestion, std::string(kMaskingQuestionTitle),
                                                     Icon::Question, Buttons::YesNoCancel,
                                                     choice.masking ? Answer::Yes : Answer::No});
            if (answer == Answer::Cancel) {
                CancelRun();
                return;
            }
            choice.masking = answer == Answer::Yes;
        }
        run.options = choice.Options();

        m_busy = true;
        m_host.Refresh();
        DeriveRunValues(run.parameters, run.derived);
        run.hypCutoff = m_s.rules.hypCutoff;
        PrepareHorn(run, m_s.fields);
        m_s.status.progress = true;
        m_s.status.percent = 0;
        // The sweep reads the fields and fills its own state and tables, none of which the
        // window touches while it runs; the progress comes back through `show`.
        m_host.RunSweep(
            [&](const std::function<void(double)> &report) {
                Sweep(run, m_s.fields, m_grid, tables, extremes, report, m_sweepThreads);
            },
            [this](double percent) { m_s.status.percent = percent; });

        m_calculation = std::move(run);
        m_tables = std::move(tables);
        m_extremes = extremes;
        handedOver = true;
        m_s.frame.ListAllResults(m_calculation.options.defaultWindow);
        for (int page = WindowFrame::kSchematic; page <= WindowFrame::kDisplacement; ++page) {
            m_s.frame.SetCaptionToTitle(page);
            m_host.DrawPage(page);
            if (page == WindowFrame::kSchematic) {
                m_s.frame.SchematicDrawn();
            }
        }
        ShowWindowStep(m_s.frame.CurrentWindow(), false);
        m_s.status.progress = false;
        m_busy = false;
        m_host.CalculationFinished();
    } catch (const CalculationError &error) {
        m_busy = false;
        m_dialogs.Error(std::string(kCalculationErrorText), AsSentence(FaultDetails(error, m_s.fields)));
        m_s.status.progress = false;
        if (handedOver) {
            // Pages left undrawn must not be reachable with the new results: the run counts as failed.
            InvalidateResults();
            m_s.frame.ShowWindow(WindowFrame::kInput, IsZeroText(m_s.fields.Text(field::S2)));
        }
        if (m_s.currentRecord != 1) {
            EnterEditMode();
        }
    }
}

}  // namespace flarecal
