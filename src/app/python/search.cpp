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
#include "optimize/setup.h"
#include "tools/typedentry.h"
#include "results/curvefile.h"

namespace py = pybind11;

namespace flarecal::python {
namespace {

// Hands the value back so that the check can sit inside an expression. `what` names the argument,
// which tells the script which of many keywords was wrong.
double Finite(double value, const std::string &what)
{
    if (!std::isfinite(value)) {
        throw std::invalid_argument(what + " takes a finite number");
    }
    return value;
}

// A number or a text given from Python, as the set-up's words hold it.
std::string Word(const py::handle &value, const std::string &what)
{
    // Strings go through unchanged and are left for ReadSearchSetup() to judge, so a typed number
    // and its text meet the same rules.
    if (py::isinstance<py::str>(value)) {
        return value.cast<std::string>();
    }
    // Stricter than the design's fields: an object that merely offers `__float__` is refused. bool
    // is named first because Python counts it as an int.
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))) {
        throw py::type_error(what + " takes a number");
    }
    return TypedText(Finite(value.cast<double>(), what));
}

// None becomes an empty optional, which is how the set-up tells a limit that was not given from
// one that was.
std::optional<std::string> OptionalWord(const py::object &value, const std::string &what)
{
    return value.is_none() ? std::nullopt : std::optional<std::string>(Word(value, what));
}

// The free fields as the set-up names them: names (default bounds) or names and (low, high).
std::vector<FreeFieldEntry> FreeEntries(const py::object &free)
{
    std::vector<FreeFieldEntry> entries;
    // A string can be iterated like a list, so without this test "S2" would be taken as two
    // fields, "S" and "2".
    if (py::isinstance<py::str>(free)) {
        throw py::type_error("free takes a list of field names or a dict of names and (low, high) bounds");
    }
    if (py::isinstance<py::dict>(free)) {
        for (const auto &[key, value] : free.cast<py::dict>()) {
            // Both bounds start blank and stay so when the dict's value is None, which makes the
            // entry equal to a plain name in a list.
            FreeFieldEntry entry{py::str(key).cast<std::string>(), "", ""};
            if (!value.is_none()) {
                const auto bounds = value.cast<py::tuple>();
                // Checked before the two elements are indexed.
                if (bounds.size() != 2) {
                    throw std::invalid_argument("a free field's bounds are (low, high)");
                }
                entry.lowest = Word(bounds[0], "a bound");
                entry.highest = Word(bounds[1], "a bound");
            }
            entries.push_back(entry);
        }
    } else {
        // Accepts anything that can be iterated, not just a list.
        for (const auto &name : free) {
            entries.push_back({py::str(name).cast<std::string>(), "", ""});
        }
    }
    return entries;
}

// A target given as arrays: the set-up reads a file's, so these take its place after the read.
std::optional<TargetCurve> TargetArrays(const py::object &target)
{
    // An empty result has two meanings, no target or a target file; the caller tells them apart by
    // testing `target` for None.
    if (target.is_none() || py::isinstance<py::str>(target) || py::hasattr(target, "__fspath__")) {
        return std::nullopt;
    }
    const auto pair = target.cast<std::pair<std::vector<double>, std::vector<double>>>();
    if (pair.first.size() != pair.second.size() || pair.first.size() < 2) {
        throw std::invalid_argument("target takes a file or two arrays of equal length (frequency, SPL)");
    }
    for (std::size_t i = 0; i < pair.first.size(); ++i) {
        Finite(pair.first[i], "target");
        Finite(pair.second[i], "target");
        // Equal neighbours are refused as well as falling ones: 100, 200, 200 fails at the third
        // point. Both values of a point have already passed Finite(), so NaN gets the other
        // message.
        if (i > 0 && !(pair.first[i] > pair.first[i - 1])) {
            throw std::invalid_argument("the target's frequencies must rise");
        }
    }
    return TargetCurve{pair.first, pair.second};
}

Design Found(const FieldSet &fields, const Objective &objective, double value)
{
    // Works on a copy because the same found design may still be read by the search. The comment
    // is overwritten with the objective and its value to two decimals, which lets a saved design
    // say what it was searched for.
    FieldSet copy = fields;
    copy.SetText(kCommentField, DescribeObjective(objective) + ": " + FormatFixed(value, 2));
    return Design::FromFields(copy, "the design search");
}

