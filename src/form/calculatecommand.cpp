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

CalculateCommand::CalculateCommand(FormCore &core, FocusChain &focus, FieldEntry &entry, RecordBrowser &browser)
    : m_core(core), m_s(core.s), m_focus(focus), m_entry(entry), m_browser(browser),
      m_grid(FrequencyGrid::ForPixel(core.twipsPerPixel)), m_tables(m_grid.count)
{
}

void CalculateCommand::Calculate()
{
    if (!m_core.Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput ||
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
        Settings settings;
        try {
            settings = SettingsFile(m_core.dataFolder / kSettingsFileName).Read();
        } catch (const FileError &error) {
            throw CalculationError(error.what());
        }

        const std::string &family = m_s.fields.FlareLabel(field::L12);
        if (family == "HYP:" && !InfiniteCase(m_s.fields)) {
            if (settings.wavefront == Settings::WavefrontPrompt) {
                run.options.wavefront = m_core.dialogs.ChooseOption(WavefrontQuestion(m_core.twipsPerPixel));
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
                const Answer answer = m_core.dialogs.Message(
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
        run.options.defaultWindow = settings.DefaultWindow();

        m_calculation = std::move(run);
        m_tables = std::move(tables);
        m_extremes = extremes;
        handedOver = true;
        m_s.frame.ListAllResults(m_calculation.options.defaultWindow);
        for (int page = WindowFrame::kSchematic; page <= WindowFrame::kDisplacement; ++page) {
            m_s.frame.SetCaptionToTitle(page);
            m_core.host.DrawPage(page);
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
