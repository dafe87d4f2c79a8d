// flarecal-cli settles the wavefront and the masking as Calculate does: the options given, else
// the data folder's settings file, else the default answers of the questions it would ask.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cliharness.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ShellQuote;

const std::string kDesigns = std::string(FLARECAL_FIXTURES_DIR) + "/designs.dat";

// The "* Run:" heading line of an FRD file.
std::string RunLine(const std::string &frd)
{
    const std::size_t at = frd.find("* Run: ");
    return at == std::string::npos ? std::string() : frd.substr(at, frd.find(',', frd.find(',', at) + 1) - at);
}

class CliRunChoice : public testing::ScratchTest {};

TEST_F(CliRunChoice, OptionsThenTheSettingsFileThenTheQuestionsDefaultAnswers)
{
    const struct Case {
        std::optional<std::string> settings;  // FLARECAL.INI, none: the data folder does not exist
        std::string options;
        std::string run;
        std::string told;  // a part of the line on standard error; empty: no line
    } cases[] = {
        {std::nullopt, "", "* Run: Plane Wavefront, Resonances Masked",
         "Resonances masked and plane wavefront (the default answers of the questions asked when there is no "
         "settings file '"},
        {"000", "", "* Run: Plane Wavefront, Resonances Masked", "questions that the settings file '"},
        {"210", "", "* Run: Isophase Wavefront, Resonances Not Masked", "as the settings file '"},
        {"", "", "* Run: Plane Wavefront, Resonances Masked", "says to ask"},  // an empty file reads as "000"
        {"120", "--wavefront isophase", "* Run: Isophase Wavefront, Resonances Masked",
         "Resonances masked (as the settings file '"},
        {"000", "--wavefront isophase --masking off", "* Run: Isophase Wavefront, Resonances Not Masked", ""},
        {std::nullopt, "--masking=off", "* Run: Plane Wavefront, Resonances Not Masked",
         "; plane wavefront (the default answer"},
    };
    const fs::path home = m_dir / "home";
    for (const Case &c : cases) {
        std::string setup;
        if (c.settings) {
            fs::create_directories(home);
            std::ofstream(home / "FLARECAL.INI", std::ios::binary) << *c.settings;
        } else {
            setup = "rmdir " + ShellQuote(home.string()) + "; ";
        }
        // Record 15: a finite hyperbolic-exponential horn with chambers that can resonate.
        const CliRun run = testing::RunCliWith(
            "calc --format frd --data-file " + ShellQuote(kDesigns) + " --record 15 " + c.options, home, setup);
        const std::string label = c.settings.value_or("no folder") + " " + c.options;
        ASSERT_EQ(run.status, 0) << label << ": " << run.err;
        EXPECT_EQ(RunLine(run.out), c.run) << label;
        if (c.told.empty()) {
            EXPECT_EQ(run.err, "") << label;
        } else {
            EXPECT_TRUE(run.err.starts_with("flarecal-cli calc: ")) << label << ": " << run.err;
            EXPECT_NE(run.err.find(c.told), std::string::npos) << label << ": " << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << label << ": one line";
        }
        EXPECT_EQ(fs::exists(home), c.settings.has_value()) << label << ": the data folder is read, never made";
        fs::remove_all(home);
    }
}

// A settings file that cannot be read stops a run that needs it, and only such a run.
TEST_F(CliRunChoice, ASettingsFileThatCannotBeReadIsToldWhenItIsNeeded)
{
    const fs::path home = m_dir / "home";
    fs::create_directories(home);
    fs::create_symlink(m_dir / "nowhere", home / "FLARECAL.INI");
    const std::string svg = Path("spl.svg");
    for (const std::string &command : std::vector<std::string>{"calc", "plot --page 4 --out " + ShellQuote(svg), "batch"}) {
        const CliRun needed = testing::RunCliWith(command, home);
        EXPECT_EQ(needed.status, 1) << command;
        EXPECT_EQ(needed.out, "") << command;
        EXPECT_NE(needed.err.find("FLARECAL.INI"), std::string::npos) << command << ": " << needed.err;
        EXPECT_FALSE(fs::exists(svg)) << command;
        const CliRun given = testing::RunCliWith(command + " --masking on --wavefront plane", home);
        EXPECT_EQ(given.status, 0) << command << ": " << given.err;
        EXPECT_EQ(given.err, "") << command;
        fs::remove(svg);
    }
}

}  // namespace
}  // namespace flarecal
