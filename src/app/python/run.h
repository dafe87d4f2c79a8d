#pragma once
// A calculation run for the Python module: a design swept from 10 Hz to 20 kHz as Calculate and
// `flarecal-cli calc` sweep it, with what the run leaves behind for the sample and the files.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/python/design.h"
#include "drivers/limits.h"
#include "model/calculation.h"
#include "model/resulttables.h"

namespace flarecal::python {

/// Why a run did not start or did not end: the design is refused by the rules, or the model met
/// an undefined operation. The text is the program's own.
struct RunRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RunRequest {
    bool masking = false;
    std::optional<std::string> wavefront;  ///< "plane" or "isophase" (a finite HYP horn needs one)
    int threads = 0;
};

class Run {
public:
    /// Sweeps `design`. Throws RunRefused or RunFailed.
    Run(const Design &design, const RunRequest &request);

    const ResultTables &Tables() const { return m_tables; }
    const FieldSet &Fields() const { return m_fields; }
    const RunOptions &Options() const { return m_state.options; }
    const std::string &Source() const { return m_source; }
    int Points() const { return m_tables.Points(); }

    /// Column `column` of the tables, entries 1 to Points(), as the numbers their texts hold.
    std::vector<double> Column(ResultTables::Column column) const;
    std::vector<double> Rel() const;
    std::vector<double> Xel() const;
    /// The minimum phase of the SPL and the phase of the electrical impedance, degrees.
    std::vector<double> SplPhase() const;
    std::vector<double> ImpedancePhase() const;

    /// The values at `f` Hz as the sample gives them (f rounded to whole Hz, 1 to 20000).
    PointResult At(double f) const;

    /// The driver's limits over this run's grid.
    LimitTable Limits(const LimitValues &values) const;

    std::string Frd() const;
    std::string Zma() const;
    std::string Csv() const;
    std::string ChartData() const;

private:
    FieldSet m_fields;
    mutable CalculationState m_state;
    ResultTables m_tables;
    std::string m_source;
};

}  // namespace flarecal::python
