/*
 * Checks that records of a record file are listed, and that one of them is calculated into an
 * overlay of curves with the options of a run. RunWith packs those options, and RecordOverlay
 * takes them with the file, the record's number and a ScriptedDialogs, which supplies the answers
 * and keeps the questions and messages for the tests to read. Curves are compared as text with the
 * reference sweeps that GoldenSpl reads. When a record cannot be overlaid, the result is empty and
 * the reason is the last message of the dialogs.
 */
#include "tools/overlayrecord.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "io/fileio.h"
#include "support/scripteddialogs.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testing::ScriptedDialogs;
using testsupport::TempFolder;

const std::filesystem::path kDesigns = std::filesystem::path(FLARECAL_FIXTURES_DIR) / "designs.dat";

// The reference sweep values of `design` in designs_golden.tsv: point number and SPL text.
std::vector<std::pair<int, std::string>> GoldenSpl(const std::string &design)
{
    // A file that does not open gives no rows rather than an error, so a caller has to check for
    // an empty list.
    std::ifstream in(std::filesystem::path(FLARECAL_FIXTURES_DIR) / "designs_golden.tsv");
    std::vector<std::pair<int, std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');) {
            cells.push_back(cell);
        }
        // The count comes first because the cells after it are read by index; shorter lines, other
        // designs and rows that are not of a sweep are passed over.
        if (cells.size() >= 12 && cells[0] == design && cells[4] == "sweep") {
            // The SPL stays as text, to be compared with a value formatted to the same six
            // decimals.
            rows.emplace_back(std::stoi(cells[5]), cells[9]);
        }
    }
    return rows;
}

// The settings path is empty unless a test is about the settings file.
OverlayRun RunWith(std::string wavefront, bool masking, const std::filesystem::path &settings = {})
{
    OverlayRun run;
    run.options.wavefront = std::move(wavefront);
    run.options.masking = masking;
    run.settings = settings;
    return run;
}

// Numbers run over the live records alone: with the file's second record deleted, number 2 is the
// third one stored. RecordOverlay takes the same numbers, so HyperbolicPlane at index 14 is record
// 15 in the tests below.
TEST(OverlayRecordTest, ListsTheLiveRecordsAsTheCounterCountsThem)
{
    const std::vector<RecordListing> records = ListLiveRecords(kDesigns);
    ASSERT_EQ(records.size(), 24u);  // the second of the file's 25 records is deleted
    EXPECT_EQ(records[0].number, 1);
    EXPECT_EQ(records[1].number, 2);
    EXPECT_EQ(records[1].comment, "DefaultMasked");
    EXPECT_EQ(records[14].comment, "HyperbolicPlane");
    EXPECT_THROW(ListLiveRecords("/nonexistent/FLARECAL.DAT"), FileError);
}

// Each record overlaid gives the sweep that the reference computation gives for it with those
// options, to the six decimals of the result tables.
TEST(OverlayRecordTest, CalculatesTheRecordWithTheRunsOptions)
{
    struct Case {
        int number;
        const char *design;
        const char *wavefront;
        bool masking;
    };
    for (const Case &c : {Case{2, "DefaultMasked", "", true}, Case{15, "HyperbolicPlane", "Plane", false},
                          Case{17, "HyperbolicInfinite", "Isophase", false}, Case{22, "Tractrix", "", false}}) {
        // New for each case, so that the list of questions holds only what this record asked.
        ScriptedDialogs dialogs;
        const std::optional<Overlay> overlay = RecordOverlay(kDesigns, c.number, RunWith(c.wavefront, c.masking), dialogs);
        ASSERT_TRUE(overlay) << c.design << ": " << dialogs.LastMessage();
        EXPECT_TRUE(dialogs.AskedList().empty()) << c.design;
        EXPECT_EQ(overlay->name, "Record " + std::to_string(c.number) + " - " + c.design);
        const OverlayCurve *spl = overlay->CurveOf(ResultTables::Spl);
        ASSERT_NE(spl, nullptr);
        ASSERT_EQ(spl->value.size(), 532u);
        const auto golden = GoldenSpl(c.design);
        // With no reference rows the loop below would compare nothing and the case would pass.
        ASSERT_FALSE(golden.empty()) << c.design;
        for (const auto &[point, text] : golden) {
            // Points are counted from 1 and the curve from 0: point 1 is value[0].
            EXPECT_EQ(FormatFixed(spl->value[static_cast<std::size_t>(point - 1)], 6), text) << c.design << " " << point;
        }
        EXPECT_EQ(overlay->CurveOf(ResultTables::Ze)->phase.size(), 532u) << "the impedance keeps its phase";
    }
}

