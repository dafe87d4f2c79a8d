/*
 * Drives the parameter converters through a fake input window and checks what the user is asked,
 * in which order, and what ends up in the fields. A test focuses a field, queues its answers in
 * the window's scripted dialogs, calls ConvertParameter and then reads the record, the focus and
 * the list of what was asked. The answers must be queued before the call, because the whole
 * dialogue runs inside it. A run goes from the commit of the focused field through a yes/no
 * question and the prompts to the result; a refused answer or result leads back to the prompts,
 * not to the question.
 */
#include "tools/converters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "support/fakeinputwindow.h"

namespace flarecal {
namespace {

using testing::FakeInputWindow;
using testing::ScriptedDialogs;

constexpr double pi = std::numbers::pi;

// The prompts are compared as whole texts, so a change of wording, or of the blank line after the
// first line, has to be made here as well.
const char *const kFsPrompt = "Enter fs:\n\nfs is the driver free-air resonance frequency in hertz.";
const char *const kQesPrompt = "Enter Qes:\n\nQes is the driver resonant electrical Q at the driver resonance "
                               "frequency, due solely to inherent electromagnetic damping.";
const char *const kQmsPrompt = "Enter Qms:\n\nQms is the driver resonant mechanical Q at the driver resonance "
                               "frequency, due solely to internal mechanical damping.";
const char *const kVasPrompt = "Enter Vas:\n\nVas is the volume of air in litres that provides a restoring force "
                               "equal to that of the driver's mechanical compliance.";

// A tractrix horn, whose cutoff F12 is entered: 100 to 5000 sq cm at 100 Hz.
FieldSet TractrixDesign()
{
    // Starting from the default record keeps valid driver values and VEL in place; only the horn
    // itself is replaced.
    FieldSet fields = DefaultRecord();
    // Fields 4 to 19 are four segments of two areas, a length and a cutoff each. Zeroing them all
    // removes the default second segment, so that the tractrix is the whole horn.
    for (int i = 4; i <= 19; ++i) {
        fields.SetText(i, FormatField(0, Pattern::Fixed2));
    }
    fields.SetText(field::S1, FormatField(100, Pattern::Fixed2));
    fields.SetText(field::S2, FormatField(5000, Pattern::Fixed2));
    fields.SetText(field::F12, FormatField(100, Pattern::Fixed2));
    // The label of L12 selects the flare family, and only with TRA: can F12 be entered and
    // therefore converted. L23 gets its plain label back because its segment is now empty.
    fields.SetCaption(field::L12, "TRA:");
    fields.SetCaption(field::L23, "L23:");
    return fields;
}

// Everything asked in one run, as text: "box <title>: <text>", "prompt <title>: <text>",
// "error <text>".
std::vector<std::string> Asked(const ScriptedDialogs &dialogs)
{
    std::vector<std::string> asked;
    // An entry that is neither a prompt nor a message is left out, so a comparison with this list
    // says nothing about it.
    for (const auto &a : dialogs.AskedList()) {
        if (a.kind == ScriptedDialogs::Asked::Prompt) {
            asked.push_back("prompt " + a.title + ": " + a.prompt);
        } else if (a.kind == ScriptedDialogs::Asked::Message && a.message.title == "Error") {
            // Icon and buttons are checked here and not put into the text, so each test that
            // compares the list also covers them.
            EXPECT_EQ(a.message.icon, Icon::Exclamation);
            asked.push_back("error " + a.message.text);
        } else if (a.kind == ScriptedDialogs::Asked::Message) {
            EXPECT_EQ(a.message.icon, Icon::Question);
            EXPECT_EQ(a.message.buttons, Buttons::YesNoCancel);
            asked.push_back("box " + a.message.title + ": " + a.message.text);
        }
    }
    return asked;
}

// One conversion that succeeds. The result is compared with its leading blanks, as the field holds
// it.
struct ConvertCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    int field;
    std::vector<const char *> answers;  // to the prompts, in order
    const char *result;                 // the field afterwards
    std::vector<std::string> asked;
};

// GoogleTest prints the parameter of a failed case with this; without it the message would show
// the bytes of the struct.
std::ostream &operator<<(std::ostream &os, const ConvertCase &c) { return os << c.name; }

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

// The default record: SD 855.30, CMS 3.31E-04, RE 7.10, VEL 34400, DEN 0.001205.
TEST_P(ConvertTest, ConfirmsAsksAndWritesTheResult)
{
    const ConvertCase &c = GetParam();
    FakeInputWindow window;
    // ConvertParameter is given no field, so the focus decides which converter runs.
    window.Focus(c.field);
    // A single Yes is queued because a run that succeeds asks its question once, whatever the
    // number of prompts.
    window.dialogs.AnswerMessage(Answer::Yes);
    for (const char *answer : c.answers) {
        window.dialogs.AnswerPrompt(answer);
    }
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(window.Fields().Text(c.field), c.result);
    EXPECT_EQ(Asked(window.dialogs), c.asked);
    // An answer left over would mean that the converter stopped before its last prompt.
    EXPECT_TRUE(window.dialogs.AllAnswersUsed());
    // The focus has to leave the field first and come back last. On its return the window takes
    // entryText from the field, which is the text a later refused entry goes back to.
    EXPECT_EQ(window.focusMoves.front(), FocusTarget::On(FocusTarget::PicDummy));
    EXPECT_EQ(window.focus, FocusTarget::OnField(c.field));
    EXPECT_EQ(window.edit.entryText, c.result);  // the focus came back after the result was written
}

// One case for each driver quantity. Fixed2 results are padded on the left to eight characters,
// while the exponent form of CMS fills the eight by itself. The Bl value is 13.06503, so close to
// the rounding edge that a slightly less exact constant in the formula would show 13.06. For Mmd
// the total moving mass is 47.83 g, and 14.38 g of air load leaves 33.45 g.
INSTANTIATE_TEST_SUITE_P(
    Converters, ConvertTest,
    ::testing::Values(
        // sqrt(7.10 / (2 pi 40 x 3.31E-04 x 0.5)) = 13.065
        ConvertCase{"Bl", field::BL, {"40", "0.5"}, "   13.07",
                    {"box Convert Thiele-Small to BL: Are you sure the values of CMS and RE are correct?",
                     std::string("prompt Convert Thiele-Small to BL: ") + kFsPrompt,
                     std::string("prompt Convert Thiele-Small to BL: ") + kQesPrompt}},
        // 10^6 x 345.3 / (0.001205 x 34400^2 x 855.3^2) = 3.3102E-04, written without blanks
        ConvertCase{"Cms", field::CMS, {"345.3"}, "3.31E-04",
                    {"box Convert Thiele-Small to CMS: Are you sure the values of VEL, DEN and SD are correct?",
                     std::string("prompt Convert Thiele-Small to CMS: ") + kVasPrompt}},
        // 1 / ((2 pi 40)^2 x 3.31E-07) less the air load X1 rho c SD / omega, X1 = H1(2ka)/ka = 0.10193
        ConvertCase{"Mmd", field::MMD, {"40"}, "   33.45",
                    {"box Convert Thiele-Small to MMD: Are you sure the values of VEL, DEN, SD and CMS are correct?",
                     std::string("prompt Convert Thiele-Small to MMD: ") + kFsPrompt}},
        // 1 / (2 pi 40 x 3.31E-04 x 5.7) = 2.109; a comma is the decimal separator, as in a field
        ConvertCase{"Rms", field::RMS, {"40", "5,7"}, "    2.11",
                    {"box Convert Thiele-Small to RMS: Are you sure the value of CMS is correct?",
                     std::string("prompt Convert Thiele-Small to RMS: ") + kFsPrompt,
                     std::string("prompt Convert Thiele-Small to RMS: ") + kQmsPrompt}}),
    [](const auto &info) { return std::string(info.param.name); });

// SD, RE and S1 have no converter, while F12 has one that must stay silent as long as the field is
// locked. No answers are queued, because nothing may be asked.
TEST(ConvertParameter, OtherFieldsAndADisabledF12DoNothing)
{
    for (const int f : {field::F12, field::SD, field::RE, field::S1}) {
        FakeInputWindow window;  // conical and exponential: F12 is derived
        window.Focus(f);
        // A copy, not a reference, so that a change made by the converter shows up as a
        // difference.
        const FieldSet before = window.Fields();
        ParameterConverters converters;
        converters.ConvertParameter(window);
        EXPECT_TRUE(window.dialogs.AskedList().empty()) << f;
        EXPECT_TRUE(window.focusMoves.empty()) << f;
        for (int i = 0; i < kFieldCount; ++i) {
            EXPECT_EQ(window.Fields().Text(i), before.Text(i)) << f;
        }
    }
}

// A refused entry ends the run at the commit: the error box is all that is shown, the question is
// never reached, and BL goes back to its default 15.90.
TEST(ConvertParameter, PendingEntryIsCommittedFirst)
{
    FakeInputWindow window;
    window.Focus(field::BL);
    window.Type(field::BL, "1.2.3");
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(Asked(window.dialogs), std::vector<std::string>{"error BL must be a number between 0.01 and 99999.99."});
    EXPECT_EQ(window.Fields().Text(field::BL), "   15.90");
}

// Cancel returns to the field itself, while No goes to the first value the question names, so that
// the user can correct it: CMS for BL and RMS, VEL for CMS, MMD and F12. Convert stays enabled
// only where the field that gets the focus has a converter of its own, which VEL has not.
TEST(ConvertParameter, CancelOrNoOnTheQuestionRestoresTheField)
{
    struct Case {
        int field;
        Answer answer;
        int focus;
        bool convertEnabled;  // afterwards
    };
    const Case cases[] = {
        {field::BL, Answer::Cancel, field::BL, true},   {field::BL, Answer::No, field::CMS, true},
        {field::RMS, Answer::No, field::CMS, true},     {field::CMS, Answer::Cancel, field::CMS, true},
        {field::CMS, Answer::No, field::VEL, false},    {field::MMD, Answer::No, field::VEL, false},
        {field::F12, Answer::No, field::VEL, false},    {field::F12, Answer::Cancel, field::F12, true},
    };
    for (const Case &c : cases) {
        // The tractrix design serves all cases because F12 can only be converted there.
        FakeInputWindow window(TractrixDesign());
        window.Focus(c.field);
        const std::string before = window.Fields().Text(c.field);
        // The typed values are valid, so they pass the commit and replace the old text. Only then
        // does the test show that Cancel and No undo an entry that was already accepted.
        if (c.field != field::F12) {
            window.Type(c.field, c.field == field::CMS ? "4.5e-4" : "12");  // committed first, then undone
        }
        window.dialogs.AnswerMessage(c.answer);
        ParameterConverters converters;
        converters.ConvertParameter(window);
        SCOPED_TRACE(c.field);
        EXPECT_EQ(window.Fields().Text(c.field), before);
        EXPECT_EQ(window.focus, FocusTarget::OnField(c.focus));
        EXPECT_EQ(window.convertEnabled, c.convertEnabled);
        // One entry means that the commit raised no error and that no prompt followed the
        // question.
        EXPECT_EQ(window.dialogs.AskedList().size(), 1u);
    }
}

// The user gives up at the second prompt. The 40 already given for fs is dropped with it, and RMS
// keeps its default 3.00.
TEST(ConvertParameter, EmptyAnswerEndsWithoutMessage)
{
    FakeInputWindow window;
    window.Focus(field::RMS);
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("40");
    window.dialogs.AnswerPrompt("");
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(window.dialogs.MessageTexts().size(), 1u);  // the question only
    EXPECT_EQ(window.Fields().Text(field::RMS), "    3.00");
    EXPECT_EQ(window.focus, FocusTarget::OnField(field::RMS));
}

// A refused answer repeats the prompts but not the question, since the user has already confirmed
// the values.
TEST(ConvertParameter, FailedAnswerAsksAgainWithoutTheQuestion)
{
    FakeInputWindow window;
    window.Focus(field::BL);
    window.dialogs.AnswerMessage(Answer::Yes);
    // 0 lies below and 100000 above the range of fs, so each costs one error box and a new fs
    // prompt. Qes is not asked until 40 is accepted.
    for (const char *answer : {"0", "100000", "40", "0.5"}) {
        window.dialogs.AnswerPrompt(answer);
    }
    ParameterConverters converters;
    converters.ConvertParameter(window);
    const std::string fs = std::string("prompt Convert Thiele-Small to BL: ") + kFsPrompt;
    const std::vector<std::string> expected = {
        "box Convert Thiele-Small to BL: Are you sure the values of CMS and RE are correct?",
        fs,
        "error fs cannot be less than 0.01.",
        fs,
        "error fs cannot be greater than 99999.99.",
        fs,
        std::string("prompt Convert Thiele-Small to BL: ") + kQesPrompt,
    };
    EXPECT_EQ(Asked(window.dialogs), expected);
    EXPECT_EQ(window.Fields().Text(field::BL), "   13.07");
    // The confirmation is kept in the converter object, which outlives a run. It has to be cleared
    // by now, or the next run would skip its question.
    EXPECT_FALSE(converters.Flags(Converter::Bl).confirmed);
    EXPECT_TRUE(converters.Flags(Converter::Bl).prompting);

    // The next run asks the question again.
    window.dialogs.Clear();
    // The same converter object is used again on purpose, as a new one could not show a flag left
    // over from the first run. The log was cleared, so the single message counted below is the new
    // question.
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("");
    converters.ConvertParameter(window);
    EXPECT_EQ(window.dialogs.MessageTexts().size(), 1u);
}

// Regression: an answer was read up to its first comma or second full stop, so "12,5" became 12
// and "1.2.3" 1.2 without a word. A comma now reads as a decimal separator, and a text that is
// no number is refused with the message of the quantity asked, which is then asked again.
TEST(ConvertParameter, AnswersAreReadAsFieldsAre)
{
    FakeInputWindow window;
    window.Focus(field::BL);
    window.dialogs.AnswerMessage(Answer::Yes);
    // "1.2.3" is refused and brings the fs prompt back, "12,5" is then fs and "0,5" Qes. Both
    // commas matter: with fs cut to 12 the result would be 23.85, and Qes cut to 0 would be below
    // its limit.
    for (const char *answer : {"1.2.3", "12,5", "0,5"}) {
        window.dialogs.AnswerPrompt(answer);
    }
    ParameterConverters converters;
    converters.ConvertParameter(window);
    const std::string fs = std::string("prompt Convert Thiele-Small to BL: ") + kFsPrompt;
    const std::vector<std::string> expected = {
        "box Convert Thiele-Small to BL: Are you sure the values of CMS and RE are correct?",
        fs,
        "error fs must be a number between 0.01 and 99999.99.",
        fs,
        std::string("prompt Convert Thiele-Small to BL: ") + kQesPrompt,
    };
    EXPECT_EQ(Asked(window.dialogs), expected);
    // sqrt(7.10 / (2 pi 12.5 x 3.31E-04 x 0.5)) = 23.37
    EXPECT_EQ(window.Fields().Text(field::BL), "   23.37");
}

// Here the answer is valid and the result is not. At 1000 Hz the total moving mass is 1 / ((2 pi
// 1000)^2 x 3.31E-07) = 0.08 g, and taking off the larger air load makes it negative. The message
// therefore names MMD and not fs, and fs is asked again.
TEST(ConvertParameter, ResultOutsideTheRangeAsksAgain)
{
    FakeInputWindow window;
    window.Focus(field::MMD);
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("1000");  // the air load exceeds the moving mass
    window.dialogs.AnswerPrompt("40");
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(window.dialogs.MessageTexts()[1], "MMD must be between 0.01 and 99999.99.");
    EXPECT_EQ(window.Fields().Text(field::MMD), "   33.45");
}

// The formula fails only when both answers are in, so the message names Qes, the last one asked,
// although the unusable value is in RE. BL must keep its text.
TEST(ConvertParameter, ArithmeticFaultReportsTheLastQuantityAsked)
{
    FakeInputWindow window;
    window.Focus(field::BL);
    window.Fields().SetText(field::RE, " INVALID");  // a value no formula can use
    // Nothing was typed into BL, so no entry is left to commit and the run goes on to the
    // question.
    window.edit.fieldPending = false;
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("40");
    window.dialogs.AnswerPrompt("0.5");
    window.dialogs.AnswerPrompt("");  // the converter starts again: the user gives up
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(window.dialogs.MessageTexts()[1], "Qes must be a number between 0.01 and 99999.99.");
    EXPECT_EQ(window.Fields().Text(field::BL), "   15.90");
    EXPECT_TRUE(window.dialogs.AllAnswersUsed());
}

// The focused field is checked even when nothing was typed. Comparing the complete message list
// shows that the error is the only box and that the question never comes.
TEST(ConvertParameter, FieldOutsideItsRangeIsRestoredBeforeAnyQuestion)
{
    struct Case {
        int field;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {field::BL, "0.004", "BL cannot be less than 0.01."},
        {field::CMS, "1.00E+100", "CMS cannot be greater than 9.99E+99."},
        {field::RMS, "x", "RMS must be a number between 0.01 and 99999.99."},
    };
    for (const Case &c : cases) {
        FakeInputWindow window;
        window.Focus(c.field);
        // Read ahead of SetText, as this is the text the converter has to bring back.
        const std::string before = window.Fields().Text(c.field);
        window.Fields().SetText(c.field, c.text);  // as read from a file, not typed
        window.edit.fieldPending = false;
        ParameterConverters converters;
        converters.ConvertParameter(window);
        EXPECT_EQ(window.dialogs.MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(window.Fields().Text(c.field), before);
        EXPECT_EQ(window.focus, FocusTarget::OnField(c.field));
    }
}

// An empty text, unlike the unusable ones in the test above, is no error: the run goes on to the
// question and the prompts and writes its result.
TEST(ConvertParameter, EmptyFieldIsRestoredAndConverted)
{
    FakeInputWindow window;
    window.Focus(field::BL);
    window.Fields().SetText(field::BL, "");
    window.edit.fieldPending = false;
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("40");
    window.dialogs.AnswerPrompt("0.5");
    ParameterConverters converters;
    converters.ConvertParameter(window);
    EXPECT_EQ(window.Fields().Text(field::BL), "   13.07");
    EXPECT_TRUE(window.dialogs.AllAnswersUsed());
}

// This converter writes two fields, the cutoff and the mouth area that belongs to it.
TEST(ConvertAreaToF12, FullMouthAreaGivesCutoffAndMouth)
{
    FakeInputWindow window(TractrixDesign());
    window.Focus(field::F12);
    window.dialogs.AnswerMessage(Answer::Yes);
    window.dialogs.AnswerPrompt("1000");
    ParameterConverters converters;
    converters.ConvertParameter(window);
    // The question and the prompt carry different titles here, unlike those of the driver
    // converters.
    EXPECT_EQ(Asked(window.dialogs),
              (std::vector<std::string>{
                  "box Convert Mouth Area to Cutoff Frequency: Are you sure the value of VEL is correct?",
                  "prompt Convert Area to Frequency: Enter full tractrix mouth area in sq cm:"}));
    // 34400 / sqrt(4 pi 1000) = 306.869; the full mouth of 306.87 Hz is 999.9957 cut to 999.99.
    EXPECT_EQ(window.Fields().Text(field::F12), "  306.87");
    // S2 follows from the F12 that is shown, not from the 1000 entered. It is cut and not rounded:
    // 1000.00 would be larger than the full mouth of 306.87 Hz.
    EXPECT_EQ(window.Fields().Text(field::S2), "  999.99");
    // The rules run once, after both fields are written; a run between the two writes would see a
    // cutoff and a mouth that do not match.
    EXPECT_EQ(window.rulesRuns, 1);
    EXPECT_EQ(window.rules.heading, "NOTE:");
    EXPECT_EQ(window.rules.expression, "Full tractrix mouth");
    EXPECT_EQ(window.Fields().Text(field::CIR), "   90.00");
    EXPECT_EQ(window.focus, FocusTarget::OnField(field::F12));
}

// The three cases fail one step later each: at the answer, at the cutoff and at the mouth area.
TEST(ConvertAreaToF12, CutoffAndMouthStayInTheirRanges)
{
    struct Case {
        double VEL;
        const char *area;
        const char *message;
    };
    const Case cases[] = {
        {34400, "0.009", "Area cannot be less than 0.01."},
        {99999.99, "0.01", "F12 must be between 0.01 and 99999.99."},  // 282094.76 Hz
        // 30.6818 Hz is shown as 30.68, whose full mouth is 100011.47 sq cm.
        {34394.2, "99999.99", "S2 cannot be greater than 99999.99."},
    };
    for (const Case &c : cases) {
        FakeInputWindow window(TractrixDesign());
        window.Fields().SetText(field::VEL, FormatField(c.VEL, Pattern::Fixed2));
        window.Focus(field::F12);
        window.dialogs.AnswerMessage(Answer::Yes);
        window.dialogs.AnswerPrompt(c.area);
        window.dialogs.AnswerPrompt("");  // asked again: the user gives up
        ParameterConverters converters;
        converters.ConvertParameter(window);
        EXPECT_EQ(window.dialogs.MessageTexts().at(1), c.message) << c.area;
        EXPECT_TRUE(window.dialogs.AllAnswersUsed()) << c.area;
        // In the last case 30.68 Hz would be a valid cutoff by itself. It still must not be
        // written, as F12 and S2 change together or not at all.
        EXPECT_EQ(window.Fields().Text(field::F12), "  100.00") << c.area;
        EXPECT_EQ(window.Fields().Text(field::S2), " 5000.00") << c.area;
    }
}

// A published data sheet of a 10-inch woofer: Re 7.22 ohm, fs 37.8 Hz, Qes 0.5065, Qms 10.648,
// Vas 15.23 litres, Sd 346.36 sq cm, Mms 198.151 g (with air load), Mmd 190.867 g (without, both
// sides), Cms 0.09 mm/N, Bl 25.92 T m. The sheet rounds, so the converters agree within about 1 %.
TEST(ConvertParameter, AgreesWithAPublishedDataSheet)
{
    // Each call builds a new window, so no converted value feeds the next one. VEL and DEN stay at
    // their defaults; the sheet supplies the other inputs.
    const auto convert = [](int f, std::vector<const char *> answers) {
        FakeInputWindow window;
        window.Fields().SetText(field::RE, FormatField(7.22, Pattern::Fixed2));
        window.Fields().SetText(field::SD, FormatField(346.36, Pattern::Fixed2));
        window.Fields().SetText(field::CMS, Format(9e-5, Pattern::ExpSigned));
        window.Focus(f);
        window.edit.fieldPending = false;
        window.dialogs.AnswerMessage(Answer::Yes);
        for (const char *answer : answers) {
            window.dialogs.AnswerPrompt(answer);
        }
        ParameterConverters converters;
        converters.ConvertParameter(window);
        // The question is the only message allowed; if another came up, its text is printed.
        EXPECT_EQ(window.dialogs.MessageTexts().size(), 1u) << window.dialogs.LastMessage();
        return ValueOr(window.Fields().Text(f), 0);
    };
    // Dividing by the sheet's value makes the tolerance relative. The converter gives about 25.82,
    // which is 0.4 % low.
    EXPECT_NEAR(convert(field::BL, {"37.8", "0.5065"}) / 25.92, 1, 0.01);
    // The sheet's Rms is 2 pi fs Mms / Qms.
    EXPECT_NEAR(convert(field::RMS, {"37.8", "10.648"}) / (2 * pi * 37.8 * 0.198151 / 10.648), 1, 0.01);
    // Vas / (rho c^2 Sd^2) in SI units with the program's air (1.205 kg/m3, 344 m/s) is 8.903E-05;
    // the sheet's air is a little lighter or slower, about 1 % here.
    const double cms = convert(field::CMS, {"15.23"});
    // The field shows three digits, 8.90E-05 for 8.903E-05, so the tolerance is half a unit of the
    // last one.
    EXPECT_NEAR(cms, 15.23e-3 / (1.205 * 344 * 344 * std::pow(346.36e-4, 2)), 0.005e-5);
    // The tolerance is wider here because 0.09 mm/N has only one significant digit.
    EXPECT_NEAR(cms / 9e-5, 1, 0.025);
    // Only one side's air load comes off the total moving mass.
    const double mmd = convert(field::MMD, {"37.8"});
    // With no air load taken off the sheet has 198.151 g, with both sides 190.867 g. One side lies
    // about halfway, so the two bounds tell it from both.
    EXPECT_GT(mmd, 190.867);
    EXPECT_LT(mmd, 198.151);
}

}  // namespace
}  // namespace flarecal
