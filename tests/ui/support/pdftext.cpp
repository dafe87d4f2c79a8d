#include "support/pdftext.h"

#include <QProcess>

namespace flarecal::test {

QStringList PdfPages(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        qWarning("pdftotext could not read %s: %s", qPrintable(path), qPrintable(pdftotext.errorString()));
        return {};
    }
    // Pages end in a form feed; the last one is followed by nothing.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

}  // namespace flarecal::test
