/*
 * Shows a WizardForm as a Qt dialog and leaves the decisions to it: edits, clicks, keys and focus
 * moves are passed to the form, and the widgets are then set again from what it holds. Apart from
 * cancelling, signals and filtered events go through Forward, which calls the form and then
 * Mirror. The m_forwarding flag shared by the two keeps events that Mirror raises from reaching
 * the form as if the user had caused them. Mirror must also run before Layout, which measures the
 * captions it has set.
 */
#include "tools/ui/frmwizard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QValidator>

#include "window/ui/qtsupport.h"
#include "tools/wizardlayout.h"

namespace flarecal {
namespace {

// The keystroke filter of the fields, applied to the whole text so that a paste is held to it too.
class FieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Characters from 0x100 up are refused before the text is converted for the form's own
        // test. The answer is Invalid, not Intermediate, so a refused keystroke or paste leaves
        // the field unchanged.
        const bool singleByte = std::ranges::all_of(input, [](QChar c) { return c.unicode() < 0x100; });
        return singleByte && WizardForm::TextPasses(FromQString(input)) ? Acceptable : Invalid;
    }
};

// Focus that comes back with the window (after a message box, on activation) is no move of the
// user's.
bool UserMove(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// Builds the controls, connects them to the form and sets the tab order, then fills and places
// them. The form is held by reference and must outlive the window.
FrmWizard::FrmWizard(WizardForm &form, QWidget *parent)
    : QDialog(parent),
      m_form(form),
      m_cmdCalculate(new QPushButton(QStringLiteral("&Calculate"), this)),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmWizard"));
    setFont(QtFont(SansFont()));
    const QFont fieldFont = QtFont(CourierFont());
    for (int i = 0; i < kWizardFields; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblHp%1").arg(i));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_lblHp[std::size_t(i)] = label;

        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtHp%1").arg(i));
        edit->setFont(fieldFont);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(new FieldValidator(edit));
        edit->installEventFilter(this);
        // textEdited is raised by the user's edits but not by setText, so the texts Mirror writes
        // do not come back as typing.
        connect(edit, &QLineEdit::textEdited, this,
                [this, i](const QString &text) { Forward([&] { m_form.EditText(i, FromQString(text)); }); });
        m_txtHp[std::size_t(i)] = edit;
    }
    for (int i = 0; i < kWizardOptions; ++i) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("optHp%1").arg(i));
        option->installEventFilter(this);
        // clicked, unlike toggled, is not raised by setChecked, so Mirror can select an option
        // without choosing it again in the form.
        connect(option, &QRadioButton::clicked, this, [this, i] { Forward([&] { m_form.ChooseOption(i); }); });
        m_optHp[std::size_t(i)] = option;
    }
    m_cmdCalculate->setObjectName(QStringLiteral("cmdCalculate"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {m_cmdCalculate, m_cmdSave, m_cmdCancel}) {
        button->installEventFilter(this);
    }
    connect(m_cmdCalculate, &QPushButton::clicked, this, [this] { Forward([this] { m_form.Calculate(); }); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] {
        Forward([this] { m_form.Save(); });
        // Save can leave the form open; the dialog closes only once the form says that it has
        // saved.
        if (m_form.Closed() == WizardForm::Closing::Saved) {
            accept();
        }
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &FrmWizard::reject);

    // Tab runs through the fields, then the buttons, and reaches the options last, although they
    // are created before the buttons are set up.
    QWidget *previous = m_txtHp[0];
    for (QWidget *next : {static_cast<QWidget *>(m_txtHp[1]), static_cast<QWidget *>(m_txtHp[2]),
                          static_cast<QWidget *>(m_txtHp[3]), static_cast<QWidget *>(m_txtHp[4]),
                          static_cast<QWidget *>(m_txtHp[5]), static_cast<QWidget *>(m_cmdCalculate),
                          static_cast<QWidget *>(m_cmdSave), static_cast<QWidget *>(m_cmdCancel)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QRadioButton *option : m_optHp) {
        setTabOrder(previous, option);
        previous = option;
    }
    Mirror();
    Layout();
}

// Translates the form's idea of the focus into a widget. An index outside the arrays throws
// through at() instead of reading past their end.
QWidget *FrmWizard::FocusWidget(WizardFocus focus) const
{
    switch (focus.kind) {
    case WizardFocus::Field:
        return m_txtHp.at(std::size_t(focus.index));
    case WizardFocus::Option:
        return m_optHp.at(std::size_t(focus.index));
    case WizardFocus::Calculate:
        return m_cmdCalculate;
    case WizardFocus::Save:
        return m_cmdSave;
    case WizardFocus::Cancel:
        break;
    }
    return m_cmdCancel;
}

// Hands one event to the form and shows the outcome. An event that arrives while another is in
// progress is dropped, not queued: this covers focus changes caused by Mirror and those that occur
// while the form has a message box open.
void FrmWizard::Forward(const std::function<void()> &event)
{
    if (m_forwarding) {
        return;
    }
    m_forwarding = true;
    event();
    Mirror();
    m_forwarding = false;
}

void FrmWizard::Mirror()
{
    // Mirroring moves the focus and disables controls, which raises focus events of its own: the
    // caller holds them off.
    const bool outer = !m_forwarding;
    // A direct call, as from the constructor or showEvent, has to raise the guard itself. Within
    // Forward it is already up, and must stay up until Forward lowers it, so only an outer call
    // clears it at the end.
    m_forwarding = true;
    setWindowTitle(ToQString(m_form.Caption()));
    // Controls are enabled before the focus moves and disabled after it, so that the focus can go
    // to a control that has just been enabled and is not sent elsewhere by a control it leaves.
    std::vector<std::pair<QWidget *, bool>> enabled;
    for (int i = 0; i < kWizardFields; ++i) {
        enabled.emplace_back(m_txtHp[std::size_t(i)], m_form.FieldEnabled(i));
    }
    enabled.emplace_back(m_cmdCalculate, m_form.CalculateEnabled());
    enabled.emplace_back(m_cmdSave, m_form.SaveEnabled());
    for (const auto &[widget, on] : enabled) {
        if (on) {
            widget->setEnabled(true);
        }
    }
    // A control that already has the focus is left alone, which spares it a needless focus change
    // after every keystroke.
    if (QWidget *focus = FocusWidget(m_form.Focus()); !focus->hasFocus()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    for (const auto &[widget, on] : enabled) {
        if (!on) {
            widget->setEnabled(false);
        }
    }
    for (int i = 0; i < kWizardFields; ++i) {
        QLineEdit *edit = m_txtHp[std::size_t(i)];
        const QString text = ToQString(m_form.Text(i));
        // Setting an equal text would still move the cursor to the end, so typing in the middle of
        // a field would lose its place after each character.
        if (edit->text() != text) {
            edit->setText(text);
        }
        edit->setVisible(m_form.FieldVisible(i));
        m_lblHp[std::size_t(i)]->setText(ToQString(m_form.Label(i)));
        m_lblHp[std::size_t(i)]->setVisible(m_form.FieldVisible(i));
    }
    for (int i = 0; i < kWizardOptions; ++i) {
        QRadioButton *option = m_optHp[std::size_t(i)];
        option->setText(ToQString(m_form.OptionCaption(i)));
        option->setVisible(m_form.OptionVisible(i));
        if (m_form.OptionSelected(i)) {
            option->setChecked(true);  // an exclusive group unchecks the others
        }
    }
    if (const auto selection = m_form.TakeSelection()) {
        // After the click that brought the focus has placed the cursor.
        QTimer::singleShot(0, m_txtHp[std::size_t(*selection)], &QLineEdit::selectAll);
    }
    if (outer) {
        m_forwarding = false;
    }
}

// Measures the widgets in pixels, has LayoutWizardWindow place them in twips, and converts the
// result back to pixels. The window then gets a fixed size.
void FrmWizard::Layout()
{
    const ScreenMetrics metrics = MetricsOf(*this);
    WizardSizes sizes;
    int labelWidth = 0;
    int rowHeight = 0;
    for (int i = 0; i < kWizardFields; ++i) {
        if (m_form.FieldVisible(i)) {
            // Only visible fields count as rows, and the loop that places them uses the row number
            // as the field index. The visible fields must therefore be the first ones, without
            // gaps.
            ++sizes.rows;
            labelWidth = std::max(labelWidth, m_lblHp[std::size_t(i)]->sizeHint().width());
        }
        // Hidden fields count towards the height too, so it does not depend on which are shown.
        rowHeight = std::max({rowHeight, m_lblHp[std::size_t(i)]->sizeHint().height(),
                              m_txtHp[std::size_t(i)]->sizeHint().height()});
    }
    // Eight characters of the field font: the line edit's own frame and margins around them.
    const QLineEdit &edit = *m_txtHp[0];
    const QFontMetrics field(edit.font());
    // A line edit's size hint allows for 17 characters "x"; taking these away leaves its frame and
    // margins. With characters 10 pixels wide and a hint of 178, 8 remain, and eight digits plus 2
    // spare pixels make 90.
    const int fieldWidth = edit.sizeHint().width() - 17 * field.horizontalAdvance(QLatin1Char('x')) +
                           field.horizontalAdvance(QStringLiteral("00000000")) + 2;
    // Every option as wide as one that reads " Calculate ", so that the options line up.
    QRadioButton &option = *m_optHp[0];
    const QString caption = option.text();
    // The first option borrows the caption just long enough to be measured, then gets its own
    // back.
    option.setText(ToQString(kTargetCaption));
    const QSize optionSize = option.sizeHint();
    option.setText(caption);
    rowHeight = std::max(rowHeight, optionSize.height());

    sizes.labelWidth = metrics.TwipsX(labelWidth);
    sizes.fieldWidth = metrics.TwipsX(fieldWidth);
    sizes.optionWidth = metrics.TwipsX(optionSize.width());
    sizes.rowHeight = metrics.TwipsY(rowHeight);
    const ButtonTwips button = ButtonSize(*m_cmdCalculate, metrics);
    sizes.buttonWidth = button.width;
    sizes.buttonHeight = button.height;
    const WizardLayout layout = LayoutWizardWindow(sizes);
    for (int row = 0; row < sizes.rows; ++row) {
        m_lblHp[std::size_t(row)]->setGeometry(metrics.Pixels(layout.labels[std::size_t(row)]));
        m_txtHp[std::size_t(row)]->setGeometry(metrics.Pixels(layout.fields[std::size_t(row)]));
        // There may be more rows than options, so the later rows have a field and no option beside
        // them.
        if (row < kWizardOptions) {
            m_optHp[std::size_t(row)]->setGeometry(metrics.Pixels(layout.options[std::size_t(row)]));
        }
    }
    m_cmdCalculate->setGeometry(metrics.Pixels(layout.calculate));
    m_cmdSave->setGeometry(metrics.Pixels(layout.save));
    m_cmdCancel->setGeometry(metrics.Pixels(layout.cancel));
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
}

// Watches the fields, options and buttons for focus moves, and the fields for mouse releases and
// navigation keys. Except for the keys it consumes, events go on to the widget, so normal editing
// and clicking still work.
bool FrmWizard::eventFilter(QObject *watched, QEvent *event)
{
    const auto field = std::find(m_txtHp.begin(), m_txtHp.end(), watched);
    const int fieldIndex = field == m_txtHp.end() ? -1 : int(field - m_txtHp.begin());
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A click settles the focus when it is complete (its release, or the button's click), so
        // that a message about the field left does not open with the mouse button still down.
        if (!UserMove(reason) || reason == Qt::MouseFocusReason) {
            break;
        }
        if (fieldIndex >= 0) {
            Forward([&] { m_form.FocusIn(WizardFocus::OnField(fieldIndex)); });
        } else if (const auto option = std::find(m_optHp.begin(), m_optHp.end(), watched); option != m_optHp.end()) {
            Forward([&] { m_form.FocusIn(WizardFocus::OnOption(int(option - m_optHp.begin()))); });
        } else if (watched == m_cmdCalculate) {
            Forward([this] { m_form.FocusIn(WizardFocus::On(WizardFocus::Calculate)); });
        } else if (watched == m_cmdSave) {
            Forward([this] { m_form.FocusIn(WizardFocus::On(WizardFocus::Save)); });
        } else if (watched == m_cmdCancel) {
            Forward([this] { m_form.FocusIn(WizardFocus::On(WizardFocus::Cancel)); });
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // This completes a click whose focus event was passed over above. A click in the field the
        // form already regards as focused sends nothing, so placing the cursor there does not
        // count as entering the field again.
        if (fieldIndex >= 0 && m_form.Focus() != WizardFocus::OnField(fieldIndex)) {
            Forward([&] { m_form.FocusIn(WizardFocus::OnField(fieldIndex)); });
        }
        break;
    case QEvent::KeyPress:
        if (fieldIndex >= 0) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
                const WizardKey move = key == Qt::Key_Up ? WizardKey::Up
                                       : key == Qt::Key_Down ? WizardKey::Down
                                                             : WizardKey::Enter;
                Forward([&] { m_form.NavigationKey(fieldIndex, move); });
                // The key stops here. Passed on, Enter would reach the dialog and could press its
                // default button as well as moving within the form.
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(*this);
    Mirror();  // the focus, now that the window can take it
}

// The Cancel button, Escape and closing the window all arrive here, so the form learns of each of
// them before the dialog ends. A successful save leaves through accept instead.
void FrmWizard::reject()
{
    m_form.Cancel();
    QDialog::reject();
}

// Blocks until the dialog is closed. The result of exec is not used, because the form itself
// records how it was closed.
void QtWizardWindow::Show(WizardForm &form)
{
    FrmWizard window(form, m_parent);
    window.exec();
}

}  // namespace flarecal
