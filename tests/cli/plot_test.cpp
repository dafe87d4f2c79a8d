// flarecal-cli plot, run as a user runs it: result pages drawn into image files.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/cliharness.h"
#include "drivers/library.h"
#include "drivers/recorddriver.h"
#include "records/record.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunCli;

// Runs the plot command and checks the image files it leaves in a scratch folder made afresh for
// each test. SVG pages are recognised by the titles and labels in their text, PNG pages by the
// size in their header. Refused commands must leave the folder empty. Where the painting module is
// built, a copy of the program is run from a mock installation to test how it finds that module.
class CliPlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/flarecal-plot-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string File(const std::string &name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// Width and height from the IHDR chunk of a PNG file.
std::pair<int, int> PngSize(const std::string &bytes)
{
    // Joins four bytes, highest first. The casts keep bytes from 0x80 up from turning negative:
    // 640 is stored as 00 00 02 80, and 2 x 256 + 128 = 640.
    const auto word = [&bytes](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // The 8-byte signature, the chunk length and the chunk type (4 bytes each) come first, so the
    // width is at 16 and the height at 20. Bytes up to 23 are read without a check: callers must
    // pass at least 24.
    return {word(16), word(20)};
}

TEST_F(CliPlot, DrawsEveryResultPageOfTheDefaultRecord)
{
    struct Page {
        int number;
        const char *title;
    };
    for (const Page page : {Page{2, "Schematic Diagram - Axisymmetric Design"},
                            Page{3, "Acoustical Impedance (ohms) - Multiply by 0.2763 - Plane Wavefront"},
                            // masked: the masking question's default answer, there being no settings file
                            Page{4, "SPL Response (dB) - Plane Wavefront - Resonances Masked"},
                            Page{5, "Electrical Impedance (ohms) - Plane Wavefront - Resonances Masked"},
                            Page{6, "Diaphragm Displacement (mm)"}}) {
        const std::string svg = File("page" + std::to_string(page.number) + ".svg");
        const auto run = RunCli("plot", {"--page", std::to_string(page.number), "--out", svg});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string document = ReadFile(svg);
        // Either an XML declaration or the svg element itself may open the file.
        EXPECT_EQ(document.rfind("<?xml", 0) == 0 || document.rfind("<svg", 0) == 0, true);
        // The title is searched for as written, so the SVG must keep its text as text and not as
        // outlines.
        EXPECT_NE(document.find(page.title), std::string::npos) << page.number;
    }
}

// The window draws the driver's Xmax on the displacement chart; plot --page 6 did not.
TEST_F(CliPlot, TheDisplacementChartDrawsTheXmaxTheLibraryKnows)
{
    const std::string library = File("DRIVERS.DB");
    {
        // The block ends the library object before the program opens the file.
        DriverLibrary known(library);
        const FieldSet fields = DefaultRecordFields();
        // Stored for the driver of the default record, which plot draws when no --data-file is
        // given. Pe stays unknown.
        known.RememberLimits(DriverFieldsOf(fields), *AirOf(fields), {"1.5", ""});
    }
    const std::string svg = File("page6.svg");
    ASSERT_EQ(RunCli("plot", {"--page", "6", "--out", svg, "--library", library}).status, 0);
    EXPECT_NE(ReadFile(svg).find("Xmax 1.50 mm peak"), std::string::npos);
    // Writes over the first image; if it did not, the Xmax line from before would still be found.
    // The run has an empty data folder, so no library turns up there either.
    ASSERT_EQ(RunCli("plot", {"--page", "6", "--out", svg}).status, 0);
    EXPECT_EQ(ReadFile(svg).find("Xmax"), std::string::npos) << "no library, no line";
}

TEST_F(CliPlot, WritesPngOfThePageSize)
{
    // Set by the build. Skipping shows up in the test report, where a plain return would count as
    // a pass.
    if (!FLARECAL_CLI_PNG) {
        GTEST_SKIP() << "built without Qt: flarecal-cli writes SVG only";
    }
    const std::string png = File("spl.png");
    const auto run = RunCli("plot", {"--page", "4", "--masking", "on", "--out", png});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(png);
    // ASSERT, because PngSize indexes the header without checking the length.
    ASSERT_GT(bytes.size(), 24u);
    // The signature's first byte is not a letter; PNG follows it.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(PngSize(bytes), std::make_pair(640, 458));
}

TEST_F(CliPlot, RefusesBadArgumentsAndWritesNothing)
{
    // In turn: a page below and one above the range 2 to 6, an unknown image type, no --out, and a
    // record file that does not exist. Each list starts with --page, so args[1] below is the page
    // number.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--page", "1", "--out", File("a.png")},
                                                 std::vector<std::string>{"--page", "7", "--out", File("a.png")},
                                                 std::vector<std::string>{"--page", "3", "--out", File("a.bmp")},
                                                 std::vector<std::string>{"--page", "3"},
                                                 std::vector<std::string>{"--page", "3", "--out", File("a.png"),
                                                                          "--data-file", File("missing.dat")}}) {
        const auto run = RunCli("plot", args);
        EXPECT_EQ(run.status, 1) << args[1];
        EXPECT_NE(run.err, "");
    }
    // Checked once after the loop, so it covers each refused run, half-written files included.
    EXPECT_TRUE(fs::is_empty(m_dir));
}

