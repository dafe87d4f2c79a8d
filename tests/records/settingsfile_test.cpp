/*
 * Checks how the three-digit settings record is decoded, created at start-up, edited through the
 * options dialog and written back. DecodeSettings turns raw bytes into a Settings value,
 * SettingsFile moves that value to and from disk, and OptionsDialogState holds a working copy that
 * reaches the file when Accept is called. The tests compare exact file bytes, because bytes after
 * the record must survive a write. They also cover files that are missing, linked or in a folder
 * that cannot be written.
 */
#include "records/settingsfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "records/datadir.h"
#include "io/fileio.h"
#include "support/tempfolder.h"

namespace flarecal {

// Kept in the namespace of Settings, outside the unnamed one, so that GoogleTest finds it by
// argument-dependent lookup and prints the three choices when a comparison fails.
void PrintTo(const Settings &s, std::ostream *out)
{
    *out << '{' << s.wavefront << ", " << s.masking << ", " << s.resultWindow << '}';
}

namespace {

using testsupport::ReadBytes;
using testsupport::ReadOnlyFolder;
using testsupport::TempFolder;
using testsupport::WriteBytes;

struct DecodeCase {
    const char *name;
    std::string bytes;
    Settings settings;

    // Makes GoogleTest show the case name as the parameter instead of the raw bytes of the struct.
    friend void PrintTo(const DecodeCase &c, std::ostream *out) { *out << c.name; }
};

class DecodeSettingsTest : public ::testing::TestWithParam<DecodeCase> {};

// Whatever the bytes, each choice must land on an option that exists. The window digit runs from 0
// to 4 and DefaultWindow adds 2, hence the bounds 2 and 6.
TEST_P(DecodeSettingsTest, NamesAnExistingOptionInEveryGroup)
{
    const DecodeCase c = GetParam();
    const Settings got = DecodeSettings(c.bytes);
    EXPECT_EQ(got, c.settings);
    EXPECT_GE(got.DefaultWindow(), 2);
    EXPECT_LE(got.DefaultWindow(), 6);
}

// Bad digits fall back differently by group: 9 and 7 become 2 for wavefront and masking, but a
// window digit of 5 or 9 becomes 0. A single byte counts as no record, so its 2 is ignored. The
// names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeSettingsTest,
    ::testing::Values(DecodeCase{"Empty", "", {0, 0, 0}},
                      DecodeCase{"OneByteIsNoRecord", "2", {0, 0, 0}},
                      DecodeCase{"Initial", "000", {0, 0, 0}},
                      DecodeCase{"EveryLastOption", "224", {2, 2, 4}},
                      DecodeCase{"PlaneNotMaskedSpl", "112", {1, 1, 2}},
                      DecodeCase{"LaterBytesIgnored", "0123", {0, 1, 2}},
                      // Wavefront and masking take any other byte as their last option.
                      DecodeCase{"HighDigits", "979", {2, 2, 0}},
                      DecodeCase{"Garbage", "x-\n", {2, 2, 0}},
                      // Two bytes round to one record; the missing third reads as a blank.
                      DecodeCase{"ShortRecord", "10", {1, 0, 0}},
                      DecodeCase{"WindowBeyondDisplacement", "005", {0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

// Initialise replaces content too short to be a record and leaves the rest alone. Two bytes
// already count as a record, so 21 is not padded to three.
TEST(SettingsFile, StartUpGivesAFileWithoutRecordTheInitialOne)
{
    struct Case {
        const char *name;
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {
        {"Missing", std::nullopt, "000"},
        {"Empty", "", "000"},
        {"OneByte", "2", "000"},
        {"ShortRecordIsKept", "21", "21"},
        {"RecordIsKept", "124", "124"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const SettingsFile file(folder / kSettingsFileName);
        if (c.before) {
            WriteBytes(file.Path(), *c.before);
        }
        file.Initialise();
        EXPECT_EQ(ReadBytes(file.Path()), c.after);
        // The temporary file used for writing must not be left beside the settings file.
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(file.Path())));
    }
}

TEST(OptionsDialog, OkWritesTheSelectedOptions)
{
    TempFolder folder;
    const SettingsFile file(folder / kSettingsFileName);
    WriteBytes(file.Path(), "021xyz");
    // The dialog takes its selection from the file when it is constructed, so the bytes have to be
    // written before this line.
    OptionsDialogState dialog(file);
    EXPECT_EQ(dialog.Selected(0), 0);
    EXPECT_EQ(dialog.Selected(1), 2);
    EXPECT_EQ(dialog.Selected(2), 1);
    dialog.FocusOption(0, 1);
    dialog.FocusOption(2, 3);
    dialog.FocusOption(2, 4);  // the last option focused in a group is the selected one
    // Group 1 was never focused and keeps its 2, while groups 0 and 2 become 1 and 4, which makes
    // 124.
    dialog.Accept(file);
    EXPECT_EQ(ReadBytes(file.Path()), "124xyz");  // only the first record is written
    EXPECT_EQ(file.Read().DefaultWindow(), 6);
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(file.Path())));
}

TEST(OptionsDialog, OkCleansInvalidDigitsCancelKeepsThem)
{
    TempFolder folder;
    const SettingsFile file(folder / kSettingsFileName);
    WriteBytes(file.Path(), "97x");
    {
        OptionsDialogState dialog(file);  // opens on what the calculation would use
        EXPECT_EQ(dialog.Choices(), (Settings{2, 2, 0}));
        // Changes the dialog's own copy. Leaving the scope without Accept discards it, and the
        // file must keep its bytes, invalid digits included.
        dialog.FocusOption(1, 0);
    }  // Cancel
    EXPECT_EQ(ReadBytes(file.Path()), "97x");

    OptionsDialogState dialog(file);
    // Nothing was focused, yet OK writes the decoded choices: 9 and 7 were read as 2 and x as 0,
    // so the file becomes 220.
    dialog.Accept(file);
    EXPECT_EQ(ReadBytes(file.Path()), "220");
}

// Groups 0 and 1 have options 0 to 2, group 2 has 0 to 4, and there is no group 3. Each call is
// one past an end or below zero, and a refused call must leave the settings unchanged.
TEST(OptionsDialog, RefusesOptionsThatDoNotExist)
{
    Settings settings;
    EXPECT_THROW(settings.SetOption(0, 3), std::out_of_range);
    EXPECT_THROW(settings.SetOption(2, 5), std::out_of_range);
    EXPECT_THROW(settings.SetOption(3, 0), std::out_of_range);
    EXPECT_THROW((void)settings.Option(-1), std::out_of_range);
    EXPECT_EQ(settings, Settings{});
}

TEST(SettingsFile, ReadOnlyDataFolderIsReported)
{
    TempFolder folder;
    const SettingsFile file(folder / kSettingsFileName);
    const ReadOnlyFolder readOnly(folder.Path());
    // Root is not stopped by folder permissions, so without this skip Initialise would succeed and
    // the test would fail for no fault in the code.
    if (!readOnly.Effective()) {
        GTEST_SKIP() << "cannot give up root";
    }
    try {
        file.Initialise();
        FAIL() << "initialised";
    } catch (const FileError &e) {
        // the file is not there yet: it is created, not replaced
        EXPECT_EQ(std::string(e.what()), "The settings file " + file.Path().string() + " cannot be created: Permission denied.");
    }
    EXPECT_EQ(file.Read(), Settings{});  // a missing file reads as the initial record
}

// A settings file kept elsewhere and linked into the data folder is written where it lies, and
// the link stays a link; a link that leads nowhere is reported, and nothing is created.
TEST(SettingsFile, ALinkIsFollowed)
{
    TempFolder top;
    const std::filesystem::path real = top / "elsewhere" / "flarecal.ini";
    std::filesystem::create_directories(real.parent_path());
    // The long tail shows that a write keeps everything after the record, not just a few bytes.
    WriteBytes(real, std::string("000") + std::string(200000, '#'));  // bytes after the record stay
    const SettingsFile file(top / kSettingsFileName);
    // The target is relative, so it resolves against the folder holding the link. The error
    // message expected below names it as a full path.
    std::filesystem::create_symlink("elsewhere/flarecal.ini", file.Path());

    file.Initialise();
    Settings chosen;
    chosen.masking = Settings::Masked;
    file.Write(chosen);
    EXPECT_TRUE(std::filesystem::is_symlink(file.Path()));
    // Initialise found a record and left it; Write then changed the masking digit alone, from 0 to
    // 2.
    EXPECT_EQ(ReadBytes(real), std::string("020") + std::string(200000, '#'));
    EXPECT_EQ(file.Read(), chosen);
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(real)));

