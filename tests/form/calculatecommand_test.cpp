// The Calculate command of the input form: the run options and their questions, the sweep into
// the result tables, the hand-over to the result windows and the handling of calculation errors.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "formfixture.h"
#include "model/calculation.h"
#include "model/checked.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;
using Column = ResultTables::Column;

RecordBytes Encode(const FieldSet &fields) { return EncodeRecord(RecordFromFields(fields, ' ')); }

// The default record as a finite hyperbolic-exponential horn of one segment.
FieldSet Hyperbolic(const char *angle = "0.5 x Pi")
{
    FieldSet fields = DefaultRecord();
    // The caption of the length field tells what kind of segment it is, so the horn type changes
    // through the caption and not through a number. L23 gets its plain caption back, as the horn
    // has no second segment.
    fields.SetCaption(field::L12, "HYP:");
    fields.SetCaption(field::L23, "L23:");
    for (const int unused : {8, 9, 10}) {
        fields.SetText(unused, "    0.00");
    }
    fields.SetText(field::FLA, "    0.60");
    // The angle decides between a finite and an infinite horn: at 0.0 x Pi the horn is infinite,
    // and the wavefront is not asked for.
    fields.SetText(field::ANG, angle);
    return fields;
}

// Starts on record 2 holding `design`, with the settings record `settings`.
void StartOn(FormFixture &f, const FieldSet &design, const std::string &settings)
{
    // The design goes into record 2 because record 1 cannot be edited, and several tests edit the
    // design or expect a failed run to open it for editing.
    f.StartWith({RecordWithComment("old"), Encode(design)}, settings);
    f.form->Next();
    // Calculate does nothing on a blocked design. Without this check, a test expecting no question
    // could pass although no run took place.
    ASSERT_TRUE(f.form->ButtonEnabled(Kind::CmdCalculate)) << f.form->Rules().note;
}

std::vector<std::string> ColumnTexts(const ResultTables &tables, Column column)
{
    std::vector<std::string> texts;
    // Points count from 1. The stored texts are compared, so two runs agree when they match to the
    // last printed decimal.
    for (int i = 1; i <= tables.Points(); ++i) {
        texts.push_back(tables.Text(column, i));
    }
    return texts;
}

// ---- A successful run ---------------------------------------------------------------------------

TEST(Calculate, ListsEveryResultAndShowsTheDefaultWindow)
{
    // The settings are one digit per choice. The first is the wavefront: 0 asks, 1 is Plane, 2 is
    // Isophase. The second is masking: 0 asks, 1 is no, 2 is yes. The third picks the window shown
    // after a run, two above the digit, so 012 opens window 4.
    struct Case {
        const char *settings;
        int window;
    };
    for (const Case c : {Case{"010", 2}, Case{"012", 4}, Case{"014", 6}}) {
        SCOPED_TRACE(c.settings);
        FormFixture f;
        f.StartWithLive(1, c.settings);
        f.Click(Kind::CmdCalculate, &InputForm::Calculate);

        // The leading 0 would ask for the wavefront, but that question is put for a finite
        // hyperbolic horn, which the default record is not.
        EXPECT_TRUE(f.dialogs.AskedList().empty()) << "the settings answer both questions";
        const WindowFrame &frame = f.form->Frame();
        for (int w = 1; w <= 6; ++w) {
            EXPECT_TRUE(frame.WindowEntryVisible(w)) << w;
        }
        EXPECT_EQ(frame.CurrentWindow(), c.window);
        EXPECT_TRUE(frame.WindowEntryChecked(c.window));
        EXPECT_EQ(frame.Caption(), WindowFrame::Title(c.window));
        // The five result windows are drawn in this order whichever one is shown in the end; the
        // default window is chosen after the drawing.
        EXPECT_EQ(f.host.calls, (std::vector<std::string>{"draw 2", "draw 3", "draw 4", "draw 5", "draw 6"}));
        EXPECT_EQ(f.host.captions,
                  (std::vector<std::string>{"Flarecal - Schematic Diagram", "Flarecal - Acoustical Impedance",
                                            "Flarecal - SPL Response", "Flarecal - Electrical Impedance",
                                            "Flarecal - Diaphragm Displacement"}))
            << "the caption tracks the drawing";
        EXPECT_FALSE(frame.ToolEnabled(Tool::Schematic));
        // Compare belongs to the SPL window, number 4, where the response of the run before can be
        // set against the new one. Sample is offered in the windows tested here except the
        // schematic.
        EXPECT_EQ(frame.ToolVisible(Tool::Compare), c.window == 4);
        EXPECT_EQ(frame.ToolVisible(Tool::Sample), c.window != 2);
        EXPECT_TRUE(frame.ToolVisible(Tool::Export));
        EXPECT_FALSE(f.form->Status().progress);
        EXPECT_FALSE(f.form->Busy());
        // The form repaints during the sweep to show progress, and some more around it, so the
        // count is above the number of points and not equal to it.
        EXPECT_GT(f.host.refreshes, f.form->Grid().count) << "one repaint per point";
        EXPECT_EQ(f.form->Options().defaultWindow, c.window);
        EXPECT_FALSE(f.form->Options().masking);
        EXPECT_EQ(f.form->Options().wavefront, "");
    }
}

