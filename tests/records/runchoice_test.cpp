// The wavefront and masking of a run: an option given, else the settings file, else the default
// answers of the questions the program asks.

#include "records/runchoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/fileio.h"
#include "model/calculationfault.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using Origin = ChoiceOrigin;

// Starts from the default record and relabels L12 as HYP:, the kind of horn for which a wavefront
// is settled as well as masking. ANG keeps its default, so the first test can turn the same record
// into an infinite horn by changing that one field.
FieldSet FiniteHyperbolic()
{
    FieldSet fields = DefaultRecordFields();
    fields.SetCaption(field::L12, "HYP:");
    for (const int unused : {field::S2b, field::S3, field::L23}) {
        fields.SetText(unused, RightAlign("0.00"));
    }
    fields.SetText(field::FLA, RightAlign("0.60"));
    return fields;
}

// Takes the record by value and zeroes all four chamber fields, so the caller's record keeps its
// chambers. With none left there is no masking question, and masking counts as unused unless it is
// given.
FieldSet WithoutChambers(FieldSet fields)
{
    for (const int chamber : {field::VRC, field::LRC, field::VTC, field::ATC}) {
        fields.SetText(chamber, RightAlign("0.00"));
    }
    return fields;
}

// Stands in for ReadRunSettings without touching the disk. Passing nullopt leaves settings empty
// with no error, which is the state of a missing file. Any string, even a short one, goes through
// the real DecodeSettings.
RunSettings Holding(std::optional<std::string> bytes)
{
    RunSettings settings;
    // The path is never opened here; it matters because the sentences checked below quote it.
    settings.file = "/data/FLARECAL.INI";
    if (bytes) {
        settings.settings = DecodeSettings(*bytes);
    }
    return settings;
}

TEST(SettleRunChoice, GivenOptionsThenTheSettingsFileThenTheDefaultAnswers)
{
    FieldSet infinite = FiniteHyperbolic();
    infinite.SetText(field::ANG, RightAlign("0.0 x Pi"));
    // With S2 at zero and the rear chamber fields zeroed too, the throat chamber fields still hold
    // their defaults. The last row expects masking to be unused all the same, so a direct
    // radiator's throat chamber does not count.
    FieldSet directRadiatorThroatOnly = DefaultRecordFields();
    directRadiatorThroatOnly.SetText(field::S2, RightAlign("0.00"));
    for (const int rear : {field::VRC, field::LRC}) {
        directRadiatorThroatOnly.SetText(rear, RightAlign("0.00"));
    }
    const struct Case {
        const char *name;
        FieldSet fields;
        // Raw file bytes, one each for wavefront, masking and result window; nullopt means no
        // file. In 113 the first 1 picks plane and the second picks not masked, while a 0 in
        // either place means ask, which yields the default answers Plane and masked.
        std::optional<std::string> settings;
        // The two options are treated differently when the design has no use for them. A wavefront
        // given for the infinite horn is dropped and comes back empty and unused, whereas masking
        // given for a design without chambers is kept with origin Given.
        GivenRunChoices given;
        std::string wavefront;
        Origin wavefrontOrigin;
        bool masking;
        Origin maskingOrigin;
        // The third digit plus 2, so 004 gives window 6 and 113 gives window 5. Without a file, or
        // with no third byte as in 9x, it is 2.
        int defaultWindow;
    } cases[] = {
        {"no file", FiniteHyperbolic(), std::nullopt, {}, "Plane", Origin::NoSettings, true, Origin::NoSettings, 2},
        {"asks", FiniteHyperbolic(), "004", {}, "Plane", Origin::Question, true, Origin::Question, 6},
        {"plane, not masked", FiniteHyperbolic(), "113", {}, "Plane", Origin::SettingsFile, false, Origin::SettingsFile, 5},
        {"isophase, masked", FiniteHyperbolic(), "220", {}, "Isophase", Origin::SettingsFile, true, Origin::SettingsFile, 2},
        {"any other digit", FiniteHyperbolic(), "9x", {}, "Isophase", Origin::SettingsFile, true, Origin::SettingsFile, 2},
        {"given wins", FiniteHyperbolic(), "110", {"Isophase", true}, "Isophase", Origin::Given, true, Origin::Given, 2},
        {"one given", FiniteHyperbolic(), "000", {std::nullopt, false}, "Plane", Origin::Question, false, Origin::Given, 2},
        {"infinite horn", infinite, "000", {"Isophase", std::nullopt}, "", Origin::Unused, true, Origin::Question, 2},
        {"no chambers", WithoutChambers(DefaultRecordFields()), "020", {}, "", Origin::Unused, false, Origin::Unused, 2},
        {"no chambers, given", WithoutChambers(DefaultRecordFields()), "010", {std::nullopt, true}, "", Origin::Unused,
         true, Origin::Given, 2},
        {"direct radiator, throat chamber", directRadiatorThroatOnly, "020", {}, "", Origin::Unused, false,
         Origin::Unused, 2},
    };
    for (const Case &c : cases) {
        const RunChoice choice = SettleRunChoice(c.fields, Holding(c.settings), c.given);
        EXPECT_EQ(choice.wavefront, c.wavefront) << c.name;
        EXPECT_EQ(choice.wavefrontOrigin, c.wavefrontOrigin) << c.name;
        EXPECT_EQ(choice.masking, c.masking) << c.name;
        EXPECT_EQ(choice.maskingOrigin, c.maskingOrigin) << c.name;
        EXPECT_EQ(choice.defaultWindow, c.defaultWindow) << c.name;
        // Masking is open to a question both when the file says to ask and when there is no file.
        // A value that was given, read from the file or unused must not prompt.
        EXPECT_EQ(choice.AsksMasking(), c.maskingOrigin == Origin::Question || c.maskingOrigin == Origin::NoSettings)
            << c.name;
    }
}