#ifdef FLARECAL_PNG_MODULE_PATH
// The program links no Qt and loads its painting module only to write a PNG image: a copy of it
// with no module in reach says why it writes no PNG (and still writes SVG); with the module in the
// library folder of its installation, it paints.
TEST_F(CliPlot, LoadsThePaintingModuleOfItsInstallationOrSaysWhyNot)
{
    const fs::path bin = m_dir / "prefix" / "bin";
    fs::create_directories(bin);
    // A copy in a folder of its own has no painting module beside it, whatever the build folder
    // holds.
    fs::copy_file(FLARECAL_CLI_PATH, bin / "flarecal-cli");
    // Starts the copy directly, as the harness runs only the built program. Standard error goes to
    // a file that each call overwrites, so it has to be read before the next call.
    const auto plot = [&](const std::string &out) {
        const std::string command = "FLARECAL_HOME=" + testing::ShellQuote(File("home")) + " " +
                                    testing::ShellQuote((bin / "flarecal-cli").string()) + " plot --page 4 --out " +
                                    testing::ShellQuote(File(out)) + " 2>" + testing::ShellQuote(File("err"));
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    if (!fs::exists(fs::path(FLARECAL_PNG_MODULE_DIR) / "flarecal-png.so")) {  // else an installed one is found
        EXPECT_EQ(plot("spl.png"), 1);
        EXPECT_NE(ReadFile(File("err")).find("PNG output needs the painting module flarecal-png.so, which is neither "
                                             "beside flarecal-cli nor in " FLARECAL_PNG_MODULE_DIR),
                  std::string::npos)
            << ReadFile(File("err"));
        EXPECT_FALSE(fs::exists(File("spl.png")));
        // SVG needs no module, so the same copy still draws it.
        EXPECT_EQ(plot("spl.svg"), 0) << ReadFile(File("err"));
    }
    // The path is relative to the program's folder, so the module lands where an installation
    // would have it.
    const fs::path modules = bin / FLARECAL_PNG_MODULE_FROM_BINDIR;
    fs::create_directories(modules);
    fs::copy_file(FLARECAL_PNG_MODULE_PATH, modules / "flarecal-png.so");
    // The same command that failed without the module must now succeed, with nothing but the
    // module file added.
    ASSERT_EQ(plot("spl.png"), 0) << ReadFile(File("err"));
    EXPECT_EQ(PngSize(ReadFile(File("spl.png"))), std::make_pair(640, 458));
}
#endif

}  // namespace
}  // namespace flarecal
