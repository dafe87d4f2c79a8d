/*
 * Takes the results of the window in front out of the program, as an exported file, an image of
 * the page or chart columns on the clipboard. The constructor puts the same three actions into the
 * Tools menu and onto the result pages, and Update shows or hides them from the form's state. Both
 * save commands run in one order: propose a name and type, ask, settle the type from the answer,
 * build the bytes in memory, then write. Preferences carry the folder, types and image scale from
 * one use to the next.
 */
#include "app/exchangecommands.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QWidget>

#include "app/preferences.h"
#include "form/exchangeexport.h"
#include "form/inputform.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "app/resultpage.h"
#include "results/exchangefiles.h"
#include "results/resultpages.h"
#include "results/resultviews.h"
#include "window/svgcanvas.h"
#include "window/ui/qtcanvas.h"

namespace flarecal {
namespace {

const QString kFolderKey = QStringLiteral("exchange/folder");  // for files and images alike
// Holds an index into kImageFormats, so reordering that table changes what a stored value means.
const QString kImageTypeKey = QStringLiteral("exchange/imageType");
// Holds the scale itself rather than a position in the size list, because the list is built anew
// for each page.
const QString kImageScaleKey = QStringLiteral("exchange/imageScale");

// The last type chosen for the schematic and for the charts.
QString TypeKey(int window)
{
    // The two have separate keys because the stored value is an index into the types offered for
    // the window in front, and ExportToFile asks for that list afresh.
    return window == WindowFrame::kSchematic ? QStringLiteral("exchange/hornType") : QStringLiteral("exchange/chartType");
}

// The values are positions in kImageFormats and also the number kept in preferences, so the two
// lists have to stay in the same order.
enum ImageType { Png, Svg, Pdf };

struct ImageFormat {
    const char *caption;
    const char *suffix;
};
// Three entries, in the order of ImageType; SavePageImage limits stored and chosen types to 0 to
// 2, and those limits must follow when a format is added.
constexpr ImageFormat kImageFormats[] = {
    {"PNG image", "png"},
    {"SVG drawing", "svg"},
    {"PDF document", "pdf"},
};

// The result, such as "PNG image (*.png)", is taken apart again by suffixOf in AskForFile, which
// relies on "*." before the suffix and exactly one character after it.
QString Filter(const QString &caption, const QString &suffix)
{
    return caption + QStringLiteral(" (*.") + suffix + QStringLiteral(")");
}

// A file name from the record's comment, without the characters file systems refuse.
QString SuggestedName(const InputForm &form, const QString &suffix)
{
    QString name = ToQString(Trim(form.Fields().Text(field::Comment))).simplified();
    // Each refused character becomes a space rather than vanishing, so words stay apart: "Horn:
    // 40/60" turns into "Horn  40 60", and the second simplified() closes the double space to give
    // "Horn 40 60".
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|")) {
        name.replace(bad, QLatin1Char(' '));
    }
    name = name.simplified();
    // A blank comment, or one made up of refused characters, leaves nothing, and the record's
    // number serves instead.
    if (name.isEmpty()) {
        name = QStringLiteral("Record %1").arg(form.DisplayIndex());
    }
    return name + QLatin1Char('.') + suffix;
}

QString StartFolder(const QString &key)
{
    // The remembered folder may have been removed since, or lie on a drive that is not there now;
    // the home folder is proposed then, and also on first use.
    const QString folder = Preferences::Value(key).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

// Returns nothing when the dialog is cancelled. The type in the answer is the position of the
// chosen filter in `types`, or -1 if it is not found there, which is why callers check the range
// before indexing.
std::optional<ExchangeCommands::Choice> AskForFile(QWidget *parent, const QString &title, const QStringList &types,
                                                   const QString &file, int type)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("dlgExchangeFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(types);
    dialog.selectNameFilter(types.value(type));
    // For "PNG image (*.png)", 17 characters long with "*." at 11, this takes 17 - 11 - 3 = 3
    // characters from position 13, which is "png". It refers to `types` without copying; the
    // connection below may keep it because the dialog ends within this function.
    const auto suffixOf = [&types](const QString &filter) {
        const int dot = filter.lastIndexOf(QStringLiteral("*."));
        return filter.mid(dot + 2, filter.size() - dot - 3);
    };
    // Qt adds this to a name typed without an extension. It has to follow the chosen filter, so
    // the handler below sets it again.
    dialog.setDefaultSuffix(suffixOf(types.value(type)));
    dialog.selectFile(file);
    // Choosing another type gives the name that type's extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffixOf](const QString &filter) {
        const QString suffix = suffixOf(filter);
        dialog.setDefaultSuffix(suffix);
        for (QLineEdit *name : dialog.findChildren<QLineEdit *>()) {
            const QFileInfo typed(name->text());
            // Just the last extension is exchanged: "horn.v2.png" becomes "horn.v2.svg". An empty
            // field, or a name with nothing before its extension, is left alone.
            if (!name->text().isEmpty() && !typed.completeBaseName().isEmpty()) {
                name->setText(typed.completeBaseName() + QLatin1Char('.') + suffix);
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return ExchangeCommands::Choice{dialog.selectedFiles().front(),
                                    static_cast<int>(types.indexOf(dialog.selectedNameFilter()))};
}

// The answer is the position in `choices` counted from 1, not the scale; SavePageImage subtracts 1
// and looks the scale up. Cancelling gives nothing.
std::optional<int> AskForScale(QWidget *parent, const std::vector<ImageSizeChoice> &choices)
{
    QStringList sizes;
    int start = 0;
    const int last = Preferences::Value(kImageScaleKey, 2).toInt();  // the scale, 0 for the screen's
    for (const ImageSizeChoice &choice : choices) {
        // If the remembered scale is not among this page's choices, the list starts at its first
        // entry.
        if (choice.scale == last) {
            start = static_cast<int>(sizes.size());
        }
        sizes << ToQString(choice.caption);
    }
    bool ok = false;
    const QString size = QInputDialog::getItem(parent, QStringLiteral("Image Size"), QStringLiteral("Size of the PNG image:"),
                                               sizes, start, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    // The position is found again by its text, so captions must differ from one another for the
    // right entry to come back.
    return static_cast<int>(sizes.indexOf(size)) + 1;
}

QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

ExchangeCommands::ExchangeCommands(QWidget &window, InputForm &form, const ResultViews &views, Dialogs &dialogs,
                                   QMenu &tools, QAction *after)
    : QObject(&window), m_window(window), m_form(form), m_views(views), m_dialogs(dialogs)
{
    // The actions belong to this object, and the menu and pages merely show them. One action in
    // several places keeps its visibility and shortcut the same everywhere.
    const auto make = [this](const char *caption, const char *name, const char *shortcut, void (ExchangeCommands::*run)()) {
        auto *action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    m_exportToFile = make("Export to &File...", "mnuToolsExportToFile", "Ctrl+Shift+E", &ExchangeCommands::ExportToFile);
    m_saveImage = make("Save &Image...", "mnuToolsSaveImage", "Ctrl+Shift+I", &ExchangeCommands::SaveImage);
    m_copyData = make("Copy &Data", "mnuToolsCopyData", "Ctrl+Shift+C", &ExchangeCommands::CopyData);

    const QList<QAction *> actions = tools.actions();
    const qsizetype at = actions.indexOf(after);
    // Qt inserts before a given action, so the one following `after` is passed. If `after` is last
    // or not in the menu, null is passed and the entries go to the end.
    tools.insertActions(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr,
                        {m_exportToFile, m_saveImage, m_copyData});
    for (int page = WindowFrame::kSchematic; page <= WindowFrame::kDisplacement; ++page) {
        // Pages are looked up by object name, so they must exist before this constructor runs; one
        // that is not found gets no context menu.
        if (auto *widget = window.findChild<QWidget *>(QStringLiteral("picChild%1").arg(page))) {
            widget->setContextMenuPolicy(Qt::ActionsContextMenu);
            widget->addActions({m_exportToFile, m_saveImage});
            if (page != WindowFrame::kSchematic) {
                widget->addAction(m_copyData);
            }
        }
    }
    // The entries follow the window in front, whose title changes with it.
    connect(&tools, &QMenu::aboutToShow, this, &ExchangeCommands::Update);
    // The menu's signal alone would not do: a shortcut works without opening the menu, and Qt
    // switches off the shortcut of a hidden action. Following the title keeps the shortcuts in
    // step with the window too.
    connect(&window, &QWidget::windowTitleChanged, this, &ExchangeCommands::Update);

    // `folder` arrives as a full path, the starting folder with the proposed file name, and goes
    // into the dialog whole.
    chooseFile = [this](const QString &title, const QStringList &types, const QString &folder, int type) {
        return AskForFile(&m_window, title, types, folder, type);
    };
    // Reads m_imageSizes when called, so SavePageImage has to fill that list first.
    chooseScale = [this] { return AskForScale(&m_window, m_imageSizes); };
    Update();
}

int ExchangeCommands::Window() const { return m_form.Frame().CurrentWindow(); }

void ExchangeCommands::Update()
{
    const MenuStates states = MenuStatesFor(MenuFactsOf(m_form, 0));
    m_exportToFile->setVisible(states.exportToFile);
    m_saveImage->setVisible(states.saveImage);
    m_copyData->setVisible(states.copyData);
}

void ExchangeCommands::ExportToFile()
{
    const std::vector<ExchangeType> types = ExchangeTypes(m_form);
    // No types means the window in front has nothing to export, which can be met when this is
    // called other than through a visible entry.
    if (types.empty()) {
        return;
    }
    // Taken once, so the type is remembered under the window the export began with.
    const int window = Window();
    QStringList filters;
    for (const ExchangeType &type : types) {
        filters << Filter(QString::fromLatin1(type.caption.data(), type.caption.size()),
                          QString::fromLatin1(type.suffix.data(), type.suffix.size()));
    }
    // The stored index may come from a longer list: 3 with two types on offer becomes 1, and a
    // negative value becomes 0.
    const int last = std::clamp(Preferences::Value(TypeKey(window), 0).toInt(), 0, static_cast<int>(types.size()) - 1);
    const QString suffix = QString::fromLatin1(types[last].suffix.data(), types[last].suffix.size());
    const QString start = QDir(StartFolder(kFolderKey)).filePath(SuggestedName(m_form, suffix));
    auto choice = chooseFile(QStringLiteral("Export to File"), filters, start, last);
    if (!choice || choice->type < 0 || choice->type >= static_cast<int>(types.size())) {
        return;
    }
    std::vector<std::string_view> suffixes;
    for (const ExchangeType &type : types) {
        suffixes.push_back(type.suffix);
    }
    // The file name has a say in the type as well as the filter. The result replaces the chosen
    // type, so the bytes written and the type remembered agree.
    choice->type = static_cast<int>(
        TypeForFile(suffixes, FromQString(choice->file), static_cast<std::size_t>(choice->type)));
    std::string bytes;
    try {
        // The content is complete before the file is touched, so a failed calculation reports its
        // message and leaves an existing file as it was.
        bytes = ExchangeFile(m_form, types[static_cast<std::size_t>(choice->type)].format);
    } catch (const CalculationError &error) {
        m_dialogs.Error(ExchangeFailureText(error));
        return;
    }
    // Folder and type are remembered after a successful save, so a place that could not be written
    // to is not proposed next time.
    if (SaveExchangeFile(QFile::encodeName(choice->file).toStdString(), bytes, m_dialogs)) {
        Preferences::SetValue(kFolderKey, QFileInfo(choice->file).absolutePath());
        Preferences::SetValue(TypeKey(window), choice->type);
    }
}

void ExchangeCommands::SaveImage()
{
    const int window = Window();
    if (window < WindowFrame::kSchematic || window > WindowFrame::kDisplacement) {
        return;
    }
    const std::string title(WindowFrame::Title(window));
    // The proposed name is the part of the window title after the first " - ", so titles need to
    // contain that separator.
    SavePageImage(title.substr(title.find(" - ") + 3), kPageWidth, kPageHeight,
                  [this, window](Canvas &canvas) { m_views.DrawShown(canvas, window); },
                  m_window.findChild<ResultPage *>(QStringLiteral("picChild%1").arg(window)));
}

// `width` and `height` are in twips, and `draw` paints the page on whatever canvas the chosen
// format needs. `shown` is the page on the screen, or null for a drawing that has none.
void ExchangeCommands::SavePageImage(const std::string &name, int width, int height,
                                     const std::function<void(Canvas &)> &draw, const ResultPage *shown)
{
    QStringList filters;
    for (const ImageFormat &format : kImageFormats) {
        filters << Filter(QString::fromLatin1(format.caption), QString::fromLatin1(format.suffix));
    }
    const int last = std::clamp(Preferences::Value(kImageTypeKey, 0).toInt(), 0, 2);
    const QString file = ToQString(name) + QLatin1Char('.') + QString::fromLatin1(kImageFormats[last].suffix);
    auto choice =
        chooseFile(QStringLiteral("Save Image"), filters, QDir(StartFolder(kFolderKey)).filePath(file), last);
    if (!choice || choice->type < 0 || choice->type > 2) {
        return;
    }
    std::vector<std::string_view> suffixes;
    for (const ImageFormat &format : kImageFormats) {
        suffixes.emplace_back(format.suffix);
    }
    choice->type =
        static_cast<int>(TypeForFile(suffixes, FromQString(choice->file), static_cast<std::size_t>(choice->type)));
    const ScreenMetrics screen = MetricsOf(m_window);
    std::string bytes;
    try {
        if (choice->type == Png) {
            m_imageSize = QSize(screen.PixelsX(width), screen.PixelsY(height));
            // The widget's size is in logical pixels, so it is multiplied by the device ratio: 800
            // wide at 1.5 makes 1200 real pixels. Without a shown page the size is Qt's invalid
            // one, -1 by -1.
            const double ratio = shown != nullptr ? shown->devicePixelRatioF() : 1;
            const QSize picture = shown != nullptr ? QSize(static_cast<int>(std::lround(shown->width() * ratio)),
                                                           static_cast<int>(std::lround(shown->height() * ratio)))
                                                   : QSize();
            m_imageSizes = ImageSizeChoices(m_imageSize.width(), m_imageSize.height(), picture.width(), picture.height());
            const auto number = chooseScale();
            // Checked before indexing because chooseScale can be replaced from outside.
            if (!number || *number < 1 || *number > static_cast<int>(m_imageSizes.size())) {
                return;
            }
            const int scale = m_imageSizes[static_cast<std::size_t>(*number - 1)].scale;
            QImage image;
            // Scale 0 stands for the picture on the screen, so it needs `shown`; other scales draw
            // afresh.
            if (scale == 0) {
                image = shown->Picture(draw);  // pixel for pixel what the screen shows
            } else {
                image = NewPageImage(width, height,
                                     ScreenMetrics{screen.twipsPerPixelX, screen.twipsPerPixelY, double(scale)});
                QtCanvas canvas(image);
                draw(canvas);
            }
            const QByteArray png = PngBytes(image);
            bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
            Preferences::SetValue(kImageScaleKey, scale);
        } else if (choice->type == Svg) {
            SvgCanvas canvas(width, height, static_cast<int>(std::lround(screen.twipsPerPixelX)));
            draw(canvas);
            bytes = canvas.Document();
        } else {
            // A page of the screen page's size, laid out as shown; drawn at 16 times the
            // screen's resolution, so that the grid keeps whole pixels of the screen while
            // the curves keep their points (lines and text stay vectors).
            QByteArray pdf;
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            {
                // The inner block destroys the canvas and then the writer before `pdf` is copied,
                // because the closing parts of a PDF are written when painting ends.
                QPdfWriter writer(&buffer);
                writer.setCreator(QStringLiteral("Flarecal"));
                writer.setTitle(QStringLiteral("Flarecal - ") + ToQString(name));
                // There are 1440 twips to the inch, so a width of 7200 makes a page 5 inches wide.
                writer.setPageSize(QPageSize(QSizeF(width / 1440.0, height / 1440.0), QPageSize::Inch));
                writer.setPageMargins(QMarginsF());
                constexpr int kFiner = 16;
                // At 15 twips per pixel the screen has 1440 / 15 = 96 dots per inch, and the PDF
                // gets 16 * 96 = 1536. This is set before the canvas is made, so that painting
                // starts at that resolution.
                writer.setResolution(kFiner * static_cast<int>(std::lround(1440 / screen.twipsPerPixelX)));
                QtCanvas canvas(writer, kFiner);
                draw(canvas);
            }
            bytes.assign(pdf.constData(), static_cast<std::size_t>(pdf.size()));
        }
    } catch (const CalculationError &error) {
        m_dialogs.Error(ImageFailureText(error));
        return;
    }
    if (SaveExchangeFile(QFile::encodeName(choice->file).toStdString(), bytes, m_dialogs)) {
        Preferences::SetValue(kFolderKey, QFileInfo(choice->file).absolutePath());
        Preferences::SetValue(kImageTypeKey, choice->type);
    }
}

void ExchangeCommands::CopyData()
{
    const int window = Window();
    // The range starts at the impedance chart, leaving out the schematic, whose context menu has
    // no Copy Data either.
    if (window < WindowFrame::kImpedance || window > WindowFrame::kDisplacement) {
        return;
    }
    QGuiApplication::clipboard()->setText(ToQString(ChartDataText(window, m_form.Tables())));
}

}  // namespace flarecal
