/*
 * Takes a swept default record through the result windows: drawing, sampling a frequency,
 * comparing SPL curves, reading values under the pointer and naming schematic parts. The fixture
 * calls Setup before anything else, and Draw then leaves behind what DrawShown, Readout, Compare
 * and the schematic captions work from. Sample needs no drawing, only a prepared state and its
 * fields. Dialog answers are scripted and the page is recorded, so each test checks texts, tool
 * states and primitives.
 */
#include "results/resultviews.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/fieldtext.h"
#include "window/recordingcanvas.h"
#include "support/scripteddialogs.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using testing::ScriptedDialogs;

// A run of the default record, as Calculate leaves it.
struct DefaultRun {
    // The initialisers run from top to bottom before the constructor's body: state reads fields,
    // and tables takes its size from grid, so this order has to stay.
    FieldSet fields = DefaultRecord();
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    FrequencyGrid grid;
    ResultTables tables{grid.count};
    ChartExtremes extremes;
    DefaultRun() { Sweep(state, fields, grid, tables, extremes); }
    RunView View() { return {tables, extremes, state.options, fields}; }
};

class ResultViewsTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so both page and views exist when Setup measures
    // with the page's text metrics.
    ResultViewsTest() : page(kPageWidth, kPageHeight) { views.Setup(15, 15, page); }

    RecordingCanvas page;
    ResultViews views;
    DefaultRun run;
    WindowFrame frame;
};

TEST_F(ResultViewsTest, SampleReportsTheWorkedExampleInEachChartWindow)
{
    struct Case {
        int window;
        const char *entry;
        const char *answer;
    };
    // The last case shows that a comma is taken as the decimal sign and that the entry is rounded
    // to whole hertz: 499,6 is answered for 500.
    for (const Case &c : {Case{3, "100", "At 100 hertz,\n\nNormalised acoustical resistance = 0.4314 ohms\n"
                                          "Normalised acoustical reactance = 0.4171 ohms"},
                          Case{4, "100", "At 100 hertz,\n\nSound pressure level = 101.5174 dB"},
                          Case{5, "500", "At 500 hertz,\n\nElectrical impedance = 7.8098 ohms"},
                          Case{6, "500", "At 500 hertz,\n\nDiaphragm displacement = 0.0096 mm"},
                          Case{4, "499,6", "At 500 hertz,\n\nSound pressure level = 97.2881 dB"}}) {
        ScriptedDialogs dialogs;
        dialogs.AnswerPrompt(c.entry);
        // An empty entry ends the sampling. Each case therefore asks three times: the prompt, the
        // answer's message, and the prompt again.
        dialogs.AnswerPrompt("");
        std::vector<std::pair<int, bool>> markers;
        views.Sample(c.window, run.state, run.fields, dialogs,
                     [&](int window, std::optional<MarkerLine> line) { markers.emplace_back(window, line.has_value()); });
        ASSERT_EQ(dialogs.AskedList().size(), 3u) << c.window;
        EXPECT_EQ(dialogs.AskedList()[0].title, "Sample");
        EXPECT_EQ(dialogs.AskedList()[0].prompt, "Enter frequency:");
        const MessageRequest &answer = dialogs.AskedList()[1].message;
        EXPECT_EQ(answer.text, c.answer);
        EXPECT_EQ(answer.title, "Sample");
        EXPECT_EQ(answer.icon, Icon::None);
        // The marker line is put up once and then taken away again, so none is left on the chart
        // when Sample returns.
        EXPECT_EQ(markers, (std::vector<std::pair<int, bool>>{{c.window, true}, {c.window, false}}));
    }
}

