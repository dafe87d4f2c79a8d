#include "drivers/ui/driverwindows.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "drivers/exchange.h"
#include "drivers/limitchart.h"
#include "drivers/resolve.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/exportfolder.h"
#include "results/ui/qtcanvas.h"
#include "results/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {
namespace {

// Drivers keep their texts in UTF-8, as data sheets and exchange files have them (the record
// file's texts are single bytes; these are not).
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string Utf8(const QString &text) { return text.toStdString(); }

std::string Short(const std::optional<double> &value) { return value ? ShortNumber(*value) : ""; }

// The unit as people write it.
// The limit chart's size in twips: 760 by 380 pixels of a 96-dpi screen.
constexpr int kChartWidth = 760 * 15;
constexpr int kChartHeight = 380 * 15;

QString UnitCaption(const ParamInfo &info)
{
    const std::string unit(info.unit);
    if (unit == "cm2") {
        return QStringLiteral("cm\u00b2");
    }
    if (unit == "T.m" || unit == "N.s/m") {
        QString text = Utf8(std::string_view(unit));
        return text.replace(QLatin1Char('.'), QChar(0x00b7));
    }
    return Utf8(unit);
}

// What the library knows of a driver beyond its given values: the derived ones, the seven
// fields with the default air and any contradiction.
std::string Details(const Driver &driver)
{
    std::string text = DriverSheet(driver);
    const ResolvedDriver resolved = Resolve(driver);
    std::string derived;
    for (const ParamInfo &info : Params()) {
        if (resolved.Derived(info.param)) {
            derived += "  " + std::string(info.name) + " " + Short(resolved.Value(info.param)) +
                       (info.unit.empty() ? "" : " " + std::string(info.unit)) + "\n";
        }
    }
    if (!derived.empty()) {
        text += "\nDerived (VEL 34400, DEN 0.001205):\n" + derived;
    }
    std::string error;
    const auto fields = FieldsFor(driver, Air{}, error);
    if (!fields) {
        return text + "\n" + error + "\n";
    }
    static const char *kNames[] = {"SD", "CMS", "MMD", "RE", "BL", "RMS", "LE"};
    text += "\nDriver fields:";
    for (std::size_t i = 0; i < fields->texts.size(); ++i) {
        text += std::string("\n  ") + kNames[i] + std::string(5 - std::string_view(kNames[i]).size(), ' ') +
                (fields->texts[i].empty() ? "-" : std::string(Trim(fields->texts[i])));
    }
    return text + "\n";
}

std::optional<std::string> ReadWhole(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// ---- One driver -------------------------------------------------------------------------------

DriverEditor::DriverEditor(const QString &title, const Driver &driver, Dialogs &dialogs, Store store, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_store(std::move(store))
{
    setObjectName(QStringLiteral("frmDriver"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *names = new QFormLayout;
    m_maker = new QLineEdit(this);
    m_maker->setObjectName(QStringLiteral("txtMaker"));
    m_model = new QLineEdit(this);
    m_model->setObjectName(QStringLiteral("txtModel"));
    m_notes = new QLineEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    names->addRow(QStringLiteral("&Maker:"), m_maker);
    names->addRow(QStringLiteral("M&odel:"), m_model);
    names->addRow(QStringLiteral("&Notes:"), m_notes);
    layout->addLayout(names);

    // The parameters in two columns, each with its unit and what it is.
    auto *grid = new QGridLayout;
    const auto &params = Params();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamInfo &info = params[i];
        const int row = static_cast<int>(i % 8);
        const int column = static_cast<int>(i / 8) * 3;
        auto *label = new QLabel(Utf8(info.name) + QLatin1Char(':'), this);
        label->setToolTip(Utf8(info.meaning));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt") + Utf8(info.name));
        edit->setToolTip(Utf8(info.meaning));
        edit->setMaximumWidth(110);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(new QLabel(UnitCaption(info), this), row, column + 2);
        m_values[i] = edit;
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Give what the data sheet gives: the missing parameters are derived "
                                                "from the others."),
                                 this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *paste = buttons->addButton(QStringLiteral("&Paste Data Sheet..."), QDialogButtonBox::ActionRole);
    paste->setObjectName(QStringLiteral("cmdPaste"));
    connect(paste, &QPushButton::clicked, this, &DriverEditor::Paste);
    connect(buttons, &QDialogButtonBox::accepted, this, &DriverEditor::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Fill(driver);
    m_id = driver.id;
}

void DriverEditor::Fill(const Driver &driver)
{
    if (!driver.maker.empty()) {
        m_maker->setText(Utf8(driver.maker));
    }
    if (!driver.model.empty()) {
        m_model->setText(Utf8(driver.model));
    }
    if (!driver.notes.empty()) {
        m_notes->setText(Utf8(driver.notes));
    }
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_values[i]->setText(Utf8(driver.values[i]));
    }
}

void DriverEditor::Paste()
{
    if (const auto driver = AskDataSheet(m_dialogs, this)) {
        Fill(*driver);
    }
}

void DriverEditor::Accept()
{
    std::array<std::string, kParamCount> entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = Utf8(m_values[i]->text());
    }
    std::string error;
    auto driver = DriverFromEntries(Utf8(m_maker->text()), Utf8(m_model->text()),
                                    Utf8(m_notes->text()), entries, error);
    if (driver) {
        driver->id = m_id;
        error = m_store(*driver);
    }
    if (!error.empty()) {
        m_dialogs.Error(Latin1Text(error));
        return;
    }
    accept();
}

std::optional<Driver> AskDataSheet(Dialogs &dialogs, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmDataSheet"));
    dialog.setWindowTitle(QStringLiteral("Paste Data Sheet"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Paste the data sheet's parameters, one a line, such as \"fs 37.8 Hz\", "
                                                "\"Cms: 0.09 mm/N\" or a table row \"| Re | 7.22 ohm |\":"),
                                 &dialog));
    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("txtSheet"));
    text->setFont(QtFont(CourierFont()));
    text->setTabChangesFocus(true);
    text->setMinimumSize(560, 320);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    std::optional<Driver> driver;
    // A sheet that cannot be read stays in the box, so that the user can mend the line named.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        ImportError error;
        driver = ParseDataSheet(Utf8(text->toPlainText()), error);
        if (driver) {
            dialog.accept();
        } else {
            dialogs.Error(Latin1Text(error.Text()));
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return driver;
}

// ---- The library --------------------------------------------------------------------------------

DriverLibraryWindow::DriverLibraryWindow(DriverLibrary &library, Dialogs &dialogs, Use use, QWidget *parent)
    : QDialog(parent), m_library(library), m_dialogs(dialogs), m_use(std::move(use))
{
    setObjectName(QStringLiteral("frmDrivers"));
    setWindowTitle(QStringLiteral("Driver Library"));
    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Search maker or model:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    auto *middle = new QHBoxLayout;
    m_table = new QTableWidget(0, 9, this);
    m_table->setObjectName(QStringLiteral("tblDrivers"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Maker"), QStringLiteral("Model"), QStringLiteral("fs (Hz)"),
                                        QStringLiteral("Qts"), QStringLiteral("Vas (L)"), QStringLiteral("Sd (cm\u00b2)"),
                                        QStringLiteral("Re (ohm)"), QStringLiteral("Xmax (mm)"), QStringLiteral("Pe (W)")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setMinimumSize(640, 320);
    middle->addWidget(m_table, 3);
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("txtDetails"));
    m_details->setReadOnly(true);
    m_details->setFont(QtFont(CourierFont(8.25)));
    m_details->setMinimumWidth(300);
    middle->addWidget(m_details, 2);
    layout->addLayout(middle);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption, const char *name, void (DriverLibraryWindow::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    auto *add = new QPushButton(QStringLiteral("&Add..."), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { AddDriver(Driver{}); });
    buttons->addWidget(add);
    m_edit = button(QStringLiteral("&Edit..."), "cmdEdit", &DriverLibraryWindow::EditSelected);
    m_delete = button(QStringLiteral("&Delete"), "cmdDelete", &DriverLibraryWindow::DeleteSelected);
    button(QStringLiteral("&Import..."), "cmdImport", &DriverLibraryWindow::Import);
    button(QStringLiteral("&Paste Data Sheet..."), "cmdPaste", &DriverLibraryWindow::PasteSheet);
    button(QStringLiteral("E&xport..."), "cmdExport", &DriverLibraryWindow::Export);
    buttons->addStretch();
    m_useButton = button(QStringLiteral("&Use Driver"), "cmdUse", &DriverLibraryWindow::UseSelected);
    m_useButton->setVisible(static_cast<bool>(m_use));
    m_useButton->setDefault(static_cast<bool>(m_use));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &DriverLibraryWindow::Refill);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &DriverLibraryWindow::ShowSelected);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { m_use ? UseSelected() : EditSelected(); });
    Refill();
}

void DriverLibraryWindow::Refill()
{
    const std::optional<Driver> before = Selected();
    try {
        m_shown = m_library.List(Utf8(m_search->text()));
    } catch (const std::exception &e) {
        m_shown.clear();
        Report(e.what());
    }
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    int keep = m_shown.empty() ? -1 : 0;
    for (std::size_t r = 0; r < m_shown.size(); ++r) {
        const Driver &d = m_shown[r];
        const ResolvedDriver resolved = Resolve(d);
        const std::string cells[] = {d.maker,
                                     d.model,
                                     Short(resolved.Value(Param::fs)),
                                     Short(resolved.Value(Param::Qts)),
                                     Short(resolved.Value(Param::Vas)),
                                     Short(resolved.Value(Param::Sd)),
                                     Short(resolved.Value(Param::Re)),
                                     Short(resolved.Value(Param::Xmax)),
                                     Short(resolved.Value(Param::Pe))};
        for (int c = 0; c < 9; ++c) {
            auto *item = new QTableWidgetItem(Utf8(cells[c]));
            if (c >= 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_table->setItem(static_cast<int>(r), c, item);
        }
        if (before && before->id == d.id) {
            keep = static_cast<int>(r);
        }
    }
    if (keep >= 0) {
        m_table->selectRow(keep);
    }
    ShowSelected();
}

std::optional<Driver> DriverLibraryWindow::Selected() const
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= static_cast<int>(m_shown.size()) || m_table->selectedItems().isEmpty()) {
        return std::nullopt;
    }
    return m_shown[static_cast<std::size_t>(row)];
}