TEST(Calculate, TheWorkedExampleLandsInTheResultTables)
{
    FormFixture f;
    f.StartWithLive(1, "010");  // resonances not masked
    f.form->Calculate();
    const ResultTables &tables = f.form->Tables();
    // The grid size is pinned because the point numbers below depend on it: point 1 is 10 Hz, and
    // 161 steps further, at point 162, lies 100 Hz.
    ASSERT_EQ(tables.Points(), 532);

    // 100 Hz lies exactly on the grid: one decade from 10 Hz is point 162.
    EXPECT_EQ(tables.Text(Column::Frequency, 162), "100.000000");
    EXPECT_EQ(tables.Text(Column::Ra, 162), "0.431419");
    EXPECT_EQ(tables.Text(Column::Xa, 162), "0.417106");
    EXPECT_EQ(tables.Text(Column::Spl, 162), "101.517444");
    EXPECT_EQ(tables.Text(Column::Ze, 162), "8.436169");
    EXPECT_EQ(tables.Text(Column::Xd, 162), "0.055489");

    // 500 Hz falls between points: the nearest one holds what the model gives there, and the
    // state the run left evaluates 500 Hz itself to the worked values, as the sample does.
    int nearest = 1;
    // A plain search over the points. The strict comparison keeps the lower point should two be
    // equally far from 500 Hz.
    for (int i = 1; i <= tables.Points(); ++i) {
        const auto distance = [&tables](int point) { return std::abs(tables.Value(Column::Frequency, point) - 500); };
        if (distance(i) < distance(nearest)) {
            nearest = i;
        }
    }
    // This is a copy of what the run left behind, so evaluating further frequencies here leaves
    // the form's own state alone.
    CalculationState state = f.form->Calculation();
    const PointResult atPoint = EvaluateAt(state, f.form->Fields(), tables.Value(Column::Frequency, nearest));
    // The table holds values rounded to six decimals, so the fresh result is formatted the same
    // way before comparing.
    EXPECT_EQ(tables.Text(Column::Ra, nearest), FormatFixed(atPoint.throat.r, 6));
    EXPECT_EQ(tables.Text(Column::Spl, nearest), FormatFixed(atPoint.solution.SPL, 6));
    EXPECT_EQ(tables.Text(Column::Xd, nearest), FormatFixed(atPoint.solution.Xd, 6));
    const PointResult at500 = EvaluateAt(state, f.form->Fields(), 500);
    EXPECT_EQ(FormatFixed(at500.throat.r, 6), "0.965232");
    EXPECT_EQ(FormatFixed(at500.throat.x, 6), "0.244130");
    EXPECT_EQ(FormatFixed(at500.solution.SPL, 6), "97.288147");
    EXPECT_EQ(FormatFixed(at500.solution.Ze, 6), "7.809834");
    EXPECT_EQ(FormatFixed(at500.solution.Xd, 6), "0.009576");
}