TEST_F(ResultViewsTest, SampleRefusesEntriesAndAsksAgain)
{
    ScriptedDialogs dialogs;
    // 20000 itself is accepted, but 20000.4 is refused although it would round to 20000, so the
    // limit is tested on the entry as typed.
    for (const char *entry : {"abc", "0.5", "20000", "20000.4", "5", ""}) {
        dialogs.AnswerPrompt(entry);
    }
    int markers = 0;
    // Only calls that carry a line are counted; the calls that remove a marker add nothing.
    views.Sample(4, run.state, run.fields, dialogs, [&](int, std::optional<MarkerLine> line) { markers += line ? 1 : 0; });
    EXPECT_EQ(dialogs.MessageTexts(),
              (std::vector<std::string>{"Sample frequency must be a number between 1 and 20000.",
                                        "Sample frequency cannot be less than 1 Hz.",
                                        "At 20000 hertz,\n\nSound pressure level = " +
                                            FormatFixed(EvaluateAt(run.state, run.fields, 20000).solution.SPL, 4) + " dB",
                                        "Sample frequency cannot be greater than 20000 Hz.",
                                        "At 5 hertz,\n\nSound pressure level = " +
                                            FormatFixed(EvaluateAt(run.state, run.fields, 5).solution.SPL, 4) + " dB"}));
    EXPECT_EQ(markers, 1);  // 5 Hz is evaluated, but the chart starts at 10 Hz
    EXPECT_TRUE(dialogs.AllAnswersUsed());
}

TEST_F(ResultViewsTest, SampleOfZeroPowerReportsTheFloorLevel)
{
    run.fields.SetText(field::VIN, FormatField(0, Pattern::Fixed2));
    // The state was prepared from the old fields, so it has to be prepared again for the new
    // voltage to take effect.
    run.state = PrepareRun(run.fields, RunOptions{}, 0);
    ScriptedDialogs dialogs;
    dialogs.AnswerPrompt("100");
    dialogs.AnswerPrompt("");
    views.Sample(4, run.state, run.fields, dialogs, {});
    // The logarithm of zero power has no finite value in decibels, so this fixed floor is reported
    // instead.
    EXPECT_EQ(dialogs.LastMessage(), "At 100 hertz,\n\nSound pressure level = -999.9999 dB");
}

TEST_F(ResultViewsTest, DrawingUpdatesViewSchematicAndCompare)
{
    frame.ListAllResults(2);
    views.Draw(page, 2, run.View(), frame);
    EXPECT_FALSE(frame.ToolEnabled(WindowFrame::Tool::Schematic));
    views.Draw(page, 4, run.View(), frame);
    EXPECT_FALSE(frame.ToolEnabled(WindowFrame::Tool::Compare));  // the first SPL chart has nothing to compare
    // From here the tables hold an earlier SPL curve, which is what the next drawing needs to
    // enable Compare.
    run.tables.KeepPreviousSpl();
    views.Draw(page, 4, run.View(), frame);
    EXPECT_TRUE(frame.ToolEnabled(WindowFrame::Tool::Compare));
    // Clears the chart's own primitives, so that whatever is recorded next comes from Compare
    // alone.
    page.Reset();
    views.Compare(page, run.tables, frame);
    EXPECT_FALSE(page.CallsOf(DrawCall::Line).empty());
    EXPECT_FALSE(frame.ToolEnabled(WindowFrame::Tool::Compare));
    page.Reset();
    views.Compare(page, run.tables, frame);  // once per drawing
    EXPECT_TRUE(page.Calls().empty());
}