void DriverLibraryWindow::ShowSelected()
{
    const auto driver = Selected();
    m_edit->setEnabled(driver.has_value());
    m_delete->setEnabled(driver.has_value());
    m_useButton->setEnabled(driver.has_value());
    m_details->setPlainText(driver ? Utf8(Details(*driver))
                                   : m_shown.empty() ? QStringLiteral("No driver yet: Add, Import or Paste Data Sheet.")
                                                     : QString());
}

void DriverLibraryWindow::Report(const std::string &text)
{
    m_dialogs.Message({Latin1Text(text), "Driver Library", Icon::Information, Buttons::Ok, Answer::Ok});
}

void DriverLibraryWindow::OpenEditor(const QString &title, const Driver &start, void (*store)(DriverLibrary &, const Driver &))
{
    DriverEditor editor(title, start, m_dialogs,
                        [this, store](const Driver &driver) -> std::string {
                            try {
                                store(m_library, driver);
                            } catch (const LibraryError &e) {
                                return e.what();
                            }
                            return {};
                        },
                        this);
    if (editor.exec() == QDialog::Accepted) {
        Refill();
    }
}

void DriverLibraryWindow::AddDriver(const Driver &start)
{
    OpenEditor(QStringLiteral("Add Driver"), start, [](DriverLibrary &library, const Driver &driver) { library.Add(driver); });
}

