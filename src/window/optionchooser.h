#pragma once
// The three questions of the option chooser frmOptions, as data: the title selects the question.

#include "window/dialogs.h"

namespace flarecal {

/// "Horn Segment Wizard - Flare": four families when the field that last had the focus is a
/// field of segment 1 (index below 7), otherwise only conical and exponential.
OptionRequest FlareQuestion(int lastField, int twipsPerPixel = 15);

/// "Wavefront Surface": plane or isophase, asked before calculating a finite
/// hyperbolic-exponential horn.
OptionRequest WavefrontQuestion(int twipsPerPixel = 15);

/// "Print Help": all pages or the current page.
OptionRequest PrintHelpQuestion(int twipsPerPixel = 15);

}  // namespace flarecal
