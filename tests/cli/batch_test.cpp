// flarecal-cli batch: every record of record files in, one line of JSON per record out, split
// into shards that are disjoint and complete.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliharness.h"
#include "model/fieldtext.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::RunCli;
using testing::ShellQuote;

const std::string kDesigns = std::string(FLARECAL_FIXTURES_DIR) + "/designs.dat";
constexpr std::size_t kDesignCount = 24;  // live records of designs.dat

// std::getline drops the line feed and adds no entry after a final one, so the size of the result
// is the number of output lines. "a\nb\n" gives two entries, where a split at each line feed would
// give three.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// True when every line is JSON to a parser of its own.
bool AllJson(const std::string &lines)
{
    // mkstemp writes the name it chose over the six X characters, so the pattern has to be a
    // writable array; the shell command and unlink below then use that name.
    char pattern[] = "/tmp/flarecal-batch-json-XXXXXX";
    const int fd = ::mkstemp(pattern);
    // A short or failed write makes this false, and the parser is then not run at all, so a
    // cut-off file cannot pass as valid JSON.
    const bool written = ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    ::close(fd);
    // json.loads raises at the first line it cannot parse, which ends Python with a non-zero
    // status. No lines at all would pass, so the tests check the line count before they call this.
    const std::string command = "/usr/bin/python3 -c 'import json, sys; [json.loads(line) for line in sys.stdin]' < " +
                                ShellQuote(pattern);
    const bool parsed = written && std::system(command.c_str()) == 0;
    ::unlink(pattern);
    return parsed;
}

TEST(CliBatch, OneLineOfJsonPerRecordInOrder)
{
    const CliRun run = RunCli("batch", {"--wavefront", "plane", "--masking", "off", kDesigns});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), kDesignCount);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("{\"file\":\"" + kDesigns + "\",\"record\":" + std::to_string(i + 1) + ","))
            << lines[i];
    }
    EXPECT_TRUE(lines[0].starts_with("{\"file\":\"" + kDesigns + "\",\"record\":1,\"comment\":\"Default\","
                                     "\"status\":\"ok\",\"rules\":{\"heading\":\"\",\"expression\":\"\","
                                     "\"note\":\"\"},\"wavefront\":\"Plane\",\"masked\":false,\"f3Low\":"))
        << lines[0];
    EXPECT_NE(lines[21].find("\"comment\":\"Tractrix\",\"status\":\"ok\""), std::string::npos);
    EXPECT_NE(lines[21].find("\"wavefront\":\"Isophase\""), std::string::npos);  // as its charts are labelled
    EXPECT_NE(lines[23].find("\"f3Low\":null,\"f3High\":null"), std::string::npos);  // no drive voltage
    EXPECT_TRUE(AllJson(run.out));

    // Without --wavefront and --masking the data folder's settings file decides each record's, as
    // Calculate does: "12" takes a plane wavefront and masks where a chamber can resonate.
    const CliRun settled = testing::RunCliWithSettings("batch " + ShellQuote(kDesigns), "12");
    ASSERT_EQ(settled.status, 0) << settled.err;
    const std::vector<std::string> masked = Lines(settled.out);
    ASSERT_EQ(masked.size(), kDesignCount);
    EXPECT_NE(masked[0].find("\"wavefront\":\"Plane\",\"masked\":true"), std::string::npos) << masked[0];
    EXPECT_NE(masked[14].find("\"status\":\"ok\""), std::string::npos) << masked[14];  // finite HYP
    EXPECT_NE(settled.err.find("as the settings file"), std::string::npos) << settled.err;
    EXPECT_EQ(std::count(settled.err.begin(), settled.err.end(), '\n'), 1) << settled.err;  // one line, not one a record
}

