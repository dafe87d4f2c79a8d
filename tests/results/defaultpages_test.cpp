// At the default size the result pages and their printed pages draw exactly what they drew
// before pages could be drawn at any size, overlaid or read under the pointer: the
// fingerprints below were taken from that program, on the default record.

#include <gtest/gtest.h>

#include <string>

#include "model/calculation.h"
#include "results/pagedigest.h"
#include "window/pagescale.h"
#include "results/printlayout.h"
#include "results/resultpages.h"
#include "results/resultviews.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using testpages::Fingerprint;

struct DefaultRun {
    FieldSet fields = DefaultRecord();
    CalculationState state = PrepareRun(fields, RunOptions{"", true, 2}, 0);
    FrequencyGrid grid;
    ResultTables tables{grid.count};
    ChartExtremes extremes;
    DefaultRun() { Sweep(state, fields, grid, tables, extremes); }
    RunView View() { return {tables, extremes, state.options, fields}; }
};

class DefaultPagesTest : public ::testing::Test {
protected:
    DefaultPagesTest() : page(kPageWidth, kPageHeight)
    {
        views.Setup(15, 15, page);
        frame.ListAllResults(2);
    }

    DefaultRun run;
    RecordingCanvas page;
    ResultViews views;
    WindowFrame frame;
};

const char *const kScreen[] = {"828:2fddbd4d0264d936", "1132:0f49041fb090be3f", "607:7707ecbb32fbd384",
                               "601:daf98445b330fe0e", "601:a62a8c9efb40740c"};

TEST_F(DefaultPagesTest, ScreenPagesDrawWhatTheyAlwaysDrew)
{
    for (int window = 2; window <= 6; ++window) {
        page.Reset();
        views.Draw(page, window, run.View(), frame);
        EXPECT_EQ(Fingerprint(page.Calls()), kScreen[window - 2]) << "page " << window;
        // Drawn again as shown (a resize, a saved image), through a page transform of scale 1
        // too: the same primitives, and the drawing's side effects stay undone.
        RecordingCanvas again(kPageWidth, kPageHeight);
        views.DrawShown(again, window);
        EXPECT_EQ(Fingerprint(again.Calls()), kScreen[window - 2]) << "page " << window << " shown";
        RecordingCanvas surface(kPageWidth, kPageHeight);
        ScaledCanvas identity(surface, kPageWidth, kPageHeight, FitPage(kPageWidth, kPageHeight, kPageWidth, kPageHeight, 15));
        views.DrawShown(identity, window);
        EXPECT_EQ(Fingerprint(surface.Calls()), kScreen[window - 2]) << "page " << window << " through the transform";
    }

    views.Draw(page, 4, run.View(), frame);  // the second SPL chart: Compare is there
    page.Reset();
    views.Compare(page, run.tables, frame);
    EXPECT_EQ(Fingerprint(page.Calls()), "1069:19e49fa481531c72");
}

TEST_F(DefaultPagesTest, PrintedPagesPrintWhatTheyAlwaysPrinted)
{
    const char *const expected[] = {"2831:820f625cefd3aabd", "3808:2953825deb60c245", "1964:3082900c5f9458a8",
                                    "1958:0cf183c4e5206166", "1958:ec7c39aea07bb2d4"};
    views.Draw(page, 2, run.View(), frame);
    RecordingCanvas printer(11520, 14400);
    for (int window = 2; window <= 6; ++window) {
        printer.Reset();
        const ChartOverlays none = views.ChartOverlaysOf(window);  // no overlay is held
        DrawPrintPage(printer, {window, run.fields, run.state, run.extremes, views.Geometry(), views.SchematicAspect(), &none},
                      4.8);
        EXPECT_EQ(Fingerprint(printer.Calls()), expected[window - 2]) << "page " << window;
    }
}

}  // namespace
}  // namespace flarecal