// Describes one design in the same form for the callback, for "best" and for each entry of
// "designs". It creates Python objects, so the GIL must be held. The value is computed once, so
// the number in the comment is the rounded form of "objective".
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
            SearchSetup setup;
            setup.free = FreeEntries(free);
            setup.bandLow = Word(py::cast(band.first), "band");
            setup.bandHigh = Word(py::cast(band.second), "band");
            // Counts the objectives given; level with flattest makes 2 and is refused, as is none
            // at all. The slope is not counted because it shapes an objective and is not one
            // itself.
            const int chosen = (!target.is_none() ? 1 : 0) + (level ? 1 : 0) + (flattest ? 1 : 0) + (ripple ? 1 : 0);
            if (chosen != 1) {
                throw std::invalid_argument("give one objective: target=, level=, flattest=True or ripple= (most SPL)");
            }
            const std::optional<TargetCurve> arrays = TargetArrays(target);
            if (!target.is_none()) {
                // With arrays there is no file for the set-up to read, so Flattest stands in until
                // the curve is put in place after the read.
                setup.objective = arrays ? ObjectiveKind::Flattest : ObjectiveKind::Curve;
                if (!arrays) {
                    // os.fspath takes both plain strings and path objects, and raises for anything
                    // else.
                    setup.targetFile = py::str(py::module_::import("os").attr("fspath")(target)).cast<std::string>();
                }
            } else if (level) {
                // flattest=True enters none of these branches and leaves the set-up with its own
                // default objective.
                setup.objective = ObjectiveKind::Level;
                setup.level = Word(py::cast(*level), "level");
            } else if (ripple) {
                setup.objective = ObjectiveKind::MostSpl;
                setup.ripple = Word(py::cast(*ripple), "ripple");
            }
            if (slope) {
                setup.slope = Word(py::cast(*slope), "slope");
            }
            setup.maxLength = OptionalWord(py::cast(max_length), "max_length");
            setup.maxMouth = OptionalWord(py::cast(max_mouth), "max_mouth");
            setup.minThroat = OptionalWord(py::cast(min_throat), "min_throat");
            setup.xmax = OptionalWord(py::cast(xmax), "xmax");
            setup.wavefront = wavefront.value_or("");
            setup.masking = masking;
            // Filled by position: seed, evaluations, starts, threads. These are the requested
            // settings; the ones the search uses come back from ReadSearchSetup() in `settings`.
            setup.settings = SearchSettings{seed, evaluations, starts, threads};
            OptimizeProblem problem;
            SearchSettings settings;
            // The rules and messages of the Optimize window and flarecal-cli optimize.
            if (std::string error = ReadSearchSetup(setup, start.Fields(), FrequencyGrid{}, problem, settings, !arrays);
                !error.empty()) {
                throw std::invalid_argument(error);
            }
            if (arrays) {
                problem.objective.kind = ObjectiveKind::Curve;
                problem.objective.curve = *arrays;
                if (std::string error = CheckProblem(problem, settings); !error.empty()) {
                    throw std::invalid_argument(error);
                }
            }
            // Copied before the problem is moved into the search on the next line; the callback
            // and the final dicts still need it.
            const Objective objective = problem.objective;
            Search search(std::move(problem), settings);
            // Stays empty without a callback, so that such a search never has to take the GIL for
            // an improvement.
            Search::Improvement improvement;
            std::exception_ptr failure;
            if (callback) {
                // Called from the search's threads, one call at a time: the GIL is taken for the
                // call, and an exception in the callback stops the search and reaches the caller.
                improvement = [&](const FoundDesign &found, const SearchCounts &counts, double seconds) {
                    py::gil_scoped_acquire acquire;
                    // Improvements can still arrive between Cancel() and the end of the search,
                    // and they are dropped so that the callback is not entered again after it
                    // failed. `failure` is read and written under the GIL, which keeps the
                    // search's threads from racing on it.
                    if (failure) {
                        return;
                    }
                    try {
                        py::dict d = FoundDict(found, objective, objective.kind);
                        d["evaluations"] = counts.evaluations;
                        d["seconds"] = seconds;
                        callback(d);
                    } catch (...) {
                        // The exception is stored instead of being let out into a search thread,
                        // where no Python caller could receive it.
                        failure = std::current_exception();
                        search.Cancel();
                    }
                };
            }
            SearchResult result;
            {
                // Needed for more than speed: a search thread waits for the GIL to make its
                // callback, and this thread waits for the search, so keeping the GIL here would
                // lock both.
                py::gil_scoped_release release;
                result = search.Run(improvement);
            }
            // Done with the GIL held again. The script sees the callback's own exception, and the
            // partial result is discarded.
            if (failure) {
                std::rethrow_exception(failure);
            }
            py::dict out;
            out["evaluations"] = result.counts.evaluations;
            out["feasible"] = result.counts.feasible;
            out["infeasible"] = result.counts.Infeasible();
            out["seconds"] = result.seconds;
            // The cast gives both arms of the conditional a common type. None means that the
            // search ended without a best design.
            out["best"] = result.best ? py::object(FoundDict(*result.best, objective, objective.kind)) : py::none();
            py::list designs;
            // Keeps the order in which the search returned the designs.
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
masking (default False) and wavefront as for sweep(): no settings file is read.
The result is the same for a seed at any thread count. callback(improvement) is called with
every better design found. Returns a dict with the best design (or None), the best few designs
and the counts.)");
}

}  // namespace flarecal::python
