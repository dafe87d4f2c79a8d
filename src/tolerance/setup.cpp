/*
 * Stands between the text a user types and the tolerance engine. ReadSetup turns the typed rows,
 * numbers and goal into a Request, stopping at the first value that is wrong with a sentence about
 * it; RunAnalysis runs that Request and turns the engine's exceptions into sentences too. The
 * remaining functions format a finished Result for the status line, the tables, the charts, the
 * clipboard and the CSV file. No state is kept between calls.
 */
#include "tolerance/setup.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "drivers/driver.h"
#include "io/fileio.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "records/runchoice.h"
#include "results/curvefile.h"
#include "tools/editmode.h"
#include "tools/fieldnames.h"

namespace flarecal::tolerance {
namespace {

constexpr const char *kDriverParameters[] = {"fs", "Qes", "Qms", "Vas"};

// An amount as a user would type it: no trailing zeros ("15", "0.1").
std::string Typed(double value)
{
    std::string text = FormatFixed(value, 6);
    // Only text with a decimal point is trimmed, as trimming "100" would leave "1".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

SpreadRow RowOf(const FieldSet &fields, const Spread &spread)
{
    // A relative amount is stored as a fraction and typed in per cent: 0.15 becomes "15".
    return {spread.Name(fields), Typed(spread.relative ? 100 * spread.amount : spread.amount), spread.relative,
            spread.distribution};
}

// The text ParseSpread reads for a row.
std::string SpreadText(const SpreadRow &row)
{
    // A row of fs, 15, relative and normal becomes "fs=15%,normal". Uniform is left out because
    // ParseSpread takes it when no distribution is named.
    return row.name + "=" + std::string(Trim(row.amount)) + (row.relative ? "%" : "") +
           (row.distribution == Distribution::Normal ? ",normal" : "");
}

std::string Sentence(std::string text)
{
    if (!text.empty()) {
        // The cast matters: toupper is undefined for a negative char, which a byte above 127 can
        // be.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (text.back() != '.') {
            text += '.';
        }
    }
    return text;
}

bool ReadGoal(const TypedSetup &setup, Request &request, std::string &error)
{
    // Cleared first, so a goal from an earlier reading does not outlive a choice of none or a
    // failed reading.
    request.goal.reset();
    if (setup.goal == GoalKind::None) {
        return true;
    }
    Goal goal;
    const auto within = ParseNumber(setup.within);
    // Written as !(x > 0) so that a NaN would be refused as well.
    if (!within || !(*within > 0) || *within > (setup.goal == GoalKind::Ripple ? 200 : 100)) {
        error = setup.goal == GoalKind::Ripple
                    ? "The ripple is a number of dB greater than 0 and at most 200."
                    : "The goal's tolerance is a number of dB greater than 0 and at most 100.";
        return false;
    }
    const auto low = ParseNumber(setup.low), high = ParseNumber(setup.high);
    if (!low || !high || !(*low >= 10) || !(*high <= 20000) || !(*low < *high)) {
        error = "The goal's band is two frequencies from 10 to 20000 Hz, the lower first.";
        return false;
    }
    // A ripple is typed peak to peak but kept as a half-width: 3 dB is stored as 1.5, and Meets
    // doubles it again.
    goal.within = setup.goal == GoalKind::Ripple ? *within / 2 : *within;
    goal.low = *low;
    goal.high = *high;
    if (setup.goal == GoalKind::Target) {
        if (setup.target.empty()) {
            error = "Choose the target curve's file, or another goal.";
            return false;
        }
        std::string why;
        const auto curve = ReadCurveFile(setup.target, why);
        if (!curve) {
            error = Sentence(why);
            return false;
        }
        // A goal with frequencies is judged against this curve; one without them is judged as a
        // ripple, which is how Meets tells the two apart.
        goal.frequency = curve->f;
        goal.spl = curve->magnitude;
    }
    request.goal = std::move(goal);
    return true;
}

}  // namespace

std::vector<std::string> SpreadChoices(const FieldSet &shown)
{
    // Edit mode is switched on in a copy, so the caller's fields keep their state while the copy
    // shows which ones can be typed into.
    FieldSet fields = shown;
    SetEditMode(fields, true);
    std::vector<std::string> names(std::begin(kDriverParameters), std::end(kDriverParameters));
    for (int index = 0; index < kFieldCount; ++index) {
        if (index != kCommentField && fields.Enabled(index)) {
            names.push_back(FieldName(shown, index));
        }
    }
    return names;
}

std::vector<SpreadRow> DefaultRows(const FieldSet &fields)
{
    std::vector<SpreadRow> rows;
    for (const Spread &spread : DefaultSpreads(fields)) {
        rows.push_back(RowOf(fields, spread));
    }
    return rows;
}

SpreadRow RowFor(const FieldSet &fields, const std::string &name)
{
    for (const SpreadRow &row : DefaultRows(fields)) {
        if (EqualCaseless(row.name, name)) {
            return row;
        }
    }
    return {name, "1", true, Distribution::Uniform};
}

// On failure the request's spreads and goal may already have changed, while its design, samples
// and seed are written only after every check has passed.
bool ReadSetup(const TypedSetup &setup, const FieldSet &design, Request &request, std::string &error)
{
    if (setup.rows.empty()) {
        error = "Add at least one spread.";
        return false;
    }
    request.spreads.clear();
    for (std::size_t r = 0; r < setup.rows.size(); ++r) {
        const SpreadRow &row = setup.rows[r];
        std::string why;
        // Goes through the same text parser as a spread written by hand, so both obey the same
        // limits.
        const auto spread = ParseSpread(design, SpreadText(row), why);
        if (!spread) {
            error = "Row " + std::to_string(r + 1) + " (" + row.name + "): " + why + ".";
            return false;
        }
        for (const Spread &before : request.spreads) {
            // Compares what the names resolved to, not their spelling, so "fs" and "FS" count as
            // the same spread.
            if (before.parameter == spread->parameter && before.field == spread->field) {
                error = "Row " + std::to_string(r + 1) + ": " + row.name + " has a spread already.";
                return false;
            }
        }
        request.spreads.push_back(*spread);
    }
    const auto samples = ParseNumber(setup.samples);
    // Comparing with the floor refuses fractions such as 10.5; the upper limit also keeps the cast
    // to int below in range.
    if (!samples || *samples != std::floor(*samples) || *samples < 1 || *samples > 1000000) {
        error = "The number of samples is a whole number from 1 to 1000000.";
        return false;
    }
    const auto seed = ParseNumber(setup.seed);
    // The limit is 2 to the power 53, up to which a double holds every whole number exactly, so
    // the seed used is the seed typed.
    if (!seed || *seed != std::floor(*seed) || *seed < 0 || *seed > 9007199254740992.0) {
        error = "The seed is a whole number from 0.";
        return false;
    }
    if (!ReadGoal(setup, request, error)) {
        return false;
    }
    request.design = design;
    request.samples = static_cast<int>(*samples);
    request.seed = static_cast<std::uint64_t>(*seed);
    return true;
}

// Exceptions of other types than those caught here pass on to the caller.
std::optional<Result> RunAnalysis(const Request &request, std::string &failure)
{
    try {
        return Analyse(request);
    } catch (const Cancelled &e) {
        failure = e.what();
    } catch (const CalculationError &e) {
        failure = "The design cannot be calculated: " + e.Details() + ".";
    } catch (const std::invalid_argument &e) {
        // Some of the engine's messages end in a full stop and some do not; Sentence adds one only
        // where it is needed.
        failure = Sentence(e.what());
    } catch (const std::bad_alloc &) {
        // Analyse compares the need with the machine's total memory beforehand, but an allocation
        // can still fail when other programs hold much of it.
        failure = "There is not enough memory for " + std::to_string(request.samples) + " samples: try fewer.";
    }
    return std::nullopt;
}

std::string RunOptionsText(const RunOptions &run)
{
    return (run.wavefront.empty() ? std::string("Resonances ") : run.wavefront + " wavefront, resonances ") +
           (run.masking ? "masked." : "not masked.");
}

std::string RefusedDesignText(const RuleState &rules)
{
    return "Tolerances start from a design that can be calculated: " + rules.heading + " " + rules.expression + ".";
}

std::string ProgressText(int done, int samples)
{
    return "Calculated " + std::to_string(done) + " of " + std::to_string(samples) + " samples...";
}

std::string FinishedText(const Result &result)
{
    const std::vector<std::string> lines = Summary(result);
    return lines.empty() ? std::string() : lines.front();
}

std::string ResultText(const Result &result)
{
    const std::vector<std::string> lines = Summary(result);
    std::string text;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        text += (i > 1 ? "\n" : "") + lines[i];
    }
    return text;
}

