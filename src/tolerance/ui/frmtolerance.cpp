/*
 * Puts a tolerance analysis behind a dialog: the spread table, sample count, seed and goal are
 * read as text, turned into a Request, run on a worker thread and shown as a sensitivity table
 * with a yield text. StartRun builds the request and starts the thread, a timer calls Poll to show
 * the count of samples done, and Finished joins the thread and takes over the result. The worker
 * shares m_done, m_cancel, m_over, m_running and m_failure with the dialog, so these are reset
 * before it starts and its result is read after the join. Closing or destroying the dialog sets
 * the cancel flag and waits for the worker, which uses the dialog's members until it ends.
 */
#include "tolerance/ui/frmtolerance.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

// Column order of the spread table. kColumns comes last so that it equals the number of columns,
// 4, and the headings in BuildSetup follow the same order.
enum Column { kName, kAmount, kUnit, kDistribution, kColumns };

// Position carries meaning: index 0 is a relative spread and index 1 one in the field's own unit.
// AddRow writes these texts into the cells and ShownSetup compares the cells with them, so a
// spread with relative false is shown as "absolute" and read back as false because that is not
// "%".
const QStringList kUnits = {QStringLiteral("%"), QStringLiteral("absolute")};
// Index 0 stands for Uniform and 1 for Normal. ShownSetup takes a text other than entry 1 as
// Uniform.
const QStringList kDistributions = {QStringLiteral("uniform"), QStringLiteral("normal")};

