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
    char pattern[] = "/tmp/flarecal-batch-json-XXXXXX";
    const int fd = ::mkstemp(pattern);
    const bool written = ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    ::close(fd);
    const std::string command = "/usr/bin/python3 -c 'import json, sys; [json.loads(line) for line in sys.stdin]' < " +
                                ShellQuote(pattern);
    const bool parsed = written && std::system(command.c_str()) == 0;
    ::unlink(pattern);
    return parsed;
}

TEST(CliBatch, OneLineOfJsonPerRecordInOrder)
{
    const CliRun run = RunCli("batch", {"--wavefront", "plane", kDesigns});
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

    // Without --wavefront a finite hyperbolic-exponential horn cannot be calculated; it says so.
    const std::vector<std::string> asked = Lines(RunCli("batch", {kDesigns}).out);
    ASSERT_EQ(asked.size(), kDesignCount);
    EXPECT_NE(asked[14].find("\"status\":\"error\",\"rules\":"), std::string::npos) << asked[14];
    EXPECT_NE(asked[14].find("needs --wavefront plane or --wavefront isophase"), std::string::npos);
}

// The exit status tells whether every record was calculated: 2 for a record in error, 0 when
// told to keep going; every line is written either way.
TEST(CliBatch, ExitStatusTellsOfFailedRecords)
{
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--wavefront", "plane", kDesigns}, 0},
        {{kDesigns}, 2},  // one finite hyperbolic-exponential horn without --wavefront
        {{"--keep-going", kDesigns}, 0},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli("batch", c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(Lines(run.out).size(), kDesignCount) << c.args[0];
    }
}

TEST(CliBatch, ShardsAreDisjointAndComplete)
{
    // Two files and standard input, with a comment that JSON must escape and an ISO 8859-1 letter.
    FieldSet odd = DefaultRecord();
    odd.SetText(field::Comment, "Horn \"B\\2\" f\xFCr Tests");
    char pattern[] = "/tmp/flarecal-batch-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    testing::WriteRecordFile(dir / "odd.dat", {{odd, ' '}, {odd, 'X'}, {DefaultRecord(), ' '}});
    const std::string inputs = ShellQuote(kDesigns) + " " + ShellQuote((dir / "odd.dat").string()) + " - < " +
                               ShellQuote(kDesigns);
    const CliRun all = RunCli("batch --wavefront isophase " + inputs);
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 2 * kDesignCount + 2);
    EXPECT_NE(lines[kDesignCount].find("\"record\":1,\"comment\":\"Horn \\\"B\\\\2\\\" f\xC3\xBCr Tests\""),
              std::string::npos)
        << lines[kDesignCount];
    EXPECT_TRUE(lines[kDesignCount + 1].starts_with("{\"file\":\"" + (dir / "odd.dat").string() + "\",\"record\":2,"));
    EXPECT_TRUE(lines.back().starts_with("{\"file\":\"standard input\",\"record\":24,"));
    EXPECT_TRUE(AllJson(all.out));

    std::multiset<std::string> together;
    for (int i = 1; i <= 3; ++i) {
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

    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--shard", "0/3"}, {"--shard", "4/3"}, {"--shard", "1"}, {"--threads", "0"},
          {"-", "-"}, {"--masking", "maybe"}, {kDesigns, "missing.dat"}}) {
        const CliRun run = RunCli("batch", args);
        EXPECT_EQ(run.status, 1) << args[0] << " " << args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("flarecal-cli batch: ")) << run.err;
    }
}

}  // namespace
}  // namespace flarecal
