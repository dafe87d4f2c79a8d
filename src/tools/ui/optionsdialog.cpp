#include "tools/ui/optionsdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "io/fileio.h"
#include "window/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {
namespace {

// Spacing in logical pixels.
constexpr int kMargin = 12;
constexpr int kIndent = 16;         // of the option buttons under their heading
constexpr int kHeadingGap = 4;      // between a heading and its first option
constexpr int kOptionGap = 2;       // between the options of a group
constexpr int kGroupGap = 12;       // between the last option of a group and the next heading
constexpr int kButtonGap = 16;      // above OK and Cancel
constexpr int kMinimumLine = 32;    // the shortest etched line beside the longest heading
constexpr int kButtonWidth = 75;
constexpr int kButtonSpacing = 6;   // between OK and Cancel

/// The etched rule beside a heading: a dark grey line with a white one just below, across the
/// middle of the widget's height, which is the heading's height.
class EtchedLine : public QWidget {
public:
    explicit EtchedLine(QWidget *parent) : QWidget(parent)
    {
        setMinimumWidth(kMinimumLine);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int y = height() / 2;
        painter.fillRect(0, y, width(), 1, QColor(128, 128, 128));
        painter.fillRect(0, y + 1, width(), 1, Qt::white);
    }
};

}  // namespace

