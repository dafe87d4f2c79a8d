#pragma once
// The parts of the Python module, each binding one area of the core.

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace flarecal::python {

void BindDesign(pybind11::module_ &m);
void BindRun(pybind11::module_ &m);
void BindFiles(pybind11::module_ &m);
void BindSearch(pybind11::module_ &m);
void BindDrivers(pybind11::module_ &m);

/// A text from Python (UTF-8) as the record file's single bytes (ISO 8859-1); a character beyond
/// ISO 8859-1 is refused with std::invalid_argument (the UTF-8 way back: io/utf8text.h).
std::string ToLatin1(std::string_view utf8);

/// Writes `text` as the whole of the file `path` through a temporary file beside it and an
/// atomic rename (a link is followed and stays a link). Throws FileError.
void WriteOut(const std::string &path, const std::string &text);

}  // namespace flarecal::python
