// frmOptimize itself and its search: started, watched four times a second, cancelled, and its
// best designs shown and handed on. Its settings are built and read in frmoptimizesetup.cpp.

#include "optimize/ui/frmoptimize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "model/fieldtext.h"
#include "optimize/searchchart.h"
#include "window/ui/qtcanvas.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

// Size of the chart label and, converted to twips by the screen's metrics, of the page image
// DrawChart paints for it.
constexpr int kChartWidth = 560;   // pixels
constexpr int kChartHeight = 330;

// The candidates that did not count, by the reason.
QString CountsText(const SearchCounts &c)
{
    return QStringLiteral("Infeasible %1: refused %2, blocked by the rules %3, calculation failed %4, beyond a limit %5.")
        .arg(c.Infeasible())
        .arg(c.rejected)
        .arg(c.blocked)
        .arg(c.failed)
        .arg(c.violates);
}

}  // namespace

// The choices are read from m_start because `start` has already been moved from. The signals that
// lead to Preview are connected after the widgets are built and filled, so building them does not
// set off previews.
FrmOptimize::FrmOptimize(Start start, AddRecord addRecord, QWidget *parent)
    : QDialog(parent), m_start(std::move(start)), m_addRecord(std::move(addRecord)),
      m_choices(FreeFieldChoices(m_start.fields))
{
    setObjectName(QStringLiteral("frmOptimize"));
    setWindowTitle(QStringLiteral("Optimize"));
    setFont(QtFont(SansFont()));

    auto *layout = new QHBoxLayout(this);
    auto *setup = new QWidget(this);
    auto *progress = new QWidget(this);
    layout->addWidget(setup);
    layout->addWidget(progress, 1);
    BuildSetup(setup);
    BuildProgress(progress);

    m_timer = new QTimer(this);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &FrmOptimize::Poll);
    SetRunning(false);
    for (QLineEdit *edit : {m_bandLow, m_bandHigh, m_flatSlope, m_level, m_levelSlope, m_ripple}) {
        // editingFinished rather than a signal for each keystroke, so a half-typed number is not
        // evaluated.
        connect(edit, &QLineEdit::editingFinished, this, &FrmOptimize::Preview);
    }
    // Changing the choice toggles two buttons, the old one off and the new one on; acting on the
    // checked one alone gives a single preview.
    connect(m_objective, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            Preview();
        }
    });
    connect(m_masking, &QCheckBox::toggled, this, &FrmOptimize::Preview);
    // Preview returns without drawing when the set-up cannot be read yet, so an empty chart is put
    // up first.
    DrawChart(nullptr);
    Preview();
}

// The worker uses this object and m_search, so it has to end before either is destroyed, and
// destroying a std::thread that is still joinable would terminate the program. Cancelling first
// keeps the wait in join short.
FrmOptimize::~FrmOptimize()
{
    if (m_search) {
        m_search->Cancel();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// Builds the chart, the status lines, the table of designs and the buttons. The table starts with
// the objective column alone; Finished adds one column for each free field.
void FrmOptimize::BuildProgress(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    m_chart = new QLabel(area);
    m_chart->setObjectName(QStringLiteral("picChart"));
    m_chart->setFixedSize(kChartWidth, kChartHeight);
    column->addWidget(m_chart);
    m_status = new QLabel(QStringLiteral("Choose the free fields and the objective, then Start."), area);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_counts = new QLabel(area);
    m_counts->setObjectName(QStringLiteral("lblCounts"));
    m_counts->setWordWrap(true);
    column->addWidget(m_counts);
    column->addWidget(new QLabel(QStringLiteral("Best designs:"), area));
    m_designs = new QTableWidget(0, 1, area);
    m_designs->setHorizontalHeaderLabels({QStringLiteral("Objective")});
    m_designs->setObjectName(QStringLiteral("tblDesigns"));
    m_designs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_designs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_designs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_designs->verticalHeader()->hide();
    // Also reports row -1 when the table is emptied, which ShowDesign ignores.
    connect(m_designs, &QTableWidget::currentCellChanged, this, [this](int row) { ShowDesign(row); });
    column->addWidget(m_designs, 1);

    auto *buttons = new QHBoxLayout;
    m_cmdStart = new QPushButton(QStringLiteral("S&tart"), area);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), area);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdAdd = new QPushButton(QStringLiteral("Add as &New Record"), area);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdClose = new QPushButton(QStringLiteral("Close"), area);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *button : {m_cmdStart, m_cmdCancel, m_cmdAdd, m_cmdClose}) {
        button->setAutoDefault(false);  // Return starts the search, whichever button has the focus
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(m_cmdStart, &QPushButton::clicked, this, &FrmOptimize::StartSearch);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmOptimize::CancelSearch);
    connect(m_cmdAdd, &QPushButton::clicked, this, &FrmOptimize::AddSelected);
    connect(m_cmdClose, &QPushButton::clicked, this, &FrmOptimize::close);
}