// The exit status tells whether every record was calculated: 2 for a record in error, 0 when
// told to keep going; every line is written either way.
TEST(CliBatch, ExitStatusTellsOfFailedRecords)
{
    char pattern[] = "/tmp/flarecal-batch-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    FieldSet failing = DefaultRecord();
    failing.SetText(field::CMS, RightAlign("0.00"));  // a division by zero at the first frequency
    const std::string designs = (dir / "failing.dat").string();
    testing::WriteRecordFile(designs, {{DefaultRecord(), ' '}, {failing, ' '}});
    const struct {
        std::vector<std::string> args;
        int status;
        std::size_t lines;
    } cases[] = {
        {{kDesigns}, 0, kDesignCount},
        {{designs}, 2, 2},
        {{"--keep-going", designs}, 0, 2},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli("batch", c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(Lines(run.out).size(), c.lines) << c.args[0];
    }
    fs::remove_all(dir);
}

TEST(CliBatch, ShardsAreDisjointAndComplete)
{
    // Two files and standard input, with a comment that JSON must escape and an ISO 8859-1 letter.
    FieldSet odd = DefaultRecord();
    // The escape \xFC ends before the r, which is not a hexadecimal digit. This one byte must come
    // out as the two UTF-8 bytes C3 BC, and the quotes and the backslash must each gain a
    // backslash.
    odd.SetText(field::Comment, "Horn \"B\\2\" f\xFCr Tests");
    char pattern[] = "/tmp/flarecal-batch-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    // The record flagged 'X' must give no line and take no number: the file holds three records,
    // yet its last one is expected as record 2.
    testing::WriteRecordFile(dir / "odd.dat", {{odd, ' '}, {odd, 'X'}, {DefaultRecord(), ' '}});
    const std::string inputs = ShellQuote(kDesigns) + " " + ShellQuote((dir / "odd.dat").string()) + " - < " +
                               ShellQuote(kDesigns);
    const CliRun all = RunCli("batch --wavefront isophase " + inputs);
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    // 24 lines from the file, 2 from odd.dat and 24 again from standard input make 50.
    ASSERT_EQ(lines.size(), 2 * kDesignCount + 2);
    EXPECT_NE(lines[kDesignCount].find("\"record\":1,\"comment\":\"Horn \\\"B\\\\2\\\" f\xC3\xBCr Tests\""),
              std::string::npos)
        << lines[kDesignCount];
    EXPECT_TRUE(lines[kDesignCount + 1].starts_with("{\"file\":\"" + (dir / "odd.dat").string() + "\",\"record\":2,"));
    EXPECT_TRUE(lines.back().starts_with("{\"file\":\"standard input\",\"record\":24,"));
    EXPECT_TRUE(AllJson(all.out));

    // A multiset keeps repeated lines, so a record put out by two shards makes the comparison
    // fail, where a set would hide it. Order between the shards does not count.
    std::multiset<std::string> together;
    for (int i = 1; i <= 3; ++i) {
        // The shards run with two threads while the full run leaves the count at its default, so
        // the comparison also requires that the thread count does not change a line.
        const CliRun shard = RunCli("batch --threads 2 --wavefront isophase --shard " + std::to_string(i) + "/3 " + inputs);
        ASSERT_EQ(shard.status, 0) << shard.err;
        const std::vector<std::string> part = Lines(shard.out);
        EXPECT_EQ(part.size(), i < 3 ? 17u : 16u);  // 50 lines: every third from the i-th
        together.insert(part.begin(), part.end());
    }
    EXPECT_EQ(together, std::multiset<std::string>(lines.begin(), lines.end()));
    fs::remove_all(dir);
}

TEST(CliBatch, WithoutFilesTheDefaultRecordAndBadArgumentsRefused)
{
    const CliRun alone = RunCli("batch");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(alone.out.starts_with("{\"file\":null,\"record\":1,\"comment\":\"Default horn loudspeaker parameters\","
                                      "\"status\":\"ok\""))
        << alone.out;
    EXPECT_EQ(std::count(alone.out.begin(), alone.out.end(), '\n'), 1);

    // The first element spells out its type because the braced lists after it have none to deduce.
    // Each case needs two arguments, since the failure text below reads args[1].
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--shard", "0/3"}, {"--shard", "4/3"}, {"--shard", "1"}, {"--threads", "0"},
          {"-", "-"}, {"--masking", "maybe"}, {kDesigns, "missing.dat"}}) {
        const CliRun run = RunCli("batch", args);
        EXPECT_EQ(run.status, 1) << args[0] << " " << args[1];
        // This holds for the last case too, where a readable file stands before the missing one:
        // no record may be printed before the refusal.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("flarecal-cli batch: ")) << run.err;
    }
}

}  // namespace
}  // namespace flarecal
