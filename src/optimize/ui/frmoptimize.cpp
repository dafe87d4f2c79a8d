#include "optimize/ui/frmoptimize.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "model/fieldtext.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "optimize/searchchart.h"
#include "results/curvefile.h"
#include "results/ui/qtcanvas.h"
#include "results/ui/qtsupport.h"

namespace flarecal {
namespace {

enum ObjectiveId { kFlattest = 0, kLevel = 1, kMostSpl = 2, kFile = 3 };
enum FieldColumn { kName = 0, kNow, kFree, kLowest, kHighest };

constexpr int kChartWidth = 560;   // pixels
constexpr int kChartHeight = 330;

QLineEdit *NumberEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QString Fixed2(double value) { return ToQString(FormatFixed(value, 2)); }

std::optional<double> NumberIn(const QLineEdit *edit) { return ParseNumber(FromQString(edit->text())); }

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

bool FiniteHyperbolic(const FieldSet &fields)
{
    if (fields.Caption(field::L12) != "HYP:") {
        return false;
    }
    try {
        return !InfiniteCase(fields);
    } catch (const CalculationError &) {
        return true;
    }
}

}  // namespace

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
        connect(edit, &QLineEdit::editingFinished, this, &FrmOptimize::Preview);
    }
    connect(m_objective, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            Preview();
        }
    });
    connect(m_masking, &QCheckBox::toggled, this, &FrmOptimize::Preview);
    DrawChart(nullptr);
    Preview();
}