void DriverLibraryWindow::EditSelected()
{
    if (const auto driver = Selected()) {
        OpenEditor(QStringLiteral("Edit Driver"), *driver,
                   [](DriverLibrary &library, const Driver &changed) { library.Update(changed); });
    }
}

void DriverLibraryWindow::DeleteSelected()
{
    const auto driver = Selected();
    if (!driver) {
        return;
    }
    const Answer answer = m_dialogs.Message({Latin1Text("Are you sure you want to delete " + driver->Name() + " from the driver library?"),
                                             "Confirm Driver Delete", Icon::Question, Buttons::YesNo, Answer::No});
    if (answer != Answer::Yes) {
        return;
    }
    try {
        m_library.Remove(driver->id);
    } catch (const LibraryError &e) {
        m_dialogs.Error(Latin1Text(e.what()));
    }
    Refill();
}

void DriverLibraryWindow::Import()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Drivers"), QString(),
        QStringLiteral("Driver lists and data sheets (*.csv *.json *.txt *.md);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    const auto text = ReadWhole(path);
    if (!text) {
        m_dialogs.Error(Latin1Text("The file " + Utf8(path) + " cannot be read."));
        return;
    }
    ImportError error;
    const auto drivers = ParseDrivers(*text, error);
    if (!drivers) {
        m_dialogs.Error(Latin1Text(Utf8(path) + ": " + error.Text()));
        return;
    }
    if (GuessKind(*text) == ExchangeKind::DataSheet) {
        AddDriver(drivers->front());  // a sheet rarely names maker and model: the user completes it
        return;
    }
    try {
        const ImportSummary summary = m_library.Import(*drivers);
        std::string report = std::to_string(summary.added + summary.replaced) +
                              (summary.added + summary.replaced == 1 ? " driver" : " drivers") + " imported";
        if (summary.replaced > 0) {
            report += " (" + std::to_string(summary.replaced) + " replaced)";
        }
        Report(report + ".");
    } catch (const LibraryError &e) {
        m_dialogs.Error(Latin1Text(e.what()));
    }
    Refill();
}

