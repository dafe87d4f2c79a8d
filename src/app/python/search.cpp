// The design search from Python: the problem flarecal-cli optimize describes, checked by the
// same core rules, run with the GIL released and a callback per improvement.

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>

#include "app/python/bindings.h"
#include "app/python/design.h"
#include "model/fieldtext.h"
#include "optimize/problem.h"
#include "optimize/search.h"
#include "results/curvefile.h"

namespace py = pybind11;

namespace flarecal::python {
namespace {

double Finite(double value, const std::string &what)
{
    if (!std::isfinite(value)) {
        throw std::invalid_argument(what + " takes a finite number");
    }
    return value;
}

std::vector<FreeField> FreeFields(const FieldSet &fields, const py::object &free)
{
    std::vector<FreeField> result;
    auto add = [&](const std::string &name, const py::handle &bounds) {
        const auto index = FindField(fields, name);
        if (!index) {
            throw std::invalid_argument("free: no field is called '" + name + "'");
        }
        if (const auto reason = NotFreeReason(fields, *index)) {
            throw std::invalid_argument(*reason);
        }
        FreeField field{*index, 0, 0};
        if (const auto defaults = DefaultBounds(fields, *index)) {
            field = *defaults;
        }
        if (!bounds.is_none()) {
            const auto pair = bounds.cast<std::pair<double, double>>();
            field.lowest = Finite(pair.first, "a bound");
            field.highest = Finite(pair.second, "a bound");
        }
        result.push_back(field);
    };
    if (py::isinstance<py::dict>(free)) {
        for (const auto &[key, value] : free.cast<py::dict>()) {
            add(py::str(key).cast<std::string>(), value);
        }
    } else if (py::isinstance<py::str>(free)) {
        throw py::type_error("free takes a list of field names or a dict of names and (low, high) bounds");
    } else {
        for (const auto &name : free) {
            add(py::str(name).cast<std::string>(), py::none());
        }
    }
    return result;
}

Objective ObjectiveOf(std::pair<double, double> band, const py::object &target, const std::optional<double> &level,
                      const std::optional<double> &slope, bool flattest, const std::optional<double> &ripple)
{
    Objective objective;
    objective.band = {Finite(band.first, "band"), Finite(band.second, "band")};
    const int chosen = (!target.is_none() ? 1 : 0) + (level ? 1 : 0) + (flattest ? 1 : 0) + (ripple ? 1 : 0);
    if (chosen != 1) {
        throw std::invalid_argument("give one objective: target=, level=, flattest=True or ripple= (most SPL)");
    }
    if (!target.is_none()) {
        objective.kind = ObjectiveKind::Curve;
        if (py::isinstance<py::str>(target) || py::hasattr(target, "__fspath__")) {
            std::string error;
            const std::string path = py::str(py::module_::import("os").attr("fspath")(target)).cast<std::string>();
            const auto curve = ReadCurveFile(path, error);
            if (!curve) {
                throw std::invalid_argument(error);
            }
            objective.curve = {curve->f, curve->magnitude};
        } else {
            const auto pair = target.cast<std::pair<std::vector<double>, std::vector<double>>>();
            if (pair.first.size() != pair.second.size() || pair.first.size() < 2) {
                throw std::invalid_argument("target takes a file or two arrays of equal length (frequency, SPL)");
            }
            for (std::size_t i = 0; i < pair.first.size(); ++i) {
                Finite(pair.first[i], "target");
                Finite(pair.second[i], "target");
                if (i > 0 && !(pair.first[i] > pair.first[i - 1])) {
                    throw std::invalid_argument("the target's frequencies must rise");
                }
            }
            objective.curve = {pair.first, pair.second};
        }
    } else if (level) {
        objective.kind = ObjectiveKind::Level;
        objective.level = Finite(*level, "level");
        objective.slope = slope ? Finite(*slope, "slope") : 0;
    } else if (flattest) {
        objective.kind = ObjectiveKind::Flattest;
        objective.slope = slope ? Finite(*slope, "slope") : 0;
    } else {
        objective.kind = ObjectiveKind::MostSpl;
        objective.ripple = Finite(*ripple, "ripple");
    }
    return objective;
}

Design Found(const FieldSet &fields, const Objective &objective, double value)
{
    FieldSet copy = fields;
    copy.SetText(kCommentField, DescribeObjective(objective) + ": " + FormatFixed(value, 2));
    return Design::FromFields(copy, "the design search");
}

py::dict FoundDict(const FoundDesign &found, const Objective &objective, ObjectiveKind kind)
{
    py::dict d;
    const double value = ReportedObjective(kind, found.measures);
    d["design"] = Found(found.fields, objective, value);
    d["objective"] = value;
    d["mean_spl"] = found.measures.meanSpl;
    d["ripple"] = found.measures.ripple;
    d["peak_xd"] = found.measures.peakXd;
    d["length"] = found.measures.length;
    d["mouth"] = found.measures.mouth;
    d["values"] = found.values;
    return d;
}

}  // namespace

void BindSearch(py::module_ &m)
{
    m.def(
        "optimize",
        [](const Design &start, const py::object &free, std::pair<double, double> band, const py::object &target,
           std::optional<double> level, std::optional<double> slope, bool flattest, std::optional<double> ripple,
           std::optional<double> max_length, std::optional<double> max_mouth, std::optional<double> min_throat,
           std::optional<double> xmax, bool masking, std::optional<std::string> wavefront, std::uint64_t seed,
           int evaluations, int starts, int threads, const std::function<void(py::dict)> &callback) {
            OptimizeProblem problem;
            problem.start = start.Fields();
            if (wavefront && *wavefront != "plane" && *wavefront != "isophase") {
                throw std::invalid_argument("wavefront takes 'plane' or 'isophase', not '" + *wavefront + "'");
            }
            problem.run.masking = masking;
            if (wavefront) {
                problem.run.wavefront = *wavefront == "plane" ? "Plane" : "Isophase";
            }
            problem.free = FreeFields(problem.start, free);
            problem.objective = ObjectiveOf(band, target, level, slope, flattest, ripple);
            problem.constraints = {max_length, max_mouth, min_throat, xmax};
            SearchSettings settings{seed, evaluations, starts, threads};
            if (const std::string error = CheckProblem(problem, settings); !error.empty()) {
                throw std::invalid_argument(error);
            }
            const Objective objective = problem.objective;
            Search search(std::move(problem), settings);
            Search::Improvement improvement;
            std::exception_ptr failure;
            if (callback) {
                // Called from the search's threads, one call at a time: the GIL is taken for the
                // call, and an exception in the callback stops the search and reaches the caller.
                improvement = [&](const FoundDesign &found, const SearchCounts &counts, double seconds) {
                    py::gil_scoped_acquire acquire;
                    if (failure) {
                        return;
                    }
                    try {
                        py::dict d = FoundDict(found, objective, objective.kind);
                        d["evaluations"] = counts.evaluations;
                        d["seconds"] = seconds;
                        callback(d);
                    } catch (...) {
                        failure = std::current_exception();
                        search.Cancel();
                    }
                };
            }
            SearchResult result;
            {
                py::gil_scoped_release release;
                result = search.Run(improvement);
            }
            if (failure) {
                std::rethrow_exception(failure);
            }
            py::dict out;
            out["evaluations"] = result.counts.evaluations;
            out["feasible"] = result.counts.feasible;
            out["infeasible"] = result.counts.Infeasible();
            out["seconds"] = result.seconds;
            out["best"] = result.best ? py::object(FoundDict(*result.best, objective, objective.kind)) : py::none();
            py::list designs;
            for (const FoundDesign &found : result.designs) {
                designs.append(FoundDict(found, objective, objective.kind));
            }
            out["designs"] = designs;
            return out;
        },
        py::arg("design"), py::kw_only(), py::arg("free"), py::arg("band"), py::arg("target") = py::none(),
        py::arg("level") = py::none(), py::arg("slope") = py::none(), py::arg("flattest") = false,
        py::arg("ripple") = py::none(), py::arg("max_length") = py::none(), py::arg("max_mouth") = py::none(),
        py::arg("min_throat") = py::none(), py::arg("xmax") = py::none(), py::arg("masking") = false,
        py::arg("wavefront") = py::none(), py::arg("seed") = 1, py::arg("evaluations") = 4000, py::arg("starts") = 8,
        py::arg("threads") = 0, py::arg("callback") = py::none(),
        R"(Searches the free fields of ``design`` for the response asked, as ``flarecal-cli optimize`` does.

free: field names (bounds half to twice the start value) or a dict of names to (low, high).
band: (F1, F2) in Hz. One objective: target= (a chart data, CSV or FRD file, or (frequency, spl)
arrays), level= dB at F1 with slope= dB/octave, flattest=True (with slope=), or ripple= dB for
the most SPL. Limits: max_length (cm), max_mouth (sq cm), min_throat (sq cm), xmax (mm, peak).
The result is the same for a seed at any thread count. callback(improvement) is called with
every better design found. Returns a dict with the best design (or None), the best few designs
and the counts.)");
}

}  // namespace flarecal::python