// The wording depends on which chambers the design really has. Zeroing a single field is enough to
// remove one: VTC for the throat chamber, LRC for the rear one.
TEST(SettleRunChoice, AsksTheQuestionOfTheDesignsChambers)
{
    FieldSet rearOnly = DefaultRecordFields();
    rearOnly.SetText(field::VTC, RightAlign("0.00"));
    FieldSet throatOnly = DefaultRecordFields();
    throatOnly.SetText(field::LRC, RightAlign("0.00"));
    // Copied from the record with a rear chamber alone. Zeroing S2 then changes the wording from
    // rear compression chamber to closed-box enclosure.
    FieldSet directRadiator = rearOnly;
    directRadiator.SetText(field::S2, RightAlign("0.00"));
    FieldSet tractrixWithoutS2 = throatOnly;  // a tractrix is a horn whatever S2 holds
    tractrixWithoutS2.SetCaption(field::L12, "TRA:");
    tractrixWithoutS2.SetText(field::S2, RightAlign("0.00"));
    const struct {
        FieldSet fields;
        std::string question;
    } cases[] = {
        {DefaultRecordFields(), "Do you want to mask throat chamber and rear compression chamber resonances?"},
        {rearOnly, "Do you want to mask rear compression chamber resonances?"},
        {throatOnly, "Do you want to mask throat chamber resonances?"},
        {directRadiator, "Do you want to mask direct radiator closed-box enclosure resonances?"},
        {tractrixWithoutS2, "Do you want to mask throat chamber resonances?"},
        {WithoutChambers(DefaultRecordFields()), ""},
    };
    for (const auto &c : cases) {
        // Settings of 000 ask everything, so the question is not suppressed by the file. A design
        // without chambers still gets an empty question.
        EXPECT_EQ(SettleRunChoice(c.fields, Holding("000")).maskingQuestion, c.question);
    }
}

