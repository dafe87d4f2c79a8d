/*
 * Calculates a stored record afresh so that its curves can be laid over the charts. The record is
 * decoded into a FieldSet local to the call, the horn rules derive the remaining fields and the
 * unrounded cutoff, the run options are settled, and the sweep fills the result tables. The order
 * matters, since each stage reads what the one before it left. A stage that fails ends the call
 * with nothing, after a message.
 */
#include "tools/overlayrecord.h"

#include "model/calculation.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "records/record.h"
#include "records/recordfile.h"
#include "records/runchoice.h"
#include "tools/hornrules.h"
#include "window/optionchooser.h"

namespace flarecal {
namespace {

// Turns other standard exceptions into FileError, so that callers need to catch one type for a
// record file that cannot be read.
std::vector<RecordBytes> Records(const std::filesystem::path &recordFile)
{
    try {
        return ReadRecords(recordFile);
    } catch (const FileError &) {
        // Passed on unchanged; the handler below would otherwise rebuild it from its text alone.
        throw;
    } catch (const std::exception &error) {
        throw FileError(error.what());
    }
}

std::string Named(int number, const std::string &comment)
{
    const std::string name = "Record " + std::to_string(number);
    return comment.empty() ? name : name + " - " + comment;
}

}  // namespace

std::vector<RecordListing> ListLiveRecords(const std::filesystem::path &recordFile)
{
    std::vector<RecordListing> listing;
    for (const RecordBytes &bytes : Records(recordFile)) {
        if (IsLive(bytes)) {
            // The number is taken before the entry is added, so the first live record is 1.
            // Records that are not live use up no number: with the second of three not live, the
            // third is listed as 2.
            listing.push_back({static_cast<int>(listing.size()) + 1, DecodeRecord(bytes).comment});
        }
    }
    return listing;
}

std::optional<Overlay> RecordOverlay(const std::filesystem::path &recordFile, int number, const OverlayRun &run,
                                     Dialogs &dialogs)
{
    const std::string record = "Record " + std::to_string(number);
    FieldSet fields;
    try {
        const std::vector<RecordBytes> records = Records(recordFile);
        const std::optional<int> physical = NthLiveRecord(records, number);
        if (!physical) {
            dialogs.Error(record + " is not in the record file.");
            return std::nullopt;
        }
        // The position found counts from 1 and includes records that are not live, hence the step
        // down to an index.
        ApplyRecord(DecodeRecord(records[static_cast<std::size_t>(*physical - 1)]), fields);
    } catch (const FileError &error) {
        dialogs.Error(error.what());
        return std::nullopt;
    }

    RuleState rules;
    // A fault is tested separately because it leaves the permission as it stood.
    if (RunHornRules(fields, rules) == RuleOutcome::Fault || !rules.calculateEnabled) {
        std::string reason = rules.heading;
        if (!rules.expression.empty()) {
            // "ERROR:" and "S2 < S1" give "Record 3 cannot be calculated (ERROR: S2 < S1)."; with
            // neither text the brackets are left out.
            reason += (reason.empty() ? "" : " ") + rules.expression;
        }
        dialogs.Error(record + " cannot be calculated" + (reason.empty() ? "" : " (" + reason + ")") + ".");
        return std::nullopt;
    }

    // The last run's masking and wavefront are given; a wavefront it had no need of comes from
    // the settings file, asked where it says so.
    GivenRunChoices given{std::nullopt, run.options.masking};
    if (!run.options.wavefront.empty()) {
        given.wavefront = run.options.wavefront;
    }
    RunOptions options;
    try {
        RunChoice choice = SettleRunChoice(fields, ReadRunSettings(run.settings), given);
        if (choice.AsksWavefront()) {
            choice.wavefront = dialogs.ChooseOption(WavefrontQuestion(run.twipsPerPixel));
            // An empty answer means the question was cancelled, so no message follows.
            if (choice.wavefront.empty()) {
                return std::nullopt;
            }
        }
        options = choice.Options();
    } catch (const FileError &error) {
        dialogs.Error(error.what());
        return std::nullopt;
    } catch (const CalculationError &) {
        dialogs.Error("Invalid result.  " + record + " cannot be calculated.");
        return std::nullopt;
    }

    try {
        // The cutoff comes from the rules' state, not from the field, whose text is rounded.
        CalculationState state = PrepareRun(fields, options, rules.hypCutoff);
        ResultTables tables(run.grid.count);
        ChartExtremes extremes;
        Sweep(state, fields, run.grid, tables, extremes);
        return CalculatedOverlay(Named(number, fields.Text(kCommentField)), tables, options, fields);
    } catch (const CalculationError &) {
        dialogs.Error("Invalid result.  " + record + " cannot be calculated.");
        return std::nullopt;
    }
}

}  // namespace flarecal