    std::filesystem::remove(real);
    const std::string dangling = "The settings file " + file.Path().string() + " links to " +
                                 (top / "elsewhere/flarecal.ini").string() + ", which does not exist.";
    // Unlike a missing file, which reads as the initial record, a dangling link makes even Read
    // throw. Otherwise a moved settings file would quietly turn into defaults.
    for (const auto &use : std::vector<std::function<void()>>{[&] { file.Initialise(); }, [&] { file.Read(); },
                                                              [&] { file.Write(chosen); }}) {
        try {
            use();
            ADD_FAILURE() << "a dangling link was used";
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), dangling);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(real.parent_path()));
}

TEST(OptionsDialog, Captions)
{
    EXPECT_EQ(kOptionsCaption, "Options");
    EXPECT_EQ(kOptionsOk, "OK");
    EXPECT_EQ(kOptionsCancel, "Cancel");
    // The order of captions is the meaning of the digits: index 1 of the first group is Plane, so
    // a leading 1 selects it. In the third group index 2 is SPL Response, which opens as window 4.
    // The spaces around the captions are part of the expected text.
    const auto groups = OptionGroups();
    EXPECT_EQ(groups[0].headingName, "lblSetting1");
    EXPECT_EQ(groups[0].heading, "Finite hyperbolic-exponential horn wavefront surface  ");
    EXPECT_EQ(groups[0].optionName, "optSetting1");
    EXPECT_EQ(std::vector(groups[0].captions.begin(), groups[0].captions.end()),
              (std::vector<std::string_view>{" Prompt &before calculation ", " &Plane ", " &Isophase "}));
    EXPECT_EQ(groups[1].headingName, "lblSetting2");
    EXPECT_EQ(groups[1].heading, "Throat chamber and rear compression chamber resonances  ");
    EXPECT_EQ(groups[1].optionName, "optSetting2");
    EXPECT_EQ(std::vector(groups[1].captions.begin(), groups[1].captions.end()),
              (std::vector<std::string_view>{" Prompt before &calculation ", " &Not masked ", " &Masked "}));
    EXPECT_EQ(groups[2].headingName, "lblSetting3");
    EXPECT_EQ(groups[2].heading, "Default result window  ");
    EXPECT_EQ(groups[2].optionName, "optSetting3");
    EXPECT_EQ(std::vector(groups[2].captions.begin(), groups[2].captions.end()),
              (std::vector<std::string_view>{" &Schematic Diagram ", " &Acoustical Impedance ", " SPL &Response ",
                                             " &Electrical Impedance ", " &Diaphragm Displacement "}));
}

}  // namespace
}  // namespace flarecal
