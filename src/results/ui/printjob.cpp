/*
 * Takes a drawing callback to a printer, a PDF file or a preview window. RunPrintJob settles the
 * destination, then PrintToPrinter or PrintToPdf opens the device and its painter and passes both
 * to DrawPages, which runs the callback and turns exceptions into a message text. That text
 * travels back as an optional, where no value means success, and is shown once the device is
 * closed and the busy pointer is gone. PreviewPrintJob uses the same DrawPages inside the
 * preview's paint signal. The result window functions supply DrawPrintPage as the callback.
 */
#include "results/ui/printjob.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QSaveFile>

#include "model/checked.h"
#include "results/ui/frmprint.h"
#include "window/ui/qtcanvas.h"
#include "window/windowframe.h"

namespace flarecal {
namespace {

const QMarginsF kMarginsMm(12.7, 12.7, 12.7, 12.7);  // half an inch all round

// A device that refused a new page or the whole job.
class DeviceFault : public std::runtime_error {
public:
    explicit DeviceFault(const std::string &what) : std::runtime_error(what) {}
};

// The hourglass over every window of the program for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore twice for one push.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Presents a paged device and its painter as PrintPages. It holds the device by reference and
// draws through the caller's painter, so both must outlive it. One canvas serves the whole job,
// because the painter stays active from page to page.
class DevicePages : public PrintPages {
public:
    DevicePages(QPagedPaintDevice &device, QPainter &painter, std::string fault)
        : m_device(device), m_canvas(painter), m_fault(std::move(fault))
    {
    }
    Canvas &Page() override { return m_canvas; }
    double PixelTwips() const override { return m_canvas.TwipsPerPixelX(); }
    void NewPage() override
    {
        // NewPage has no return value, so a refusal leaves the drawing callback as an exception,
        // from whatever depth, and is caught in DrawPages.
        if (!m_device.newPage()) {
            throw DeviceFault(m_fault);
        }
    }

private:
    QPagedPaintDevice &m_device;
    QtCanvas m_canvas;
    std::string m_fault;
};

// Where a job goes; `path` counts only when `pdf` is true and stays empty for the printer.
struct Destination {
    bool pdf = false;
    QString path;
};

// Tries the sources in a fixed order: a preset PDF path wins without a question, then an available
// printer, and only then is the user asked. No value means that the user declined, that the path
// came back empty or that no path chooser is set; RunPrintJob reports each of these as Cancelled.
std::optional<Destination> ChooseDestination(QWidget *parent, Dialogs &dialogs, const PrintEnvironment &environment,
                                             const QString &title)
{
    if (!environment.outputPdf.isEmpty()) {
        return Destination{true, environment.outputPdf};
    }
    // An unset function counts as no printer, so the job moves on to the PDF question.
    if (environment.printerAvailable && environment.printerAvailable()) {
        return Destination{false, {}};
    }
    if (dialogs.Message(printtext::NoPrinterQuestion()) != Answer::Yes || !environment.choosePdfPath) {
        return std::nullopt;
    }
    QString path = environment.choosePdfPath(parent, title + QStringLiteral(".pdf"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Only a name without a suffix is completed: "chart" becomes "chart.pdf", while "chart.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    return Destination{true, path};
}

// Runs `draw` on pages of `device` that `painter` has begun; the text of what went wrong, or
// nothing. `deviceFault` is the text for a device that refuses a page.
std::optional<std::string> DrawPages(QPagedPaintDevice &device, QPainter &painter, const std::string &deviceFault,
                                     const std::function<void(PrintPages &)> &draw)
{
    // Exceptions end here so that the callers can still abort the job and close the painter.
    // DeviceFault needs its handler before the general one: it derives from std::runtime_error,
    // and its finished text would otherwise be wrapped in the "cannot be made" sentence.
    try {
        DevicePages pages(device, painter, deviceFault);
        draw(pages);
    } catch (const CalculationError &) {
        return printtext::kCalculationFault;
    } catch (const DeviceFault &fault) {
        return fault.what();
    } catch (const std::exception &error) {
        return std::string("The printout cannot be made: ") + error.what() + ".";
    }
    return std::nullopt;
}

std::optional<std::string> PrintToPrinter(const QString &title, const std::function<void(PrintPages &)> &draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Flarecal"));
    printer.setPageMargins(kMarginsMm, QPageLayout::Millimeter);
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        return printtext::kPrinterFault;
    }
    std::optional<std::string> fault = DrawPages(printer, painter, printtext::kPrinterFault, draw);
    if (fault) {
        printer.abort();  // nothing of a failed page reaches the paper
    }
    if (painter.isActive()) {
        painter.end();
    }
    // Read after the painter has ended, since a device can still fail while the job is being
    // completed. A fault found earlier keeps its own, more specific text.
    if (!fault && printer.printerState() == QPrinter::Error) {
        fault = printtext::kPrinterFault;
    }
    return fault;
}

QPageSize LocalPaper()
{
    const QLocale::MeasurementSystem system = QLocale::system().measurementSystem();
    // Only the US system selects Letter; metric and UK imperial locales both get A4.
    return QPageSize(system == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

std::optional<std::string> PrintToPdf(const QString &path, const QString &title,
                                      const std::function<void(PrintPages &)> &draw)
{
    // A new file takes the place of an old one only when it is complete.
    QSaveFile file(path);
    // Native separators are for the messages only; the file itself is opened with `path` as given.
    const std::string shownPath = FromQString(QDir::toNativeSeparators(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return printtext::PdfFault(shownPath, FromQString(file.errorString()));
    }
    QPdfWriter writer(&file);
    writer.setResolution(kPrintResolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Flarecal"));
    // The layout has to be set before the painter begins, because beginning starts the first page.
    writer.setPageLayout(QPageLayout(LocalPaper(), QPageLayout::Portrait, kMarginsMm, QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        file.cancelWriting();
        return printtext::PdfFault(shownPath, "the page cannot be started");
    }
    const std::optional<std::string> fault =
        DrawPages(writer, painter, printtext::PdfFault(shownPath, "a new page cannot be started"), draw);
    if (fault) {
        // Makes QSaveFile discard what was written, so a file already at `path` is left untouched.
        file.cancelWriting();
    }
    // Ending the painter lets the writer finish the PDF, so this must come before commit. It is
    // also done after a fault, while the writer and the file still exist.
    painter.end();
    if (fault) {
        return fault;
    }
    if (!file.commit()) {
        return printtext::PdfFault(shownPath, FromQString(file.errorString()));
    }
    return std::nullopt;
}

}  // namespace

bool DefaultPrinterAvailable()
{
    return !QPrinterInfo::availablePrinters().isEmpty() && !QPrinterInfo::defaultPrinter().isNull();
}

QString AskPdfPath(QWidget *parent, const QString &suggestedName, const QString &folder)
{
    const QDir start = !folder.isEmpty() && QDir(folder).exists() ? QDir(folder) : QDir::home();
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), start.filePath(suggestedName),
                                        QStringLiteral("PDF files (*.pdf)"));
}

PrintOutcome RunPrintJob(QWidget *parent, Dialogs &dialogs, const PrintEnvironment &environment, const QString &title,
                         const std::function<void(PrintPages &)> &draw)
{
    const std::optional<Destination> destination = ChooseDestination(parent, dialogs, environment, title);
    if (!destination) {
        return PrintOutcome::Cancelled;
    }
    std::optional<std::string> fault;
    {
        // The enclosing block ends the busy pointer before dialogs.Error runs, so the message
        // appears under the normal pointer.
        const BusyCursor busy;
        fault = destination->pdf ? PrintToPdf(destination->path, title, draw) : PrintToPrinter(title, draw);
    }
    if (fault) {
        dialogs.Error(*fault);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

PrintOutcome PrintResultWindow(QWidget *parent, Dialogs &dialogs, const PrintSource &source,
                               const PrintEnvironment &environment)
{
    if (dialogs.Message(PrintConfirmation(source.window)) != Answer::Yes) {
        return PrintOutcome::Cancelled;
    }
    const QString title = ToQString(WindowFrame::Title(source.window));
    // Capturing by reference works because RunPrintJob calls the drawing, if at all, before it
    // returns.
    return RunPrintJob(parent, dialogs, environment, title, [&](PrintPages &pages) {
        // Only a chart takes long enough to show its progress; the window closes when the
        // page is done or abandoned.
        std::unique_ptr<FrmPrint> progress;
        // Stays empty for windows below kImpedance, so DrawPrintPage then gets no function to
        // report to.
        Progress report;
        if (source.window >= WindowFrame::kImpedance) {
            // Created inside the callback, so no progress window appears when the job is cancelled
            // or its device cannot be started.
            progress = std::make_unique<FrmPrint>(PrintProgressText(source.window), parent);
            progress->ShowNow();
            report = [&progress](double percent) { progress->SetPercent(percent); };
        }
        DrawPrintPage(pages.Page(), source, pages.PixelTwips(), report);
    });
}

void PreviewPrintJob(QWidget *parent, Dialogs &dialogs, const QString &title,
                     const std::function<void(PrintPages &)> &draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrintResolution);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Flarecal"));
    printer.setPageLayout(QPageLayout(LocalPaper(), QPageLayout::Portrait, kMarginsMm, QPageLayout::Millimeter));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("frmPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Print Preview - ") + printer.docName());
    // Declared outside the handler so that the text outlives the closed preview and can be shown
    // after exec returns.
    std::optional<std::string> fault;
    // The preview emits this whenever it needs its pages generated, so `draw` can run more than
    // once and must give the same pages each time.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *device) {
        const BusyCursor busy;
        QPainter painter;
        if (!painter.begin(device)) {
            fault = printtext::kPrinterFault;
        } else {
            fault = DrawPages(*device, painter, printtext::kPrinterFault, draw);
            painter.end();
        }
        if (fault) {
            // Queued, so that the dialog closes from the event loop after this handler has
            // returned, not while the preview is still collecting pages.
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    // Takes the larger value in each direction: a parent window of 1200 x 600 gives a preview of
    // 1200 x 700.
    preview.resize(parent != nullptr ? parent->window()->size().expandedTo(QSize(800, 700)) : QSize(800, 700));
    preview.exec();
    if (fault) {
        dialogs.Error(*fault);
    }
}

void PreviewResultWindow(QWidget *parent, Dialogs &dialogs, const PrintSource &source)
{
    PreviewPrintJob(parent, dialogs, ToQString(WindowFrame::Title(source.window)), [&source](PrintPages &pages) {
        DrawPrintPage(pages.Page(), source, pages.PixelTwips());
    });
}

}  // namespace flarecal