// The index is set before a caller can connect to the box, so building it triggers no handler. The
// parent owns the box.
QComboBox *Choices(const QStringList &items, int current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

// A list to choose from while a cell of the spread table is edited (F2, a double click or a
// key typed): the table itself stays a table, moved through with the arrow keys.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject *parent) : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Entry 0 is a placeholder: the view calls setEditorData next, which selects the cell's
        // present text.
        return Choices(m_choices, 0, parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // indexOf gives -1 for a text that is not in the list, and the max turns that into 0, so
        // the editor opens on the first choice instead of on an empty selection.
        box->setCurrentIndex(std::max(0, static_cast<int>(m_choices.indexOf(index.data().toString()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The cell stores the chosen text, not its index, because ShownSetup and the itemChanged
        // handler work from the text.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_choices;
};

// Makes a push button that the dialog does not turn into its default when it gets the focus. The
// object name must be Latin-1.
QPushButton *Button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);  // Return starts the analysis, whichever button has the focus
    return button;
}

}  // namespace

// m_choices is made from m_start.fields, not from the start argument, which has been moved from by
// then. Members are initialised in the order of their declaration, so m_start has to be declared
// before m_choices.
FrmTolerance::FrmTolerance(Start start, QWidget *parent)
    : QDialog(parent), m_start(std::move(start)), m_choices(tolerance::SpreadChoices(m_start.fields))
{
    setObjectName(QStringLiteral("frmTolerance"));
    setWindowTitle(QStringLiteral("Tolerances"));
    setFont(QtFont(SansFont()));
    auto *layout = new QHBoxLayout(this);
    auto *setup = new QWidget(this);
    auto *result = new QWidget(this);
    layout->addWidget(setup);
    layout->addWidget(result, 1);
    // Both halves must be built before the calls further down: FillRows needs the spread table,
    // and GoalChanged and SetRunning reach widgets of the two halves.
    BuildSetup(setup);
    BuildResult(result);
    m_timer = new QTimer(this);
    // Four polls a second keep the progress moving without the worker ever touching a widget,
    // which Qt allows on the GUI thread alone.
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &FrmTolerance::Poll);
    FillRows(tolerance::DefaultRows(m_start.fields));
    GoalChanged();
    SetRunning(false);
    resize(1040, 640);
    // Has to follow SetRunning, which gives the focus to Start when no child of the dialog has it
    // yet.
    m_spreads->setFocus();
}

FrmTolerance::~FrmTolerance()
{
    // The worker writes to members of this object and reads the request it holds, so it must end
    // before they go; destroying a std::thread that is still joinable would also terminate the
    // program. With the flag set, samples not yet started are left out, and the wait lasts about
    // as long as those under way.
    m_cancel = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FrmTolerance::BuildSetup(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(ToQString(m_start.caption + "\n" + tolerance::RunOptionsText(m_start.run)), area);
    caption->setObjectName(QStringLiteral("lblDesign"));
    column->addWidget(caption);
    auto *spreadsLabel = new QLabel(QStringLiteral("S&preads:"), area);
    column->addWidget(spreadsLabel);
    m_spreads = new QTableWidget(0, kColumns, area);
    m_spreads->setObjectName(QStringLiteral("tblSpreads"));
    m_spreads->setHorizontalHeaderLabels(
        {QStringLiteral("Parameter"), QStringLiteral("\u00b1 Value"), QStringLiteral("Unit"), QStringLiteral("Distribution")});
    m_spreads->verticalHeader()->hide();
    m_spreads->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_spreads->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move within it
    m_spreads->setSelectionMode(QAbstractItemView::SingleSelection);
    // Not on a move: the arrows move through the table, F2 or a key typed edits the cell.
    m_spreads->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QStringList names;
    for (const std::string &name : m_choices) {
        names << ToQString(name);
    }
    // The view does not take ownership of a delegate, so the table is made the parent to have them
    // deleted with it. The amount column gets none and keeps Qt's plain text editor.
    m_spreads->setItemDelegateForColumn(kName, new ChoiceDelegate(names, m_spreads));
    m_spreads->setItemDelegateForColumn(kUnit, new ChoiceDelegate(kUnits, m_spreads));
    m_spreads->setItemDelegateForColumn(kDistribution, new ChoiceDelegate(kDistributions, m_spreads));
    // A parameter chosen anew takes its own default spread.
    connect(m_spreads, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Two cases stop here. While AddRow fills a row, the other cells may not exist yet. The
        // setText calls below raise itemChanged again, for the amount and unit columns, and the
        // column test keeps that from going round in a loop.
        if (item->column() != kName || m_filling) {
            return;
        }
        // Amount and unit are replaced together because a number means something else in another
        // unit: 10 is a modest spread in % but may be huge in a field's own unit. The distribution
        // stays as chosen.
        const tolerance::SpreadRow fresh = tolerance::RowFor(m_start.fields, FromQString(item->text()));
        m_spreads->item(item->row(), kAmount)->setText(ToQString(fresh.amount));
        m_spreads->item(item->row(), kUnit)->setText(kUnits[fresh.relative ? 0 : 1]);
    });
    m_spreads->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_spreads->horizontalHeader()->setStretchLastSection(true);
    m_spreads->setMinimumWidth(400);
    spreadsLabel->setBuddy(m_spreads);
    // Lets eventFilter see the table's keys first, so that Delete can remove a row.
    m_spreads->installEventFilter(this);
    column->addWidget(m_spreads, 1);

    auto *rowButtons = new QHBoxLayout;
    m_cmdAddRow = Button(QStringLiteral("&Add"), "cmdAddSpread", area);
    m_cmdRemoveRow = Button(QStringLiteral("&Remove"), "cmdRemoveSpread", area);
    m_cmdDefaults = Button(QStringLiteral("&Defaults"), "cmdDefaults", area);
    for (QPushButton *b : {m_cmdAddRow, m_cmdRemoveRow, m_cmdDefaults}) {
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch(1);
    column->addLayout(rowButtons);
    connect(m_cmdAddRow, &QPushButton::clicked, this, [this] {
        // Starts from the first parameter with its default spread and opens its list at once, so
        // the user can pick another, which then brings its own default through the itemChanged
        // handler. The list of choices must not be empty.
        AddRow(tolerance::RowFor(m_start.fields, m_choices.front()));
        m_spreads->setCurrentCell(m_spreads->rowCount() - 1, kName);
        m_spreads->setFocus();
        m_spreads->editItem(m_spreads->item(m_spreads->rowCount() - 1, kName));
    });
    connect(m_cmdRemoveRow, &QPushButton::clicked, this, &FrmTolerance::RemoveRow);
    // Replaces the rows of the table; samples, seed and goal stay as typed.
    connect(m_cmdDefaults, &QPushButton::clicked, this,
            [this] { FillRows(tolerance::DefaultRows(m_start.fields)); });

    auto *form = new QFormLayout;
    m_samples = new QLineEdit(QStringLiteral("1000"), area);
    m_samples->setObjectName(QStringLiteral("txtSamples"));
    m_seed = new QLineEdit(QStringLiteral("1"), area);
    m_seed->setObjectName(QStringLiteral("txtSeed"));
    form->addRow(QStringLiteral("Sa&mples:"), m_samples);
    form->addRow(QStringLiteral("S&eed:"), m_seed);
    column->addLayout(form);

    column->addWidget(BuildGoal(area));
}

QGroupBox *FrmTolerance::BuildGoal(QWidget *area)
{
    auto *goal = new QGroupBox(QStringLiteral("&Goal"), area);
    auto *goalForm = new QFormLayout(goal);
    // The order of these entries must match tolerance::GoalKind, because GoalChanged and
    // ShownSetup cast the index straight to it.
    m_goal = Choices({QStringLiteral("None"), QStringLiteral("Ripple over the band"),
                      QStringLiteral("Target curve over the band")},
                     0, goal);
    m_goal->setObjectName(QStringLiteral("cboGoal"));
    goalForm->addRow(m_goal);
    m_within = new QLineEdit(QStringLiteral("3"), goal);
    m_within->setObjectName(QStringLiteral("txtWithin"));
    m_withinLabel = new QLabel(goal);
    m_withinLabel->setBuddy(m_within);
    goalForm->addRow(m_withinLabel, m_within);
    auto *band = new QHBoxLayout;
    m_low = new QLineEdit(QStringLiteral("100"), goal);
    m_low->setObjectName(QStringLiteral("txtBandLow"));
    m_high = new QLineEdit(QStringLiteral("1000"), goal);
    m_high->setObjectName(QStringLiteral("txtBandHigh"));
    band->addWidget(m_low);
    band->addWidget(new QLabel(QStringLiteral("to"), goal));
    band->addWidget(m_high);
    auto *bandLabel = new QLabel(QStringLiteral("Band &from (Hz):"), goal);
    bandLabel->setBuddy(m_low);
    goalForm->addRow(bandLabel, band);
    auto *target = new QHBoxLayout;
    m_target = new QLineEdit(goal);
    m_target->setObjectName(QStringLiteral("txtTarget"));
    m_cmdBrowse = Button(QStringLiteral("&Browse..."), "cmdBrowse", goal);
    target->addWidget(m_target, 1);
    target->addWidget(m_cmdBrowse);
    auto *targetLabel = new QLabel(QStringLiteral("&Target curve:"), goal);
    targetLabel->setBuddy(m_target);
    goalForm->addRow(targetLabel, target);
    // Connected after the box has its first entry, so GoalChanged does not run while the widgets
    // are still being made.
    connect(m_goal, &QComboBox::currentIndexChanged, this, &FrmTolerance::GoalChanged);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &FrmTolerance::BrowseTarget);
    return goal;
}


void FrmTolerance::BuildResult(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel(QStringLiteral("Set the spreads and the goal, then Start."), area);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_status);
    m_progress = new QProgressBar(area);
    m_progress->setObjectName(QStringLiteral("prgSamples"));
    // A range of 0 to 0 would make the bar show an endless busy animation, so it idles at 0 of 1
    // until StartRun sets the number of samples.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    column->addWidget(m_progress);
    auto *tableLabel = new QLabel(QStringLiteral("Sens&itivity, largest first:"), area);
    column->addWidget(tableLabel);
    const std::vector<std::string> headings = tolerance::SensitivityHeadings();
    // The headings decide the number of columns, so a change to the sensitivity bands needs no
    // change here.
    m_sensitivity = new QTableWidget(0, static_cast<int>(headings.size()), area);
    m_sensitivity->setObjectName(QStringLiteral("tblSensitivity"));
    QStringList labels;
    for (const std::string &heading : headings) {
        labels << ToQString(heading);
    }
    m_sensitivity->setHorizontalHeaderLabels(labels);
    m_sensitivity->verticalHeader()->hide();
    m_sensitivity->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sensitivity->setTabKeyNavigation(false);
    m_sensitivity->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_sensitivity->horizontalHeader()->setStretchLastSection(true);
    tableLabel->setBuddy(m_sensitivity);
    column->addWidget(m_sensitivity, 1);
    m_yield = new QLabel(area);
    m_yield->setObjectName(QStringLiteral("lblYield"));
    m_yield->setWordWrap(true);
    m_yield->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_yield);

    auto *buttons = new QHBoxLayout;
    m_cmdStart = Button(QStringLiteral("&Start"), "cmdStart", area);
    // Enter on the number pad arrives with a keypad modifier, which keyPressEvent passes on to
    // QDialog; that clicks the default button, here Start, if it is enabled.
    m_cmdStart->setDefault(true);
    m_cmdCancel = Button(QStringLiteral("&Cancel"), "cmdCancel", area);
    m_cmdCopy = Button(QStringLiteral("Cop&y"), "cmdCopy", area);
    m_cmdSave = Button(QStringLiteral("Save as CS&V..."), "cmdSaveCsv", area);
    m_cmdClose = Button(QStringLiteral("C&lose"), "cmdClose", area);
    for (QPushButton *b : {m_cmdStart, m_cmdCancel, m_cmdCopy, m_cmdSave, m_cmdClose}) {
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(m_cmdStart, &QPushButton::clicked, this, &FrmTolerance::StartRun);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmTolerance::CancelRun);
    connect(m_cmdCopy, &QPushButton::clicked, this, &FrmTolerance::Copy);
    connect(m_cmdSave, &QPushButton::clicked, this, &FrmTolerance::SaveCsv);
    connect(m_cmdClose, &QPushButton::clicked, this, &FrmTolerance::close);
}