void FrmOptimize::keyPressEvent(QKeyEvent *event)
{
    // Return starts the search, or does nothing while one runs: it never closes the window, so
    // the set-up typed in is not lost.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (!Running()) {
            StartSearch();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Draws the start design and its reference for the set-up as it stands, without a search. It reads
// without the full check and gives up silently, leaving the last chart, because a set-up still
// being typed is often incomplete. While a search runs it does nothing, since the chart then
// belongs to that search.
void FrmOptimize::Preview()
{
    OptimizeProblem problem;
    SearchSettings settings;
    std::string error;
    if (Running() || !ReadProblem(problem, settings, error, false)) {
        return;
    }
    const Band &band = problem.objective.band;
    // Stands in for the part of the check that was skipped, before a problem is prepared: 100 to
    // 1000 passes, 500 to 500 does not because the band would have no width. Written as a negated
    // condition, it also turns away a NaN.
    if (!(band.low >= 10 && band.high <= 20000 && band.low < band.high) ||
        (problem.objective.kind == ObjectiveKind::MostSpl && !(problem.objective.ripple > 0))) {
        return;
    }
    auto prepared = std::make_unique<PreparedProblem>(std::move(problem));
    // The curves need two points or more, and a narrow band may hold fewer.
    if (prepared->BandPoints().size() < 2) {
        return;
    }
    m_shown = std::move(prepared);
    m_bandFrequencies = m_shown->BandFrequencies();
    // Evaluated here on the window's own thread, so the start curve belongs to exactly the band
    // points stored above it.
    m_startSpl = Evaluator(*m_shown).EvaluateStart().spl;
    // A result for the band shown stays on the chart, its reference with it.
    DrawChart(SelectedSpl());
}

// The SPL of the selected design, or null when there is no result or it was found over other band
// points than those now shown; its values would not line up with m_bandFrequencies. The pointer
// leads into m_result and is good only until that is reset or replaced.
const std::vector<double> *FrmOptimize::SelectedSpl() const
{
    if (!m_result || m_result->designs.empty() || !m_search ||
        m_search->Prepared().BandFrequencies() != m_bandFrequencies) {
        return nullptr;
    }
    // Without a current row the table gives -1, which is clamped to the first design. The upper
    // limit is never negative, as an empty list has returned above.
    const int row = std::clamp(m_designs->currentRow(), 0, static_cast<int>(m_result->designs.size()) - 1);
    return &m_result->designs[static_cast<std::size_t>(row)].spl;
}

// Does nothing when the opener gave no function to keep the set-up with.
void FrmOptimize::KeepSetup() const
{
    if (!m_start.keep) {
        return;
    }
    m_start.keep(SetupToKeep(Setup(), m_start.fields));
}

// Reads and checks the set-up, clears the last result, draws the start design and then runs the
// search on a thread of its own. The widgets are touched only from the window's thread; the worker
// leaves its outcome in m_running, which Finished picks up.
void FrmOptimize::StartSearch()
{
    if (Running()) {
        return;
    }
    OptimizeProblem problem;
    SearchSettings settings;
    std::string error;
    // Kept before it is read, so a set-up that is refused is remembered too.
    KeepSetup();
    if (!ReadProblem(problem, settings, error, true)) {
        m_status->setText(ToQString(error + "."));
        return;
    }
    // Reset before the table is emptied, so that a change of row during the clearing finds no
    // result to draw.
    m_result.reset();
    m_running.reset();
    m_designs->clearContents();
    m_designs->setRowCount(0);
    // The chart gets a prepared problem of its own from a copy, and the search then takes the
    // original. Moving it first would leave nothing to copy.
    m_shown = std::make_unique<PreparedProblem>(problem);
    m_search = std::make_unique<Search>(std::move(problem), settings);
    m_bandFrequencies = m_shown->BandFrequencies();
    m_startSpl = Evaluator(*m_shown).EvaluateStart().spl;
    SetRunning(true);
    m_status->setText(QStringLiteral("Searching..."));
    DrawChart(nullptr);
    Search *search = m_search.get();
    // The worker holds a plain pointer to the search. It stays good because a new search cannot
    // replace m_search while one is running, and the destructor joins before members are
    // destroyed. m_running must not be read before the thread is joined.
    m_thread = std::thread([this, search] { m_running = search->Run(); });
    m_timer->start();
}

// Only asks the search to stop. The timer goes on, and Poll finishes up once the search reports
// that it has ended.
void FrmOptimize::CancelSearch()
{
    if (m_search && Running()) {
        m_search->Cancel();
        m_status->setText(QStringLiteral("Cancelling: the best design so far stays..."));
    }
}

// Called by the timer on the window's thread. It works from the snapshot that Status returns and
// leaves m_running alone, as the worker may still write it.
void FrmOptimize::Poll()
{
    if (!m_search) {
        return;
    }
    const SearchStatus status = m_search->Status();
    if (status.finished) {
        Finished();
        return;
    }
    const ObjectiveKind kind = m_search->Prepared().Problem().objective.kind;
    QString text = QStringLiteral("Evaluations %1 of %2, %3 per second.")
                       .arg(status.counts.evaluations)
                       .arg(m_search->Settings().evaluations)
                       .arg(status.seconds > 0 ? qRound(status.counts.evaluations / status.seconds) : 0);
    if (status.best) {
        // Passing both texts in one call puts them in together, so a percent sign in the first
        // cannot be taken as a place for the second.
        text += QStringLiteral(" Best %1: %2")
                    .arg(ToQString(ObjectiveMeasure(kind)),
                         ToQString(FormatFixed(ReportedObjective(kind, status.best->measures), 4)));
    }
    m_status->setText(text);
    const SearchCounts &c = status.counts;
    m_counts->setText(CountsText(c));
    DrawChart(status.best ? &status.best->spl : nullptr);
}

// Called once the search reports its end. The timer is stopped first so that Poll does not come
// here again, and the join makes sure the worker has stored its result before it is moved.
void FrmOptimize::Finished()
{
    m_timer->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_result = std::move(m_running);
    m_running.reset();
    // Comes after m_result is set, because SetRunning looks at it to decide whether a design can
    // be added.
    SetRunning(false);
    if (!m_result) {
        return;
    }
    const SearchResult &result = *m_result;
    // Names and columns come from the problem that was searched, not from the boxes, which can be
    // edited again from now on.
    const OptimizeProblem &problem = m_search->Prepared().Problem();
    const ObjectiveKind kind = problem.objective.kind;
    const SearchCounts &c = result.counts;
    QString text = QStringLiteral("%1: %2 evaluations in %3 s, %4 per second.")
                       .arg(result.cancelled ? QStringLiteral("Cancelled") : QStringLiteral("Done"))
                       .arg(c.evaluations)
                       .arg(result.seconds, 0, 'f', 1)
                       .arg(result.seconds > 0 ? qRound(c.evaluations / result.seconds) : 0);
    if (!result.best) {
        text += QStringLiteral(" No candidate kept every limit");
        if (!result.start.reason.empty()) {
            text += QStringLiteral("; the start design: ") + ToQString(result.start.reason);
        }
        // Ends the sentence whether or not the start design's reason was added to it.
        text += QLatin1Char('.');
    } else {
        for (const std::string &warning : {BoundsReached(problem, result.best->fields),
                                           XmaxOutsideBand(problem, result.best->fields)}) {
            if (!warning.empty()) {
                text += QLatin1Char(' ') + ToQString(warning + ".");
            }
        }
    }
    m_status->setText(text);
    m_counts->setText(CountsText(c));

    // Column 0 holds the objective and column i + 1 the free field i, so the headers and the cells
    // below must follow the same order of problem.free.
    QStringList headers{ToQString(ObjectiveMeasure(kind))};
    for (const FreeField &f : problem.free) {
        headers << ToQString(FieldName(problem.start, f.index));
    }
    m_designs->setColumnCount(static_cast<int>(headers.size()));
    m_designs->setHorizontalHeaderLabels(headers);
    m_designs->setRowCount(static_cast<int>(result.designs.size()));
    for (int row = 0; row < static_cast<int>(result.designs.size()); ++row) {
        const FoundDesign &design = result.designs[static_cast<std::size_t>(row)];
        m_designs->setItem(row, 0, new QTableWidgetItem(ToQString(FormatFixed(ReportedObjective(kind, design.measures), 4))));
        for (std::size_t i = 0; i < problem.free.size(); ++i) {
            m_designs->setItem(row, static_cast<int>(i) + 1,
                               new QTableWidgetItem(ToQString(Trim(design.fields.Text(problem.free[i].index)))));
        }
    }
    m_designs->resizeColumnsToContents();
    if (!result.designs.empty()) {
        m_designs->selectRow(0);
        // Called directly as well, so the chart is drawn even if selecting the row does not change
        // the current cell.
        ShowDesign(0);
    } else {
        DrawChart(nullptr);
    }
    m_cmdAdd->setEnabled(!result.designs.empty());
}

// Refuses a row outside the result, since the table can signal a change while it is being emptied
// or filled.
void FrmOptimize::ShowDesign(int row)
{
    if (m_result && row >= 0 && row < static_cast<int>(m_result->designs.size())) {
        DrawChart(&m_result->designs[static_cast<std::size_t>(row)].spl);
    }
}

// Draws `best`, or the start design alone when it is null, and keeps the drawn chart in
// m_chartShown. `best` must have its values at the points of m_bandFrequencies.
void FrmOptimize::DrawChart(const std::vector<double> *best)
{
    SearchChart chart;
    chart.frequency = m_bandFrequencies;
    chart.start = m_startSpl;
    if (best != nullptr) {
        chart.best = *best;
    }
    if (m_shown) {
        const ObjectiveKind kind = m_shown->Problem().objective.kind;
        // The reference is worked out from the curve it is to be compared with: the best design's,
        // or the start's while there is no best one.
        chart.reference = m_shown->Reference(chart.best.empty() ? chart.start : chart.best);
        chart.referenceCaption = kind == ObjectiveKind::Flattest ? "Level" : kind == ObjectiveKind::MostSpl ? "Mean" : "Target";
    }
    const ScreenMetrics metrics = MetricsOf(*this);
    QImage image = NewPageImage(metrics.TwipsX(kChartWidth), metrics.TwipsY(kChartHeight), metrics);
    {
        // The inner block destroys the canvas before the image is turned into a pixmap.
        QtCanvas canvas(image);
        DrawSearchChart(canvas, chart);
    }
    m_chart->setPixmap(QPixmap::fromImage(image));
    m_chartShown = std::move(chart);
}

// Hands the selected design to the opener's function, with the indexes of its free fields and a
// comment that states the objective reached. An empty answer means it was accepted; any other text
// is the reason for refusal.
void FrmOptimize::AddSelected()
{
    if (!m_result || !m_addRecord || !m_search) {
        return;
    }
    // Without a selection the first design is taken.
    const int row = m_designs->currentRow() < 0 ? 0 : m_designs->currentRow();
    if (row >= static_cast<int>(m_result->designs.size())) {
        return;
    }
    const FoundDesign &design = m_result->designs[static_cast<std::size_t>(row)];
    const OptimizeProblem &problem = m_search->Prepared().Problem();
    std::vector<int> free;
    for (const FreeField &f : problem.free) {
        free.push_back(f.index);
    }
    const std::string comment =
        DesignComment(problem.objective, ReportedObjective(problem.objective.kind, design.measures));
    const std::string refused = m_addRecord(design.fields, free, comment);
    if (refused.empty() && m_start.recaption) {
        // The start is counted among more records now.
        m_start.caption = m_start.recaption();
        m_lblStart->setText(QStringLiteral("Start: ") + ToQString(m_start.caption));
    }
    m_status->setText(refused.empty() ? QStringLiteral("Design %1 was handed to the input window: ").arg(row + 1) +
                                            ToQString(comment)
                                      : QStringLiteral("Not added: ") + ToQString(refused));
}

// Switches between set-up and search: the settings are locked while a search runs, so the boxes
// keep showing what it was started with.
void FrmOptimize::SetRunning(bool running)
{
    m_cmdStart->setEnabled(!running);
    m_cmdCancel->setEnabled(running);
    m_cmdAdd->setEnabled(!running && m_result && !m_result->designs.empty());
    // The list type is written out because the widgets are of different classes and no common type
    // would be deduced.
    for (QWidget *setting : std::initializer_list<QWidget *>{
             m_fieldTable, m_bandLow, m_bandHigh, m_flatSlope, m_level, m_levelSlope, m_ripple, m_targetFile,
             m_browseTarget, m_maxLength.check,
             m_maxLength.value, m_maxMouth.check, m_maxMouth.value, m_minThroat.check, m_minThroat.value, m_xmax.check,
             m_xmax.value, m_evaluations, m_starts, m_seed, m_threads, m_masking}) {
        setting->setEnabled(!running);
    }
    // Kept out of the list above, as it stays disabled for a horn that needs no wavefront even
    // when no search runs.
    m_wavefront->setEnabled(!running && WavefrontChoice(m_start.fields));
    for (QAbstractButton *button : m_objective->buttons()) {
        button->setEnabled(!running);
    }
}

// Waits for the worker here, so the window does not close over a running search. Cancelling comes
// before the join, which would otherwise last until the search had used all its evaluations.
void FrmOptimize::closeEvent(QCloseEvent *event)
{
    KeepSetup();
    if (m_search) {
        m_search->Cancel();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_timer->stop();
    QDialog::closeEvent(event);
}

void FrmOptimize::reject()
{
    // Esc stops a running search first; a second Esc closes the window.
    if (Running()) {
        CancelSearch();
        return;
    }
    QDialog::reject();
}

// Keeps the set-up for the ways of ending the dialog that do not pass through closeEvent, such as
// Esc.
void FrmOptimize::done(int result)
{
    KeepSetup();
    QDialog::done(result);
}

}  // namespace flarecal
