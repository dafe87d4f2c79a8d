// What the Driver Library window and flarecal-cli drivers tell of drivers, and the reading of the
// files an import is given.

#include "drivers/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drivers/exchange.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::TempFolder;

TEST(DriverDetailsTest, TheSheetThenWhatFollowsFromIt)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W12";
    // Just the first element names its type. The list's element type is deduced from it, and the
    // plain braces after it convert to that same pair.
    for (const auto &[p, v] : {std::pair{Param::fs, "35"}, {Param::Qes, "0.32"}, {Param::Qms, "5.2"},
                               {Param::Vas, "180"}, {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
        driver.SetValue(p, v);
    }
    const std::string text = DriverDetails(driver);
    EXPECT_TRUE(text.starts_with(DriverSheet(driver))) << text;
    // Qts is not on the sheet and comes from the two Q values that are: 0.32 x 5.2 / (0.32 + 5.2)
    // = 0.3014. The heading is part of the match, so the air values used and the place of Qts as
    // the first derived line are held too.
    EXPECT_NE(text.find("\nDerived (VEL 34400 cm/sec, DEN 0.001205 gm/cc):\n  Qts 0.3014\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nDriver fields:\n  SD   855.00\n"), std::string::npos) << text;
    // eta0 = 4 pi^2 / c^3 fs^3 Vas / Qes = 4 pi^2 / 344^3 * 35^3 * 0.180 / 0.32; no reference efficiency was shown.
    EXPECT_NE(text.find("  eta0 2.339 %\n  Sensitivity 95.9 dB (1 W, 1 m)\n"), std::string::npos) << text;
    // The fields take the form a record has, two decimals, so the sheet's 1.6 reads 1.60 here.
    EXPECT_NE(text.find("\n  LE   1.60\n"), std::string::npos) << text;

    // With fs alone no relation can be worked out, so the derived section goes altogether, heading
    // included. The field section stays, and a field without its parameter shows a dash.
    Driver bare;
    bare.maker = "Acme";
    bare.model = "Bare";
    bare.SetValue(Param::fs, "35");
    const std::string little = DriverDetails(bare);
    EXPECT_EQ(little.find("Derived"), std::string::npos) << little;
    EXPECT_NE(little.find("\n  SD   -\n"), std::string::npos) << little;
}

TEST(DriverDetailsTest, SeveralDriversShowTheFieldsUseDriverTypesIn)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W12";
    for (const auto &[p, v] : {std::pair{Param::fs, "35"}, {Param::Qes, "0.32"}, {Param::Qms, "5.2"},
                               {Param::Vas, "180"}, {Param::Sd, "855"}, {Param::Re, "5.6"}, {Param::Le, "1.6"}}) {
        driver.SetValue(p, v);
    }
    // Without a driver count there is no section for several drivers.
    EXPECT_EQ(DriverDetails(driver).find("Fields of"), std::string::npos);
    // In series the areas add, 2 x 855 = 1710, and so do the resistances, 2 x 5.6 = 11.20. The
    // section is appended: the text for one driver stays unchanged in front of it.
    const std::string series = DriverDetails(driver, {2, Wiring::Series});
    EXPECT_TRUE(series.starts_with(DriverDetails(driver))) << series;
    EXPECT_NE(series.find("\nFields of 2 drivers in series:\n  SD   1710.00\n"), std::string::npos) << series;
    EXPECT_NE(series.find("\n  RE   11.20\n"), std::string::npos) << series;
    // In parallel the area still adds, 4 x 855 = 3420, while resistance and inductance are divided
    // by the count: 5.6 / 4 = 1.40 and 1.6 / 4 = 0.40.
    const std::string parallel = DriverDetails(driver, {4, Wiring::Parallel});
    EXPECT_NE(parallel.find("\nFields of 4 drivers in parallel:\n  SD   3420.00\n"), std::string::npos) << parallel;
    EXPECT_NE(parallel.find("\n  RE   1.40\n"), std::string::npos) << parallel;
    EXPECT_NE(parallel.find("\n  LE   0.40\n"), std::string::npos) << parallel;
}