TEST(Calculate, KeepsTheResponseOfTheRunBeforeForCompare)
{
    FormFixture f;
    f.StartWithLive(2, "010");
    f.form->Calculate();
    const std::vector<std::string> first = ColumnTexts(f.form->Tables(), Column::Spl);
    // Back to the input window first, because Calculate is ignored while a result window is shown.
    f.form->WindowMenu(1);
    f.form->Next();
    f.form->Edit();
    // Another voltage gives the second run a different response. With equal responses, the two
    // checks below could not tell the kept column from the new one.
    f.Type(field::VIN, "5");
    f.form->Calculate();
    EXPECT_EQ(ColumnTexts(f.form->Tables(), Column::PreviousSpl), first);
    EXPECT_NE(ColumnTexts(f.form->Tables(), Column::Spl), first);
}

// ---- When nothing runs --------------------------------------------------------------------------

TEST(Calculate, DoesNothingOutsideTheInputWindowOrAfterARefusedEntry)
{
    FormFixture f;
    f.StartWithLive(2, "000");
    // The schematic can be drawn without a calculation, and it takes the form out of the input
    // window. The Calculate that follows must add neither a drawing nor a question, so the single
    // draw call is the one made here.
    f.form->ToolCommand(Tool::Schematic);
    f.form->Calculate();
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"draw 2"});
    EXPECT_TRUE(f.dialogs.AskedList().empty());

    // Escape returns to the input window. Record 2 is then taken, since record 1 cannot be edited.
    f.form->KeyDown(Key::Escape);
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "0.001");
    // The click meets the entry still pending in VEL. Its refusal gives the message, and the
    // calculation is dropped with it, as the unchanged count of draw calls shows further down.
    f.Click(Kind::CmdCalculate, &InputForm::Calculate);
    EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{"VEL cannot be less than 0.01."});

    // An entry that leaves the design blocked takes the permission away before the run.
    f.Type(field::L23, "0");
    f.form->Calculate();
    EXPECT_FALSE(f.form->ButtonEnabled(Kind::CmdCalculate));
    // Still the one message and the one drawing from before: a blocked design stops the run
    // silently.
    EXPECT_EQ(f.dialogs.MessageTexts().size(), 1u);
    EXPECT_EQ(f.host.calls.size(), 1u);
    // The old response is copied as soon as a run starts, before any question is put. An untouched
    // column therefore shows that the run never got even that far.
    EXPECT_EQ(f.form->Tables().Text(Column::PreviousSpl, 1), "0.000000") << "no copy without a run";
}

// ---- Wavefront ----------------------------------------------------------------------------------

