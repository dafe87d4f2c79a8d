// The driver library and the driver's limits from Python: the program's SQLite library with its
// checks, and the limit table of a calculation.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>

#include "app/python/bindings.h"
#include "app/python/run.h"
#include "drivers/exchange.h"
#include "drivers/library.h"
#include "drivers/limits.h"
#include "model/checked.h"
#include "io/fileio.h"
#include "io/utf8text.h"

namespace py = pybind11;

namespace flarecal::python {
namespace {

// The keys are the ones DriverOf accepts, so a dict from the library can be changed and handed
// back. Parameters stay texts, which keeps their digits as stored instead of passing them through
// a float.
py::dict DriverDict(const Driver &driver)
{
    py::dict d;
    d["maker"] = Utf8FromLatin1(driver.maker);
    d["model"] = Utf8FromLatin1(driver.model);
    d["notes"] = Utf8FromLatin1(driver.notes);
    for (const ParamInfo &info : Params()) {
        const std::string &text = driver.Value(info.param);
        // Both arms are made py::object because the conditional operator needs one common type.
        d[py::str(std::string(info.name))] = text.empty() ? py::object(py::none()) : py::object(py::str(text));
    }
    return d;
}

// The inverse of DriverDict: names and notes go back to the library's single-byte text, and a
// character that does not fit there is refused by ToLatin1.
Driver DriverOf(const py::dict &d)
{
    Driver driver;
    for (const auto &[key, value] : d) {
        const std::string name = py::str(key).cast<std::string>();
        if (name == "maker" || name == "model" || name == "notes") {
            std::string &slot = name == "maker" ? driver.maker : name == "model" ? driver.model : driver.notes;
            slot = ToLatin1(py::str(value).cast<std::string>());
        } else if (const auto param = ParamNamed(name)) {
            // None means "not given", so the parameter is left unset. Other values go through
            // Python's str, so the number 40.5 and the text "40.5" give the same entry.
            if (!value.is_none()) {
                driver.SetValue(*param, py::str(value).cast<std::string>());
            }
        } else {
            // An unknown key raises ValueError in Python; a misspelt parameter is thus reported
            // instead of being dropped.
            throw std::invalid_argument("a driver has no parameter '" + name + "'");
        }
    }
    return driver;
}

// Makes one column of the limit table; the pointer to member chooses which. Each point yields one
// element, NaN where the limit is not known, so the columns stay aligned with the frequencies.
py::array_t<double> Optional(const std::vector<LimitPoint> &points, std::optional<double> LimitPoint::*member)
{
    py::array_t<double> array(static_cast<py::ssize_t>(points.size()));
    double *out = array.mutable_data();
    for (const LimitPoint &p : points) {
        *out++ = (p.*member).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return array;
}

}  // namespace

void BindDrivers(py::module_ &m)
{
    py::class_<DriverLibrary>(m, "DriverLibrary", R"(The driver library (an SQLite file, DRIVERS.DB in the data folder), with the program's checks:
a driver whose parameters contradict each other is refused with the values that disagree.
Drivers are dicts of maker, model, notes and the parameters (fs, Qts, Qes, Qms, Vas, Sd, Re, Le,
Bl, Mms, Mmd, Cms, Rms, Xmax, Xmech, Pe) as decimal texts in their units, None when not given.
A library this user may not write is opened read-only (``read_only``): a change then raises
FileError with the sentence that says so.)")
        .def(py::init([](const std::string &path) {
                 // Other Python threads can run while the file is opened. `path` is already a C++
                 // string, so no Python object is touched without the lock.
                 py::gil_scoped_release release;
                 return std::make_unique<DriverLibrary>(path);
             }),
             py::arg("path"))
        .def(
            "list",
            [](const DriverLibrary &library, const std::string &search) {
                std::vector<Driver> drivers;
                {
                    // The inner block ends before the list is built: the guard's destructor takes
                    // the interpreter lock again, and making Python objects requires it.
                    py::gil_scoped_release release;
                    drivers = library.List(ToLatin1(search));
                }
                py::list out;
                for (const Driver &driver : drivers) {
                    out.append(DriverDict(driver));
                }
                return out;
            },
            py::arg("search") = "", "The drivers whose maker or model contains ``search``, by maker and model.")
        .def(
            "find",
            [](const DriverLibrary &library, const std::string &name) -> py::object {
                const auto driver = library.FindNamed(ToLatin1(name));
                return driver ? py::object(DriverDict(*driver)) : py::object(py::none());
            },
            py::arg("name"), "The driver named 'MAKER/MODEL', or None.")
        .def(
            "add", [](DriverLibrary &library, const py::dict &driver) { return library.Add(DriverOf(driver)); },
            py::arg("driver"), "Adds a driver; returns its id.")
        .def(
            "import_file",
            [](DriverLibrary &library, const std::string &path, std::optional<std::string> maker,
               std::optional<std::string> model) {
                ImportSummary summary;
                {
                    // The lock is released for reading, parsing and storing alike, which work on
                    // C++ values only. An exception thrown in here unwinds the guard first, so the
                    // lock is held again when pybind11 turns it into a Python error.
                    py::gil_scoped_release release;
                    const std::string text = fileio::ReadWhole(path, "driver file");
                    ImportError error;
                    auto drivers = ParseDrivers(text, error);
                    if (!drivers) {
                        throw std::invalid_argument(path + ": " + error.Text());
                    }
                    // The kind is judged from the text, not from the file's name.
                    if (GuessKind(text) == ExchangeKind::DataSheet) {
                        // A data sheet describes a single driver, so the first entry is the one to
                        // name; this relies on the parser returning at least one.
                        Driver &driver = drivers->front();
                        // A name given by the caller wins over the one in the sheet. The check
                        // comes after both are settled, so a sheet that names only its model
                        // passes once maker= is given.
                        driver.maker = maker ? ToLatin1(*maker) : driver.maker;
                        driver.model = model ? ToLatin1(*model) : driver.model;
                        if (driver.maker.empty() || driver.model.empty()) {
                            throw std::invalid_argument("the data sheet names no maker or model: give them with "
                                                        "maker= and model=");
                        }
                    } else if (maker || model) {
                        // One maker and model could not name the several drivers such a file may
                        // hold, so the arguments are refused rather than ignored.
                        throw std::invalid_argument("maker= and model= are for a data sheet; a CSV or JSON file "
                                                    "names its drivers");
                    }
                    // The library is first touched here, after the checks above, so a file that
                    // cannot be parsed or lacks a name leaves it as it was.
                    summary = library.Import(*drivers);
                }
                py::dict d;
                d["added"] = summary.added;
                d["replaced"] = summary.replaced;
                return d;
            },
            py::arg("path"), py::kw_only(), py::arg("maker") = py::none(), py::arg("model") = py::none(),
            "Imports a data sheet (named by ``maker`` and ``model`` when it names none), a CSV or a JSON list "
            "of drivers; returns the counts.")
        .def("__len__", [](const DriverLibrary &library) { return library.List().size(); })
        .def_property_readonly("path", [](const DriverLibrary &library) { return library.File().string(); })
        .def_property_readonly("read_only", &DriverLibrary::ReadOnly,
                               "Whether the library can only be read (this user may not write the file or its "
                               "folder): its drivers can be used, but add and import_file raise FileError.");

    m.def(
        "limits",
        [](const Run &run, std::optional<double> xmax, std::optional<double> pe) {
            LimitTable table;
            {
                py::gil_scoped_release release;
                try {
                    // An argument left at None arrives as an empty optional and is passed on as
                    // such.
                    table = run.Limits({xmax, pe});
                } catch (const CalculationError &e) {
                    // Rethrown as the module's own error for a failed run, with the details of the
                    // calculation added in brackets.
                    throw RunFailed("Invalid result.  Change input data.  (" + e.Details() + ")");
                }
            }
            // Refers into `table`, which must therefore outlive the loops and the columns built
            // below.
            const std::vector<LimitPoint> &points = table.points;
            py::dict d;
            std::vector<double> f, spl, xd;
            for (const LimitPoint &p : points) {
                f.push_back(p.f);
                spl.push_back(p.SPL);
                xd.push_back(p.Xd);
            }
            // Without a base object, array_t copies the data, so the vectors may go when the
            // function returns.
            d["frequency"] = py::array_t<double>(static_cast<py::ssize_t>(f.size()), f.data());
            d["spl"] = py::array_t<double>(static_cast<py::ssize_t>(spl.size()), spl.data());
            d["xd"] = py::array_t<double>(static_cast<py::ssize_t>(xd.size()), xd.data());
            // These four limits can be missing at a frequency and go through Optional; the three
            // columns above have a value at every point.
            d["excursion_spl"] = Optional(points, &LimitPoint::excursionSpl);
            d["thermal_spl"] = Optional(points, &LimitPoint::thermalSpl);
            d["max_spl"] = Optional(points, &LimitPoint::maxSpl);
            d["max_vin"] = Optional(points, &LimitPoint::maxVin);
            // Summary and CSV are made from the same table as the arrays, so the texts and the
            // numbers describe one calculation.
            d["summary"] = LimitSummary(table);
            d["csv"] = LimitTableCsv(table);
            return d;
        },
        py::arg("result"), py::kw_only(), py::arg("xmax") = py::none(), py::arg("pe") = py::none(),
        R"(What the driver can take over the run of ``result``: at every frequency the SPL at which the
peak excursion reaches ``xmax`` (mm), the SPL at which the voice coil takes ``pe`` (W), the lower
of the two and the voltage that gives it (NaN where a limit is not known), with the summary the
Driver Limits window shows and its CSV table.)");
}

}  // namespace flarecal::python