// Choices that share a reason are joined in one clause, and those with different reasons are split
// by a semicolon. In the third row the file's 21 would mean isophase and not masked, but masking
// is given, so each half names its own source.
TEST(SettleRunChoice, TheSentenceSaysWhichAndWhy)
{
    const struct {
        FieldSet fields;
        std::optional<std::string> settings;
        GivenRunChoices given;
        std::string sentence;
    } cases[] = {
        {DefaultRecordFields(), std::nullopt, {},
         "Resonances masked (the default answer of the question asked when there is no settings file "
         "'/data/FLARECAL.INI')."},
        {FiniteHyperbolic(), "000", {},
         "Resonances masked and plane wavefront (the default answers of the questions that the settings file "
         "'/data/FLARECAL.INI' says to ask)."},
        {FiniteHyperbolic(), "21", {std::nullopt, true},
         "Resonances masked (as given); isophase wavefront (as the settings file '/data/FLARECAL.INI' says)."},
        {WithoutChambers(FiniteHyperbolic()), "11", {},
         "Resonances not masked (the design has no chamber that can resonate); plane wavefront (as the settings file "
         "'/data/FLARECAL.INI' says)."},
    };
    for (const auto &c : cases) {
        const RunChoice choice = SettleRunChoice(c.fields, Holding(c.settings), c.given);
        EXPECT_EQ(choice.Sentence(), c.sentence);
        // True in all four rows, even with no file or with one option given, because at least one
        // choice was still left to the settings.
        EXPECT_TRUE(choice.FromSettings());
    }
    // With both choices given nothing is left for the settings to decide, so the result no longer
    // depends on them.
    EXPECT_FALSE(SettleRunChoice(FiniteHyperbolic(), Holding("000"), {"Plane", false}).FromSettings());
    // The policy is worded without a design at hand, so it has to state both choices
    // conditionally. The digits 12 stand for plane and masked.
    EXPECT_EQ(RunChoicePolicy(Holding("12"), {}),
              "Chamber resonances masked where a design has them and finite hyperbolic-exponential horns with a "
              "plane wavefront (as the settings file '/data/FLARECAL.INI' says).");
}

// A missing file and an unreadable one must stay distinct: the first leaves both settings and
// error empty, the second fills error. Reading itself does not throw for the broken link;
// SettleRunChoice does, once a choice depends on the file.
TEST(ReadRunSettings, ReadsWithoutCreatingAndKeepsTheErrorForTheRunThatNeedsIt)
{
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "data" / "FLARECAL.INI";
    const RunSettings missing = ReadRunSettings(file);
    EXPECT_FALSE(missing.settings);
    EXPECT_TRUE(missing.error.empty());
    // Even the parent folder must not appear, since reading the settings may have no side effects
    // on disk.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data"));

    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "120";
    const RunSettings read = ReadRunSettings(file);
    ASSERT_TRUE(read.settings);
    EXPECT_EQ(read.settings->wavefront, Settings::WavefrontPlane);
    EXPECT_EQ(read.settings->masking, Settings::Masked);

    // The regular file has to go first, because create_symlink fails if the name is taken.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(folder.Path() / "nowhere", file);
    const RunSettings broken = ReadRunSettings(file);
    EXPECT_FALSE(broken.settings);
    EXPECT_FALSE(broken.error.empty());
    // The default record needs no wavefront but does need masking, so the stored error surfaces
    // here. The next two calls avoid it, one by giving masking and the other by having no chamber
    // to mask.
    EXPECT_THROW(SettleRunChoice(DefaultRecordFields(), broken), FileError);
    EXPECT_NO_THROW(SettleRunChoice(DefaultRecordFields(), broken, {std::nullopt, false}));
    EXPECT_NO_THROW(SettleRunChoice(WithoutChambers(DefaultRecordFields()), broken));
}

TEST(SettleRunChoice, FieldsThatAreNoNumbersAreACalculationError)
{
    FieldSet damaged = DefaultRecordFields();
    // Text that does not parse as a number must not pass for an absent chamber, which would
    // silently drop the masking question.
    damaged.SetText(field::VTC, "  1.0 Ox");
    EXPECT_THROW(SettleRunChoice(damaged, Holding("000")), CalculationError);
}

}  // namespace
}  // namespace flarecal
