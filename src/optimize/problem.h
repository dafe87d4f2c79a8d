#pragma once
// What a design search is asked: the design it starts from, the fields it may change and their
// bounds, the response it looks for over a band of frequencies, and the limits a design must
// keep (the sizes that can be built, the driver's excursion).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "tools/fieldnames.h"
#include "tools/targetcurve.h"

namespace flarecal {

/// A field the search may change, between `lowest` and `highest` in the field's own unit (sq cm,
/// cm, litres ...), both as the field would show them.
struct FreeField {
    int index = 0;
    double lowest = 0;
    double highest = 0;
};

/// The band F1 to F2 (Hz) over which the response is judged and the displacement limited.
struct Band {
    double low = 100;
    double high = 1000;
};


enum class ObjectiveKind {
    Curve,    ///< least RMS deviation in dB from a target curve
    Level,    ///< least RMS deviation from a level at F1 with a slope in dB per octave
    Flattest, ///< least RMS deviation from the best level of its own (with the given slope)
    MostSpl,  ///< most mean SPL, with the peak-to-peak ripple in the band at most `ripple`
};

struct Objective {
    ObjectiveKind kind = ObjectiveKind::Flattest;
    Band band;
    TargetCurve curve;  ///< Curve
    double level = 0;   ///< Level: dB at F1
    double slope = 0;   ///< Level and Flattest: dB per octave above F1
    double ripple = 3;  ///< MostSpl: dB peak to peak
};

/// Limits of a design; an absent one does not apply. Each is compared with the values as the
/// fields show them.
struct Constraints {
    std::optional<double> maxLength;  ///< total axial length of the horn, cm
    std::optional<double> maxMouth;   ///< mouth area of the last segment, sq cm
    std::optional<double> minThroat;  ///< throat area S1, sq cm
    std::optional<double> xmax;       ///< Xmax, mm: the peak excursion (sqrt 2 times the rms Xd) in the band at VIN stays within it
};

/// How the search spends its effort. The result depends on the seed, the evaluations and the
/// starts, never on the number of threads.
struct SearchSettings {
    std::uint64_t seed = 1;
    int evaluations = 4000;  ///< designs evaluated at most, the start design included
    int starts = 8;          ///< independent searches: the first from the start design, the others global first
    int threads = 0;         ///< threads that evaluate the starts; 0 takes every core
};

struct OptimizeProblem {
    FieldSet start;   ///< the design as the input window shows it, the rules run on it
    RunOptions run;   ///< wavefront and masking of its calculation
    FrequencyGrid grid;
    std::vector<FreeField> free;
    Objective objective;
    Constraints constraints;
};


/// The throat field of segments 2 to 4 (8, 12, 16) holds the area of the mouth field before it
/// (5, 9, 13), which the field commit keeps equal: the search moves the mouth field. Every other
/// index is returned unchanged.
int BoundaryMouthField(int index);

/// Why field `index` cannot be free in `fields`, or nothing when it can: only the horn fields
/// (4 to 19) and the chamber fields (28 to 33) that the flare family lets the user type into.
std::optional<std::string> NotFreeReason(const FieldSet &fields, int index);

/// Half to twice the start value of field `index`, held within 0.01 to 99999.99; nothing when
/// the field shows 0 (there is no scale to take the bounds from).
std::optional<FreeField> DefaultBounds(const FieldSet &fields, int index);

/// The largest value a horn or chamber field takes.
inline constexpr double kFieldLimit = 99999.99;

/// The first problem that stops a search from starting, as a sentence without the final full
/// stop ("L12 is given twice"), or an empty text when the problem can be searched. The start
/// design must be one the rules let the user calculate.
std::string CheckProblem(const OptimizeProblem &problem, const SearchSettings &settings);

/// What the objective is, for a record's comment and the reports: "flattest 100-1000 Hz",
/// "100.00 dB +1.00 dB/oct 100-1000 Hz", "most SPL at 3.00 dB ripple 100-1000 Hz",
/// "target curve 100-1000 Hz".
std::string DescribeObjective(const Objective &objective);

/// The measure the objective value is given in: "RMS deviation (dB)" or "mean SPL (dB)".
std::string ObjectiveMeasure(ObjectiveKind kind);

/// The comment of a record that holds a found design, naming the objective and the value it
/// reached, at most 76 characters: "Optimized: flattest 100-1000 Hz, RMS 0.42 dB".
std::string DesignComment(const Objective &objective, double reportedValue);

}  // namespace flarecal