TEST(Calculate, AsksTheWavefrontOfAFiniteHyperbolicHornAsTheSettingsSay)
{
    // Masking is set to 1 in these cases, so the wavefront chooser is the one question that can
    // come up.
    struct Case {
        const char *name;
        const char *angle;
        const char *settings;
        bool asked;
        const char *answer;     // scripted when asked
        const char *wavefront;  // of the run, or empty when cancelled / not used
        bool runs;
    };
    const Case cases[] = {
        {"PromptPlane", "0.5 x Pi", "010", true, "Plane", "Plane", true},
        {"PromptIsophase", "0.5 x Pi", "010", true, "Isophase", "Isophase", true},
        {"PromptCancelled", "0.5 x Pi", "010", true, "", "", false},
        {"SettingPlane", "0.5 x Pi", "110", false, "", "Plane", true},
        {"SettingIsophase", "0.5 x Pi", "210", false, "", "Isophase", true},
        {"InfiniteHornNeverAsks", "0.0 x Pi", "010", false, "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        StartOn(f, Hyperbolic(c.angle), c.settings);
        // Edit mode disables CmdEdit. Starting in it gives the check after a cancel its meaning:
        // the button can only be enabled again if Calculate has ended the edit.
        f.form->Edit();
        if (c.asked) {
            // An empty answer stands for cancelling the chooser.
            f.dialogs.AnswerChoice(c.answer);
        }
        f.form->Calculate();

        const bool chooserShown =
            !f.dialogs.AskedList().empty() && f.dialogs.AskedList()[0].kind == testing::ScriptedDialogs::Asked::Choose;
        EXPECT_EQ(chooserShown, c.asked);
        if (chooserShown) {
            EXPECT_EQ(f.dialogs.AskedList()[0].options.title, "Wavefront Surface");
        }
        // Drawing follows a completed sweep, so the presence of draw calls tells whether the
        // calculation ran.
        EXPECT_EQ(!f.host.calls.empty(), c.runs);
        if (c.runs) {
            EXPECT_EQ(f.form->Options().wavefront, c.wavefront);
        } else {
            EXPECT_TRUE(f.form->ButtonEnabled(Kind::CmdEdit)) << "the cancel reopens Edit";
            EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::ANG)) << "back into the field";
            EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
        }
    }
}

TEST(Calculate, ACancelledQuestionChangesOnlyThePreviousResponse)
{
    FormFixture f;
    StartOn(f, Hyperbolic(), "000");
    // The answers are scripted in the order the questions come, wavefront first and then masking.
    // This full run supplies the results and options that the cancelled ones must leave alone.
    f.dialogs.AnswerChoice("Plane");
    f.dialogs.AnswerMessage(Answer::No);
    f.form->Calculate();
    f.form->KeyDown(Key::Escape);
    const ResultTables before = f.form->Tables();
    const ChartExtremes extremes = f.form->Extremes();
    const std::size_t draws = f.host.calls.size();

    // The first pass cancels at the wavefront. The second answers it with Isophase and cancels at
    // masking, so one new answer has already been given when the run stops.
    for (const bool atMasking : {false, true}) {
        SCOPED_TRACE(atMasking ? "masking" : "wavefront");
        if (atMasking) {
            f.dialogs.AnswerChoice("Isophase");
            f.dialogs.AnswerMessage(Answer::Cancel);
        } else {
            f.dialogs.AnswerChoice("");
        }
        f.form->Calculate();
        for (const Column column : {Column::Frequency, Column::Ra, Column::Xa, Column::Spl, Column::Ze, Column::Xd}) {
            EXPECT_EQ(ColumnTexts(f.form->Tables(), column), ColumnTexts(before, column));
        }
        // The copy for Compare is made before the questions, so a cancelled run leaves the last
        // response in both columns.
        EXPECT_EQ(ColumnTexts(f.form->Tables(), Column::PreviousSpl), ColumnTexts(before, Column::Spl));
        EXPECT_EQ(f.form->Extremes().maximum, extremes.maximum);
        // In the second pass Isophase was chosen, yet Plane stays: the answers take effect
        // together, once the last question is answered.
        EXPECT_EQ(f.form->Options().wavefront, "Plane") << "the options of the last run stay";
        EXPECT_EQ(f.host.calls.size(), draws);
        EXPECT_TRUE(f.form->Frame().WindowEntryVisible(6)) << "the results still match the design";
    }
}

// ---- Masking ------------------------------------------------------------------------------------

struct MaskingCase {
    const char *name;
    bool directRadiator;
    double VRC, LRC, VTC, ATC;
    const char *question;  // empty: never asked
};

// GoogleTest finds this overload by the argument's namespace and prints the case name. Without it,
// a failure would show the parameter as raw bytes.
void PrintTo(const MaskingCase &c, std::ostream *os) { *os << c.name; }

