// frmOptimize's settings: the widgets of the free fields, the objective, the limits and the
// search's effort, and the problem they are read back into.

#include "optimize/ui/frmoptimize.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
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
#include <QVBoxLayout>

#include "model/fieldtext.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "results/curvefile.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

enum ObjectiveId { kFlattest = 0, kLevel = 1, kMostSpl = 2, kFile = 3 };
enum FieldColumn { kName = 0, kNow, kFree, kLowest, kHighest };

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

}  // namespace

bool FrmOptimize::FiniteHyperbolic(const FieldSet &fields)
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

}  // namespace flarecal
