// Use Driver: a library driver fills the seven driver fields as the converters would, through
// the range checks of the fields, all of them or none.

#include <gtest/gtest.h>

#include "form/inputformaccess.h"
#include "formfixture.h"
#include "tolerance/severaldrivers.h"
#include "tools/converters.h"

namespace flarecal {
namespace {

using testsupport::FormFixture;

// Holds seven parameters but no Qts: Qes and Qms already fix it, which lets a refused case add a
// Qts that contradicts them. The first test types or answers these same figures as literals, so a
// value changed here has to change there too.
Driver SheetDriver()
{
    Driver driver;
    driver.maker = "Sheet";
    driver.model = "10in";
    for (const auto &[param, text] : std::initializer_list<std::pair<Param, const char *>>{
             {Param::fs, "37.8"}, {Param::Qes, "0.5065"}, {Param::Qms, "10.648"}, {Param::Vas, "15.23"},
             {Param::Sd, "346.36"}, {Param::Re, "7.22"}, {Param::Le, "1.2"}}) {
        driver.SetValue(param, text);
    }
    return driver;
}

// Reads seven neighbouring indexes, SD to SD + 6, so the driver fields have to stay consecutive in
// the field order. The texts come back untrimmed, so two arrays are equal only if their spacing
// agrees as well.
std::array<std::string, 7> DriverTexts(const InputForm &form)
{
    std::array<std::string, 7> texts;
    for (int i = 0; i < 7; ++i) {
        texts[static_cast<std::size_t>(i)] = form.Fields().Text(field::SD + i);
    }
    return texts;
}

// Record 2 in edit mode, with air other than the default's.
void EditSecondRecord(FormFixture &f)
{
    f.StartWithLive(2);
    f.Click(FocusTarget::CmdNext, &InputForm::Next);
    f.Click(FocusTarget::CmdEdit, &InputForm::Edit);
    // Vas becomes a compliance through the density of air and the speed of sound squared, so a
    // conversion that took the default air instead of the record's would give another CMS.
    f.Type(field::VEL, "34300");
    f.Type(field::DEN, "0.001204");
    f.form->FocusControl(FocusTarget::OnField(field::ANG));
}

// Builds the expected texts on one form, three typed and four converted, then lets the driver fill
// a second form that starts the same way. Comparing texts means that rounding and format have to
// agree, not just the values.
TEST(UseDriverTest, GivesWhatTheConvertersGiveForTheSameData)
{
    FormFixture f;
    EditSecondRecord(f);
    f.Type(field::SD, "346.36");
    f.Type(field::RE, "7.22");
    f.Type(field::LE, "1.2");
    InputFormAccess access(*f.form);
    ParameterConverters converters;
    // The dialogs are scripted, so the Yes and the prompt answers are queued before the call that
    // uses them up. AllAnswersUsed then catches a converter that asks for less than expected.
    const auto convert = [&](int index, std::initializer_list<const char *> answers) {
        f.form->FocusControl(FocusTarget::OnField(index));
        f.dialogs.AnswerMessage(Answer::Yes);
        for (const char *answer : answers) {
            f.dialogs.AnswerPrompt(answer);
        }
        converters.ConvertParameter(access);
        ASSERT_TRUE(f.dialogs.AllAnswersUsed());
    };
    // The order counts: the MMD conversion is given nothing but 37.8, so the compliance it needs
    // has to be the CMS converted just before it.
    convert(field::CMS, {"15.23"});
    convert(field::MMD, {"37.8"});
    convert(field::BL, {"37.8", "0.5065"});
    convert(field::RMS, {"37.8", "10.648"});
    f.form->FocusControl(FocusTarget::OnField(field::ANG));
    const auto converted = DriverTexts(*f.form);

    FormFixture g;
    EditSecondRecord(g);
    ASSERT_TRUE(g.form->UseDriver(SheetDriver()));
    EXPECT_EQ(DriverTexts(*g.form), converted);
    EXPECT_TRUE(g.dialogs.MessageTexts().empty());
    EXPECT_TRUE(g.form->RecordChanged());
    EXPECT_FALSE(g.form->Editing().fieldPending);

    // Saved, the record is the usual 365 bytes with the driver's texts.
    g.dialogs.AnswerMessage(Answer::Yes);
    // Leaving the changed record raises the question that the queued Yes answers, and so the
    // record is saved.
    g.Click(FocusTarget::CmdPrevious, &InputForm::Previous);
    // The file still holds two records, so the save replaced record 2 and appended nothing.
    EXPECT_EQ(g.FileBytes().size(), 2 * kRecordSize);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Trim(g.StoredRecord(2).fields[static_cast<std::size_t>(field::SD + i)]), Trim(converted[static_cast<std::size_t>(i)]));
    }
}