TEST_F(ResultViewsTest, PageDrawnAgainKeepsCompareAndPutsTheOverlaysOnTop)
{
    views.Draw(page, 4, run.View(), frame);
    run.tables.KeepPreviousSpl();
    views.Draw(page, 4, run.View(), frame);
    std::vector<DrawCall> expected = page.Calls();
    page.Reset();
    views.Compare(page, run.tables, frame);
    // Compare draws over the finished chart, so its primitives are expected after the chart's, in
    // the same order.
    expected.insert(expected.end(), page.Calls().begin(), page.Calls().end());
    RecordingCanvas again(kPageWidth, kPageHeight);
    views.DrawShown(again, 4);
    ASSERT_EQ(again.Calls().size(), expected.size()) << "the chart, then what Compare drew";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(again.Calls()[i].colour, expected[i].colour) << i;
        EXPECT_EQ(again.Calls()[i].y2, expected[i].y2) << i;
    }
    EXPECT_FALSE(frame.ToolEnabled(WindowFrame::Tool::Compare)) << "drawing again is not a new drawing";
    for (int window = 2; window <= 6; ++window) {
        RecordingCanvas other(kPageWidth, kPageHeight);
        views.Draw(other, window, run.View(), frame);
        RecordingCanvas shown(kPageWidth, kPageHeight);
        views.DrawShown(shown, window);
        EXPECT_FALSE(shown.Calls().empty()) << window;
    }

    // An overlay goes above Compare's curves too, and the frame closes the page.
    views.Overlays().Add(CalculatedOverlay("Record 2", run.tables));
    again.Reset();
    views.DrawShown(again, 4);
    const Rgb colour = views.Overlays().Items().front().colour;
    std::size_t lastOverlay = 0, lastGrey = 0;
    // Later primitives cover earlier ones, so the last index of each colour tells which lies on
    // top.
    for (std::size_t i = 0; i < again.Calls().size(); ++i) {
        lastOverlay = again.Calls()[i].colour == colour ? i : lastOverlay;
        lastGrey = again.Calls()[i].colour == palette::LightGrey ? i : lastGrey;
    }
    EXPECT_GT(lastOverlay, lastGrey);
    EXPECT_EQ(again.Calls().back().kind, DrawCall::Rect);
    EXPECT_EQ(again.Calls().back().colour, palette::Black);

    // A new drawing of the chart (with the overlay) has no Compare curves until Compare is used again.
    page.Reset();
    views.Draw(page, 4, run.View(), frame);
    again.Reset();
    views.DrawShown(again, 4);
    // Equal counts mean that Compare's curves are gone from the page: they would make the second
    // recording longer.
    EXPECT_EQ(again.Calls().size(), page.Calls().size());
}

TEST_F(ResultViewsTest, ReadoutReadsThePageAsItWasDrawn)
{
    EXPECT_FALSE(views.Readout(4, 2000, 2000, 7.5)) << "nothing drawn yet";
    views.Draw(page, 4, run.View(), frame);
    const PlotArea area = PlotArea::Screen(views.Geometry());
    const double spl = run.tables.Value(ResultTables::Spl, 100);
    run.tables.Set(ResultTables::Spl, 100, 0);  // the form's tables change; the page does not
    // Entry 100 lies 99 steps from the left edge. The level expected is the one saved before the
    // table was overwritten, so the readout must use values kept from the drawing.
    const auto readout = views.Readout(4, area.X0 + 99 * area.step, area.Y0 + 10, 7.5);
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->values[1].text, "SPL = " + FormatFixed(spl, 4) + " dB");
    EXPECT_FALSE(views.Readout(2, area.X0 + 99 * area.step, area.Y0 + 10, 7.5));
}

TEST_F(ResultViewsTest, ComponentCaptionFollowsTheMouseOverTheSchematic)
{
    views.MouseOverSchematic(100, 100);  // nothing drawn yet
    EXPECT_EQ(views.ComponentCaption(), "");
    views.Draw(page, 2, run.View(), frame);
    EXPECT_GT(views.ComponentLeft(), 0);
    // Drawn directly with the frame made from the views' geometry, to learn where the segments lie
    // on the page that the views test the pointer against.
    const SchematicLayout layout = DrawSchematic(page, run.fields, SchematicFrame::Screen(views.Geometry(), page));
    // The first two ends enclose the second segment, so the point midway between them is well
    // inside it.
    views.MouseOverSchematic((layout.E[0] + layout.E[1]) / 2, layout.ya);
    EXPECT_EQ(views.ComponentCaption(), "Exponential flare horn segment 2");
    // The shared edge counts as part of the segment that follows, hence segment 2 and not 1.
    views.MouseOverSchematic(layout.E[0], layout.ya);  // the mouth of a segment that is not the last
    EXPECT_EQ(views.ComponentCaption(), "Exponential flare horn segment 2");
    // A point off the horn must clear the caption, not keep the last one.
    views.MouseOverSchematic(10, 10);
    EXPECT_EQ(views.ComponentCaption(), "");
}

}  // namespace
}  // namespace flarecal