FrmOptimize::~FrmOptimize()
{
    if (m_search) {
        m_search->Cancel();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FrmOptimize::BuildSetup(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    auto *from = new QLabel(QStringLiteral("Start: ") + ToQString(m_start.caption), area);
    from->setObjectName(QStringLiteral("lblStart"));
    column->addWidget(from);

    auto *fieldsBox = new QGroupBox(QStringLiteral("&Fields"), area);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    m_fieldTable = new QTableWidget(static_cast<int>(m_choices.size()), 5, fieldsBox);
    m_fieldTable->setObjectName(QStringLiteral("tblFields"));
    m_fieldTable->setHorizontalHeaderLabels(
        {QStringLiteral("Field"), QStringLiteral("Now"), QStringLiteral("Free"), QStringLiteral("Lowest"),
         QStringLiteral("Highest")});
    m_fieldTable->verticalHeader()->hide();
    m_fieldTable->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < static_cast<int>(m_choices.size()); ++row) {
        const int index = m_choices[static_cast<std::size_t>(row)];
        const auto fixed = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        m_fieldTable->setItem(row, kName, fixed(ToQString(FieldName(m_start.fields, index))));
        m_fieldTable->setItem(row, kNow, fixed(ToQString(Trim(m_start.fields.Text(index)))));
        auto *free = fixed(QString());
        free->setFlags(free->flags() | Qt::ItemIsUserCheckable);
        free->setCheckState(Qt::Unchecked);
        m_fieldTable->setItem(row, kFree, free);
        const auto bounds = DefaultBounds(m_start.fields, index);
        m_fieldTable->setItem(row, kLowest, new QTableWidgetItem(bounds ? Fixed2(bounds->lowest) : QString()));
        m_fieldTable->setItem(row, kHighest, new QTableWidgetItem(bounds ? Fixed2(bounds->highest) : QString()));
        m_fieldTable->item(row, kLowest)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_fieldTable->item(row, kHighest)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_fieldTable->item(row, kNow)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_fieldTable->resizeColumnsToContents();
    for (const int c : {kLowest, kHighest}) {
        m_fieldTable->setColumnWidth(c, std::max(m_fieldTable->columnWidth(c), 90));
    }
    m_fieldTable->horizontalHeader()->setStretchLastSection(true);
    m_fieldTable->setMinimumSize(420, m_fieldTable->horizontalHeader()->sizeHint().height() +
                                          m_fieldTable->verticalHeader()->defaultSectionSize() *
                                              std::min(8, std::max(3, m_fieldTable->rowCount())) +
                                          4);
    fieldsLayout->addWidget(m_fieldTable);
    column->addWidget(fieldsBox, 1);

    auto *objectiveBox = new QGroupBox(QStringLiteral("&Objective"), area);
    auto *objective = new QGridLayout(objectiveBox);
    auto *bandRow = new QHBoxLayout;
    m_bandLow = NumberEdit(QStringLiteral("txtBandLow"), QStringLiteral("100"), objectiveBox);
    m_bandHigh = NumberEdit(QStringLiteral("txtBandHigh"), QStringLiteral("1000"), objectiveBox);
    bandRow->addWidget(new QLabel(QStringLiteral("Band from"), objectiveBox));
    bandRow->addWidget(m_bandLow);
    bandRow->addWidget(new QLabel(QStringLiteral("to"), objectiveBox));
    bandRow->addWidget(m_bandHigh);
    bandRow->addWidget(new QLabel(QStringLiteral("Hz"), objectiveBox));
    bandRow->addStretch();
    objective->addLayout(bandRow, 0, 0, 1, 3);
    m_objective = new QButtonGroup(this);
    const auto option = [&](int id, const QString &caption, const QString &name) {
        auto *button = new QRadioButton(caption, objectiveBox);
        button->setObjectName(name);
        m_objective->addButton(button, id);
        objective->addWidget(button, id + 1, 0);
        return button;
    };
    option(kFlattest, QStringLiteral("Fl&attest response"), QStringLiteral("optFlattest"))->setChecked(true);
    m_flatSlope = NumberEdit(QStringLiteral("txtFlatSlope"), QStringLiteral("0"), objectiveBox);
    objective->addWidget(m_flatSlope, kFlattest + 1, 1);
    objective->addWidget(new QLabel(QStringLiteral("dB/octave slope"), objectiveBox), kFlattest + 1, 2);
    option(kLevel, QStringLiteral("Follow a &level (dB at the band's start)"), QStringLiteral("optLevel"));
    m_level = NumberEdit(QStringLiteral("txtLevel"), QStringLiteral("100"), objectiveBox);
    m_levelSlope = NumberEdit(QStringLiteral("txtLevelSlope"), QStringLiteral("0"), objectiveBox);
    auto *levelRow = new QHBoxLayout;
    levelRow->addWidget(m_level);
    levelRow->addWidget(new QLabel(QStringLiteral("dB, slope"), objectiveBox));
    levelRow->addWidget(m_levelSlope);
    objective->addLayout(levelRow, kLevel + 1, 1);
    objective->addWidget(new QLabel(QStringLiteral("dB/octave"), objectiveBox), kLevel + 1, 2);
    option(kMostSpl, QStringLiteral("&Most SPL with a ripple up to"), QStringLiteral("optMostSpl"));
    m_ripple = NumberEdit(QStringLiteral("txtRipple"), QStringLiteral("3"), objectiveBox);
    objective->addWidget(m_ripple, kMostSpl + 1, 1);
    objective->addWidget(new QLabel(QStringLiteral("dB peak to peak"), objectiveBox), kMostSpl + 1, 2);
    option(kFile, QStringLiteral("Follow a target &file (chart data, CSV or FRD)"), QStringLiteral("optTargetFile"));
    m_targetFile = new QLineEdit(objectiveBox);
    m_targetFile->setObjectName(QStringLiteral("txtTargetFile"));
    m_targetFile->setPlaceholderText(QStringLiteral("file whose SPL column is the target"));
    m_browseTarget = new QPushButton(QStringLiteral("&Browse..."), objectiveBox);
    m_browseTarget->setObjectName(QStringLiteral("cmdBrowseTarget"));
    objective->addWidget(m_targetFile, kFile + 1, 1);
    objective->addWidget(m_browseTarget, kFile + 1, 2);
    connect(m_browseTarget, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("Target Response"), m_targetFile->text(),
            QStringLiteral("Responses (*.frd *.txt *.csv);;All files (*)"));
        if (!chosen.isEmpty()) {
            m_targetFile->setText(chosen);
            m_objective->button(kFile)->setChecked(true);
        }
    });
    column->addWidget(objectiveBox);

    auto *limitsBox = new QGroupBox(QStringLiteral("&Limits"), area);
    auto *limits = new QGridLayout(limitsBox);
    const DesignSizes today = SizesOf(m_start.fields);
    const auto limit = [&](LimitRow &row, int line, const QString &caption, const QString &name, const QString &text,
                           const QString &unit) {
        row.check = new QCheckBox(caption, limitsBox);
        row.check->setObjectName(QStringLiteral("chk") + name);
        row.value = NumberEdit(QStringLiteral("txt") + name, text, limitsBox);
        limits->addWidget(row.check, line, 0);
        limits->addWidget(row.value, line, 1);
        limits->addWidget(new QLabel(unit, limitsBox), line, 2);
    };
    limit(m_maxLength, 0, QStringLiteral("Longest horn"), QStringLiteral("MaxLength"), Fixed2(today.length),
          QStringLiteral("cm"));
    limit(m_maxMouth, 1, QStringLiteral("Largest mouth"), QStringLiteral("MaxMouth"), Fixed2(today.mouth),
          QStringLiteral("sq cm"));
    limit(m_minThroat, 2, QStringLiteral("Smallest throat"), QStringLiteral("MinThroat"), Fixed2(today.throat),
          QStringLiteral("sq cm"));
    limit(m_xmax, 3, QStringLiteral("Xmax at VIN"), QStringLiteral("Xmax"),
          m_start.xmax ? Fixed2(*m_start.xmax) : QString(), QStringLiteral("mm peak in the band"));
    // A driver whose Xmax the library knows is kept within it unless the user says otherwise.
    m_xmax.check->setChecked(m_start.xmax.has_value());
    column->addWidget(limitsBox);

    auto *searchBox = new QGroupBox(QStringLiteral("&Search"), area);
    auto *search = new QGridLayout(searchBox);
    const auto spin = [&](const QString &name, int lo, int hi, int value) {
        auto *box = new QSpinBox(searchBox);
        box->setObjectName(name);
        box->setRange(lo, hi);
        box->setValue(value);
        return box;
    };
    const SearchSettings defaults;
    m_evaluations = spin(QStringLiteral("spnEvaluations"), 10, 10000000, defaults.evaluations);
    m_starts = spin(QStringLiteral("spnStarts"), 1, 256, defaults.starts);
    m_seed = spin(QStringLiteral("spnSeed"), 0, 2147483647, static_cast<int>(defaults.seed));
    m_threads = spin(QStringLiteral("spnThreads"), 0, 1024, 0);
    m_threads->setSpecialValueText(QStringLiteral("all cores"));
    search->addWidget(new QLabel(QStringLiteral("Evaluations"), searchBox), 0, 0);
    search->addWidget(m_evaluations, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Starts"), searchBox), 0, 2);
    search->addWidget(m_starts, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("Seed"), searchBox), 1, 0);
    search->addWidget(m_seed, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("Threads"), searchBox), 1, 2);
    search->addWidget(m_threads, 1, 3);
    m_wavefront = new QComboBox(searchBox);
    m_wavefront->setObjectName(QStringLiteral("cboWavefront"));
    m_wavefront->addItems({QStringLiteral("Isophase"), QStringLiteral("Plane")});
    m_wavefront->setCurrentIndex(m_start.run.wavefront == "Plane" ? 1 : 0);
    m_wavefront->setEnabled(FiniteHyperbolic(m_start.fields));
    search->addWidget(new QLabel(QStringLiteral("Wavefront"), searchBox), 2, 0);
    search->addWidget(m_wavefront, 2, 1);
    m_masking = new QCheckBox(QStringLiteral("Mask chamber resonances"), searchBox);
    m_masking->setObjectName(QStringLiteral("chkMasking"));
    m_masking->setChecked(m_start.run.masking);
    search->addWidget(m_masking, 2, 2, 1, 2);
    column->addWidget(searchBox);
}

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
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(m_cmdStart, &QPushButton::clicked, this, &FrmOptimize::StartSearch);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmOptimize::CancelSearch);
    connect(m_cmdAdd, &QPushButton::clicked, this, &FrmOptimize::AddSelected);
    connect(m_cmdClose, &QPushButton::clicked, this, &FrmOptimize::close);
}

