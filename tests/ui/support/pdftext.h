#pragma once
// Reading back what a print job wrote: the text of a PDF file, page by page, through pdftotext
// (poppler-utils), with the layout kept so that columns stay where they were printed.

#include <QString>
#include <QStringList>

namespace flarecal::test {

/// The text of every page of the PDF file `path`, in order; empty when the file cannot be read
/// or pdftotext is missing (the test then fails on what it expected).
QStringList PdfPages(const QString &path);

}  // namespace flarecal::test
