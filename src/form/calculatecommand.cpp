// The Calculate command of the input form: the run options, the sweep with its progress bar,
// and the hand-over of the results to the result windows.

#include "form/calculatecommand.h"

#include "form/fieldentry.h"
#include "form/focuschain.h"
#include "form/recordbrowser.h"
#include "model/calculationfault.h"
#include "results/chartdata.h"
#include "results/horndata.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "records/datadir.h"
#include "records/runchoice.h"
#include "window/optionchooser.h"

namespace flarecal {

CalculateCommand::CalculateCommand(FormCore &core, FocusChain &focus, FieldEntry &entry, RecordBrowser &browser)
    : m_core(core), m_s(core.s), m_focus(focus), m_entry(entry), m_browser(browser),
      m_grid(FrequencyGrid::ForPixel(core.twipsPerPixel)), m_tables(m_grid.count)
{
}

void CalculateCommand::Calculate()
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() ||
        !m_core.ButtonEnabled(FocusTarget::CmdCalculate)) {
        return;
    }
    // The entry is committed first; its rules may also take the permission away.
    if (m_entry.CommitPending() && m_s.rules.calculateEnabled) {
        m_tables.KeepPreviousSpl();
        Run();
    }
    m_focus.Settle();
}

void CalculateCommand::CancelRun()
{
    if (m_s.browser.currentRecord != 1) {
        m_core.SetButton(FocusTarget::CmdEdit, true);
    }
    if (m_core.EditMode()) {
        m_focus.Move(FocusTarget::OnField(m_s.edit.lastField));
    }
}

void CalculateCommand::Run()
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
        FormCore &core;
        ~Running() { core.running = core.busy = false; }
    } running{m_core};
    m_core.running = true;
    try {
        run.parameters = LoadParameterSet(m_s.fields);
        const RunSettings settings = ReadRunSettings(m_core.dataFolder / kSettingsFileName);
        if (!settings.error.empty()) {
            throw CalculationError(settings.error);
        }
        RunChoice choice = SettleRunChoice(m_s.fields, settings);
        if (choice.AsksWavefront()) {
            choice.wavefront = m_core.dialogs.ChooseOption(WavefrontQuestion(m_core.twipsPerPixel));
            if (choice.wavefront.empty()) {
                CancelRun();
                return;
            }
        }
        if (choice.AsksMasking()) {
            const Answer answer = m_core.dialogs.Message({choice.maskingQuestion, std::string(kMaskingQuestionTitle),
                                                          Icon::Question, Buttons::YesNoCancel,
                                                          choice.masking ? Answer::Yes : Answer::No});
            if (answer == Answer::Cancel) {
                CancelRun();
                return;
            }
            choice.masking = answer == Answer::Yes;
        }
        run.options = choice.Options();

        m_core.busy = true;
        m_core.host.Refresh();
        DeriveRunValues(run.parameters, run.derived);
        run.hypCutoff = m_s.rules.hypCutoff;
        PrepareHorn(run, m_s.fields);
        m_s.status.progress = true;
        m_s.status.percent = 0;
        // The sweep reads the fields and fills its own state and tables, none of which the
        // window touches while it runs; the progress comes back through `show`.
        m_core.host.RunSweep(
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
            m_core.host.DrawPage(page, Drawing());
            if (page == WindowFrame::kSchematic) {
                m_s.frame.SchematicDrawn();
            }
        }
        m_core.ShowWindow(m_s.frame.CurrentWindow());
        m_s.status.progress = false;
        m_core.busy = false;
        m_core.host.CalculationFinished();
    } catch (const CalculationError &error) {
        m_core.busy = false;
        m_core.dialogs.Error(std::string(kCalculationErrorText), AsSentence(FaultDetails(error, m_s.fields)));
        m_s.status.progress = false;
        if (handedOver) {
            // Pages left undrawn must not be reachable with the new results: the run counts as failed.
            m_core.InvalidateResults();
            m_core.ShowWindow(WindowFrame::kInput);
        }
        if (m_s.browser.currentRecord != 1) {
            m_browser.EnterEditMode();
        }
    }
}

std::function<void(std::ostream &)> CalculateCommand::ExportContent() const
{
    if (m_s.frame.CurrentWindow() == WindowFrame::kSchematic) {
        return [this](std::ostream &out) { WriteHornData(out, m_s.fields, ProfileVelocity()); };
    }
    return [this](std::ostream &out) { WriteChartData(out, m_tables); };
}

double CalculateCommand::ProfileVelocity() const
{
    // A schematic drawn by View Schematic alone has no run behind it, and takes the VEL field it
    // was drawn from.
    return m_s.frame.ChartsListed() ? m_calculation.parameters.c : FieldValue(m_s.fields, field::VEL);
}

}  // namespace flarecal
