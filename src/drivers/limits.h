#pragma once
// What the driver can take: from one calculation run, at every frequency of its grid, the SPL
// at which the diaphragm's peak excursion reaches Xmax, the SPL at which the voice coil takes its
// rated power Pe, the lower of the two and the voltage that gives it.
//
// The model is linear: SPL grows with 20 log10 of the voltage and the displacement with the
// voltage. Its displacement Xd is an rms value, and Xmax is a peak excursion, so a sine reaches
// Xmax when sqrt(2) Xd = Xmax: the excursion limit is VIN Xmax / (sqrt(2) Xd). The thermal
// limit is the voltage whose power into RE is Pe: sqrt(Pe RE).

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/calculation.h"
#include "model/excursion.h"
#include "model/fieldset.h"
#include "model/resulttables.h"

namespace flarecal {

/// Xmax (mm, peak, one way) and Pe (W); nothing where not known.
struct LimitValues {
    std::optional<double> xmax;
    std::optional<double> pe;
};

enum class Limit { None, Excursion, Thermal };

struct LimitPoint {
    double f = 0;    ///< Hz
    double SPL = 0;  ///< at the record's VIN, dB (-999.9999 where no power reaches the horn)
    double Xd = 0;   ///< rms displacement at VIN, mm
    std::optional<double> excursionSpl, excursionVin;  ///< where Xd is not 0 and Xmax is known
    std::optional<double> thermalSpl, thermalVin;      ///< where Pe is known
    std::optional<double> maxSpl, maxVin;              ///< the lower of the two
    Limit limit = Limit::None;                         ///< which of them it is
};

struct LimitTable {
    double VIN = 0;  ///< V, of the run
    double RE = 0;   ///< ohm, of the run
    LimitValues values;
    std::vector<LimitPoint> points;  ///< one per point of the run's grid, from 10 Hz
};

/// The limits of the run `state` (as a calculation left it, with the design `fields`) on
/// `grid`. Each point evaluates the run again at its frequency, as the sweep did, so the values
/// are the sweep's before their rounding to six decimals. CalculationError as the sweep raises.
LimitTable DriverLimitTable(CalculationState state, const FieldSet &fields, const FrequencyGrid &grid,
                            const LimitValues &values);

/// Sentences for the view and the command line: the thermal voltage, where the record's own VIN
/// drives the diaphragm beyond Xmax, and where the excursion gives way to the thermal limit.
std::vector<std::string> LimitSummary(const LimitTable &table);

/// The table as tab-separated text with a header line ("f (Hz)", "SPL (dB)", ...), six decimals
/// and an empty field where a value does not exist, lines ending in line feeds.
std::string LimitTableTsv(const LimitTable &table);
/// The same as CSV.
std::string LimitTableCsv(const LimitTable &table);

}  // namespace flarecal