class MaskingQuestionTest : public ::testing::TestWithParam<MaskingCase> {};

TEST_P(MaskingQuestionTest, IsAskedOnlyForAChamberThatCanResonate)
{
    const MaskingCase &c = GetParam();
    FieldSet design = DefaultRecord();
    // Turns the default horn into a direct radiator: the fields from S2 to F45 are zeroed, S1 is
    // made equal to SD, and the angle becomes 2.0 x Pi. The length captions go back to their
    // defaults because a caption can select a segment type by itself.
    if (c.directRadiator) {
        for (int i = field::S2; i <= field::F45; ++i) {
            design.SetText(i, "    0.00");
        }
        for (const int length : {6, 10, 14, 18}) {
            design.SetCaption(length, std::string(DefaultCaption(length)));
        }
        design.SetText(field::S1, "  855.30");  // equal to SD
        design.SetText(field::ANG, "2.0 x Pi");
    }
    design.SetText(field::VRC, FormatField(c.VRC, Pattern::Fixed2));
    design.SetText(field::LRC, FormatField(c.LRC, Pattern::Fixed2));
    design.SetText(field::VTC, FormatField(c.VTC, Pattern::Fixed2));
    design.SetText(field::ATC, FormatField(c.ATC, Pattern::Fixed2));
    FormFixture f;
    StartOn(f, design, "000");
    // The first character of an empty question is the terminating null, which reads as false. An
    // answer is scripted just for the cases that expect a question.
    if (*c.question) {
        f.dialogs.AnswerMessage(Answer::Yes);
    }
    f.form->Calculate();

    if (*c.question) {
        ASSERT_EQ(f.dialogs.AskedList().size(), 1u);
        const MessageRequest &asked = f.dialogs.AskedList()[0].message;
        EXPECT_EQ(asked.text, c.question);
        EXPECT_EQ(asked.title, "Air Chamber Resonances");
        EXPECT_EQ(asked.icon, Icon::Question);
        EXPECT_EQ(asked.buttons, Buttons::YesNoCancel);
    } else {
        EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
    }
    // The scripted answer is Yes, so masking ends up on exactly where the question was put. Where
    // it is not put, it has to be off, even though the settings say to ask.
    EXPECT_EQ(f.form->Options().masking, *c.question != '\0');
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 2);
}

