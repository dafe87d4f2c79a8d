#pragma once
// The Calculate command of the input window: the run options, the sweep with its progress bar,
// the hand-over of the results to the result windows, and the results of the last successful
// run, which the result pages, the sample, export and compare read.

#include <functional>
#include <ostream>

#include "form/formcore.h"
#include "model/calculation.h"
#include "model/resulttables.h"

namespace flarecal {

class FieldEntry;
class FocusChain;
class RecordBrowser;

class CalculateCommand {
public:
    CalculateCommand(FormCore &core, FocusChain &focus, FieldEntry &entry, RecordBrowser &browser);

    /// The Calculate button: the entry committed, the run options asked, the sweep with its
    /// progress, every result page drawn; a failed run leaves the last results as they were.
    void Calculate();

    const FrequencyGrid &Grid() const { return m_grid; }
    void SetSweepThreads(int threads) { m_sweepThreads = threads; }
    int SweepThreads() const { return m_sweepThreads; }
    const ResultTables &Tables() const { return m_tables; }
    const ChartExtremes &Extremes() const { return m_extremes; }
    const CalculationState &Calculation() const { return m_calculation; }
    /// What the host's drawing of a result page, the sample and compare may change.
    ResultDrawing Drawing() { return {m_tables, m_s.frame, m_calculation}; }

    /// What Tools > Export writes from the window in front (see InputForm).
    std::function<void(std::ostream &)> ExportContent() const;
    /// The velocity of sound the schematic's horn profile is drawn with (see InputForm).
    double ProfileVelocity() const;

private:
    void CancelRun();
    void Run();

    FormCore &m_core;
    FormState &m_s;
    FocusChain &m_focus;
    FieldEntry &m_entry;
    RecordBrowser &m_browser;
    FrequencyGrid m_grid;
    int m_sweepThreads = 0;
    ResultTables m_tables;
    ChartExtremes m_extremes;
    CalculationState m_calculation;
};

}  // namespace flarecal