// The pair is drivers added, then drivers replaced. The leading count is their sum, so {2, 1}
// reads 3 drivers with 1 replaced, and the replaced part is left out at zero. One driver takes the
// singular, none the plural.
TEST(ImportReportTest, CountsAndNamesTheLibrary)
{
    EXPECT_EQ(ImportReport({1, 0}), "1 driver imported.");
    EXPECT_EQ(ImportReport({2, 1}, "/tmp/DRIVERS.DB"), "3 drivers imported into /tmp/DRIVERS.DB (1 replaced).");
    EXPECT_EQ(ImportReport({0, 0}), "0 drivers imported.");
}

// Apply in Driver Limits rewrote a data sheet's Xmax without a word.
TEST(LimitsChangeQuestionTest, AsksBeforeALibraryValueChanges)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W12";
    driver.SetValue(Param::Xmax, "8");
    driver.SetValue(Param::Pe, "200");
    // An empty question means nothing needs asking. Values are compared as numbers, so 8.0 entered
    // over a stored 8 is no change. Clearing a limit counts as a change to none, and two changes
    // share one question.
    struct Case {
        DriverLimits entered;
        std::string question;
    } cases[] = {
        {{"8", "200"}, ""},
        {{"8.0", "200"}, ""},
        {{"10", "200"}, "Change Xmax of Acme/W12 in the driver library from 8 mm to 10 mm?"},
        {{"", "250"}, "Change Xmax of Acme/W12 in the driver library from 8 mm to none and Pe from 200 W to 250 W?"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LimitsChangeQuestion(driver, c.entered), c.question) << c.entered.xmax << " " << c.entered.pe;
    }
}

// A folder aborted flarecal-cli; /dev/zero read until memory ran out; a FIFO froze the window.
TEST(ReadDriverFileTest, ReadsRegularFilesOfBoundedSizeOnly)
{
    TempFolder folder;
    const auto sheet = folder / "sheet.txt";
    std::ofstream(sheet) << "fs 35 Hz\n";
    const auto fifo = folder / "pipe";
    // Nobody writes to this pipe, and a plain open for reading would wait for a writer. The kind
    // of file therefore has to be settled without such an open, or the test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = folder / "huge.csv";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, kMaxDriverFileBytes + 1);  // sparse: no disk is used
    struct Case {
        std::filesystem::path path;
        std::optional<std::string> text;
        std::string error;
    } cases[] = {
        {sheet, "fs 35 Hz\n", ""},
        {folder.Path(), std::nullopt, "The driver file " + folder.Path().string() + " cannot be read: it is a folder, not a file."},
        {fifo, std::nullopt, "The driver file " + fifo.string() + " cannot be read: it is a named pipe, not a file."},
        {"/dev/zero", std::nullopt, "The driver file /dev/zero cannot be read: it is a device, not a file."},
        {huge, std::nullopt,
         "The driver file " + huge.string() + " is larger than 16 MB; it cannot be a driver list or data sheet."},
    };
    // Text and error are checked together: a refusal gives no text at all, which differs from an
    // empty one, and a successful read leaves the error empty.
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(ReadDriverFile(c.path, error), c.text) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // A path that does not exist is refused as well. The check asks for the file name in the
    // message and leaves the rest of the wording open.
    std::string missing;
    EXPECT_FALSE(ReadDriverFile(folder / "missing.csv", missing));
    EXPECT_NE(missing.find("missing.csv"), std::string::npos) << missing;
}

TEST(ReadDriverStreamTest, StopsPastTheLimit)
{
    std::istringstream small("fs 35 Hz\n");
    std::string error;
    EXPECT_EQ(ReadDriverStream(small, "Standard input", error), "fs 35 Hz\n");
    // One character past the limit, found while reading, is enough for a refusal. The name passed
    // in opens the message, as there is no path to give.
    std::istringstream large(std::string(kMaxDriverFileBytes + 1, 'x'));
    EXPECT_FALSE(ReadDriverStream(large, "Standard input", error));
    EXPECT_EQ(error, "Standard input is larger than 16 MB; it cannot be a driver list or data sheet.");
}

}  // namespace
}  // namespace flarecal
