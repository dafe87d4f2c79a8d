/*
 * Builds the Overlays menu and the Print Preview command, and carries out what the user picks
 * there. Overlay Record and Overlay File run a chooser, turn the answer into an Overlay and pass
 * it to AddOverlay, which stores it in the ResultViews, has the charts drawn again and calls
 * Mirror. Mirror brings captions, check marks and enabled states in line with the form and the
 * stored overlays, so a change made to either has to be followed by a call of it. The overlays
 * live in the ResultViews; the menu keeps only one action per overlay, matched by position.
 */
#include "app/resultmenus.h"

#include <utility>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/legendmover.h"
#include "app/preferences.h"
#include "app/resultpage.h"
#include "app/toolwindows.h"
#include "form/exchangeexport.h"
#include "form/inputform.h"
#include "records/datadir.h"
#include "io/fileio.h"
#include "results/resultviews.h"
#include "results/ui/printjob.h"
#include "window/ui/qtcanvas.h"
#include "results/overlayfile.h"

namespace flarecal {
namespace {

// The overlay's colour with a check mark on it when it is shown: a menu entry with an icon
// shows its check state only as a frame around the icon, which is easily missed.
QIcon Swatch(Rgb colour, bool shown)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(ToQColor(colour));
    if (shown) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Lightness runs from 0 to 255, so a light grey of 200 gets a black mark and pure blue, at
        // 127, a white one.
        const QColor mark = ToQColor(colour).lightness() > 140 ? Qt::black : Qt::white;
        painter.setPen(QPen(mark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
    }
    QIcon icon;
    // The same picture when the entry is checked: the mark is the check.
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::On);
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

const QString kCurveFolderKey = QStringLiteral("overlays/fileFolder");

// A menu caption shows "&" as an access key; the names of records keep theirs.
QString MenuText(const std::string &text) { return ToQString(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// Runs a modal dialog that lives on the stack, so its child widgets go with it on return. The
// answer is the record's number, not its row in the list.
std::optional<int> ChooseOverlayRecord(QWidget *parent, const std::vector<RecordListing> &records, int current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmOverlayRecord"));
    dialog.setWindowTitle(QStringLiteral("Overlay Record"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("The record to calculate with the options of the last calculation\n"
                                            "and to lay over the charts:"),
                             &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstRecords"));
    for (const RecordListing &record : records) {
        auto *item = new QListWidgetItem(QStringLiteral("Record %1   %2").arg(record.number).arg(ToQString(record.comment)), list);
        // The number travels with the item, so the result does not depend on the caption's wording
        // or on gaps in the numbering.
        item->setData(Qt::UserRole, record.number);
        if (record.number == current) {
            list->setCurrentItem(item);
        }
    }
    // Reached without a selection when `current` is not among the records. The first row is taken
    // then; an empty list stays without a current item.
    if (list->currentItem() == nullptr && list->count() > 0) {
        list->setCurrentRow(0);
    }
    label->setBuddy(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating an entry, by a double click or the Enter key for instance, answers the dialog as
    // OK does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(420, 320)));
    list->setFocus();
    // OK on an empty list ends here too, since there is no item to read a number from.
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) {
        return std::nullopt;
    }
    return list->currentItem()->data(Qt::UserRole).toInt();
}

QString ChooseCurveFile(QWidget *parent, const QString &folder)
{
    const QDir start = !folder.isEmpty() && QDir(folder).exists() ? QDir(folder) : QDir::home();
    // The patterns are given in both cases because file name matching can be case-sensitive,
    // depending on the platform.
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Overlay File"), start.path(),
        QStringLiteral("Curve files (*.frd *.zma *.txt *.csv *.FRD *.ZMA *.TXT *.CSV);;"
                       "Frequency responses (*.frd *.FRD);;Impedances (*.zma *.ZMA);;All files (*)"));
}

// The menus named mnuWindow and mnuTools, the action mnuToolsPrint and the chart pages are looked
// up by object name, so they must exist before this runs. What is not found is passed over: its
// addition is left out or, for the Overlays menu, put at the end of the bar.
ResultMenus::ResultMenus(QMainWindow &window, InputForm &form, ResultViews &views, Dialogs &dialogs,
                         std::function<void()> chartsChanged)
    : QObject(&window),
      m_window(window),
      m_form(form),
      m_views(views),
      m_dialogs(dialogs),
      m_chartsChanged(std::move(chartsChanged))
{
    QMenuBar *bar = window.menuBar();
    m_mnuOverlays = new QMenu(QStringLiteral("&Overlays"), bar);
    m_mnuOverlays->setObjectName(QStringLiteral("mnuOverlays"));
    const auto *windows = bar->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    // A null position makes insertMenu append.
    bar->insertMenu(windows != nullptr ? windows->menuAction() : nullptr, m_mnuOverlays);
    m_mnuOverlaysRecord = m_mnuOverlays->addAction(QStringLiteral("Overlay &Record..."));
    m_mnuOverlaysRecord->setObjectName(QStringLiteral("mnuOverlaysRecord"));
    connect(m_mnuOverlaysRecord, &QAction::triggered, this, [this] { OverlayRecord(); });
    m_mnuOverlaysFile = m_mnuOverlays->addAction(QStringLiteral("Overlay &File..."));
    m_mnuOverlaysFile->setObjectName(QStringLiteral("mnuOverlaysFile"));
    connect(m_mnuOverlaysFile, &QAction::triggered, this, [this] { OverlayFile(); });
    m_mnuOverlays->addSeparator();
    // This separator is the fixed point in front of which RebuildEntries inserts the overlays.
    // While there are none, it stands directly after the separator above, and QMenu by default
    // shows adjacent separators as one.
    m_entriesEnd = m_mnuOverlays->addSeparator();
    // Where the legend of the chart in front goes; the mouse can put it anywhere else.
    m_legendPosition = new LegendPositionMenu(
        *m_mnuOverlays, [this] { return m_views.LegendPlaceOf(m_form.Frame().CurrentWindow()); },
        [this](const LegendPlace &place) { SetLegendPlace(place); });
    m_mnuOverlaysRemoveAll = m_mnuOverlays->addAction(QStringLiteral("Remove &All Overlays"));
    m_mnuOverlaysRemoveAll->setObjectName(QStringLiteral("mnuOverlaysRemoveAll"));
    // The overlays are cleared before Mirror runs, because Mirror deletes the entries that no
    // longer have an overlay.
    connect(m_mnuOverlaysRemoveAll, &QAction::triggered, this, [this] {
        if (!m_form.Busy()) {
            m_views.Overlays().Clear();
            m_chartsChanged();
            Mirror();
        }
    });

    // Print Preview goes right after Print, and is there where Print is.
    auto *tools = bar->findChild<QMenu *>(QStringLiteral("mnuTools"));
    QAction *print = window.findChild<QAction *>(QStringLiteral("mnuToolsPrint"));
    if (tools != nullptr && print != nullptr) {
        m_mnuToolsPrintPreview = new QAction(QStringLiteral("Print Pre&view..."), tools);
        m_mnuToolsPrintPreview->setObjectName(QStringLiteral("mnuToolsPrintPreview"));
        const QList<QAction *> actions = tools->actions();
        const qsizetype after = actions.indexOf(print) + 1;
        // With Print at index 2 of five actions, `after` is 3 and the preview goes in front of the
        // action there. With Print last, `after` equals the size and the null position appends.
        tools->insertAction(after < actions.size() ? actions[after] : nullptr, m_mnuToolsPrintPreview);
        connect(m_mnuToolsPrintPreview, &QAction::triggered, this, [this] {
            const int shown = m_form.Frame().CurrentWindow();
            // The state is asked for again at the moment of the call, since the action shows only
            // what the last Mirror found.
            if (m_form.Busy() || !m_form.Frame().ToolVisible(WindowFrame::Tool::Print) ||
                !m_form.Frame().ToolEnabled(WindowFrame::Tool::Print)) {
                return;
            }
            const ChartOverlays overlays = m_views.ChartOverlaysOf(shown);
            PreviewResultWindow(&m_window, m_dialogs, ResultPrintSource(m_form, m_views, shown, overlays));
        });
    }
    // The hooks capture `n` by value, so every page keeps its own window number after the loop has
    // moved on. They also hold `this`, and so must not be called once this object is gone.
    for (int n = WindowFrame::kImpedance; n <= WindowFrame::kDisplacement; ++n) {
        if (auto *page = window.findChild<ResultPage *>(QStringLiteral("picChild%1").arg(n))) {
            LegendHooks hooks;
            hooks.legend = [this, n](const Canvas &canvas) { return m_views.ShownLegend(n, canvas); };
            hooks.area = [this] { return PlotArea::Screen(m_views.Geometry()); };
            hooks.place = [this, n] { return m_views.LegendPlaceOf(n); };
            hooks.setPlace = [this, n](const LegendPlace &place) { m_views.SetLegendPlace(n, place); };
            hooks.allowed = [this] { return !m_form.Busy(); };
            // A legend moved with the mouse changes what the Legend Position menu has to show.
            hooks.moved = [this] { Mirror(); };
            new LegendMover(*page, std::move(hooks), this);
        }
    }
    // Comes last because Mirror uses the actions and the legend menu created above without testing
    // them for null, apart from Print Preview.
    Mirror();
}

// The menu's way to place a legend, for the chart in front only. Windows outside kImpedance to
// kDisplacement are refused, as is any change while the form is busy. The page is invalidated
// because its image still shows the legend at the old place.
void ResultMenus::SetLegendPlace(const LegendPlace &place)
{
    const int shown = m_form.Frame().CurrentWindow();
    if (m_form.Busy() || shown < WindowFrame::kImpedance || shown > WindowFrame::kDisplacement) {
        return;
    }
    m_views.SetLegendPlace(shown, place);
    if (auto *page = m_window.findChild<ResultPage *>(QStringLiteral("picChild%1").arg(shown))) {
        page->Invalidate();
    }
    Mirror();
}

// Safe to repeat at any time after construction: it reads the current state and sets the actions
// to it, without asking for the charts to be drawn.
void ResultMenus::Mirror()
{
    const WindowFrame &frame = m_form.Frame();
    const MenuStates states = MenuStatesFor(MenuFactsOf(m_form, m_views.Overlays().Items().size()));
    m_mnuOverlays->menuAction()->setEnabled(states.overlaysMenu);
    m_mnuOverlaysRecord->setEnabled(states.overlayAdd);
    m_mnuOverlaysFile->setEnabled(states.overlayAdd);
    m_mnuOverlaysRemoveAll->setEnabled(states.overlaysRemoveAll);
    m_legendPosition->Mirror(states.legendPosition);
    RebuildEntries();
    if (m_mnuToolsPrintPreview != nullptr) {
        m_mnuToolsPrintPreview->setVisible(frame.ToolVisible(WindowFrame::Tool::Print));
        m_mnuToolsPrintPreview->setEnabled(frame.ToolEnabled(WindowFrame::Tool::Print));
    }
}

// Entries are reused by position, not tied to a particular overlay: entry 0 stands for whatever
// overlay is first now. Missing entries are created, the present ones are refreshed, and surplus
// ones are removed from the end.
void ResultMenus::RebuildEntries()
{
    const std::vector<Overlay> &items = m_views.Overlays().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A first overlay named "A&B" gives "&1  A&&B": the digit is the access key and the name's
        // own ampersand is shown. The name is filled in last, so a "%1" inside it is not taken for
        // a place marker.
        const QString caption = QStringLiteral("&%1  %2").arg(i + 1).arg(MenuText(items[i].name));
        if (i == m_entries.size()) {
            auto *entry = new QAction(m_mnuOverlays);
            entry->setObjectName(QStringLiteral("mnuOverlay%1").arg(i + 1));
            entry->setCheckable(true);
            connect(entry, &QAction::toggled, this, [this, i](bool shown) {
                // setChecked below emits this signal too. The overlay already has that state then,
                // so nothing is stored or redrawn; only a real change by the user gets through.
                // The index is tested because an entry can outlast its overlay until the next
                // rebuild.
                if (i < m_views.Overlays().Items().size() && m_views.Overlays().Items()[i].visible != shown) {
                    m_views.Overlays().SetVisible(i, shown);
                    m_entries[i]->setIcon(Swatch(m_views.Overlays().Items()[i].colour, shown));
                    m_chartsChanged();
                }
            });
            m_mnuOverlays->insertAction(m_entriesEnd, entry);
            m_entries.push_back(entry);
        }
        QAction *entry = m_entries[i];
        entry->setText(caption);
        entry->setIcon(Swatch(items[i].colour, items[i].visible));
        entry->setChecked(items[i].visible);
    }
    while (m_entries.size() > items.size()) {
        // Deleting an action also takes it out of the menu. Going from the back keeps the index
        // captured by each remaining entry equal to its place in m_entries.
        delete m_entries.back();
        m_entries.pop_back();
    }
}

bool ResultMenus::AddOverlay(Overlay overlay)
{
    if (!m_views.Overlays().Add(std::move(overlay))) {
        m_dialogs.Error(kOverlaysFullText);
        return false;
    }
    m_chartsChanged();
    Mirror();
    return true;
}

// Steps from the cheap to the costly: state, free place, record list, choice, and only then the
// calculation. Each of them can end the command without having changed the overlays.
void ResultMenus::OverlayRecord()
{
    if (m_form.Busy()) {
        return;
    }
    // AddOverlay would refuse as well, but only after the user had chosen a record and waited for
    // its calculation.
    if (m_views.Overlays().Full()) {
        m_dialogs.Error(kOverlaysFullText);
        return;
    }
    const std::filesystem::path recordFile = m_form.RecordFilePath();
    std::vector<RecordListing> records;
    try {
        records = ListLiveRecords(recordFile);
    } catch (const FileError &error) {
        m_dialogs.Error(error.what());
        return;
    }
    const std::optional<int> number = chooseRecord(&m_window, records, m_form.DisplayIndex());
    if (!number) {
        return;
    }
    const OverlayRun run{m_form.Options(), m_form.Grid(), m_form.DataFolder() / kSettingsFileName, m_form.Grid().p};
    if (std::optional<Overlay> overlay = RecordOverlay(recordFile, *number, run, m_dialogs)) {
        AddOverlay(std::move(*overlay));
    }
}

void ResultMenus::OverlayFile()
{
    if (m_form.Busy()) {
        return;
    }
    if (m_views.Overlays().Full()) {
        m_dialogs.Error(kOverlaysFullText);
        return;
    }
    const QString file = chooseCurveFile(&m_window, Preferences::Value(kCurveFolderKey).toString());
    if (file.isEmpty()) {
        return;
    }
    // Stored before the file is read, so the next chooser opens in this folder even when the file
    // turns out to be unusable.
    Preferences::SetValue(kCurveFolderKey, QFileInfo(file).absolutePath());
    std::string error;
    // The path goes in as the encoded bytes the file system expects, while the plain file name is
    // passed separately.
    std::optional<Overlay> overlay = FileOverlay(QFile::encodeName(file).toStdString(),
                                                 FromQStringName(QFileInfo(file).fileName()), m_dialogs, error,
                                                 m_form.Grid().p);
    // No overlay with an empty `error` ends the command without a message from here.
    if (!overlay) {
        if (!error.empty()) {
            m_dialogs.Error(error);  // it names the file as the user sees it (ShownPath)
        }
        return;
    }
    AddOverlay(std::move(*overlay));
}

}  // namespace flarecal