bool FrmOptimize::ReadProblem(OptimizeProblem &problem, SearchSettings &settings, std::string &error,
                              bool forSearch) const
{
    problem.start = m_start.fields;
    problem.grid = m_start.grid;
    problem.run.masking = m_masking->isChecked();
    problem.run.wavefront = m_wavefront->isEnabled() ? FromQString(m_wavefront->currentText()) : std::string();
    for (int row = 0; row < m_fieldTable->rowCount(); ++row) {
        if (m_fieldTable->item(row, kFree)->checkState() != Qt::Checked) {
            continue;
        }
        const std::string name = FromQString(m_fieldTable->item(row, kName)->text());
        const auto lowest = ParseNumber(FromQString(m_fieldTable->item(row, kLowest)->text()));
        const auto highest = ParseNumber(FromQString(m_fieldTable->item(row, kHighest)->text()));
        if (!lowest || !highest) {
            error = "The lowest and highest values of " + name + " must be numbers";
            return false;
        }
        problem.free.push_back({m_choices[static_cast<std::size_t>(row)], *lowest, *highest});
    }
    const auto number = [&error](const QLineEdit *edit, const std::string &what) {
        const auto value = NumberIn(edit);
        if (!value) {
            error = what + " must be a number";
        }
        return value.value_or(0);
    };
    Objective &objective = problem.objective;
    objective.band = {number(m_bandLow, "The band's start"), number(m_bandHigh, "The band's end")};
    switch (m_objective->checkedId()) {
    case kLevel:
        objective.kind = ObjectiveKind::Level;
        objective.level = number(m_level, "The level");
        objective.slope = number(m_levelSlope, "The level's slope");
        break;
    case kMostSpl:
        objective.kind = ObjectiveKind::MostSpl;
        objective.ripple = number(m_ripple, "The ripple");
        break;
    case kFile: {
        objective.kind = ObjectiveKind::Curve;
        if (m_targetFile->text().trimmed().isEmpty()) {
            error = "Choose the target file";
            break;
        }
        std::string readError;
        const auto curve = ReadCurveFile(FromQString(m_targetFile->text().trimmed()), readError);
        if (!curve) {
            // The window adds the full stop itself.
            if (!readError.empty() && readError.back() == '.') {
                readError.pop_back();
            }
            error = readError;
            break;
        }
        objective.curve = {curve->f, curve->magnitude};
        break;
    }
    default:
        objective.kind = ObjectiveKind::Flattest;
        objective.slope = number(m_flatSlope, "The slope");
        break;
    }
    const auto limit = [&](const LimitRow &row, const std::string &what) -> std::optional<double> {
        if (!row.check->isChecked()) {
            return std::nullopt;
        }
        return number(row.value, what);
    };
    problem.constraints.maxLength = limit(m_maxLength, "The longest horn");
    problem.constraints.maxMouth = limit(m_maxMouth, "The largest mouth");
    problem.constraints.minThroat = limit(m_minThroat, "The smallest throat");
    problem.constraints.xmax = limit(m_xmax, "Xmax");
    if (!error.empty()) {
        return false;
    }
    settings.evaluations = m_evaluations->value();
    settings.starts = m_starts->value();
    settings.seed = static_cast<std::uint64_t>(m_seed->value());
    settings.threads = m_threads->value();
    if (forSearch) {
        error = CheckProblem(problem, settings);
    }
    return error.empty();
}

