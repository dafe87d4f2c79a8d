#pragma once
// Where the controls of the wizard window frmWizard stand: one row per field shown (label, field,
// option button beside it), the three buttons below.

#include <vector>

#include "window/twiprect.h"

namespace flarecal {

/// The sizes the window measures, in twips.
struct WizardSizes {
    int rows = 0;          ///< fields shown: 4 to 6
    int labelWidth = 0;    ///< the widest label caption
    int fieldWidth = 0;    ///< eight characters of the field font
    int optionWidth = 0;   ///< an option with the caption " Calculate "
    int rowHeight = 0;     ///< the tallest of label, field and option
    int buttonWidth = 0;
    int buttonHeight = 0;
};

struct WizardLayout {
    std::vector<TwipRect> labels, fields, options;  ///< one per row
    TwipRect calculate, save, cancel;
    int width = 0;   ///< of the client area
    int height = 0;
};

/// Rows from the top margin, each label, field and option on one line; Calculate, Save and Cancel
/// side by side below the rows, right-aligned with the options; margins of 240 all round.
WizardLayout LayoutWizardWindow(const WizardSizes &sizes);

}  // namespace flarecal