// Each case changes one parameter of an otherwise usable driver, so the refusal and its exact
// message can only come from that one.
struct RefusedCase {
    const char *name;
    Param param;
    const char *value;  // replaces the sheet driver's; nullptr takes it away
    const char *message;
};

class UseDriverRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UseDriverRefusedTest, WritesNothing)
{
    const RefusedCase c = GetParam();
    FormFixture f;
    EditSecondRecord(f);
    const auto before = DriverTexts(*f.form);
    Driver driver = SheetDriver();
    driver.SetValue(c.param, c.value == nullptr ? "" : c.value);
    EXPECT_FALSE(f.form->UseDriver(driver));
    EXPECT_EQ(f.dialogs.LastMessage(), c.message);
    EXPECT_EQ(DriverTexts(*f.form), before);
}

// The first two cases fail a range check, the other two fail before there is a complete set of
// values to write. The contradiction in numbers: 0.5065 * 10.648 / (0.5065 + 10.648) = 5.3932 /
// 11.1545 = 0.4835, far from the 0.9 given.
INSTANTIATE_TEST_SUITE_P(
    Refused, UseDriverRefusedTest,
    ::testing::Values(RefusedCase{"ReBelowTheRange", Param::Re, "0.004", "RE cannot be less than 0.01."},
                      RefusedCase{"LeAboveTheRange", Param::Le, "123456", "LE cannot be greater than 99999.99."},
                      RefusedCase{"NoRe", Param::Re, nullptr,
                                  "The parameters of Sheet/10in do not give RE and BL: add them to the driver in the library first."},
                      RefusedCase{"Contradiction", Param::Qts, "0.9",
                                  "The parameters of Sheet/10in contradict each other:\nQts 0.9 disagrees with Qes "
                                  "0.5065 and Qms 10.648, which give Qts 0.4835."}),
    [](const auto &info) { return std::string(info.param.name); });

// A sheet without Le could not be used anywhere: LE is taken as the least it can be, and the
// user is told.
TEST(UseDriverTest, ADriverWithoutLeIsUsedWithLeZero)
{
    FormFixture f;
    EditSecondRecord(f);
    Driver driver = SheetDriver();
    driver.SetValue(Param::Le, "");
    // A message appears here too, but unlike the refused cases the call returns true and the
    // fields are written.
    EXPECT_TRUE(f.form->UseDriver(driver));
    EXPECT_EQ(Trim(f.Text(field::LE)), "0.01");
    EXPECT_EQ(f.dialogs.LastMessage(), "The parameters of Sheet/10in do not give Le: LE is taken as 0.01, the least it "
                                       "can be, so the voice coil's inductance is left out of the response.");
}