void FrmTolerance::AddRow(const tolerance::SpreadRow &row)
{
    // Holds back the itemChanged handler while the cells go in. Setting the name raises that
    // signal before the amount and unit cells exist, and the handler would fetch them as null;
    // later it would overwrite the row's own amount with the default.
    m_filling = true;
    const int r = m_spreads->rowCount();
    m_spreads->insertRow(r);
    // Every row gets an item in all four columns, which ShownSetup relies on when it reads their
    // texts without a null test. The table owns the items.
    m_spreads->setItem(r, kName, new QTableWidgetItem(ToQString(row.name)));
    m_spreads->setItem(r, kAmount, new QTableWidgetItem(ToQString(row.amount)));
    m_spreads->setItem(r, kUnit, new QTableWidgetItem(kUnits[row.relative ? 0 : 1]));
    m_spreads->setItem(r, kDistribution,
                       new QTableWidgetItem(kDistributions[row.distribution == tolerance::Distribution::Normal ? 1 : 0]));
    m_filling = false;
}

void FrmTolerance::FillRows(const std::vector<tolerance::SpreadRow> &rows)
{
    m_spreads->setRowCount(0);
    for (const tolerance::SpreadRow &row : rows) {
        AddRow(row);
    }
}

// Shared by the Remove button and the Delete key. Without a current cell currentRow is -1 and
// nothing happens.
void FrmTolerance::RemoveRow()
{
    const int row = m_spreads->currentRow();
    if (row < 0) {
        return;
    }
    m_spreads->removeRow(row);
    if (m_spreads->rowCount() > 0) {
        // Keeps the selection in place so that rows can be removed one after another. The row
        // below moves up into the gap; after the last one the selection steps back, so removing
        // row 4 of 0 to 4 gives min(4, 3) = 3.
        m_spreads->setCurrentCell(std::min(row, m_spreads->rowCount() - 1), kAmount);
    }
    m_spreads->setFocus();
}

