#pragma once
// The computations behind the horn segment wizard's Calculate button: one parameter of a horn
// segment (the target) derived from the others with the geometry of the segment's flare
// family. Pure functions of the wizard's field values; the window itself lives elsewhere.

#include <array>
#include <optional>
#include <string>

namespace flarecal {

/// The flare families the wizard knows. Hyperbolic-exponential and tractrix horns are always
/// segment 1.
enum class Family { Conical, Exponential, Hyperbolic, Tractrix };

/// Everything a computation reads. Field numbers are those of the wizard window:
///  - conical:     0 throat area, 1 mouth area (sq cm), 2 axial length (cm), 3 FTA (degrees)
///  - exponential: 0, 1, 2 as conical, 3 flare cutoff (Hz)
///  - hyperbolic:  0 S1, 1 S2, 2 L12, 3 F12, 4 flare parameter FLA
///  - tractrix:    0 S1, 1 S2, 2 L12, 3 F12
struct WizardInput {
    std::array<double, 5> values{};     ///< the fields' values; the (empty) target counts as 0
    std::array<std::string, 5> names;   ///< the wizard labels without colons ("S2", "L23", "F23")
    int target = 3;                     ///< the field to compute: 0 to 3, or 0 to 4 (hyperbolic)
    double ANG = 0;                     ///< solid radiation angle as a multiple of pi; 0 = infinite
    double VEL = 0;                     ///< velocity of sound, cm/s
};

/// Either the computed target or the reason it could not be computed.
struct WizardResult {
    bool ok = false;
    double value = 0;                   ///< the target, rounded to two decimals
    std::optional<double> resultOnly;   ///< CIR (exponential, hyperbolic) or mouth FTA (tractrix),
                                        ///< rounded to two decimals; none for a conical segment
    std::string failure;                ///< the failure text, without the closing full stop
    std::optional<int> failureField;    ///< the field the failure names, where it names one
};

/// Runs the computation of `family` for `input.target`. Every check, failure text and
/// arithmetic fault is reported in the result; nothing is thrown except std::out_of_range for a
/// target the family does not have.
WizardResult ComputeWizard(Family family, const WizardInput &input);

/// The wizard field that shows the result-only value of `family` (CIR or FTA), if it has one:
/// field 4 for exponential and tractrix, field 5 for hyperbolic-exponential.
std::optional<int> ResultOnlyField(Family family);

}  // namespace flarecal
