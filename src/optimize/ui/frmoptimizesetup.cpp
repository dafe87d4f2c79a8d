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
#include "model/parameterset.h"
#include "optimize/setup.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

// The ids do double duty: they are the radio buttons' ids in m_objective, and each plus one is the
// button's row in the objective grid, because row 0 holds the band. kMostSpl = 2 therefore sits in
// row 3. ShowSetup and Setup translate between these ids and ObjectiveKind.
enum ObjectiveId { kFlattest = 0, kLevel = 1, kMostSpl = 2, kFile = 3 };
// Column numbers of the field table, in the order of the header labels BuildFieldTable sets.
// kHighest is 4, which matches the table's five columns; a new column needs its label and the
// count changed along with it.
enum FieldColumn { kName = 0, kNow, kFree, kLowest, kHighest };

// No validator is attached, so the box accepts text of any kind. Setup() passes it on as typed,
// and ReadProblem gets back a message from ReadSearchSetup when the set-up cannot be used. The
// parent owns the box.
QLineEdit *NumberEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Used for the default bounds and limits. Setup() reads the cell or box back as text, so a default
// enters the search as the two decimals shown here.
QString Fixed2(double value) { return ToQString(FormatFixed(value, 2)); }

}  // namespace

// m_choices must be filled before this runs, since it gives the field table its rows. Each Build
// step adds its group to the column in turn, so the order of the calls is the order on screen.
void FrmOptimize::BuildSetup(QWidget *area)
{
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    m_lblStart = new QLabel(QStringLiteral("Start: ") + ToQString(m_start.caption), area);
    m_lblStart->setObjectName(QStringLiteral("lblStart"));
    column->addWidget(m_lblStart);
    BuildFieldTable(area, column);
    BuildObjective(area, column);
    BuildLimits(area, column);
    BuildSearch(area, column);
    // Comes last because ShowSetup writes into widgets that the four steps above create. The kept
    // set-up is laid over the defaults, so whatever it leaves out still shows its default.
    if (m_start.setup) {
        ShowSetup(*m_start.setup);
    }
}