// Collects what is typed without judging it: numbers stay text, and ReadSetup in StartRun turns
// them into values or an error sentence.
tolerance::TypedSetup FrmTolerance::ShownSetup() const
{
    tolerance::TypedSetup setup;
    for (int r = 0; r < m_spreads->rowCount(); ++r) {
        tolerance::SpreadRow row;
        row.name = FromQString(m_spreads->item(r, kName)->text());
        row.amount = FromQString(m_spreads->item(r, kAmount)->text());
        row.relative = m_spreads->item(r, kUnit)->text() == kUnits[0];
        row.distribution = m_spreads->item(r, kDistribution)->text() == kDistributions[1]
                               ? tolerance::Distribution::Normal
                               : tolerance::Distribution::Uniform;
        setup.rows.push_back(row);
    }
    setup.samples = FromQString(m_samples->text());
    setup.seed = FromQString(m_seed->text());
    setup.goal = static_cast<tolerance::GoalKind>(m_goal->currentIndex());
    setup.within = FromQString(m_within->text());
    setup.low = FromQString(m_low->text());
    setup.high = FromQString(m_high->text());
    // toStdString gives the path as UTF-8.
    setup.target = m_target->text().toStdString();
    return setup;
}

// Fits the goal's fields to the chosen goal: None needs none of them, Ripple needs the limit and
// the band, and Target needs the curve as well. The label changes because a ripple limit is typed
// as a full peak-to-peak span, while a target limit is a distance to either side of the curve.
void FrmTolerance::GoalChanged()
{
    const auto goal = static_cast<tolerance::GoalKind>(m_goal->currentIndex());
    m_withinLabel->setText(goal == tolerance::GoalKind::Ripple ? QStringLiteral("&Within, peak to peak (dB):")
                                                               : QStringLiteral("&Within \u00b1 (dB):"));
    const bool running = Running();
    for (QWidget *w : std::initializer_list<QWidget *>{m_within, m_low, m_high}) {
        w->setEnabled(!running && goal != tolerance::GoalKind::None);
    }
    m_target->setEnabled(!running && goal == tolerance::GoalKind::Target);
    m_cmdBrowse->setEnabled(!running && goal == tolerance::GoalKind::Target);
}

