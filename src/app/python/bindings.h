#pragma once
// The parts of the Python module, each binding one area of the core.

#include <pybind11/pybind11.h>

#include <string>

namespace flarecal::python {

void BindDesign(pybind11::module_ &m);
void BindRun(pybind11::module_ &m);
void BindFiles(pybind11::module_ &m);
void BindSearch(pybind11::module_ &m);

/// Writes `text` as the whole of the file `path` through a temporary file beside it and an
/// atomic rename (a link is followed and stays a link). Throws FileError.
void WriteOut(const std::string &path, const std::string &text);

}  // namespace flarecal::python