void DriverLibraryWindow::PasteSheet()
{
    if (const auto driver = AskDataSheet(m_dialogs, this)) {
        AddDriver(*driver);
    }
}

void DriverLibraryWindow::Export()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Drivers"), QStringLiteral("drivers.csv"),
                                                QStringLiteral("CSV (*.csv);;JSON (*.json)"), &filter);
    if (path.isEmpty()) {
        return;
    }
    const bool json = path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) || filter.startsWith(QStringLiteral("JSON"));
    const std::string content = json ? DriversJson(m_shown) : DriversCsv(m_shown);
    if (ReplaceFile(path.toStdString(), content) != FileFault::None) {
        m_dialogs.Error(Latin1Text("The drivers cannot be written to " + Utf8(path) + "."));
        return;
    }
    Report(std::to_string(m_shown.size()) + (m_shown.size() == 1 ? " driver" : " drivers") + " exported to " +
           Utf8(path) + ".");
}

void DriverLibraryWindow::UseSelected()
{
    const auto driver = Selected();
    if (m_use && driver && m_use(*driver)) {
        accept();
    }
}

// ---- The limits -------------------------------------------------------------------------------

DriverLimitsWindow::DriverLimitsWindow(const QString &driverText, const DriverLimits &start, Compute compute,
                                       Remember remember, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_compute(std::move(compute)), m_remember(std::move(remember)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmDriverLimits"));
    setWindowTitle(QStringLiteral("Driver Limits"));
    auto *layout = new QVBoxLayout(this);
    auto *driver = new QLabel(driverText, this);
    driver->setObjectName(QStringLiteral("lblDriver"));
    layout->addWidget(driver);

    auto *entries = new QHBoxLayout;
    const auto entry = [&](const QString &caption, const char *name, const std::string &value) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QLineEdit(Utf8(value), this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(90);
        label->setBuddy(edit);
        entries->addWidget(label);
        entries->addWidget(edit);
        return edit;
    };
    m_xmax = entry(QStringLiteral("&Xmax (mm, peak):"), "txtXmax", start.xmax);
    m_pe = entry(QStringLiteral("&Pe (W):"), "txtPe", start.pe);
    auto *apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &DriverLimitsWindow::Apply);
    entries->addWidget(apply);
    entries->addStretch();
    layout->addLayout(entries);

    m_chart = new QLabel(this);
    m_chart->setObjectName(QStringLiteral("picLimits"));
    m_chart->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_chart);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_rows = new QTableWidget(0, 7, this);
    m_rows->setObjectName(QStringLiteral("tblLimits"));
    m_rows->setHorizontalHeaderLabels({QStringLiteral("f (Hz)"), QStringLiteral("SPL (dB)"), QStringLiteral("Xd (mm rms)"),
                                       QStringLiteral("Excursion SPL"), QStringLiteral("Thermal SPL"),
                                       QStringLiteral("Max SPL (dB)"), QStringLiteral("at VIN (V)")});
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->verticalHeader()->hide();
    m_rows->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_rows->setMinimumHeight(180);
    layout->addWidget(m_rows);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("&Save Table..."), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &DriverLimitsWindow::SaveTable);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    LimitValues values{DecimalValue(start.xmax), DecimalValue(start.pe)};
    try {
        Show(m_compute(values));
    } catch (const CalculationError &) {
        m_summary->setText(QStringLiteral("Invalid result.  Change input data."));
    }
}

