#pragma once
// The tolerance analysis as the Tolerances window sets it up and shows it: the rows of its
// spread table, its samples, seed and goal as typed, read into a Request with a sentence for
// what is wrong; the texts of its progress, its sensitivity table and its result; the bands the
// result pages draw; and its CSV file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/toleranceband.h"
#include "tolerance/tolerance.h"
#include "tools/hornrules.h"

namespace flarecal::tolerance {

/// One row of the spread table, as typed: the parameter's name (fs, Qes, Qms, Vas or a field's
/// name), the ± amount, in % or absolute (the field's unit), and the distribution.
struct SpreadRow {
    std::string name;
    std::string amount;
    bool relative = true;
    Distribution distribution = Distribution::Uniform;
};

/// The names a row may choose from: fs, Qes, Qms, Vas, then every field a user types into for
/// this design (in edit mode) but the comment, by name.
std::vector<std::string> SpreadChoices(const FieldSet &fields);

/// The rows of DefaultSpreads for `fields`.
std::vector<SpreadRow> DefaultRows(const FieldSet &fields);

/// The row for `name` when a user adds one: its default spread when it has one, else ± 1 %.
SpreadRow RowFor(const FieldSet &fields, const std::string &name);

enum class GoalKind { None, Ripple, Target };

/// The window's set-up, as typed.
struct TypedSetup {
    std::vector<SpreadRow> rows;
    std::string samples = "1000";
    std::string seed = "1";
    GoalKind goal = GoalKind::None;
    std::string within = "3";   ///< ± dB about the target, or the ripple's dB peak to peak
    std::string low = "100";    ///< Hz
    std::string high = "1000";  ///< Hz
    std::filesystem::path target;  ///< the target curve's file (a chart data file, its CSV or FRD)
};

/// Reads `setup` into `request` (its spreads, samples, seed and goal; the target curve's file is
/// read here). False, with `error` a sentence saying what to correct, when a value is not one.
bool ReadSetup(const TypedSetup &setup, const FieldSet &design, Request &request, std::string &error);

/// Analyse `request`, with what stopped it as a sentence: nothing, with `failure` set, when the
/// request cannot be run or the design cannot be calculated, or with `failure` the text of
/// Cancelled when it was cancelled.
std::optional<Result> RunAnalysis(const Request &request, std::string &failure);

/// The run options in words: "Plane wavefront, resonances masked."
std::string RunOptionsText(const RunOptions &run);

/// Why Tolerances does not open on a design the rules do not let the user calculate.
std::string RefusedDesignText(const RuleState &rules);

/// The status line while `done` of `samples` are calculated.
std::string ProgressText(int done, int samples);
/// The status line once the run is over: Summary's first line, the samples' counts.
std::string FinishedText(const Result &result);
/// The lines under the sensitivity table: the rest of Summary, the yield and the ranking.
std::string ResultText(const Result &result);

/// The headings of the sensitivity table: the parameter, then each band's dB per %.
std::vector<std::string> SensitivityHeadings();
/// Its rows, largest first, each value with three decimals ("" where the band could not be
/// calculated).
std::vector<std::vector<std::string>> SensitivityRows(const Result &result);

/// The SPL and impedance bands of `result` for the charts of `request`'s design.
ToleranceBands ChartBandsOf(const Result &result, const Request &request);

/// What Copy puts on the clipboard: the summary, a blank line and the sensitivity table as CSV.
std::string CopiedText(const Result &result);

/// Writes ResultCsv of `result` to `path` through the atomic writer. False, with `error` the
/// writer's sentence, when it cannot.
bool SaveResultCsv(const std::filesystem::path &path, const Result &result, std::string &error);

}  // namespace flarecal::tolerance
