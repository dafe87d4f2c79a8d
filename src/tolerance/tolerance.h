#pragma once
// Tolerance analysis: how the response of a design moves when the driver's parameters and the
// build spread as real samples do. Every sample is a design typed into the window's fields and
// committed through the same range checks and horn rules as an edit, then swept; a sample that
// the rules refuse is counted, not calculated.

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"

namespace flarecal::tolerance {

/// What a spread acts on: a field of the window, or a driver parameter of a data sheet that the
/// driver fields carry (fs through the moving mass with the compliance kept, Qes through BL,
/// Qms through RMS, Vas through CMS).
enum class Parameter { Field, Fs, Qes, Qms, Vas };

enum class Distribution {
    Uniform,  ///< every value within ± amount equally likely
    Normal,   ///< ± amount is two standard deviations (about 95 % of samples within it)
};

struct Spread {
    Parameter parameter = Parameter::Field;
    int field = 0;          ///< the field, for Parameter::Field
    double amount = 0;      ///< ± this much: a fraction (0.1 for 10 %) when relative, else in the field's unit
    bool relative = true;
    Distribution distribution = Distribution::Uniform;

    /// "fs", "Qes", "Qms", "Vas" or the field's name ("SD", "L23").
    std::string Name(const FieldSet &fields) const;
};

/// The spread `text` names for `fields`: "FIELD=±10%", "FIELD=10%", "FIELD=±1" (in the field's
/// unit), optionally followed by ",normal" or ",uniform"; FIELD is a field's name or fs, Qes,
/// Qms, Vas. Nothing, with `error` set, for a text that is not one.
std::optional<Spread> ParseSpread(const FieldSet &fields, const std::string &text, std::string &error);

/// Typical spreads of a data sheet's driver and of a build: fs, Qes ± 15 %, Qms, Vas ± 20 %,
/// RE ± 5 %, BL ± 10 %, LE ± 15 %; every horn length ± 0.1 cm and every horn area ± 1 % that the
/// design uses (fields that show 0 are left out), uniform.
std::vector<Spread> DefaultSpreads(const FieldSet &fields);

/// A response the samples are judged against: within ± `within` dB of `target` (dB at
/// ascending frequencies, interpolated over log frequency) from `low` to `high` Hz, or, without
/// a target, a peak-to-peak ripple of at most 2 `within` around the sample's own mean.
struct Goal {
    std::vector<double> frequency;
    std::vector<double> spl;
    double within = 3;
    double low = 100;
    double high = 1000;
};

struct Request {
    FieldSet design;       ///< the design as the window shows it
    RunOptions run;        ///< its wavefront and masking
    std::vector<Spread> spreads;
    int samples = 1000;
    std::uint64_t seed = 1;
    int threads = 0;       ///< 0: every core; the result is the same for every count
    std::optional<Goal> goal;
    double sensitivityStep = 0.01;  ///< ± this fraction of each value for the central differences
    /// When given, counts the samples calculated or refused so far, for a progress bar read on
    /// another thread.
    std::atomic<int> *done = nullptr;
    /// When given and set (from any thread), the samples not yet started are left out and
    /// Analyse throws Cancelled.
    const std::atomic<bool> *cancel = nullptr;
};

/// What Analyse throws when its request was cancelled.
struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("The tolerance analysis was cancelled.") {}
};

/// Median, 5th and 95th percentiles and the extremes of one quantity at every frequency.
struct Band {
    std::vector<double> median, p5, p95, minimum, maximum;
};

/// dB of SPL per % of one parameter, averaged (as magnitude) over each of the bands.
struct Sensitivity {
    std::string name;
    std::vector<double> dbPerPercent;  ///< one per kSensitivityBands
    double largest = 0;                ///< the largest magnitude of the bands', for the ranking
};

/// The bands the sensitivity table averages over, in Hz.
inline const std::vector<std::pair<double, double>> kSensitivityBands = {
    {10, 100}, {100, 1000}, {1000, 10000}, {10000, 20000}};

struct Yield {
    int met = 0;
    int judged = 0;
    double share = 0;       ///< met / judged
    double low = 0, high = 0;  ///< 95 % confidence interval (Wilson score)
};

struct Result {
    std::vector<double> frequency;  ///< the sweep's grid, Hz
    std::vector<double> nominalSpl, nominalZe, nominalXd;  ///< the design itself
    Band spl, ze, xd, phase;        ///< phase: of the electrical impedance, degrees
    int calculated = 0;             ///< samples swept
    int refused = 0;                ///< samples a range check or the rules refused
    int failed = 0;                 ///< samples the model could not calculate
    std::vector<Sensitivity> sensitivity;  ///< largest first
    std::optional<Yield> yield;
};

/// Runs the analysis. Throws std::invalid_argument with a sentence when the request cannot be
/// run (the design itself is refused, no spread, no sample), CalculationError when the design
/// itself cannot be calculated, Cancelled when the request's cancel flag was set.
Result Analyse(const Request &request);

/// Why `samples` samples of `points` frequencies each do not fit in `memory` bytes (a run holds
/// the four curves of every sample until its bands are taken from them, and may use half of the
/// memory), as a sentence with the most that fit; empty when they fit.
std::string SamplesMemoryProblem(std::int64_t samples, std::size_t points, std::uint64_t memory);

/// The share `met` of `judged` with its 95 % Wilson score interval.
Yield YieldOf(int met, int judged);

/// The result as CSV: one line per frequency with the nominal curves and every band.
std::string ResultCsv(const Result &result);
/// The sensitivity table as CSV: one line per parameter, one column per band.
std::string SensitivityCsv(const Result &result);

/// Everything as one JSON object: the counts, the yield (null without a goal), the sensitivity
/// table and, per quantity, the frequencies with the nominal curve and every band; a value that
/// is not a number is null.
std::string ResultJson(const Result &result);

/// A few lines for people: the samples swept and refused, the yield, the fields that matter most.
std::vector<std::string> Summary(const Result &result);

}  // namespace flarecal::tolerance