// Two drivers in parallel: the seven fields of the one driver they make, the comment saying so,
// one step of Undo for all of it; a refusal of the combination writes nothing.
TEST(UseDriverTest, SeveralDriversAreTypedInAsTheOneTheyMake)
{
    // The expected fields are made outside the form's callback path: one driver is used alone,
    // then TypeSeveralDrivers works on copies of that form's fields and rules.
    FormFixture single;
    EditSecondRecord(single);
    ASSERT_TRUE(single.form->UseDriver(SheetDriver()));
    FieldSet expected = single.form->Fields();
    RuleState rules = single.form->Rules();
    std::string error;
    ASSERT_TRUE(tolerance::TypeSeveralDrivers(expected, rules, 2, Wiring::Parallel, error)) << error;

    FormFixture f;
    EditSecondRecord(f);
    const auto before = DriverTexts(*f.form);
    const std::string comment = f.form->Fields().Text(kCommentField);
    const InputForm::SeveralDrivers two = [](FieldSet &fields, RuleState &r, std::string &why) {
        return tolerance::TypeSeveralDrivers(fields, r, 2, Wiring::Parallel, why);
    };
    ASSERT_TRUE(f.form->UseDriver(SheetDriver(), two));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.Text(field::SD + i), expected.Text(field::SD + i)) << i;
    }
    // Without this check the comparison above would also pass if the combination left the single
    // driver's fields as they were.
    EXPECT_NE(f.Text(field::SD), single.Text(field::SD));
    EXPECT_EQ(f.form->Fields().Text(kCommentField), expected.Text(kCommentField));
    EXPECT_TRUE(f.form->Fields().Text(kCommentField).ends_with("(2 drivers in parallel)"));
    f.form->Undo();
    EXPECT_EQ(DriverTexts(*f.form), before);
    EXPECT_EQ(f.form->Fields().Text(kCommentField), comment);

    // Used again, the record holds the new combination's fields, and its comment says only that;
    // one driver alone leaves no note of several.
    const InputForm::SeveralDrivers four = [](FieldSet &fields, RuleState &r, std::string &why) {
        return tolerance::TypeSeveralDrivers(fields, r, 4, Wiring::Series, why);
    };
    // Each use starts again from the sheet driver, so four in series must not build on the two in
    // parallel before it, and the old note is replaced rather than extended.
    ASSERT_TRUE(f.form->UseDriver(SheetDriver(), two));
    ASSERT_TRUE(f.form->UseDriver(SheetDriver(), four));
    EXPECT_EQ(f.form->Fields().Text(kCommentField), std::string(Trim(comment)) + " (4 drivers in series)");
    ASSERT_TRUE(f.form->UseDriver(SheetDriver()));
    EXPECT_EQ(f.form->Fields().Text(kCommentField), std::string(Trim(comment)));
    // Three undos for the three uses since the last one: two drivers, four drivers, one driver.
    f.form->Undo();
    f.form->Undo();
    f.form->Undo();
    EXPECT_EQ(DriverTexts(*f.form), before);

    const InputForm::SeveralDrivers refuse = [](FieldSet &fields, RuleState &, std::string &why) {
        // Writes a field before refusing, so the test shows that changes made by a failing
        // callback never reach the form.
        fields.SetText(field::SD, "1");
        why = "RE cannot be greater than 1000 (8 drivers in series)";
        return false;
    };
    EXPECT_FALSE(f.form->UseDriver(SheetDriver(), refuse));
    // The callback's reason has no full stop; the form adds it.
    EXPECT_EQ(f.dialogs.LastMessage(), "RE cannot be greater than 1000 (8 drivers in series).");
    EXPECT_EQ(DriverTexts(*f.form), before);
}

// Edit is not clicked here. The call is refused without a message, unlike a refusal caused by the
// driver's values.
TEST(UseDriverTest, OnlyInEditMode)
{
    FormFixture f;
    f.StartWithLive(2);
    f.Click(FocusTarget::CmdNext, &InputForm::Next);
    const auto before = DriverTexts(*f.form);
    EXPECT_FALSE(f.form->UseDriver(SheetDriver()));
    EXPECT_EQ(DriverTexts(*f.form), before);
    EXPECT_TRUE(f.dialogs.MessageTexts().empty());
}

}  // namespace
}  // namespace flarecal
