#pragma once
// Print jobs: to the default printer through Qt's printing support or, where no printer is set
// up, to a PDF file that the user names. The result windows and the help window print through
// here, so both behave alike when the printer is missing or fails.

#include <functional>

#include <QString>

#include "results/printlayout.h"

class QWidget;

namespace flarecal {

/// Pages are drawn at this resolution. Every line of the drawings is one device pixel wide, so
/// on paper it is 1/300 inch (0.085 mm): the hairline of a 300-dpi laser printer, thin but
/// plainly visible on any printer, where a pixel of the printer's own 600 or 1200 dpi would be
/// all but lost. A printed chart also computes one frequency per pixel, 1850 of them across
/// its width, which a finer resolution would multiply without a visible gain.
inline constexpr int kPrintResolution = 300;

/// True when a job can go to a printer: some printer is set up and the default one is valid.
bool DefaultPrinterAvailable();

/// Asks for the PDF file to write with a save-file dialog that proposes `suggestedName` in
/// `folder` (the home folder when it is empty or gone); ".pdf" is added to a name without
/// extension. Empty when cancelled.
QString AskPdfPath(QWidget *parent, const QString &suggestedName, const QString &folder = {});

/// How a job finds its destination. The defaults ask Qt and the user; tests replace them.
struct PrintEnvironment {
    std::function<bool()> printerAvailable = DefaultPrinterAvailable;
    std::function<QString(QWidget *parent, const QString &suggestedName)> choosePdfPath =
        [](QWidget *parent, const QString &suggestedName) { return AskPdfPath(parent, suggestedName); };
    /// When not empty, every job is written to this PDF file without asking, as printing to a
    /// file does.
    QString outputPdf;
};

/// The pages of a running job, as the drawing sees them.
class PrintPages {
public:
    virtual ~PrintPages() = default;
    /// The page being drawn.
    virtual Canvas &Page() = 0;
    /// Twips per printer pixel (PX).
    virtual double PixelTwips() const = 0;
    /// Finishes the page and starts the next one.
    virtual void NewPage() = 0;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

/// One print job called `title` (the document name, and the file name proposed for a PDF).
/// With no printer the user is asked whether to save a PDF file instead, and where. Then, under
/// the busy pointer, `draw` draws the pages. A CalculationError from `draw`, a printer that
/// fails or a PDF file that cannot be written ends the job: nothing is sent or no file is left
/// (an existing file of that name stays as it was), the normal pointer returns, and the
/// reason is shown through `dialogs`.
PrintOutcome RunPrintJob(QWidget *parent, Dialogs &dialogs, const PrintEnvironment &environment, const QString &title,
                         const std::function<void(PrintPages &)> &draw);

/// Tools > Print in result window `source.window` (2 to 6): asks "Confirm Print"; on Yes prints
/// the page, showing the progress window frmPrint while a chart is computed. The progress
/// window belongs to `parent` (the main window).
PrintOutcome PrintResultWindow(QWidget *parent, Dialogs &dialogs, const PrintSource &source,
                               const PrintEnvironment &environment = {});

/// A print preview of the job called `title`: `draw` draws its pages exactly as RunPrintJob
/// would print them, in a print preview window from which they can also be printed. A
/// CalculationError or a failing device closes the window and is shown through `dialogs`.
void PreviewPrintJob(QWidget *parent, Dialogs &dialogs, const QString &title,
                     const std::function<void(PrintPages &)> &draw);

/// Tools > Print Preview in result window `source.window` (2 to 6): the page exactly as Print
/// prints it, in a print preview window from which it can also be printed. A chart's data are
/// computed once, under the busy pointer; a CalculationError is shown and no preview opens.
void PreviewResultWindow(QWidget *parent, Dialogs &dialogs, const PrintSource &source);

}  // namespace flarecal