TEST(OverlayRecordTest, AsksTheWavefrontOnlyWhenTheRunHadNoneAndTheSettingsSaySo)
{
    TempFolder folder;
    const std::filesystem::path settings = folder / "FLARECAL.INI";
    // The unnamed stream closes at the end of the statement, so the text is in the file before
    // RecordOverlay reads it.
    std::ofstream(settings) << "000";
    ScriptedDialogs dialogs;
    dialogs.AnswerChoice("");  // cancelled: nothing is calculated
    EXPECT_FALSE(RecordOverlay(kDesigns, 15, RunWith("", false, settings), dialogs));
    ASSERT_EQ(dialogs.AskedList().size(), 1u);
    EXPECT_EQ(dialogs.AskedList()[0].title, "Wavefront Surface");
    dialogs.AnswerChoice("Plane");
    const auto chosen = RecordOverlay(kDesigns, 15, RunWith("", false, settings), dialogs);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(FormatFixed(chosen->CurveOf(ResultTables::Spl)->value[0], 6), GoldenSpl("HyperbolicPlane")[0].second);

    std::ofstream(settings, std::ios::trunc) << "100";  // plane, without asking
    // A second set of dialogs, since the first already holds the questions asked above.
    ScriptedDialogs quiet;
    const auto plain = RecordOverlay(kDesigns, 15, RunWith("", false, settings), quiet);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(quiet.AskedList().empty());
    // Exactly equal, not just to six decimals: a plane wavefront from the settings runs the same
    // calculation as one chosen in the dialog.
    EXPECT_EQ(plain->CurveOf(ResultTables::Spl)->value, chosen->CurveOf(ResultTables::Spl)->value);
}

TEST(OverlayRecordTest, SaysWhyARecordCannotBeOverlaid)
{
    TempFolder folder;
    std::ifstream in(kDesigns, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first record alone, 365 bytes; it serves as a sound record and as the pattern for the
    // refused one.
    bytes = bytes.substr(0, 365);
    std::string refused = bytes;
    // The fifth field of eight characters, bytes 32 to 39. The new text is eight characters as
    // well, so the record keeps its length and the fields after it their places.
    refused.replace(4 * 8, 8, "  500.00");  // S1 above S2
    // The sound record is number 1 and the refused one number 2, which makes 3 the first number
    // past the end.
    std::ofstream(folder / "FLARECAL.DAT", std::ios::binary) << bytes << refused;

    ScriptedDialogs dialogs;
    EXPECT_FALSE(RecordOverlay(folder / "FLARECAL.DAT", 2, RunWith("", false), dialogs));
    EXPECT_EQ(dialogs.LastMessage(), "Record 2 cannot be calculated (ERROR: S2 < S1).");
    EXPECT_FALSE(RecordOverlay(folder / "FLARECAL.DAT", 3, RunWith("", false), dialogs));
    EXPECT_EQ(dialogs.LastMessage(), "Record 3 is not in the record file.");
    // A missing file is told through the dialogs here, whereas ListLiveRecords throws FileError
    // for one.
    EXPECT_FALSE(RecordOverlay(folder / "MISSING.DAT", 1, RunWith("", false), dialogs));
    EXPECT_NE(dialogs.LastMessage().find("MISSING.DAT"), std::string::npos) << dialogs.LastMessage();
}

}  // namespace
}  // namespace flarecal