OptionsDialog::OptionsDialog(std::filesystem::path settingsFile, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_file(std::move(settingsFile)), m_state(m_file), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(ToQString(kOptionsCaption));
    setModal(true);
    setFont(QtFont(SansFont()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto groups = OptionGroups();
    for (int group = 0; group < 3; ++group) {
        const OptionGroup &definition = groups[static_cast<std::size_t>(group)];
        if (group > 0) {
            layout->addSpacing(kGroupGap);
        }
        // The heading is exactly as wide as its caption, trailing blanks included, so that the
        // blanks stand between the words and the line.
        auto *heading = new QLabel(ToQString(definition.heading), this);
        heading->setObjectName(ToQString(definition.headingName));
        heading->setTextFormat(Qt::PlainText);
        heading->setFixedWidth(heading->fontMetrics().horizontalAdvance(heading->text()));
        auto *line = new EtchedLine(this);
        line->setObjectName(QStringLiteral("linSetting%1").arg(group + 1));
        auto *headingRow = new QHBoxLayout;
        headingRow->setSpacing(0);
        headingRow->addWidget(heading);
        headingRow->addWidget(line);
        layout->addLayout(headingRow);
        layout->addSpacing(kHeadingGap);

        auto *column = new QVBoxLayout;
        column->setContentsMargins(kIndent, 0, 0, 0);
        column->setSpacing(kOptionGap);
        auto *buttons = new QButtonGroup(this);
        for (std::size_t i = 0; i < definition.captions.size(); ++i) {
            auto *option = new QRadioButton(ToQString(definition.captions[i]), this);
            option->setObjectName(QStringLiteral("%1_%2").arg(ToQString(definition.optionName)).arg(i));
            option->installEventFilter(this);
            buttons->addButton(option, static_cast<int>(i));
            column->addWidget(option, 0, Qt::AlignLeft);
            m_options[static_cast<std::size_t>(group)].push_back(option);
        }
        connect(buttons, &QButtonGroup::idClicked, this, [this, group](int option) { Choose(group, option); });
        layout->addLayout(column);
    }
    AddThreadsGroup(*layout);
    AddKeyboardGroup(*layout);
    AddRecordFileGroup(*layout);

    layout->addSpacing(kButtonGap);
    auto *ok = new QPushButton(ToQString(kOptionsOk), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(ToQString(kOptionsCancel), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {ok, cancel}) {
        button->setMinimumWidth(kButtonWidth);
    }
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kButtonSpacing);
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    layout->addLayout(buttonRow);

    Mirror();
    // The keyboard starts on the selected option of the first group, which keeps it selected.
    m_options[0][static_cast<std::size_t>(m_state.Selected(0))]->setFocus();

    adjustSize();
    const QRect screenArea = screen()->availableGeometry();
    move(screenArea.center() - rect().center());
}

// A group of its own below those of the settings file, laid out as they are: a heading with its
// etched line; its controls come indented under it.
void OptionsDialog::AddGroupHeading(QVBoxLayout &layout, const QString &caption, const QString &name)
{
    layout.addSpacing(kGroupGap);
    auto *heading = new QLabel(caption + QStringLiteral("  "), this);
    heading->setObjectName(QStringLiteral("lbl") + name);
    heading->setTextFormat(Qt::PlainText);
    heading->setFixedWidth(heading->fontMetrics().horizontalAdvance(heading->text()));
    auto *line = new EtchedLine(this);
    line->setObjectName(QStringLiteral("lin") + name);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    headingRow->addWidget(heading);
    headingRow->addWidget(line);
    layout.addLayout(headingRow);
    layout.addSpacing(kHeadingGap);
}

void OptionsDialog::AddThreadsGroup(QVBoxLayout &layout)
{
    AddGroupHeading(layout, QStringLiteral("Calculation threads"), QStringLiteral("Threads"));
    m_threads = new QSpinBox(this);
    m_threads->setObjectName(QStringLiteral("spnThreads"));
    m_threads->setRange(0, 1024);
    m_threads->setSpecialValueText(QStringLiteral("All cores"));  // 0
    m_threads->setAccelerated(true);
    auto *label = new QLabel(QStringLiteral(" &Threads: "), this);
    label->setBuddy(m_threads);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kIndent, 0, 0, 0);
    row->setSpacing(kButtonSpacing);
    row->addWidget(label);
    row->addWidget(m_threads);
    row->addStretch();
    layout.addLayout(row);
}

void OptionsDialog::SetCalculationThreads(int threads) { m_threads->setValue(threads); }

int OptionsDialog::CalculationThreads() const { return m_threads->value(); }

// The choice of shortcut table.
void OptionsDialog::AddKeyboardGroup(QVBoxLayout &layout)
{
    AddGroupHeading(layout, QStringLiteral("Keyboard"), QStringLiteral("Keyboard"));
    m_desktopShortcuts = new QCheckBox(QStringLiteral(" Des&ktop standard shortcuts "), this);
    m_desktopShortcuts->setObjectName(QStringLiteral("chkDesktopShortcuts"));
    m_desktopShortcuts->setToolTip(
        QStringLiteral("Ctrl+V, Ctrl+C and Ctrl+X paste, copy and cut in a field, Ctrl+O opens a record file;\n"
                       "View Schematic moves to Ctrl+D, Convert Parameter to Ctrl+T and the Horn Segment "
                       "Wizard to Ctrl+H."));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(kIndent, 0, 0, 0);
    column->addWidget(m_desktopShortcuts, 0, Qt::AlignLeft);
    layout.addLayout(column);
}

void OptionsDialog::AddRecordFileGroup(QVBoxLayout &layout)
{
    AddGroupHeading(layout, QStringLiteral("Record file"), QStringLiteral("RecordFile"));
    m_keepHardLinks = new QCheckBox(QStringLiteral(" Keep &hard links: leave a file with other names uncompacted "), this);
    m_keepHardLinks->setObjectName(QStringLiteral("chkKeepHardLinks"));
    m_keepHardLinks->setChecked(true);
    m_keepHardLinks->setToolTip(ToQString(kKeepHardLinksTip));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(kIndent, 0, 0, 0);
    column->addWidget(m_keepHardLinks, 0, Qt::AlignLeft);
    layout.addLayout(column);
}

void OptionsDialog::SetKeepHardLinks(bool keep) { m_keepHardLinks->setChecked(keep); }

bool OptionsDialog::KeepHardLinks() const { return m_keepHardLinks->isChecked(); }

void OptionsDialog::SetDesktopShortcuts(bool desktop) { m_desktopShortcuts->setChecked(desktop); }

bool OptionsDialog::DesktopShortcuts() const { return m_desktopShortcuts->isChecked(); }

void OptionsDialog::accept()
{
    try {
        m_state.Accept(m_file);
    } catch (const FileError &error) {
        m_dialogs.Message({error.what(), "Error Saving Settings", Icon::Stop, Buttons::Ok, Answer::Ok});
        return;
    }
    QDialog::accept();
}

bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    for (std::size_t group = 0; group < m_options.size(); ++group) {
        const std::vector<QRadioButton *> &options = m_options[group];
        const auto it = std::find(options.begin(), options.end(), watched);
        if (it == options.end()) {
            continue;
        }
        const auto option = static_cast<std::size_t>(it - options.begin());
        if (event->type() == QEvent::FocusIn) {
            Choose(static_cast<int>(group), static_cast<int>(option));
        } else if (event->type() == QEvent::KeyPress) {
            // The arrow keys go round the group, from the last option to the first and back.
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
            const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
            if ((forward && option + 1 == options.size()) || (backward && option == 0)) {
                (forward ? options.front() : options.back())->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialog::Choose(int group, int option)
{
    m_state.FocusOption(group, option);
    Mirror();
}

void OptionsDialog::Mirror()
{
    for (std::size_t group = 0; group < m_options.size(); ++group) {
        const auto selected = static_cast<std::size_t>(m_state.Selected(static_cast<int>(group)));
        for (std::size_t i = 0; i < m_options[group].size(); ++i) {
            QRadioButton *option = m_options[group][i];
            if (i == selected) {
                option->setChecked(true);  // the group unchecks the one before
            }
            // Tab enters a group at its selected option only, so that tabbing through the
            // dialog changes nothing; the arrow keys reach the others.
            option->setFocusPolicy(i == selected ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
}

}  // namespace flarecal