void FrmOptimize::Preview()
{
    OptimizeProblem problem;
    SearchSettings settings;
    std::string error;
    if (Running() || !ReadProblem(problem, settings, error, false)) {
        return;
    }
    const Band &band = problem.objective.band;
    if (!(band.low >= 10 && band.high <= 20000 && band.low < band.high) ||
        (problem.objective.kind == ObjectiveKind::MostSpl && !(problem.objective.ripple > 0))) {
        return;
    }
    auto prepared = std::make_unique<PreparedProblem>(std::move(problem));
    if (prepared->BandPoints().size() < 2) {
        return;
    }
    m_shown = std::move(prepared);
    m_bandFrequencies = m_shown->BandFrequencies();
    m_startSpl = Evaluator(*m_shown).EvaluateStart().spl;
    DrawChart(nullptr);
}

void FrmOptimize::StartSearch()
{
    if (Running()) {
        return;
    }
    OptimizeProblem problem;
    SearchSettings settings;
    std::string error;
    if (!ReadProblem(problem, settings, error, true)) {
        m_status->setText(ToQString(error + "."));
        return;
    }
    m_result.reset();
    m_running.reset();
    m_designs->clearContents();
    m_designs->setRowCount(0);
    m_shown = std::make_unique<PreparedProblem>(problem);
    m_search = std::make_unique<Search>(std::move(problem), settings);
    m_bandFrequencies = m_shown->BandFrequencies();
    m_startSpl = Evaluator(*m_shown).EvaluateStart().spl;
    SetRunning(true);
    m_status->setText(QStringLiteral("Searching..."));
    DrawChart(nullptr);
    Search *search = m_search.get();
    m_thread = std::thread([this, search] { m_running = search->Run(); });
    m_timer->start();
}

