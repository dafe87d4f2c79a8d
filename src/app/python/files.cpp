// Record files from Python: read, written and compacted by the program's own RecordFile, with
// its lock, journal and crash safety.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>

#include "app/python/bindings.h"
#include "app/python/design.h"
#include "io/fileio.h"
#include "records/record.h"
#include "records/recordfile.h"

namespace py = pybind11;

namespace flarecal::python {
namespace {

// Holds one open RecordFile and turns the live record numbers used by scripts into the physical
// numbers it takes. A closed file stays a valid Python object: File() is the gate that makes later
// calls raise instead of touching a missing file.
class PyRecordFile {
public:
    PyRecordFile(const std::string &path, bool create)
        : m_file(std::make_unique<RecordFile>(RecordFile::OpenChecked(path, create))), m_name(path)
    {
    }

    RecordFile &File()
    {
        // The pointer is null after Close(), while IsOpen() covers a RecordFile that is still held
        // but no longer open. Both end in the same ValueError on the Python side.
        if (!m_file || !m_file->IsOpen()) {
            throw std::invalid_argument("the record file " + m_name + " is closed");
        }
        return *m_file;
    }

    int LiveCount() { return File().LiveCount(); }

    // The physical number of live record `n`, counted as the record counter counts.
    int Physical(int n)
    {
        if (n < 1) {
            throw std::out_of_range("records are numbered from 1, not " + std::to_string(n));
        }
        int physical = 0, live = 0, found = 0;
        // The scan visits the whole file, but `found == 0` stops the live count at the first
        // match. With records live, deleted, live and n = 2, the third record raises `live` to 2
        // and `found` becomes 3.
        File().ForEachRecord([&](const RecordBytes &record) {
            ++physical;
            if (found == 0 && IsLive(record) && ++live == n) {
                found = physical;
            }
        });
        // Physical numbers start at 1, so 0 can stand for "no such live record". The module's
        // translator turns this exception into KeyError.
        if (found == 0) {
            throw std::out_of_range(m_name + " has no record " + std::to_string(n));
        }
        return found;
    }

    Design Read(int n)
    {
        // Physical() throws before anything is read. The source label keeps the live number, the
        // one the script asked for.
        const RecordBytes bytes = File().Read(Physical(n));
        return Design::FromRecord(std::string(bytes.begin(), bytes.end()),
                                  "record " + std::to_string(n) + " of " + m_name);
    }

    int Append(const Design &design)
    {
        // The new record is the last live one, so the live count after the append is also its
        // number.
        File().Append(Bytes(design));
        return File().LiveCount();
    }

    void Write(int n, const Design &design) { File().Write(Physical(n), Bytes(design)); }

    void Delete(int n)
    {
        // The record is read back and rewritten with one byte changed, so its contents stay in the
        // file until compaction. Live numbers after it move down at once: deleting 2 of 3 makes
        // the former record 3 answer to 2.
        const int physical = Physical(n);
        RecordBytes bytes = File().Read(physical);
        bytes[kDeleteFlagOffset] = kDeletedFlag;
        File().Write(physical, bytes);
    }

    void Compact() { File().Compact(); }

    // Destroys the RecordFile. A second call finds a null pointer and does nothing, so close()
    // inside a `with` block does not upset its exit.
    void Close() { m_file.reset(); }

    const std::string &Name() const { return m_name; }

private:
    static RecordBytes Bytes(const Design &design)
    {
        const std::string text = design.ToRecord();
        // The array starts zeroed, and the copy has no length check of its own: ToRecord() must
        // give no more bytes than a RecordBytes holds.
        RecordBytes bytes{};
        std::copy(text.begin(), text.end(), bytes.begin());
        return bytes;
    }

    std::unique_ptr<RecordFile> m_file;
    // Kept apart from the file so that messages can still name it after closing.
    std::string m_name;
};

}  // namespace

void WriteOut(const std::string &path, const std::string &text) { fileio::WriteFileAtomically(path, text, "file"); }

void BindFiles(py::module_ &m)
{
    py::class_<PyRecordFile>(m, "RecordFile", R"(A record file open for reading and writing, as the desktop program opens one: it is checked,
locked (a second Flarecal on the same file is refused), every write goes through the journal
and is on disk before the call returns. Use it as a context manager::

    with flarecal.RecordFile("designs.dat", create=True) as f:
        n = f.append(design)

Records are numbered from 1 among the live records, as the record counter counts them.)")
        .def(py::init([](const std::string &path, bool create) {
                 // The arguments are already C++ values here, so opening needs no Python object
                 // and other Python threads can run meanwhile. The call guards below rely on the
                 // same: pybind11 converts arguments before the guard and results after it.
                 py::gil_scoped_release release;
                 return std::make_unique<PyRecordFile>(path, create);
             }),
             py::arg("path"), py::kw_only(), py::arg("create") = false)
        .def("__len__", &PyRecordFile::LiveCount, "The number of live records.")
        .def("read", &PyRecordFile::Read, py::arg("record"), py::call_guard<py::gil_scoped_release>(),
             "Live record ``record`` as a Design.")
        .def("__getitem__", &PyRecordFile::Read, py::arg("record"), py::call_guard<py::gil_scoped_release>())
        .def("append", &PyRecordFile::Append, py::arg("design"), py::call_guard<py::gil_scoped_release>(),
             "Writes ``design`` as a new last record and returns its number.")
        .def("write", &PyRecordFile::Write, py::arg("record"), py::arg("design"),
             py::call_guard<py::gil_scoped_release>(), "Replaces live record ``record`` by ``design``.")
        .def("delete", &PyRecordFile::Delete, py::arg("record"), py::call_guard<py::gil_scoped_release>(),
             "Marks live record ``record`` deleted; compact() removes it from the file.")
        .def("compact", &PyRecordFile::Compact, py::call_guard<py::gil_scoped_release>(),
             "Rewrites the file with its live records only (as the program does at exit) and closes it.")
        .def("close", &PyRecordFile::Close, "Closes the file, releasing its lock.")
        .def_property_readonly("path", &PyRecordFile::Name)
        .def("__enter__", [](PyRecordFile &file) -> PyRecordFile & { return file; },
             py::return_value_policy::reference)
        .def("__exit__", [](PyRecordFile &file, py::args) { file.Close(); });
}

}  // namespace flarecal::python
