/*
 * Holds the wording of three questions as ready-made requests: a title, the captions, the answer
 * strings and a left edge snapped to whole pixels. Captions and answers match by position, so the
 * two lists must stay equally long and in the same order.
 */
#include "window/optionchooser.h"

namespace flarecal {
namespace {

// The options' common left edge, rounded down to a whole number of screen pixels.
int PixelLeft(int twips, int twipsPerPixel) { return twips / twipsPerPixel * twipsPerPixel; }

}  // namespace

OptionRequest FlareQuestion(int lastField, int twipsPerPixel)
{
    // Negative values take this branch too. At 20 twips a pixel the edge 510 snaps to 500;
    // twipsPerPixel must not be 0, because PixelLeft divides by it.
    if (lastField < 7) {
        return {"Horn Segment Wizard - Flare",
                {" &Conical ", " &Exponential ", " &Hyperbolic-exponential ", " &Tractrix "},
                {"CON", "EXP", "HYP", "TRA"},
                PixelLeft(510, twipsPerPixel)};
    }
    return {"Horn Segment Wizard - Flare", {" &Conical ", " &Exponential "}, {"CON", "EXP"}, PixelLeft(900, twipsPerPixel)};
}

OptionRequest WavefrontQuestion(int twipsPerPixel)
{
    return {"Wavefront Surface", {" &Plane ", " &Isophase "}, {"Plane", "Isophase"}, PixelLeft(975, twipsPerPixel)};
}

OptionRequest PrintHelpQuestion(int twipsPerPixel)
{
    return {"Print Help", {" &All pages ", " &Current page "}, {"All pages", "Current page"}, PixelLeft(840, twipsPerPixel)};
}

}  // namespace flarecal
