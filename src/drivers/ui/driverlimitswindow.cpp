// Tools > Driver Limits (frmDriverLimits): the maximum SPL chart and table for the driver's
// Xmax and Pe.

#include "drivers/ui/driverwindows.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "drivers/limitchart.h"
#include "drivers/ui/utf8text.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/exportfolder.h"
#include "window/ui/qtcanvas.h"
#include "window/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {

using utf8text::Utf8;

namespace {

// The limit chart's size in twips: 760 by 380 pixels of a 96-dpi screen.
constexpr int kChartWidth = 760 * 15;
// A twip is 1/1440 inch, so one pixel at 96 dpi is 1440 / 96 = 15 twips; the chart comes to 11400
// by 5700 twips.
constexpr int kChartHeight = 380 * 15;

}  // namespace

// Builds the widgets first and computes last, because Show writes into the chart, summary and
// table made here. The widgets belong to this window through Qt's parent links, while `dialogs` is
// kept by reference and must outlive it.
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
    // Adds a caption and its field to the row and returns the field, which Apply later reads. The
    // buddy link makes the caption's & letter move the focus into the field.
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
    // Enter in either field presses Apply. The other two buttons turn autoDefault off, since a
    // dialog's button would otherwise take over Enter while it has the focus.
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

    // The seven columns are fixed in three places that must agree: this count with its headings,
    // the `cells` array in Show, and the loop over it.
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
    // The first calculation uses the starting values. If it fails, the window still opens, with
    // the message in the summary instead of a message box, so that other values can be entered.
    try {
        Show(m_compute(values));
    } catch (const CalculationError &) {
        m_summary->setText(QStringLiteral("Invalid result.  Change input data."));
    }
}

// Checks both entries before computing, so one bad entry leaves the shown results untouched. The
// limits are remembered only after they have been computed and shown.
void DriverLimitsWindow::Apply()
{
    DriverLimits limits;
    LimitValues values;
    // Each tuple is a copy, but it holds pointers, so writes through `text` and `value` reach
    // `limits` and `values`.
    for (auto [edit, text, value, name] :
         {std::tuple{m_xmax, &limits.xmax, &values.xmax, "Xmax"}, std::tuple{m_pe, &limits.pe, &values.pe, "Pe"}}) {
        const std::string entry(Trim(Utf8(edit->text())));
        // A blank entry is accepted: its text and value stay as they were constructed above, and
        // the loop goes on to the next field.
        if (entry.empty()) {
            continue;
        }
        const auto normal = NormalDecimal(entry);
        // The parse result is tested first, because it is dereferenced in the second half. Zero is
        // refused as well as negative numbers, and writing the test as !(x > 0) would also refuse
        // a NaN.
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
        // The argument is computed before Show is entered, so when m_compute throws, the previous
        // chart, rows and m_table remain.
        Show(m_compute(values));
    } catch (const CalculationError &) {
        m_dialogs.Error(Latin1Text("Invalid result.  Change input data."));
        return;
    }
    // An empty string means success. On a failure the new results stay on screen, and only the
    // reason is reported.
    if (const std::string why = m_remember(limits); !why.empty()) {
        m_dialogs.Error(Latin1Text(why));
    }
}

// Keeps a copy of the table for SaveTable, then redraws the chart, summary and rows from the same
// data so that they agree.
void DriverLimitsWindow::Show(const LimitTable &table)
{
    m_table = table;
    QImage image = NewPageImage(kChartWidth, kChartHeight);
    {
        // The block ends the canvas's life before the image is turned into a pixmap below.
        QtCanvas canvas(image);
        DrawLimitChart(canvas, table);
    }
    m_chart->setPixmap(QPixmap::fromImage(image));
    QString summary;
    for (const std::string &line : LimitSummary(table)) {
        // The break goes before each line but the first: "a" and "b" give "a\nb", with no trailing
        // blank line.
        summary += (summary.isEmpty() ? QString() : QStringLiteral("\n")) + Utf8(line);
    }
    m_summary->setText(summary);
    // No clearing is needed before the refill: the row count drops surplus rows, and setItem
    // deletes the item it replaces.
    m_rows->setRowCount(static_cast<int>(table.points.size()));
    const auto cell = [](const std::optional<double> &v, int decimals) {
        // A value that is absent gives a blank cell, not a zero.
        return v ? Utf8(FormatFixed(*v, decimals)) : QString();
    };
    for (std::size_t r = 0; r < table.points.size(); ++r) {
        const LimitPoint &p = table.points[r];
        const QString cells[] = {cell(p.f, 1),          cell(p.SPL, 2),        cell(p.Xd, 4), cell(p.excursionSpl, 2),
                                 cell(p.thermalSpl, 2), cell(p.maxSpl, 2), cell(p.maxVin, 2)};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Column 5 is Max SPL. Red text and a tool tip mark the points where excursion sets
            // the maximum; other points keep the normal colour.
            if (c == 5 && p.limit == Limit::Excursion) {
                item->setToolTip(QStringLiteral("limited by Xmax"));
                item->setForeground(QColor(255, 0, 0));
            }
            m_rows->setItem(static_cast<int>(r), c, item);
        }
    }
}

// Writes the table last shown, so entries typed but not yet applied do not affect the file.
void DriverLimitsWindow::SaveTable()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Limit Table"),
                                                      QStringLiteral("limits.csv"), QStringLiteral("CSV (*.csv)"));
    // The path is empty when the user cancels, which ends the save without a message.
    if (path.isEmpty()) {
        return;
    }
    if (ReplaceFile(SystemFileName(path), LimitTableCsv(m_table)) != FileFault::None) {
        m_dialogs.Error(Latin1Text("The table cannot be written to " + Utf8(path) + "."));
    }
}

}  // namespace flarecal
