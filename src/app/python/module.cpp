// The Python module `flarecal`: the design, the sweep, the files and the design search of the
// core, with numpy arrays out. No rule of its own: every check is the core's, every message the
// program's. The GIL is released while the core works.

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <fstream>

#include "app/python/bindings.h"
#include "app/python/design.h"
#include "app/python/run.h"
#include "drivers/library.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "io/fileio.h"
#include "io/utf8text.h"
#include "results/hornprofile.h"

namespace py = pybind11;

namespace flarecal::python {

namespace {

// Copies the values into memory that numpy owns, so an array outlives the Run it came from. Each
// access to a column property makes a new copy, so a loop does better to keep the array than to
// ask again.
py::array_t<double> Array(const std::vector<double> &values)
{
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    // Locked after the copy, because mutable_data() refuses an array that is not writeable.
    array.attr("flags").attr("writeable") = false;
    return array;
}

// A number typed into a field: the shortest text that reads back as the same double, as a
// person would type it (the field's display format then rounds it, as the window does).
std::string TypedText(double value)
{
    // to_chars would write words such as "inf" or "nan" for these, so they are turned away before
    // any text is made.
    if (!std::isfinite(value)) {
        throw std::invalid_argument("a field takes a finite number, not " + std::string(std::isnan(value) ? "NaN" : "inf"));
    }
    char buffer[64];
    // The error code is not looked at, because the length test below covers it: when the digits do
    // not fit, `ptr` is the end of the buffer and the text comes out 64 characters long. 120.0
    // gives "120", while 1e300 would need 301 digits and overflows.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    // 1e-50 fits the buffer in fixed form but takes 52 characters, so it becomes "1e-50" here. The
    // shortest scientific form of a double is far below 64 characters, so this second call cannot
    // run out of room.
    if (text.size() > 40) {  // a huge or tiny number: the exponent form, which the parser reads too
        text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr);
    }
    return text;
}

// Turns a Python value into the text a person would have typed, so that numbers and strings take
// the same way through Design::Set and its checks. A string is passed on without being parsed
// here; only its encoding changes.
std::string FieldText(const py::handle &value)
{
    if (py::isinstance<py::str>(value)) {
        return ToLatin1(value.cast<std::string>());
    }
    // Python's bool is a subclass of int, so this test has to come before the number test, or True
    // would be entered as 1.
    if (py::isinstance<py::bool_>(value)) {
        throw py::type_error("a field takes a number or a text, not a bool");
    }
    // The `__float__` test lets in numbers that are not Python ints or floats, such as numpy
    // scalars.
    if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) ||
        py::hasattr(value, "__float__")) {
        // The handle is only borrowed, so a counted reference is taken for the conversion, which
        // asks the object itself for its float value.
        return TypedText(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
    }
    throw py::type_error("a field takes a number or a text, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
}

}  // namespace

// Turns the UTF-8 of a Python string into one byte per character, as the record stores text. A
// character outside ISO 8859-1 throws instead of being replaced, so no text is altered silently.
std::string ToLatin1(std::string_view utf8)
{
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            // ASCII has the same byte in both encodings.
            text += utf8[i];
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            // Lead bytes C2 and C3 cover exactly U+0080 to U+00FF. For "é", C3 A9, the low two
            // bits of C3 give C0 and the low six of A9 give 29, together E9. The increment inside
            // the index consumes the second byte, so the loop does not meet it again. A lead byte
            // at the very end of the text fails the length test and is refused.
            text += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            throw std::invalid_argument("a record holds only characters of ISO 8859-1 (one byte each)");
        }
    }
    return text;
}

