// The Calculate command of the input form: the run options, the sweep with its progress bar,
// and the hand-over of the results to the result windows.

#include "form/inputformdetail.h"
#include "model/calculationfault.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "records/datadir.h"
#include "records/settingsfile.h"
#include "window/optionchooser.h"

namespace flarecal {
namespace {

// The resonance question for a design with a chamber that can resonate, or nothing when there
// is none to ask about.
std::optional<std::string> MaskingQuestion(bool horn, bool rearChamber, bool throatChamber)
{
    if (!(horn || rearChamber) || !(rearChamber || throatChamber)) {
        return std::nullopt;
    }
    if (!horn) {
        return "Do you want to mask direct radiator closed-box enclosure resonances?";
    }
    if (rearChamber && throatChamber) {
        return "Do you want to mask throat chamber and rear compression chamber resonances?";
    }
    return rearChamber ? "Do you want to mask rear compression chamber resonances?"
                       : "Do you want to mask throat chamber resonances?";
}

}  // namespace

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
        Settings settings;
        try {
            settings = SettingsFile(m_dataFolder / kSettingsFileName).Read();
        } catch (const FileError &error) {
            throw CalculationError(error.what());
        }

        const std::string &family = m_s.fields.FlareLabel(field::L12);
        if (family == "HYP:" && !InfiniteCase(m_s.fields)) {
            if (settings.wavefront == Settings::WavefrontPrompt) {
                run.options.wavefront = m_dialogs.ChooseOption(WavefrontQuestion(m_twipsPerPixel));
                if (run.options.wavefront.empty()) {
                    CancelRun();
                    return;
                }
            } else {
                run.options.wavefront = settings.wavefront == Settings::WavefrontPlane ? "Plane" : "Isophase";
            }
        }

        // A hyperbolic-exponential or tractrix segment is a horn whatever else the fields hold.
        const bool horn = family == "HYP:" || family == "TRA:" || FieldValue(m_s.fields, field::S2) != 0;
        const ParameterSet &p = run.parameters;
        const auto question = MaskingQuestion(horn, p.VRC != 0 && p.LRC != 0, p.VTC != 0 && p.ATC != 0);
        if (question) {
            if (settings.masking == Settings::MaskingPrompt) {
                const Answer answer = m_dialogs.Message(
                    {*question, "Air Chamber Resonances", Icon::Question, Buttons::YesNoCancel, Answer::Yes});
                if (answer == Answer::Cancel) {
                    CancelRun();
                    return;
                }
                run.options.masking = answer == Answer::Yes;
            } else {
                run.options.masking = settings.masking == Settings::Masked;
            }
        }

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
        run.options.defaultWindow = settings.DefaultWindow();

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