// A chamber counts when its volume and its second dimension are both above zero: VRC with LRC for
// the rear, VTC with ATC for the throat. A volume of 43 with length 0 asks nothing. For a direct
// radiator the closed box alone decides, so a throat chamber neither asks nor changes the wording.
INSTANTIATE_TEST_SUITE_P(
    Chambers, MaskingQuestionTest,
    ::testing::Values(
        MaskingCase{"HornWithBothChambers", false, 43, 20, 3000, 855.3,
                    "Do you want to mask throat chamber and rear compression chamber resonances?"},
        MaskingCase{"HornWithThroatChamber", false, 0, 20, 3000, 855.3,
                    "Do you want to mask throat chamber resonances?"},
        MaskingCase{"HornWithRearChamber", false, 43, 20, 0, 855.3,
                    "Do you want to mask rear compression chamber resonances?"},
        MaskingCase{"HornWithoutChamberLengthOrArea", false, 43, 0, 3000, 0, ""},
        MaskingCase{"HornWithoutChambers", false, 0, 0, 0, 0, ""},
        MaskingCase{"DirectRadiatorInAClosedBox", true, 43, 20, 0, 0,
                    "Do you want to mask direct radiator closed-box enclosure resonances?"},
        MaskingCase{"DirectRadiatorWithBothChambers", true, 43, 20, 3000, 855.3,
                    "Do you want to mask direct radiator closed-box enclosure resonances?"},
        MaskingCase{"DirectRadiatorWithThroatChamberOnly", true, 0, 0, 3000, 855.3, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Calculate, MaskingSettingAnswersTheQuestion)
{
    struct Case {
        const char *settings;
        bool masking;
    };
    // Digit 7 masks just as 2 does, so a value beyond the usual choices is taken as yes and does
    // not bring the question back.
    for (const Case c : {Case{"010", false}, Case{"020", true}, Case{"070", true}}) {
        SCOPED_TRACE(c.settings);
        FormFixture f;
        f.StartWithLive(1, c.settings);
        f.form->Calculate();
        EXPECT_TRUE(f.dialogs.AskedList().empty());
        EXPECT_EQ(f.form->Options().masking, c.masking);
    }
}

// ---- Calculation errors -------------------------------------------------------------------------

TEST(CalculationError, ShowsTheMessageAndOpensTheRecordForEditing)
{
    // Both records are tried because the recovery differs: record 2 opens for editing at ANG,
    // while record 1 gets the message and stays as it is.
    for (const int record : {1, 2}) {
        SCOPED_TRACE(record);
        FormFixture f;
        f.StartWithLive(2);
        if (record == 2) {
            f.form->Next();
        }
        // The settings cannot be read: that is a calculation error too.
        std::filesystem::remove(f.folder / "FLARECAL.INI");
        // A folder under the settings file's name makes reading it fail, whatever rights the test
        // runs with.
        std::filesystem::create_directory(f.folder / "FLARECAL.INI");
        // The record file is read before the run and compared at the end: opening the record for
        // editing after an error must write nothing.
        const std::string file = f.FileBytes();
        f.form->Calculate();

        ASSERT_EQ(f.dialogs.AskedList().size(), 1u);
        const MessageRequest &shown = f.dialogs.AskedList()[0].message;
        EXPECT_EQ(shown.text, "Invalid result.  Change input data.");
        EXPECT_EQ(shown.title, "Error");
        EXPECT_EQ(shown.icon, Icon::Exclamation);
        EXPECT_EQ(shown.buttons, Buttons::Ok);
        EXPECT_EQ(f.form->EditMode(), record == 2) << "record 1 is never edited";
        if (record == 2) {
            EXPECT_EQ(f.form->EntryMode(), "Edit");
            EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::ANG));
            EXPECT_FALSE(f.form->ButtonEnabled(Kind::CmdEdit));
        }
        EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
        // No run has succeeded in this form yet, so there are no results to offer in the window
        // menu.
        EXPECT_FALSE(f.form->Frame().WindowEntryVisible(2));
        EXPECT_TRUE(f.host.calls.empty());
        EXPECT_FALSE(f.form->Status().progress);
        EXPECT_FALSE(f.form->Busy());
        EXPECT_EQ(f.FileBytes(), file);
    }
}

