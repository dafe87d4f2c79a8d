#pragma once
// One candidate of a design search: its free field values typed into the start design and
// committed as an edit commits them (range check, boundary areas, horn segment rules, derived
// fields and captions), calculated as Calculate does, and judged against the objective and the
// limits. Nothing a candidate does can end the search: a value the commit refuses, a design the
// rules block and a calculation that fails are verdicts.

#include <span>
#include <string>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "optimize/problem.h"
#include "tools/hornrules.h"

namespace flarecal {

enum class Verdict {
    Feasible,  ///< calculated, within every limit
    Violates,  ///< calculated, beyond a limit (or beyond the ripple of the most-SPL objective)
    Rejected,  ///< the field commit refused a value
    Blocked,   ///< the horn segment rules block the design, or met an arithmetic fault
    Failed,    ///< the calculation met an undefined operation
};

/// True for the verdicts of designs that were calculated.
inline bool Calculated(Verdict verdict) { return verdict == Verdict::Feasible || verdict == Verdict::Violates; }

/// The figures of a calculated candidate, in the band.
struct Measures {
    double objective = 0;  ///< the value the search makes smallest: RMS dB, or minus the mean SPL
    double meanSpl = 0;    ///< dB
    double ripple = 0;     ///< peak to peak, dB
    double peakXd = 0;     ///< mm
    double length = 0;     ///< total horn axial length, cm
    double mouth = 0;      ///< mouth area, sq cm
    double throat = 0;     ///< S1, sq cm
};

struct Evaluation {
    Verdict verdict = Verdict::Blocked;
    std::string reason;                ///< why it is not feasible: the message, the rules' heading and expression ...
    FieldSet fields;                   ///< the candidate as the input window would show it
    Measures measures;                 ///< for calculated candidates
    std::vector<double> constraints;   ///< one per limit, relative, <= 0 within it
    std::vector<double> spl;           ///< SPL at the band points
};

/// The sizes of a design that the limits bound, as its fields show them.
struct DesignSizes {
    double length = 0;  ///< total horn axial length L12 + L23 + L34 + L45, cm
    double mouth = 0;   ///< the last segment's mouth area (S1 for a direct radiator), sq cm
    double throat = 0;  ///< S1, sq cm
};
DesignSizes SizesOf(const FieldSet &fields);

/// The horn and chamber fields of `fields` a search may free that hold a value above zero (the
/// mouth field of a boundary, never the throat field after it), in field order.
std::vector<int> FreeFieldChoices(const FieldSet &fields);

/// The value the objective reports: the RMS deviation in dB, or the mean SPL for the most-SPL
/// objective (whose `Measures::objective` is its negative).
double ReportedObjective(ObjectiveKind kind, const Measures &measures);

/// Where `design` exceeds the problem's Xmax outside the band, over the whole sweep (the limit
/// holds within the band only): the stretches of frequency and the largest peak excursion, as a
/// sentence without the final full stop ("Outside the band the peak excursion exceeds Xmax
/// 6.50 mm from 10.0 to 46.9 Hz, up to 3.02 times Xmax at 13.0 Hz"), or an empty text when there
/// is no Xmax limit, the design keeps it everywhere or cannot be calculated. The problem must
/// have passed CheckProblem.
std::string XmaxOutsideBand(const OptimizeProblem &problem, const FieldSet &design);

/// The problem made ready for evaluation, once; read by every thread at the same time.
class PreparedProblem {
public:
    /// CheckProblem must have passed.
    explicit PreparedProblem(OptimizeProblem problem);

    const OptimizeProblem &Problem() const { return m_problem; }
    /// Grid points in the band: indices into the result tables (1 ...), and their frequencies.
    const std::vector<int> &BandPoints() const { return m_points; }
    const std::vector<double> &BandFrequencies() const { return m_frequencies; }
    /// The target at the band points (Curve and Level objectives; empty otherwise).
    const std::vector<double> &Target() const { return m_target; }
    /// The grid the sweep covers: the problem's grid up to the last band point.
    const FrequencyGrid &SweepGrid() const { return m_sweepGrid; }
    /// Number of limits (the size of Evaluation::constraints).
    std::size_t ConstraintCount() const { return m_constraintCount; }

    /// The reference the response is measured against at the band points, for a chart: the
    /// target, the fitted level of the flattest objective, or the mean of the most-SPL one.
    std::vector<double> Reference(const std::vector<double> &spl) const;

private:
    OptimizeProblem m_problem;
    std::vector<int> m_points;
    std::vector<double> m_frequencies;
    std::vector<double> m_target;
    FrequencyGrid m_sweepGrid;
    std::size_t m_constraintCount = 0;
};

/// Types `values` (one per free field, in order) into `fields` as their display texts and
/// commits each as an edit would. Returns Feasible when every value was accepted and the rules
/// allow Calculate, otherwise the verdict with `reason` set. `rules` is the state of the last
/// rule run.
Verdict ApplyCandidate(FieldSet &fields, RuleState &rules, const std::vector<FreeField> &free,
                       std::span<const double> values, std::string &reason);

/// Evaluates candidates of one problem. Each thread has its own.
class Evaluator {
public:
    explicit Evaluator(const PreparedProblem &problem);

    /// The candidate with the free fields at `values`.
    Evaluation Evaluate(std::span<const double> values);
    /// The start design as it is.
    Evaluation EvaluateStart();

private:
    Evaluation Calculate(FieldSet fields, const RuleState &rules);

    const PreparedProblem &m_problem;
};

}  // namespace flarecal
