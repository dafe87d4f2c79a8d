#pragma once
// The horn segment rules: after every change of a design they check the horn, rewrite the
// derived fields (cutoff frequencies, the mouth value CIR or FTA, the length of a tractrix),
// post at most one message in the message area and decide whether Calculate is allowed.

#include <string>
#include <string_view>

#include "model/fieldset.h"

namespace flarecal {

/// The text of the message box a caller shows when a run ends in an arithmetic fault.
inline constexpr std::string_view kRuleFaultText = "Invalid entry.  Change input data.";

/// What the rules leave in the input window beyond the fields and captions, and the values
/// other parts of the program read from them.
struct RuleState {
    std::string heading;            ///< lblMsg1: "ERROR:", "WARNING:", "CAUTION:", "NOTE:" or empty
    std::string expression;         ///< lblMsg2, a short formula such as "S2 < S1"
    std::string note;               ///< shown in the status panel under the pointer; starts with a blank
    bool calculateEnabled = false;  ///< cmdCalculate and View Schematic, always together
    int lastLengthField = 6;        ///< length field of the last specified segment, 4 for a direct radiator
    double hypCutoff = 0;           ///< unrounded cutoff (Hz) of a hyperbolic-exponential horn
    bool ruleFault = false;         ///< the last conical/exponential or hyperbolic run met an arithmetic fault
};

/// How a run ended. A fault ends the run where it arose: derived fields written so far keep
/// their text and the calculation permission keeps its state; the caller shows kRuleFaultText.
enum class RuleOutcome { Done, Fault };

/// Runs CheckHyperbolic when the flare label of segment 1 is "HYP:", CheckTractrix when it is
/// "TRA:", and CheckConExp otherwise.
RuleOutcome RunHornRules(FieldSet &fields, RuleState &state);

/// Up to four conical or exponential segments, or a direct radiator (only S1 given).
RuleOutcome CheckConExp(FieldSet &fields, RuleState &state);

/// One hyperbolic-exponential segment: S1, S2, L12 and FLA (field 11) entered; F12 and CIR derived.
RuleOutcome CheckHyperbolic(FieldSet &fields, RuleState &state);

/// One tractrix segment: S1, S2 and F12 entered; L12 and FTA derived. A fault here leaves
/// ruleFault cleared.
RuleOutcome CheckTractrix(FieldSet &fields, RuleState &state);

}  // namespace flarecal