std::vector<std::string> SensitivityHeadings()
{
    std::vector<std::string> headings{"Parameter"};
    // SensitivityOf fills each row in the order of these same bands, which keeps the headings over
    // their columns.
    for (const auto &[low, high] : kSensitivityBands) {
        headings.push_back(FormatFixed(low, 0) + "-" + FormatFixed(high, 0) + " Hz (dB/%)");
    }
    return headings;
}

std::vector<std::vector<std::string>> SensitivityRows(const Result &result)
{
    std::vector<std::vector<std::string>> rows;
    for (const Sensitivity &s : result.sensitivity) {
        std::vector<std::string> row{s.name};
        for (const double v : s.dbPerPercent) {
            // A NaN marks a band without a value; an empty cell holds its place so later values
            // stay in their columns.
            row.push_back(std::isfinite(v) ? FormatFixed(v, 3) : std::string());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

ToleranceBands ChartBandsOf(const Result &result, const Request &request)
{
    // Each chart band gets its own copy of the frequencies, with the 5 to 95 % range and the
    // extremes; the median is not passed on.
    const auto band = [&result](const Band &b) {
        return ChartBand{result.frequency, b.p5, b.p95, b.minimum, b.maximum};
    };
    return {band(result.spl), band(result.ze), request.design, request.run};
}

std::string CopiedText(const Result &result)
{
    std::string text;
    for (const std::string &line : Summary(result)) {
        // CR LF matches the line ends SensitivityCsv writes, so the copied text is uniform.
        text += line + "\r\n";
    }
    return text + "\r\n" + SensitivityCsv(result);
}

bool SaveResultCsv(const std::filesystem::path &path, const Result &result, std::string &error)
{
    try {
        fileio::WriteFileAtomically(path, ResultCsv(result), "CSV file");
    } catch (const FileError &e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace flarecal::tolerance