void FrmTolerance::BrowseTarget()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Target Curve"), m_target->text(),
        QStringLiteral("Curves (*.txt *.csv *.frd *.dat);;All files (*)"));
    if (!path.isEmpty()) {
        m_target->setText(path);
    }
}

void FrmTolerance::StartRun()
{
    if (Running()) {
        return;
    }
    // Built apart from m_request, so a set-up that ReadSetup refuses leaves the last run's
    // request, result and progress untouched and changes just the status line.
    auto request = std::make_unique<tolerance::Request>();
    std::string error;
    if (!tolerance::ReadSetup(ShownSetup(), m_start.fields, *request, error)) {
        SetStatus(error);
        return;
    }
    // Wavefront and masking are not typed here; they come from the window that opened the dialog.
    request->run = m_start.run;
    m_done = 0;
    // These resets must come before the thread starts. A cancel flag left from an earlier run
    // would stop the new one at once, and m_over left set would make the first Poll join the
    // thread and freeze the window until the analysis ended.
    m_cancel = false;
    m_over = false;
    request->done = &m_done;
    request->cancel = &m_cancel;
    // The request is on the heap and stays in m_request while the worker reads it through a plain
    // pointer, so m_request must not be replaced before the thread has been joined.
    m_request = std::move(request);
    m_running.reset();
    m_failure.clear();
    m_progress->setRange(0, m_request->samples);
    m_progress->setValue(0);
    SetStatus(tolerance::ProgressText(0, m_request->samples));
    SetRunning(true);
    const tolerance::Request *running = m_request.get();
    m_thread = std::thread([this, running] {
        m_running = tolerance::RunAnalysis(*running, m_failure);
        // Set last, after the result and any failure text are stored, because Poll takes it as the
        // sign to collect them.
        m_over = true;
    });
    m_timer->start();
}

// Only raises the flag and returns, so the window stays responsive. The worker notices it between
// samples, and Poll then winds the run up through Finished, as for a run that ends by itself.
void FrmTolerance::CancelRun()
{
    if (Running()) {
        m_cancel = true;
    }
}

void FrmTolerance::Poll()
{
    if (!m_request) {
        return;
    }
    // Looked at before the count, so a finished run goes straight to its result and its status is
    // not overwritten by progress text.
    if (m_over) {
        Finished();
        return;
    }
    const int done = m_done.load();
    m_progress->setValue(done);
    SetStatus(tolerance::ProgressText(done, m_request->samples));
}