void DriverLimitsWindow::Apply()
{
    DriverLimits limits;
    LimitValues values;
    for (auto [edit, text, value, name] :
         {std::tuple{m_xmax, &limits.xmax, &values.xmax, "Xmax"}, std::tuple{m_pe, &limits.pe, &values.pe, "Pe"}}) {
        const std::string entry(Trim(Utf8(edit->text())));
        if (entry.empty()) {
            continue;
        }
        const auto normal = NormalDecimal(entry);
        if (!normal || !(*DecimalValue(*normal) > 0)) {
            m_dialogs.Error(Latin1Text(std::string(name) + " must be a number greater than 0."));
            edit->setFocus();
            edit->selectAll();
            return;
        }
        *text = *normal;
        *value = DecimalValue(*normal);
    }
    try {
        Show(m_compute(values));
    } catch (const CalculationError &) {
        m_dialogs.Error(Latin1Text("Invalid result.  Change input data."));
        return;
    }
    if (const std::string why = m_remember(limits); !why.empty()) {
        m_dialogs.Error(Latin1Text(why));
    }
}

void DriverLimitsWindow::Show(const LimitTable &table)
{
    m_table = table;
    QImage image = NewPageImage(kChartWidth, kChartHeight);
    {
        QtCanvas canvas(image);
        DrawLimitChart(canvas, table);
    }
    m_chart->setPixmap(QPixmap::fromImage(image));
    QString summary;
    for (const std::string &line : LimitSummary(table)) {
        summary += (summary.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(line);
    }
    m_summary->setText(summary);
    m_rows->setRowCount(static_cast<int>(table.points.size()));
    const auto cell = [](const std::optional<double> &v, int decimals) {
        return v ? Utf8(FormatFixed(*v, decimals)) : QString();
    };
    for (std::size_t r = 0; r < table.points.size(); ++r) {
        const LimitPoint &p = table.points[r];
        const QString cells[] = {cell(p.f, 1),          cell(p.SPL, 2),        cell(p.Xd, 4), cell(p.excursionSpl, 2),
                                 cell(p.thermalSpl, 2), cell(p.maxSpl, 2), cell(p.maxVin, 2)};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 5 && p.limit == Limit::Excursion) {
                item->setToolTip(QStringLiteral("limited by Xmax"));
                item->setForeground(QColor(255, 0, 0));
            }
            m_rows->setItem(static_cast<int>(r), c, item);
        }
    }
}

void DriverLimitsWindow::SaveTable()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Limit Table"),
                                                      QStringLiteral("limits.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    if (ReplaceFile(path.toStdString(), LimitTableCsv(m_table)) != FileFault::None) {
        m_dialogs.Error(Latin1Text("The table cannot be written to " + Utf8(path) + "."));
    }
}

}  // namespace flarecal