// The message keeps its fixed text; its details say what failed and, in the sweep, where: a
// failing point gives its frequency, a horn that cannot be prepared says why.
TEST(CalculationError, DetailsSayWhatFailedAndWhere)
{
    FieldSet pistonless = DefaultRecord();
    pistonless.SetText(field::SD, "    0.00");  // written by another program: no diaphragm
    FieldSet long270 = Hyperbolic();
    // The message puts 32966 sub-segments on 27000 cm, about 0.82 cm each and 199 more than
    // allowed. The refusal comes while preparing, before there is a frequency to name. The design
    // without a piston gets as far as the first point, 10 Hz, and so names it.
    long270.SetText(field::L12, "27000.00");
    struct Case {
        const char *name;
        FieldSet design;
        std::string details;
    };
    const Case cases[] = {
        {"FailingPoint", pistonless, "Division by zero at 10.000000 Hz: SD is 0."},
        {"HornTooLongToPrepare", long270,
         "A hyperbolic-exponential horn 27000.00 cm long needs 32966 sub-segments at this velocity of sound, "
         "more than 32767."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        // 110 settles wavefront and masking beforehand, which leaves the error as the one dialog.
        StartOn(f, c.design, "110");
        f.form->Calculate();
        ASSERT_EQ(f.dialogs.AskedList().size(), 1u);
        const MessageRequest &shown = f.dialogs.AskedList()[0].message;
        EXPECT_EQ(shown.text, kCalculationErrorText);
        EXPECT_EQ(shown.details, c.details);
    }
}

TEST(CalculationError, DuringTheSweepKeepsTheResultsOfTheRunBefore)
{
    FormFixture f;
    f.StartWithLive(2, "010");
    f.form->Next();
    f.form->Calculate();
    f.form->KeyDown(Key::Escape);
    // Copied before the hook is installed, so these are the results of a complete run.
    const ResultTables before = f.form->Tables();
    const std::size_t draws = f.host.calls.size();

    int points = 0;
    // The sweep repaints as it goes through the points, so throwing at the 100th repaint stops it
    // well before point 532, with part of the new values already worked out.
    f.host.onRefresh = [&points] {
        if (++points == 100) {
            throw CalculationError("division by zero");
        }
    };
    f.form->Calculate();

    EXPECT_EQ(f.dialogs.LastMessage(), "Invalid result.  Change input data.");
    EXPECT_EQ(f.host.calls.size(), draws);
    // The new values have to be gathered apart from the shown tables and taken over at the end of
    // the sweep. Filling the tables in place would leave them half new, half old here.
    EXPECT_EQ(ColumnTexts(f.form->Tables(), Column::Spl), ColumnTexts(before, Column::Spl));
    EXPECT_EQ(ColumnTexts(f.form->Tables(), Column::Ra), ColumnTexts(before, Column::Ra));
    EXPECT_TRUE(f.form->Frame().WindowEntryVisible(6)) << "the listed results are still whole";
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    EXPECT_TRUE(f.form->EditMode());
    EXPECT_FALSE(f.form->Status().progress);
}

TEST(CalculationError, WhileDrawingHidesTheUnfinishedResults)
{
    FormFixture f;
    f.StartWithLive(2, "012");
    f.form->Next();
    // By now the sweep is done and its tables are in place, so the old results cannot be kept as
    // they are when a sweep fails.
    f.host.onDraw = [](int page) {
        if (page == 4) {
            throw CalculationError("overflow");
        }
    };
    f.form->Calculate();

    EXPECT_EQ(f.dialogs.LastMessage(), "Invalid result.  Change input data.");
    // Page 4 is recorded before its drawing fails, and pages 5 and 6 are not reached.
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"draw 2", "draw 3", "draw 4"}));
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    EXPECT_EQ(f.form->Frame().Caption(), "Flarecal - Input Parameters");
    // Windows 2 and 3 were drawn without trouble but are hidden too: either the whole set is
    // offered or none of it.
    for (int w = 2; w <= 6; ++w) {
        EXPECT_FALSE(f.form->Frame().WindowEntryVisible(w)) << w;
    }
    EXPECT_TRUE(f.form->EditMode());
}

TEST(Calculate, RefusesEveryEventWhileItRuns)
{
    FormFixture f;
    f.StartWithLive(3, "010");
    bool tried = false;
    // The hook is called from inside the running calculation, so these calls reach the form as
    // events would during a repaint. The progress check limits them to the sweep. The flag is set
    // before the nested Calculate, so a run wrongly started there would not nest again.
    f.host.onRefresh = [&] {
        if (!tried && f.form->Status().progress) {
            tried = true;
            f.form->Calculate();
            f.form->Next();
            f.form->KeyDown(Key::F2);
            EXPECT_FALSE(f.form->QueryClose());
        }
    };
    f.form->Calculate();
    EXPECT_TRUE(tried);
    // Five drawings are windows 2 to 6 once, so the nested Calculate started nothing. The counter
    // below shows that Next was refused as well.
    EXPECT_EQ(f.host.calls.size(), 5u) << "one run only";
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
    EXPECT_TRUE(f.dialogs.AskedList().empty());
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 2);
}

}  // namespace
}  // namespace flarecal