// Winds up a run on the GUI thread. The join returns quickly, since m_over is the worker's last
// write, and after it m_running and m_failure can be read without a lock.
void FrmTolerance::Finished()
{
    m_timer->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    SetRunning(false);
    // Without a result the failure text takes the status line. m_result is left alone, so the
    // result of an earlier run stays on show and can still be copied or saved.
    if (!m_running) {
        m_progress->setValue(0);
        SetStatus(m_failure);
        return;
    }
    m_result = std::move(m_running);
    m_running.reset();
    // These point at members of this dialog. They are cleared before the request is copied, so the
    // copy handed to the finished callback holds no pointer that dies with the window.
    m_request->done = nullptr;
    m_request->cancel = nullptr;
    m_resultRequest = *m_request;
    // The last poll may be up to a quarter of a second old, so the bar is filled here and does not
    // stop at, say, 930 of 1000.
    m_progress->setValue(m_progress->maximum());
    ShowResult();
    // Called a second time because Copy and Save are enabled by m_result, which on a first run was
    // still empty at the call above.
    SetRunning(false);
    // The callback is optional and comes last, when the dialog already shows the result. Its
    // arguments are the dialog's own members, which the next successful run replaces.
    if (m_start.finished) {
        m_start.finished(*m_result, *m_resultRequest);
    }
}

void FrmTolerance::ShowResult()
{
    const auto rows = tolerance::SensitivityRows(*m_result);
    // Shrinking the row count drops surplus rows of an earlier result; in the rows that stay,
    // setItem deletes the old item and takes ownership of the new one.
    m_sensitivity->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto &cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto *item = new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(c)]));
            // Column 0 holds the parameter's name and stays left-aligned; the figures line up on
            // the right.
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_sensitivity->setItem(r, c, item);
        }
    }
    SetStatus(tolerance::FinishedText(*m_result));
    m_yield->setText(ToQString(tolerance::ResultText(*m_result)));
}

void FrmTolerance::Copy()
{
    if (m_result) {
        QApplication::clipboard()->setText(ToQString(tolerance::CopiedText(*m_result)));
    }
}

void FrmTolerance::SaveCsv()
{
    if (!m_result) {
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as CSV"), QStringLiteral("tolerance.csv"),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    // The path is empty when the user dismisses the file dialog.
    if (path.isEmpty()) {
        return;
    }
    std::string error;
    // A failed write is reported in the status line; after a successful one the line keeps the
    // text of the result.
    if (!tolerance::SaveResultCsv(path.toStdString(), *m_result, error)) {
        SetStatus(error);
    }
}

// Switches the controls between setting up and running. Copy and Save also need a result, so they
// stay disabled until a first run has succeeded.
void FrmTolerance::SetRunning(bool running)
{
    m_cmdStart->setEnabled(!running);
    m_cmdCancel->setEnabled(running);
    m_cmdCopy->setEnabled(!running && m_result.has_value());
    m_cmdSave->setEnabled(!running && m_result.has_value());
    for (QWidget *w : std::initializer_list<QWidget *>{m_spreads, m_cmdAddRow, m_cmdRemoveRow, m_cmdDefaults, m_samples,
                                                       m_seed, m_goal}) {
        w->setEnabled(!running);
    }
    // The fields below the goal are not in the list above because a goal of None keeps them
    // disabled even when no analysis runs.
    GoalChanged();
    // Disabling the control that had the focus can leave the dialog without a focus widget, and
    // keyboard use would then have nowhere to start from.
    if (!running && focusWidget() == nullptr) {
        m_cmdStart->setFocus();
    }
}

void FrmTolerance::SetStatus(const std::string &text) { m_status->setText(ToQString(text)); }

void FrmTolerance::keyPressEvent(QKeyEvent *event)
{
    // Return starts the analysis, or does nothing while one runs: it never closes the window,
    // so the set-up typed in is not lost.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (!Running()) {
            StartRun();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmTolerance::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the spread table takes the current row away (a cell being edited has the key
    // for itself: its editor is another widget).
    if (watched == m_spreads && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && !Running()) {
        RemoveRow();
        // True keeps the key from the table, which could otherwise act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The order matters: QDialog's handler calls reject() on a visible dialog, and the override below
// keeps the window open while an analysis runs. So the run is cancelled and joined and the timer
// stopped first. With the timer stopped, Finished is not reached for this run and the finished
// callback is not called.
void FrmTolerance::closeEvent(QCloseEvent *event)
{
    m_cancel = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_timer->stop();
    QDialog::closeEvent(event);
}

void FrmTolerance::reject()
{
    // Esc stops a running analysis first; a second Esc closes the window.
    if (Running()) {
        // Raises the flag only; the dialog stays open, and Poll shows how the run ended.
        CancelRun();
        return;
    }
    QDialog::reject();
}

}  // namespace flarecal