// The free fields: one row per field the search may change, with its value now and its bounds.
void FrmOptimize::BuildFieldTable(QWidget *area, QVBoxLayout *column)
{
    auto *fieldsBox = new QGroupBox(QStringLiteral("&Fields"), area);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    m_fieldTable = new QTableWidget(static_cast<int>(m_choices.size()), 5, fieldsBox);
    m_fieldTable->setObjectName(QStringLiteral("tblFields"));
    m_fieldTable->setHorizontalHeaderLabels(
        {QStringLiteral("Field"), QStringLiteral("Now"), QStringLiteral("Free"), QStringLiteral("Lowest"),
         QStringLiteral("Highest")});
    m_fieldTable->verticalHeader()->hide();
    m_fieldTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row i of the table stands for m_choices[i] for the life of the window; the table takes
    // ownership of each item handed to setItem.
    for (int row = 0; row < static_cast<int>(m_choices.size()); ++row) {
        const int index = m_choices[static_cast<std::size_t>(row)];
        // Makes a cell the user cannot type in. This matters most for the name column, whose text
        // is the key by which Setup() and ShowSetup() identify a field.
        const auto fixed = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        m_fieldTable->setItem(row, kName, fixed(ToQString(FieldName(m_start.fields, index))));
        m_fieldTable->setItem(row, kNow, fixed(ToQString(Trim(m_start.fields.Text(index)))));
        // The cell has no text and cannot be edited, but its box can be ticked. Setting a check
        // state is what makes Qt draw the box at all; with the flag alone the cell would look
        // empty.
        auto *free = fixed(QString());
        free->setFlags(free->flags() | Qt::ItemIsUserCheckable);
        free->setCheckState(Qt::Unchecked);
        m_fieldTable->setItem(row, kFree, free);
        // A field without default bounds gets two empty cells. Both cells keep the default item
        // flags, so unlike the first three columns they can be edited in place.
        const auto bounds = DefaultBounds(m_start.fields, index);
        m_fieldTable->setItem(row, kLowest, new QTableWidgetItem(bounds ? Fixed2(bounds->lowest) : QString()));
        m_fieldTable->setItem(row, kHighest, new QTableWidgetItem(bounds ? Fixed2(bounds->highest) : QString()));
        m_fieldTable->item(row, kLowest)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_fieldTable->item(row, kHighest)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_fieldTable->item(row, kNow)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_fieldTable->resizeColumnsToContents();
    // Fitting to the contents would leave empty bound cells only as wide as their header, so both
    // columns get at least 90 pixels to type in.
    for (const int c : {kLowest, kHighest}) {
        m_fieldTable->setColumnWidth(c, std::max(m_fieldTable->columnWidth(c), 90));
    }
    m_fieldTable->horizontalHeader()->setStretchLastSection(true);
    // Room for the header and between three and eight rows, plus 4 pixels. With 2 fields the
    // height is that of 3 rows, with 6 fields that of 6, and with 20 fields that of 8, the rest
    // being reached by scrolling.
    m_fieldTable->setMinimumSize(420, m_fieldTable->horizontalHeader()->sizeHint().height() +
                                          m_fieldTable->verticalHeader()->defaultSectionSize() *
                                              std::min(8, std::max(3, m_fieldTable->rowCount())) +
                                          4);
    fieldsLayout->addWidget(m_fieldTable);
    // The stretch of 1 gives the table the spare height of the column; the boxes added after it
    // have none and keep their natural height.
    column->addWidget(fieldsBox, 1);

}

// The band and the four objectives, each with its numbers.
void FrmOptimize::BuildObjective(QWidget *area, QVBoxLayout *column)
{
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
    // A button group is exclusive by default, so ticking one objective clears the others, and
    // checkedId() tells Setup() which one holds.
    m_objective = new QButtonGroup(this);
    // Places the button in row id + 1 and registers it under id, so the number boxes that belong
    // to it must be added to that same row.
    const auto option = [&](int id, const QString &caption, const QString &name) {
        auto *button = new QRadioButton(caption, objectiveBox);
        button->setObjectName(name);
        m_objective->addButton(button, id);
        objective->addWidget(button, id + 1, 0);
        return button;
    };
    // One button is checked from the beginning, so the exclusive group has a choice even when no
    // kept set-up is shown.
    option(kFlattest, QStringLiteral("Fl&attest response"), QStringLiteral("optFlattest"))->setChecked(true);
    m_flatSlope = NumberEdit(QStringLiteral("txtFlatSlope"), QStringLiteral("0"), objectiveBox);
    objective->addWidget(m_flatSlope, kFlattest + 1, 1);
    objective->addWidget(new QLabel(QStringLiteral("dB/octave slope"), objectiveBox), kFlattest + 1, 2);
    option(kLevel, QStringLiteral("Follow a le&vel (dB at the band's start)"), QStringLiteral("optLevel"));
    m_level = NumberEdit(QStringLiteral("txtLevel"), QStringLiteral("100"), objectiveBox);
    m_levelSlope = NumberEdit(QStringLiteral("txtLevelSlope"), QStringLiteral("0"), objectiveBox);
    // Two boxes share the column of one: each keeps room for its digits.
    m_level->setMinimumWidth(56);
    m_levelSlope->setMinimumWidth(40);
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
    option(kFile, QStringLiteral("Follow a target fil&e (chart data, CSV or FRD)"), QStringLiteral("optTargetFile"));
    m_targetFile = new QLineEdit(objectiveBox);
    m_targetFile->setObjectName(QStringLiteral("txtTargetFile"));
    m_targetFile->setPlaceholderText(QStringLiteral("file whose SPL column is the target"));
    m_browseTarget = new QPushButton(QStringLiteral("&Browse..."), objectiveBox);
    m_browseTarget->setObjectName(QStringLiteral("cmdBrowseTarget"));
    objective->addWidget(m_targetFile, kFile + 1, 1);
    objective->addWidget(m_browseTarget, kFile + 1, 2);
    // A cancelled dialog returns an empty name and leaves both the path and the objective alone.
    // Choosing a file also selects the file objective, whereas typing a path into the box does
    // not.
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

}

// The limits a design must keep, each with its check box.
void FrmOptimize::BuildLimits(QWidget *area, QVBoxLayout *column)
{
    auto *limitsBox = new QGroupBox(QStringLiteral("&Limits"), area);
    auto *limits = new QGridLayout(limitsBox);
    // The first three limits are prefilled with the start design's own sizes. They stay unticked,
    // so the numbers are only a suggestion until the user ticks the box or a kept set-up does.
    const DesignSizes today = SizesOf(m_start.fields);
    // Fills one LimitRow and its grid line. The object names are built from one stem: "MaxLength"
    // gives chkMaxLength and txtMaxLength.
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
    // Without a known Xmax the box is empty and the limit starts unticked.
    limit(m_xmax, 3, QStringLiteral("Xmax at VIN"), QStringLiteral("Xmax"),
          m_start.xmax ? Fixed2(*m_start.xmax) : QString(), QStringLiteral("mm peak in the band"));
    // A driver whose Xmax the library knows is kept within it unless the user says otherwise.
    m_xmax.check->setChecked(m_start.xmax.has_value());
    column->addWidget(limitsBox);

}

// The search's effort, the wavefront and the masking.
void FrmOptimize::BuildSearch(QWidget *area, QVBoxLayout *column)
{
    auto *searchBox = new QGroupBox(QStringLiteral("&Search"), area);
    auto *search = new QGridLayout(searchBox);
    // The range has to be set before the value. A new QSpinBox runs from 0 to 99 and clamps what
    // it is given, so a value of 5000 set first would become 99.
    const auto spin = [&](const QString &name, int lo, int hi, int value) {
        auto *box = new QSpinBox(searchBox);
        box->setObjectName(name);
        box->setRange(lo, hi);
        box->setValue(value);
        return box;
    };
    // The numbers shown first come from SearchSettings' own member defaults, so a change there
    // shows up here. Only the thread count is set separately, to 0.
    const SearchSettings defaults;
    m_evaluations = spin(QStringLiteral("spnEvaluations"), 10, 10000000, defaults.evaluations);
    m_starts = spin(QStringLiteral("spnStarts"), 1, 256, defaults.starts);
    // QSpinBox works in int, so the seed is limited to 0 through 2147483647, the largest 32-bit
    // signed value, although the settings hold it in an unsigned type.
    m_seed = spin(QStringLiteral("spnSeed"), 0, 2147483647, static_cast<int>(defaults.seed));
    m_threads = spin(QStringLiteral("spnThreads"), 0, 1024, 0);
    // Qt shows this text in place of the number when the box is at its minimum. The value read
    // back is still 0.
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
    // Any text other than "Plane" selects the first entry, Isophase.
    m_wavefront->setCurrentIndex(m_start.run.wavefront == "Plane" ? 1 : 0);
    // A disabled box still has a current entry, so Setup() reports a wavefront for designs that
    // offer no choice as well.
    m_wavefront->setEnabled(WavefrontChoice(m_start.fields));
    search->addWidget(new QLabel(QStringLiteral("Wavefront"), searchBox), 2, 0);
    search->addWidget(m_wavefront, 2, 1);
    m_masking = new QCheckBox(QStringLiteral("Mask chamber resonances"), searchBox);
    m_masking->setObjectName(QStringLiteral("chkMasking"));
    m_masking->setChecked(m_start.run.masking);
    search->addWidget(m_masking, 2, 2, 1, 2);
    column->addWidget(searchBox);
}

// The counterpart of Setup(). It overwrites the widgets the set-up speaks for and leaves the
// others: the numbers of the objectives not chosen, and the bounds of fields not freed, stay as
// they were.
void FrmOptimize::ShowSetup(const SearchSetup &setup)
{
    for (int row = 0; row < m_fieldTable->rowCount(); ++row) {
        const QString name = m_fieldTable->item(row, kName)->text();
        // Fields are matched by their displayed name, not by index. An entry whose field is not in
        // this table is passed over, and a row without an entry is unticked.
        const auto entry = std::find_if(setup.free.begin(), setup.free.end(),
                                        [&name](const FreeFieldEntry &f) { return ToQString(f.name) == name; });
        m_fieldTable->item(row, kFree)->setCheckState(entry != setup.free.end() ? Qt::Checked : Qt::Unchecked);
        // Two empty bounds mean the entry carries none, and the defaults stay. If only one is
        // empty, both are copied: lowest "" with highest "50" clears the Lowest cell and puts 50
        // in the Highest one.
        if (entry != setup.free.end() && !(entry->lowest.empty() && entry->highest.empty())) {
            m_fieldTable->item(row, kLowest)->setText(ToQString(entry->lowest));
            m_fieldTable->item(row, kHighest)->setText(ToQString(entry->highest));
        }
    }
    m_bandLow->setText(ToQString(setup.bandLow));
    m_bandHigh->setText(ToQString(setup.bandHigh));
    // setup.slope serves two objectives, and the kind decides which box it fills: the level's
    // slope or the flattest response's slope.
    switch (setup.objective) {
    case ObjectiveKind::Level:
        m_objective->button(kLevel)->setChecked(true);
        m_level->setText(ToQString(setup.level));
        m_levelSlope->setText(ToQString(setup.slope));
        break;
    case ObjectiveKind::MostSpl:
        m_objective->button(kMostSpl)->setChecked(true);
        m_ripple->setText(ToQString(setup.ripple));
        break;
    case ObjectiveKind::Curve:
        m_objective->button(kFile)->setChecked(true);
        m_targetFile->setText(ToQString(setup.targetFile));
        break;
    case ObjectiveKind::Flattest:
        m_objective->button(kFlattest)->setChecked(true);
        m_flatSlope->setText(ToQString(setup.slope));
        break;
    }
    // An absent limit unticks the box but keeps its number ready. This also overrides BuildLimits:
    // a kept set-up without an Xmax unticks the one that was ticked because the driver's value is
    // known.
    const auto limit = [](LimitRow &row, const std::optional<std::string> &value) {
        row.check->setChecked(value.has_value());
        if (value) {
            row.value->setText(ToQString(*value));
        }
    };
    limit(m_maxLength, setup.maxLength);
    limit(m_maxMouth, setup.maxMouth);
    limit(m_minThroat, setup.minThroat);
    limit(m_xmax, setup.xmax);
    // findText returns -1 for a name the list does not hold; the entry chosen by BuildSearch then
    // stays.
    if (const int wavefront = m_wavefront->findText(ToQString(setup.wavefront)); wavefront >= 0) {
        m_wavefront->setCurrentIndex(wavefront);
    }
    m_masking->setChecked(setup.masking);
    m_evaluations->setValue(setup.settings.evaluations);
    m_starts->setValue(setup.settings.starts);
    m_seed->setValue(static_cast<int>(setup.settings.seed));
    m_threads->setValue(setup.settings.threads);
}

// The widgets are read through Setup(), so a search sees the same texts that would be kept for the
// next opening. error is overwritten on each call, and an empty text means success.
bool FrmOptimize::ReadProblem(OptimizeProblem &problem, SearchSettings &settings, std::string &error,
                              bool forSearch) const
{
    error = ReadSearchSetup(Setup(), m_start.fields, m_start.grid, problem, settings, forSearch);
    return error.empty();
}

// Collects the widgets' state without parsing or checking it, so a set-up with half-typed numbers
// can still be returned. Only the chosen objective's numbers are included; the texts beside the
// other radio buttons are left out.
SearchSetup FrmOptimize::Setup() const
{
    SearchSetup setup;
    for (int row = 0; row < m_fieldTable->rowCount(); ++row) {
        // Bounds are recorded for ticked rows only; what was typed into the bounds of an unticked
        // row is not part of the set-up.
        if (m_fieldTable->item(row, kFree)->checkState() == Qt::Checked) {
            setup.free.push_back({FromQString(m_fieldTable->item(row, kName)->text()),
                                  FromQString(m_fieldTable->item(row, kLowest)->text()),
                                  FromQString(m_fieldTable->item(row, kHighest)->text())});
        }
    }
    setup.bandLow = FromQString(m_bandLow->text());
    setup.bandHigh = FromQString(m_bandHigh->text());
    // The default branch takes kFlattest and also the -1 that checkedId() gives when no button is
    // checked.
    switch (m_objective->checkedId()) {
    case kLevel:
        setup.objective = ObjectiveKind::Level;
        setup.level = FromQString(m_level->text());
        setup.slope = FromQString(m_levelSlope->text());
        break;
    case kMostSpl:
        setup.objective = ObjectiveKind::MostSpl;
        setup.ripple = FromQString(m_ripple->text());
        break;
    case kFile:
        setup.objective = ObjectiveKind::Curve;
        setup.targetFile = FromQString(m_targetFile->text());
        break;
    default:
        setup.objective = ObjectiveKind::Flattest;
        setup.slope = FromQString(m_flatSlope->text());
        break;
    }
    // Unticked gives no limit at all, whatever the box holds. Ticked with an empty box gives an
    // empty text, which is a limit that is present, and ReadSearchSetup has to deal with it.
    const auto limit = [](const LimitRow &row) {
        return row.check->isChecked() ? std::optional<std::string>(FromQString(row.value->text())) : std::nullopt;
    };
    setup.maxLength = limit(m_maxLength);
    setup.maxMouth = limit(m_maxMouth);
    setup.minThroat = limit(m_minThroat);
    setup.xmax = limit(m_xmax);
    // The entry's visible text is what gets kept, and ShowSetup looks it up by that text. Renaming
    // an entry in BuildSearch would make set-ups kept under the old name fall back to the default.
    setup.wavefront = FromQString(m_wavefront->currentText());
    setup.masking = m_masking->isChecked();
    setup.settings.evaluations = m_evaluations->value();
    setup.settings.starts = m_starts->value();
    // The box's minimum is 0, so the conversion to an unsigned type cannot wrap a negative number
    // round.
    setup.settings.seed = static_cast<std::uint64_t>(m_seed->value());
    setup.settings.threads = m_threads->value();
    return setup;
}

}  // namespace flarecal