// A text that names files, decoded as the system decodes file names.
py::str SystemText(const std::string &text)
{
    // The decoder returns a new reference, so it is stolen: borrowing it would leak one string per
    // call.
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

namespace {

py::object FieldValue(const Design &design, const std::string &name)
{
    // The comment is the one field returned as text, under either spelling; every other name goes
    // through Value() and comes back as a float.
    if (name == "Comment" || name == "comment") {
        return py::str(Utf8FromLatin1(design.Text(name)));
    }
    return py::float_(design.Value(name));
}

// Enters a dict in three steps: flare labels, then plain fields in the dict's own order, then a
// check of the derived ones. An error midway leaves `design` partly changed, so callers pass a
// copy, as from_dict does.
void Apply(Design &design, const py::dict &fields)
{
    // Flare labels first: a field's rules depend on the family of its segment.
    if (fields.contains("flares")) {
        const auto flares = fields["flares"].cast<std::vector<std::string>>();
        // Counted before the first label is set. Fewer than four labels are accepted and leave the
        // remaining segments as they were.
        if (flares.size() > 4) {
            throw std::invalid_argument("a horn has at most 4 segments, not " + std::to_string(flares.size()));
        }
        for (std::size_t k = 0; k < flares.size(); ++k) {
            // The list counts from 0 and segments from 1, so flares[0] goes to segment 1.
            design.SetFlare(static_cast<int>(k) + 1, flares[k]);
        }
    }
    // A derived field may be given too (a dict from to_dict), when it holds what the rules
    // derive from the others: it is checked once they all are in.
    std::vector<std::pair<std::string, std::string>> derived;
    for (const auto &[key, value] : fields) {
        const std::string name = py::str(key).cast<std::string>();
        if (name == "flares") {
            continue;
        }
        const std::string text = FieldText(value);
        // Asked at the moment the key is reached, so the answer reflects the flare labels and the
        // fields entered so far, not the finished design.
        if (design.Derived(name)) {
            derived.emplace_back(name, text);
        } else {
            design.Set(name, text);
        }
    }
    for (const auto &[name, text] : derived) {
        const auto given = ParseNumber(text);
        // The comparison is exact, with no tolerance, and a text that does not parse as a number
        // is refused too. Nothing is written to a derived field: a matching value is simply
        // accepted.
        if (!given || *given != design.Value(name)) {
            throw std::invalid_argument(name + " is derived from the other fields of this horn: they give " +
                                        design.Text(name) + ", not " + text + ".");
        }
    }
}

// Uses the same names as the column properties of Result, so a script can move between one point
// and a whole sweep. It builds Python objects, so the caller must hold the GIL.
py::dict PointDict(const PointResult &point)
{
    py::dict d;
    d["frequency"] = point.f;
    d["ra"] = point.throat.r;
    d["xa"] = point.throat.x;
    d["spl"] = point.solution.SPL;
    d["ze"] = point.solution.Ze;
    d["xd"] = point.solution.Xd;
    d["rel"] = point.solution.Rel;
    d["xel"] = point.solution.Xel;
    return d;
}

// Writes `text` to `path` through the program's atomic writer, or returns it when no path is given.
py::object TextOut(const std::string &text, const std::optional<std::string> &path)
{
    // A file can carry bytes that are not UTF-8, for instance from a path in its heading. With
    // "surrogateescape" they become lone surrogates instead of an error, and encoding with the
    // same handler gives the original bytes back.
    if (!path) {
        return py::reinterpret_steal<py::str>(
            PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape"));
    }
    WriteOut(*path, text);
    return py::none();
}

}  // namespace

// Binds Design and converts text at the border: field texts, comment and messages are Latin-1
// inside and are decoded on the way out, while strings coming in pass through FieldText().
void BindDesign(py::module_ &m)
{
    py::class_<Design>(m, "Design", R"(A design as the input window shows it: 34 fields, the comment and four flare
labels, with the horn segment rules run after every change.

Fields are read and set by the names the window shows (``S1``, ``L12``, ``VTC``,
``SD`` ... ``Comment``)::

    d = flarecal.Design.default()
    d["L23"] = 120          # committed as the window commits an entry
    d["S1"]                 # -> 150.0
    d.text("S1")            # -> '150.00'

A refused entry raises ``ValueError`` with the window's message and leaves the field as it was.)")
        .def_static("default", &Design::Default, "The built-in default record (record 1 of every record file).")
        .def_static(
            "from_record_file",
            [](const std::string &path, int record) {
                // Reading the file needs no Python object, so other threads may run. The guard
                // ends with the lambda, before pybind11 wraps the returned Design.
                py::gil_scoped_release release;
                return Design::FromRecordFile(path, record);
            },
            py::arg("path"), py::arg("record") = 1,
            "Live record ``record`` (from 1, as the record counter counts) of the record file ``path``.")
        .def_static(
            "from_record",
            [](const py::bytes &bytes) { return Design::FromRecord(bytes.cast<std::string>(), "a record"); },
            py::arg("record"), "The design held by the 365 bytes of a record.")
        .def_static(
            "from_dict",
            [](const py::dict &fields, const std::optional<Design> &base) {
                // Works on a copy, so `base` stays as it was whether or not a field is refused.
                Design design = base ? *base : Design::Default();
                Apply(design, fields);
                return design;
            },
            py::arg("fields"), py::arg("base") = py::none(),
            "The default record (or ``base``) with ``fields`` typed in, by name; the key ``flares`` takes "
            "the segments' flare labels.")
        .def("__getitem__", &FieldValue, py::arg("name"),
             "The value a field shows (NaN for ' INVALID'); the comment as text.")
        .def(
            "__setitem__",
            [](Design &design, const std::string &name, const py::handle &value) { design.Set(name, FieldText(value)); },
            py::arg("name"), py::arg("value"))
        .def("__contains__",
             [](const Design &design, const std::string &name) {
                 try {
                     // The text itself is dropped; whether Text() throws out_of_range is the
                     // answer. Catching it here keeps the module's translator from turning it into
                     // a KeyError, so `in` gives False.
                     design.Text(name);
                     return true;
                 } catch (const std::out_of_range &) {
                     return false;
                 }
             })
        .def(
            "text", [](const Design &design, const std::string &name) { return Utf8FromLatin1(design.Text(name)); },
            py::arg("name"), "The text a field shows, without its leading blanks.")
        .def_static("names", &Design::Names, "The fields' names in the window's order.")
        .def("keys", [](const Design &) { return Design::Names(); })
        .def(
            "to_dict",
            [](const Design &design) {
                py::dict texts;
                for (const auto &[name, text] : design.Texts()) {
                    // Texts are given instead of numbers, so the form the window shows is kept,
                    // and from_dict can take them back as typed entries.
                    texts[py::str(name)] = py::str(Utf8FromLatin1(text));
                }
                return texts;
            },
            "Every field's text by name.")
        .def("set_flare", &Design::SetFlare, py::arg("segment"), py::arg("label"),
             "Sets the flare label of segment 1 to 4: 'CON', 'EXP', or for segment 1 'HYP' or 'TRA'.")
        .def_property_readonly("flares", &Design::Flares, "The four segments' flare labels.")
        .def_property_readonly("calculable", &Design::Calculable, "Whether the rules allow a calculation.")
        .def_property_readonly(
            "message", [](const Design &design) { return Utf8FromLatin1(design.Message()); },
            "What the rules show in the message area.")
        .def_property_readonly(
            "source", [](const Design &design) { return SystemText(design.Source()); }, "Where the design came from.")
        .def(
            "to_record", [](const Design &design) { return py::bytes(design.ToRecord()); },
            "The design's 365-byte record.")
        .def("__copy__", [](const Design &design) { return Design(design); })
        .def("__deepcopy__", [](const Design &design, py::dict) { return Design(design); })
        .def("__repr__", [](const Design &design) {
            return "<flarecal.Design from " + design.Source() + ": S1 " + design.Text("S1") + ", L12 " +
                   design.Text("L12") + ">";
        });
}

// Binds Run under the Python name Result, together with the functions that calculate from a
// Design. Model work runs without the GIL, and Python objects are built after it is held again.
void BindRun(py::module_ &m)
{
    py::class_<Run>(m, "Result", R"(A calculation from 10 Hz to 20 kHz. Columns are read-only numpy arrays, equal double for
double to the numbers ``flarecal-cli calc`` writes.)")
        .def_property_readonly("frequency", [](const Run &r) { return Array(r.Column(ResultTables::Frequency)); },
                               "Frequency, Hz.")
        .def_property_readonly("ra", [](const Run &r) { return Array(r.Column(ResultTables::Ra)); },
                               "Throat resistance, normalised to rho c / S1.")
        .def_property_readonly("xa", [](const Run &r) { return Array(r.Column(ResultTables::Xa)); },
                               "Throat reactance, normalised to rho c / S1.")
        .def_property_readonly("spl", [](const Run &r) { return Array(r.Column(ResultTables::Spl)); },
                               "SPL at 1 m, dB.")
        .def_property_readonly("ze", [](const Run &r) { return Array(r.Column(ResultTables::Ze)); },
                               "Electrical impedance magnitude, ohm.")
        .def_property_readonly("xd", [](const Run &r) { return Array(r.Column(ResultTables::Xd)); },
                               "Diaphragm displacement (rms), mm.")
        .def_property_readonly("rel", [](const Run &r) { return Array(r.Rel()); },
                               "Electrical resistance (unrounded), ohm.")
        .def_property_readonly("xel", [](const Run &r) { return Array(r.Xel()); },
                               "Electrical reactance (unrounded), ohm.")
        .def_property_readonly("spl_phase", [](const Run &r) { return Array(r.SplPhase()); },
                               "Minimum phase of the SPL, degrees, as the FRD file carries it.")
        .def_property_readonly("impedance_phase", [](const Run &r) { return Array(r.ImpedancePhase()); },
                               "Phase of the electrical impedance, degrees, as the ZMA file carries it.")
        .def_property_readonly("source", [](const Run &r) { return SystemText(r.Source()); })
        .def_property_readonly("wavefront", [](const Run &r) { return r.Options().wavefront; })
        .def_property_readonly("masking", [](const Run &r) { return r.Options().masking; })
        .def("__len__", &Run::Points)
        .def(
            "at",
            [](const Run &r, double f) {
                // Declared outside the inner block so that the result survives it: the GIL is back
                // before PointDict() creates its dict. If At() throws, unwinding the block takes
                // the GIL back as well, before the exception is translated.
                PointResult point;
                {
                    py::gil_scoped_release release;
                    point = r.At(f);
                }
                return PointDict(point);
            },
            py::arg("frequency"),
            "The values at one frequency as Sample computes them (rounded to whole Hz, 1 to 20000).")
        .def(
            "to_frd", [](const Run &r, const std::optional<std::string> &path) { return TextOut(r.Frd(), path); },
            py::arg("path") = py::none(), "The FRD file (SPL and minimum phase); written to ``path`` or returned.")
        .def(
            "to_zma", [](const Run &r, const std::optional<std::string> &path) { return TextOut(r.Zma(), path); },
            py::arg("path") = py::none(), "The ZMA file (impedance and phase); written to ``path`` or returned.")
        .def(
            "to_csv", [](const Run &r, const std::optional<std::string> &path) { return TextOut(r.Csv(), path); },
            py::arg("path") = py::none(), "The CSV file of every column; written to ``path`` or returned.")
        .def(
            "to_chart_data",
            [](const Run &r, const std::optional<std::string> &path) { return TextOut(r.ChartData(), path); },
            py::arg("path") = py::none(), "The chart data file, as Export writes it.");

    m.def(
        "sweep",
        [](const Design &design, bool masking, std::optional<std::string> wavefront, int threads) {
            // Filled by position, so the order must follow the members of RunRequest: masking,
            // wavefront, threads.
            RunRequest request{masking, std::move(wavefront), threads};
            // Held off for the whole sweep, which touches only C++ data. `design` is a reference
            // into a Python object that the running call keeps alive.
            py::gil_scoped_release release;
            return Run(design, request);
        },
        py::arg("design"), py::kw_only(), py::arg("masking") = false, py::arg("wavefront") = py::none(),
        py::arg("threads") = 0,
        R"(Calculates ``design`` from 10 Hz to 20 kHz as Calculate does.

masking: mask the chambers' resonances (default False). wavefront: 'plane' or 'isophase', needed
by a finite hyperbolic-exponential horn. Unlike Calculate and flarecal-cli, which take both from
the data folder's settings file when they are not given (and then mask by default), the module
reads no settings file: a script gives the same result on every machine. threads: of the sweep, 0 for every core; the result is the same for
every count. Raises DesignRefused when the rules do not allow the calculation and
CalculationError when the model meets an undefined operation.)");

    m.def(
        "horn_profile",
        [](const Design &design) {
            std::vector<ProfilePoint> profile;
            {
                py::gil_scoped_release release;
                // The text of VEL is scaled by 100 before it is passed on, so 344 in the field
                // goes in as 34400; 0 is the fallback handed to ValueOr.
                const double velocity = ValueOr(design.Fields().Text(field::VEL), 0) * 100;
                try {
                    profile = HornProfile(design.Fields(), velocity);
                } catch (const CalculationError &e) {
                    // Rethrown as RunFailed because that is the type the translator knows as
                    // Python's CalculationError. The wording is the same as that of Failure() in
                    // run.cpp, so a change to one belongs in both.
                    throw RunFailed("Invalid result.  Change input data.  (" + e.Details() + ")");
                }
            }
            std::vector<double> x, r;
            // Splits the points into two arrays of equal length, where index i of both describes
            // the same point.
            for (const ProfilePoint &p : profile) {
                x.push_back(p.x);
                r.push_back(p.r);
            }
            return py::make_tuple(Array(x), Array(r));
        },
        py::arg("design"),
        "The horn's outline from throat to mouth as two arrays, axial distance and radius in mm, as the "
        "xy-mm export writes it.");
}

}  // namespace flarecal::python

PYBIND11_MODULE(_flarecal, m)
{
    using namespace flarecal::python;
    m.doc() = "Flarecal's horn loudspeaker model, record files and design search.";
    m.attr("__version__") = FLARECAL_VERSION;
    // The exception objects are static because the translator below captures nothing and can run
    // at any time after the module is loaded. Each has a standard base, so a script that catches
    // ValueError also catches DesignRefused.
    static py::exception<RunRefused> refused(m, "DesignRefused", PyExc_ValueError);
    static py::exception<RunFailed> failed(m, "CalculationError", PyExc_ArithmeticError);
    static py::exception<flarecal::FileError> fileError(m, "FileError", PyExc_OSError);
    // pybind11 asks the newest translator first. An exception that matches no handler here leaves
    // the lambda and goes on to the older ones, which is how invalid_argument still becomes
    // ValueError.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // Rethrowing a null exception_ptr is undefined, hence the test.
            if (p) {
                std::rethrow_exception(p);
            }
        } catch (const RunRefused &e) {
            refused(e.what());
        } catch (const RunFailed &e) {
            failed(e.what());
        } catch (const flarecal::FileError &e) {
            fileError(e.what());
        } catch (const flarecal::LibraryError &e) {
            // Errors from the driver library share FileError, so a script needs one handler for
            // both.
            fileError(e.what());
        } catch (const std::out_of_range &e) {
            // Replaces pybind11's own choice, IndexError. Unknown field names and record numbers
            // that do not exist therefore both raise KeyError.
            PyErr_SetString(PyExc_KeyError, e.what());
        }
    });
    // Design is registered before the functions that take one, because pybind11 writes the
    // signatures in the help texts at definition time and can show the Python name only of a type
    // it already knows.
    BindDesign(m);
    BindRun(m);
    BindFiles(m);
    BindSearch(m);
    BindDrivers(m);
}