void FrmOptimize::CancelSearch()
{
    if (m_search && Running()) {
        m_search->Cancel();
        m_status->setText(QStringLiteral("Cancelling: the best design so far stays..."));
    }
}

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
        text += QStringLiteral(" Best %1: %2")
                    .arg(ToQString(ObjectiveMeasure(kind)),
                         ToQString(FormatFixed(ReportedObjective(kind, status.best->measures), 4)));
    }
    m_status->setText(text);
    const SearchCounts &c = status.counts;
    m_counts->setText(CountsText(c));
    DrawChart(status.best ? &status.best->spl : nullptr);
}

void FrmOptimize::Finished()
{
    m_timer->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_result = std::move(m_running);
    m_running.reset();
    SetRunning(false);
    if (!m_result) {
        return;
    }
    const SearchResult &result = *m_result;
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
        text += QLatin1Char('.');
    }
    m_status->setText(text);
    m_counts->setText(CountsText(c));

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
        ShowDesign(0);
    } else {
        DrawChart(nullptr);
    }
    m_cmdAdd->setEnabled(!result.designs.empty());
}

void FrmOptimize::ShowDesign(int row)
{
    if (m_result && row >= 0 && row < static_cast<int>(m_result->designs.size())) {
        DrawChart(&m_result->designs[static_cast<std::size_t>(row)].spl);
    }
}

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
        chart.reference = m_shown->Reference(chart.best.empty() ? chart.start : chart.best);
        chart.referenceCaption = kind == ObjectiveKind::Flattest ? "Level" : kind == ObjectiveKind::MostSpl ? "Mean" : "Target";
    }
    const ScreenMetrics metrics = MetricsOf(*this);
    QImage image = NewPageImage(metrics.TwipsX(kChartWidth), metrics.TwipsY(kChartHeight), metrics);
    {
        QtCanvas canvas(image);
        DrawSearchChart(canvas, chart);
    }
    m_chart->setPixmap(QPixmap::fromImage(image));
}

void FrmOptimize::AddSelected()
{
    if (!m_result || !m_addRecord || !m_search) {
        return;
    }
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
    m_status->setText(refused.empty() ? QStringLiteral("Design %1 was handed to the input window: ").arg(row + 1) +
                                            ToQString(comment)
                                      : QStringLiteral("Not added: ") + ToQString(refused));
}

void FrmOptimize::SetRunning(bool running)
{
    m_cmdStart->setEnabled(!running);
    m_cmdCancel->setEnabled(running);
    m_cmdAdd->setEnabled(!running && m_result && !m_result->designs.empty());
    for (QWidget *setting : std::initializer_list<QWidget *>{
             m_fieldTable, m_bandLow, m_bandHigh, m_flatSlope, m_level, m_levelSlope, m_ripple, m_targetFile,
             m_browseTarget, m_maxLength.check,
             m_maxLength.value, m_maxMouth.check, m_maxMouth.value, m_minThroat.check, m_minThroat.value, m_xmax.check,
             m_xmax.value, m_evaluations, m_starts, m_seed, m_threads, m_masking}) {
        setting->setEnabled(!running);
    }
    m_wavefront->setEnabled(!running && FiniteHyperbolic(m_start.fields));
    for (QAbstractButton *button : m_objective->buttons()) {
        button->setEnabled(!running);
    }
}

void FrmOptimize::closeEvent(QCloseEvent *event)
{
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

}  // namespace flarecal
