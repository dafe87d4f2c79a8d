// flarecal-cli plot: a result page of a design drawn into an image, through the same drawing
// code as the program's pages.

#include <iostream>
#include <sstream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "app/cli/pngpage.h"
#include "app/cli/run.h"
#include "model/checked.h"
#include "results/resultpages.h"
#include "window/svgcanvas.h"

namespace flarecal::cli {
namespace {

int Fail(const std::string &message)
{
    return Tell("plot", message);
}

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the suffix. The comparison is exact in case, so "a.PNG" does not end in ".png".
bool EndsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int RunPlot(const std::vector<std::string> &words)
{
    std::string error;
    // A copy, as the shared set is const. RunSweep reads its own options from these same
    // arguments, so its names must be accepted here too.
    std::set<std::string> names = kRunOptionNames;
    names.insert({"page", "out"});
    const auto args = ParseArgs(words, names, error);
    if (!args) {
        return UsageError("plot", error);
    }
    const auto pageText = args->Get("page");
    // A missing --page and one outside 2 to 6 both end up as nullopt and get the same message.
    const auto page = pageText ? ParseWhole(*pageText, 2, 6) : std::nullopt;
    if (!page) {
        return Fail("--page takes a result page from 2 (schematic) to 6 (displacement)");
    }
    const auto out = args->Get("out");
    if (!out || !(EndsWith(*out, ".png") || EndsWith(*out, ".svg"))) {
        return Fail("--out takes an image file name ending in .png or .svg");
    }
    // Opened before the sweep, so a path that cannot be written is told without calculating first.
    // The returns between here and Commit leave an existing regular file untouched.
    auto output = Output::Open(out, error);
    if (!output) {
        return Fail(error);
    }
    SweepRun run;
    if (const int status = RunSweep(*args, "plot", run); status != kOk) {
        return status;
    }
    // Captures by reference, so it may only be called while `run`, `page` and `args` are alive;
    // both branches below call it before they return.
    const auto draw = [&](Canvas &canvas) {
        ChartGeometry geometry = ComputeChartGeometry(15, 15, canvas);
        SplComparison comparison;
        // The displacement chart draws the driver's Xmax, as the window does, when the library knows it.
        const ChartSource source{run.tables, run.extremes, run.state.options, run.design.fields,
                                 DecimalValue(KnownLimits(*args, run.design.fields).xmax)};
        DrawResultPage(canvas, static_cast<int>(*page), source, geometry, comparison);
    };
    std::string image;
    try {
        if (EndsWith(*out, ".svg")) {
            SvgCanvas canvas(kPageWidth, kPageHeight);
            draw(canvas);
            // The suffix was checked above, so whatever is not .svg here is .png.
            image = canvas.Document();
        } else if (!PaintPngPage(kPageWidth, kPageHeight, draw, image, error)) {
            return Fail(error);
        }
    } catch (const CalculationError &e) {
        return ReportCalculationError("plot", e, run.design.fields);
    }
    // A failed Write skips Commit, so an incomplete image never replaces a file.
    if (!output->Write(image, error) || !output->Commit(error)) {
        return Fail(error);
    }
    return kOk;
}

}  // namespace flarecal::cli
