// flarecal-cli show, run as a user runs it: the built binary on a record file written here.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliharness.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::RunCli;

// Checks what the show command prints, its error text and its exit status. Horn varies the default
// record, and WriteRecordFile encodes such records into one file, whose path the tests pass with
// --data-file and a --record number. Status 0 covers a record whose calculation is blocked as well
// as one that can be calculated, 2 a rule fault with the fields still printed, and 1 a refusal
// with nothing on standard output. The folder name holds the process id, so test processes running
// side by side do not overwrite each other's file, while tests in one process share the folder and
// rewrite it.
fs::path ScratchDir()
{
    const fs::path dir = fs::path(::testing::TempDir()) / ("flarecal-show-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string F2(double value) { return FormatField(value, Pattern::Fixed2); }

// A record of the default driver and chambers with an empty horn of the given flare family.
FieldSet Horn(const char *family, const std::vector<std::pair<int, std::string>> &texts)
{
    FieldSet fields = DefaultRecordFields();
    // Both ends of the range are included. The default record has a horn of its own, so any field
    // left unzeroed here would add a second segment to the case.
    for (int i = field::CIR; i <= field::F45; ++i) {
        fields.SetText(i, F2(0));
    }
    // The captions are part of the record and carry the flare type: the default has CON: in row 6
    // and EXP: in row 10. The first segment gets the wanted family, the second goes back to the
    // plain L23:.
    fields.SetCaption(field::L12, family);
    fields.SetCaption(field::L23, "L23:");
    // Applied after the zeroing, so these texts win. An index outside the horn range, such as 0 or
    // 28, replaces a driver or chamber value of the default record.
    for (const auto &[index, text] : texts) {
        fields.SetText(index, text);
    }
    return fields;
}

// Live records 1 to 6; a deleted record lies between 2 and 3 and is not counted.
fs::path WriteRecordFile()
{
    // Only S3 is cleared. S2 and the segment's length keep their default values, so the second
    // segment is half given, which is what blocks this record.
    FieldSet gap = DefaultRecord();
    gap.SetText(field::S3, F2(0));
    FieldSet fault = DefaultRecord();
    fault.SetText(field::VEL, "abc");
    // The order here fixes the --record numbers the tests use. Adding a live entry moves those
    // after it and also makes record 7 exist, which RefusesWhatItCannotShow relies on being
    // absent.
    const std::vector<std::pair<FieldSet, char>> records = {
        {DefaultRecord(), ' '},
        {gap, ' '},
        {DefaultRecord(), 'X'},
        {Horn("CON:", {{4, F2(300)}, {5, F2(300)}, {6, F2(20)}}), ' '},
        {Horn("TRA:", {{4, F2(100)}, {5, F2(9416.88)}, {7, F2(100)}}), ' '},
        {Horn("L12:", {{0, "4.0 x Pi"}, {4, F2(855.3)}, {28, F2(0)}}), ' '},
        {fault, ' '},
    };
    const fs::path file = ScratchDir() / "FLARECAL.DAT";
    // Truncation drops what an earlier test wrote, and binary mode keeps the encoded bytes
    // unchanged. The stream closes when the function returns, so the command finds a complete
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto &[fields, flag] : records) {
        const RecordBytes bytes = EncodeRecord(RecordFromFields(fields, flag));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return file;
}

TEST(CliShow, DefaultRecordAsTheWindowShowsIt)
{
    const CliRun run = RunCli("show");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole text is compared, so row order, tabs and number padding count too. F23 can be
    // checked by hand for the exponential segment: 34400 x ln(4500 / 300) / (4 pi x 150) = 49.42.
    EXPECT_EQ(run.out,
              "0\tANG:\t0.5 x Pi\n"
              "1\tVEL:\t34400.00\n"
              "2\tDEN:\t0.001205\n"
              "3\tCIR:\t    0.97\n"
              "4\tS1:\t  150.00\n"
              "5\tS2:\t  300.00\n"
              "6\tCON:\t   20.00\n"
              "7\tF12:\t    0.00\n"
              "8\tS2:\t  300.00\n"
              "9\tS3:\t 4500.00\n"
              "10\tEXP:\t  150.00\n"
              "11\tF23:\t   49.42\n"
              "12\tS3:\t    0.00\n"
              "13\tS4:\t    0.00\n"
              "14\tL34:\t    0.00\n"
              "15\tF34:\t    0.00\n"
              "16\tS4:\t    0.00\n"
              "17\tS5:\t    0.00\n"
              "18\tL45:\t    0.00\n"
              "19\tF45:\t    0.00\n"
              "20\tSD:\t  855.30\n"
              "21\tCMS:\t3.31E-04\n"
              "22\tMMD:\t   83.40\n"
              "23\tRE:\t    7.10\n"
              "24\tBL:\t   15.90\n"
              "25\tRMS:\t    3.00\n"
              "26\tLE:\t    1.00\n"
              "27\tVIN:\t    2.83\n"
              "28\tVRC:\t   43.00\n"
              "29\tFR:\t   40.00\n"
              "30\tVTC:\t 3000.00\n"
              "31\tLRC:\t   20.00\n"
              "32\tTAL:\t    4.00\n"
              "33\tATC:\t  855.30\n"
              "34\tComment:\tDefault horn loudspeaker parameters\n"
              "heading\t\n"
              "expression\t\n"
              "note\t\n"
              "calculate\tenabled\n");
}

TEST(CliShow, BlockedRecordsShowTheirMessage)
{
    const fs::path file = WriteRecordFile();
    struct Case {
        int record;
        std::string derived;  // one line of the fields
        std::string message;  // the last four lines
    };
    // Record 4 sits right at its limit: with VEL 34400 and F12 100, 34400² / (4 pi x 100²) is
    // about 9416.8797, and its S2 of 9416.88 is just above that. Record 5 has S1 equal to the
    // driver's SD of 855.30 and no horn segment, so it counts as a direct radiator.
    const Case cases[] = {
        {1, "11\tF23:\t   49.42\n", "heading\t\nexpression\t\nnote\t\ncalculate\tenabled\n"},
        {2, "11\tF23:\t    0.00\n",
         "heading\tERROR:\nexpression\tS3 = 0.00\n"
         "note\t Horn segment 2 mouth area S3 not specified"
         "  (Note - unused horn segments must have all parameter values set to zero)\n"
         "calculate\tdisabled\n"},
        {3, "7\tF12:\t INVALID\n",
         "heading\tERROR:\nexpression\tS2 = S1 for CON\n"
         "note\t Horn segment 1 mouth area S2 must be greater than throat area S1 for conical flare\n"
         "calculate\tdisabled\n"},
        {4, "6\tTRA:\t INVALID\n",
         "heading\tERROR:\nexpression\tS2 > 9416.87\n"
         "note\t S2 mouth area cannot exceed tractrix full mouth of 9416.87 sq cm\n"
         "calculate\tdisabled\n"},
        {5, "4\tS1:\t  855.30\n",
         "heading\tERROR:\nexpression\tVRC = 0.00\n"
         "note\t VRC cannot equal zero for direct radiator having solid radiation angle of 4.0 x Pi steradians\n"
         "calculate\tdisabled\n"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli("show --data-file '" + file.string() + "' --record " + std::to_string(c.record));
        EXPECT_EQ(run.status, 0) << "record " << c.record << ": " << run.err;
        EXPECT_NE(run.out.find(c.derived), std::string::npos) << "record " << c.record << ":\n" << run.out;
        // Stops before the substr below: with output shorter than the message the unsigned
        // subtraction would wrap and substr would throw.
        ASSERT_GE(run.out.size(), c.message.size());
        EXPECT_EQ(run.out.substr(run.out.size() - c.message.size()), c.message) << "record " << c.record;
    }
}

TEST(CliShow, RuleFaultExitsWithStatusTwo)
{
    const fs::path file = WriteRecordFile();
    const CliRun run = RunCli("show --data-file '" + file.string() + "' --record 6");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Invalid entry.  Change input data.\n");
    // The faulty text is shown as stored, padded with blanks to eight characters.
    EXPECT_NE(run.out.find("1\tVEL:\tabc     \n"), std::string::npos) << run.out;
}

TEST(CliShow, RefusesWhatItCannotShow)
{
    const fs::path file = WriteRecordFile();
    const std::string cases[] = {
        "show --data-file '" + file.string() + "' --record 7",  // six live records only
        "show --record 2",                                       // no file: only the default record
        "show --record two",
        "show --data-file '" + (ScratchDir() / "missing.dat").string() + "'",
        "show --wavefront plane",
    };
    for (const std::string &arguments : cases) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        // With a start position of 0, rfind can match only at the beginning, so this tests the
        // prefix and leaves the rest of the sentence open.
        EXPECT_EQ(run.err.rfind("flarecal-cli show: ", 0), 0u) << arguments << ": " << run.err;
    }
}

}  // namespace
}  // namespace flarecal
