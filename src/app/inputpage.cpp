#include "app/inputpage.h"

#include <algorithm>
#include <utility>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "form/inputform.h"
#include "window/canvas.h"
#include "results/resultpages.h"
#include "window/ui/qtcanvas.h"

namespace flarecal {
namespace {

// The page in twips: four columns of label and field, nine rows with a separator between the
// fifth and the sixth, the comment row, the command row and the status panel at the bottom.
constexpr int kGridLeft = 420;
constexpr int kColumnPitch = 2250;
constexpr int kLabelWidth = 780;
constexpr int kLabelGap = 90;
constexpr int kFieldWidth = 1140;
constexpr int kFieldHeight = 330;
constexpr int kColumnWidth = kLabelWidth + kLabelGap + kFieldWidth;
constexpr int kGridRight = kGridLeft + 3 * kColumnPitch + kColumnWidth;
constexpr int kGridTop = 465;
constexpr int kRowPitch = 495;
constexpr int kSeparatorGap = 180;  // added between the fifth and the sixth row
constexpr int kCommentTop = 5295;
constexpr int kButtonTop = 5955;
constexpr int kButtonWidth = 1050;
constexpr int kButtonHeight = 375;
constexpr int kCounterWidth = 1800;
constexpr int kMinimumGap = 45;
constexpr int kStatusHeight = 330;

const QColor kDisabledText(80, 80, 80);

constexpr const char *kButtonCaptions[] = {"&Previous", "&Next", "&Edit", "&Add", "&Delete", "&Calculate"};
constexpr const char *kButtonNames[] = {"cmdPrevious", "cmdNext", "cmdEdit", "cmdAdd", "cmdDelete", "cmdCalculate"};

int RowTop(int row) { return kGridTop + row * kRowPitch + (row >= 5 ? kSeparatorGap : 0); }

// Row and column (0-based) of field or label `index` 0 to 33 in the grid.
std::pair<int, int> GridCell(int index)
{
    if (index < 28) {
        return {index / 4, index % 4};
    }
    return index < 31 ? std::pair{7, index - 28} : std::pair{8, index - 31};
}

int ColumnLeft(int column) { return kGridLeft + column * kColumnPitch; }

// The focus reasons of a real move by the user. A window coming back to the front, a popup
// closing or the menu bar give the focus back to where it was; the form's focus has not moved.
bool IsUserFocusMove(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

// The largest fixed-pitch font, from Courier New 9.75 down, in which eight characters fit a
// field `fieldPixels` wide with its frame and text margins.
QFont FieldFont(const QLineEdit &probe, int fieldPixels)
{
    const int frame = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &probe);
    const double room = fieldPixels - 2 * frame - 2 * 2 - 1;  // the line edit's own margins and cursor
    for (double points = 9.75; points > 6; points -= 0.25) {
        const QFont font = QtFont(CourierFont(points));
        if (QFontMetricsF(font).horizontalAdvance(QStringLiteral("00000000")) <= room) {
            return font;
        }
    }
    return QtFont(CourierFont(6));
}

/// txtHp(i): every typed character goes through the form's keystroke filter, which decides
/// whether it is inserted; focus, text edits, double-clicks and the pointer are forwarded.
class FieldEdit : public QLineEdit {
public:
    FieldEdit(int index, FormEvents &events, QWidget *parent) : QLineEdit(parent), m_index(index), m_events(events)
    {
        setMouseTracking(true);
        connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_events.Forward([this, &text](InputForm &form) { form.TextEdited(m_index, FromQString(text)); });
        });
    }

    std::function<void()> noteAsked;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const std::optional<char> key = FilterKey(*event);
        if (!key) {
            QLineEdit::keyPressEvent(event);  // cursor movement, Delete, copy and the like
            return;
        }
        std::optional<char> insert;
        m_events.Forward([this, &key, &insert](InputForm &form) { insert = form.KeyPress(m_index, *key); });
        if (!insert || !isEnabled()) {
            return;
        }
        if (*insert == kBackspace) {
            QLineEdit::keyPressEvent(event);  // removes the selection or the character before the cursor
        } else {
            QLineEdit::insert(QString(QChar::fromLatin1(*insert)));  // replaces a selection, as typing does
        }
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (!IsUserFocusMove(event->reason())) {
            return;
        }
        // The click that brings the focus would put the cursor where it lands, undoing the
        // selection of the whole text.
        m_selectOnPress = event->reason() == Qt::MouseFocusReason;
        noteAsked();
        m_events.Forward([this](InputForm &form) { form.FocusControl(FocusTarget::OnField(m_index)); });
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        QLineEdit::mousePressEvent(event);
        if (std::exchange(m_selectOnPress, false) && hasFocus()) {
            selectAll();
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        m_events.Forward([this](InputForm &form) { form.DoubleClickField(m_index); });
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseMoveEvent(event);
        event->accept();  // the page under the field must not see the pointer too
        noteAsked();
        m_events.Forward([this](InputForm &form) { form.MouseOverField(m_index); });
    }

private:
    // The character a key gives the keystroke filter, or nothing for a key that is not typed
    // (arrows, Delete, a shortcut with Ctrl or Alt).
    static std::optional<char> FilterKey(const QKeyEvent &event)
    {
        switch (event.key()) {
        case Qt::Key_Backspace:
            return kBackspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kEnter;
        case Qt::Key_Escape:
            return kEscape;
        default:
            break;
        }
        if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            return std::nullopt;
        }
        const QString text = event.text();
        if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F) {
            return std::nullopt;
        }
        // A character that a single-byte record cannot hold is dropped like a refused key.
        return text[0].unicode() < 0x100 ? std::optional<char>(static_cast<char>(text[0].unicode())) : std::nullopt;
    }

    int m_index;
    FormEvents &m_events;
    bool m_selectOnPress = false;
};

/// A command button of the command row: its focus and the pointer over it are forwarded, and
/// Enter presses it as Space does.
class CommandButton : public QPushButton {
public:
    CommandButton(FocusTarget::Kind kind, FormEvents &events, const QString &caption, QWidget *parent)
        : QPushButton(caption, parent), m_kind(kind), m_events(events)
    {
        setMouseTracking(true);
        setAutoDefault(false);
    }

    std::function<void()> noteAsked;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QPushButton::focusInEvent(event);
        if (IsUserFocusMove(event->reason())) {
            noteAsked();
            m_events.Forward([this](InputForm &form) { form.FocusControl(FocusTarget::On(m_kind)); });
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QPushButton::mouseMoveEvent(event);
        event->accept();  // the page under the button must not see the pointer too
        noteAsked();
        m_events.Forward([this](InputForm &form) { form.MouseOverButton(m_kind); });
    }

private:
    FocusTarget::Kind m_kind;
    FormEvents &m_events;
};

/// picDummy: takes the focus only when the form puts it there; the user cannot reach it.
class FocusSink : public QWidget {
public:
    FocusSink(FormEvents &events, QWidget *parent) : QWidget(parent), m_events(events)
    {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        if (IsUserFocusMove(event->reason())) {
            m_events.Forward([](InputForm &form) { form.FocusControl(FocusTarget::On(FocusTarget::PicDummy)); });
        }
    }

private:
    FormEvents &m_events;
};

}  // namespace

/// A label that tells of the pointer over it and of clicks and double-clicks on it.
class ForwardingLabel : public QLabel {
public:
    using QLabel::QLabel;

    std::function<void()> hover, click, doubleClick;

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        QLabel::mouseMoveEvent(event);
        event->accept();  // the page under the label must not see the pointer too
        if (hover) {
            hover();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The release that ends a double-click is not a click of its own.
        if (!std::exchange(m_afterDoubleClick, false) && event->button() == Qt::LeftButton &&
            rect().contains(event->position().toPoint()) && click) {
            click();
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && doubleClick) {
            m_afterDoubleClick = true;
            doubleClick();
        }
    }

private:
    bool m_afterDoubleClick = false;
};

/// pnlMessage: a sunken 3-D panel that shows a note, or a progress bar while a calculation runs.
class StatusPanelWidget : public QFrame {
public:
    explicit StatusPanelWidget(QWidget *parent) : QFrame(parent), m_text(new QLabel(this)), m_bar(new QProgressBar(this))
    {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        m_text->setObjectName(QStringLiteral("pnlMessageText"));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_bar->setObjectName(QStringLiteral("pnlMessageProgress"));
        m_bar->setRange(0, 100);
        m_bar->setTextVisible(true);
        m_bar->hide();
    }

    void Show(const StatusPanel &status, const QString &text)
    {
        if (m_text->text() != text) {
            m_text->setText(text);
        }
        m_bar->setVisible(status.progress);
        m_text->setVisible(!status.progress);
        if (status.progress) {
            m_bar->setValue(static_cast<int>(status.percent));
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        const QRect inside = contentsRect();
        m_text->setGeometry(inside.adjusted(2, 0, -2, 0));
        m_bar->setGeometry(inside.adjusted(1, 1, -1, -1));
    }

private:
    QLabel *m_text;
    QProgressBar *m_bar;
};

InputPage::InputPage(FormEvents &events, const ScreenMetrics &metrics, QWidget *parent)
    : QWidget(parent), m_events(events), m_metrics(metrics)
{
    setObjectName(QStringLiteral("picChild1"));
    setFont(QtFont(SansFont()));
    setAutoFillBackground(true);
    // Every colour of the page is its own: a dark system theme would put light texts on it.
    QPalette colours = FixedPalette(ToQColor(palette::PageBackground));
    // Outside edit mode every field is disabled, yet its value is what the user reads: a dark
    // grey keeps it legible, and the grey field background still tells it from an open field.
    colours.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    setPalette(colours);
    setMouseTracking(true);
    Build();
    SetTabOrder();
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        m_designed.emplace_back(control, control->geometry());
    }
}

void InputPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A larger window keeps the grid in the middle and the status panel along the bottom.
    const QSize designed(m_metrics.PixelsX(kPageWidth), m_metrics.PixelsY(kPageHeight));
    const QPoint offset(std::max(0, (width() - designed.width()) / 2), std::max(0, (height() - designed.height()) / 2));
    for (const auto &[control, rect] : m_designed) {
        if (control == m_pnlMessage) {
            control->setGeometry(0, height() - rect.height(), width(), rect.height());
        } else {
            control->setGeometry(rect.translated(offset));
        }
    }
}

void InputPage::Place(QWidget *widget, const QString &name, TwipRect rect) const
{
    widget->setObjectName(name);
    widget->setGeometry(m_metrics.Pixels(rect));
}

ForwardingLabel *InputPage::NewLabel(const QString &name, TwipRect rect, Qt::Alignment alignment,
                                     std::function<void(InputForm &)> hover)
{
    auto *label = new ForwardingLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setMouseTracking(true);
    label->hover = [this, hover = std::move(hover)] {
        NoteAsked();
        m_events.Forward(hover);
    };
    Place(label, name, rect);
    return label;
}

void InputPage::Build()
{
    // The order of making is the order of stacking: the fields first, so that label 35 stands
    // above the L12 field.
    BuildFields();
    BuildLabels();
    BuildMessageArea();
    BuildCommandRow();
    m_pnlMessage = new StatusPanelWidget(this);
    Place(m_pnlMessage, QStringLiteral("pnlMessage"), {0, kPageHeight - kStatusHeight, kPageWidth, kStatusHeight});
    m_picDummy = new FocusSink(m_events, this);
    m_picDummy->setObjectName(QStringLiteral("picDummy"));
}

void InputPage::BuildFields()
{
    for (int i = 0; i < kFieldCount; ++i) {
        auto *field = new FieldEdit(i, m_events, this);
        field->noteAsked = [this] { NoteAsked(); };
        m_txtHp[static_cast<std::size_t>(i)] = field;
    }
    const QFont fixedPitch = FieldFont(*m_txtHp[0], m_metrics.PixelsX(kFieldWidth));
    for (int i = 0; i < kCommentField; ++i) {
        const auto [row, column] = GridCell(i);
        Place(m_txtHp[static_cast<std::size_t>(i)], QStringLiteral("txtHp%1").arg(i),
              {ColumnLeft(column) + kLabelWidth + kLabelGap, RowTop(row), kFieldWidth, kFieldHeight});
        m_txtHp[static_cast<std::size_t>(i)]->setFont(fixedPitch);
    }
    const int commentLeft = kGridLeft + kLabelWidth + kLabelGap;
    Place(m_txtHp[kCommentField], QStringLiteral("txtHp%1").arg(kCommentField),
          {commentLeft, kCommentTop, kGridRight - commentLeft, kFieldHeight});
    m_txtHp[kCommentField]->setMaxLength(static_cast<int>(kCommentLength));
}

void InputPage::BuildLabels()
{
    for (int i = 0; i < kLabelCount; ++i) {
        TwipRect rect{kGridLeft, kCommentTop, kLabelWidth, kFieldHeight};  // the comment's
        if (i < kCommentField) {
            const auto [row, column] = GridCell(i);
            rect = {ColumnLeft(column), RowTop(row), kLabelWidth, kFieldHeight};
        } else if (i > kCommentField) {
            const auto [row, column] = GridCell(field::L12);  // label 35 lies exactly over the L12 field
            rect = {ColumnLeft(column) + kLabelWidth + kLabelGap, RowTop(row), kFieldWidth, kFieldHeight};
        }
        ForwardingLabel *label = NewLabel(QStringLiteral("lblHp%1").arg(i), rect, Qt::AlignRight | Qt::AlignVCenter,
                                          [i](InputForm &form) { form.MouseOverLabel(i); });
        label->click = [this, i] { m_events.Forward([i](InputForm &form) { form.ClickLabel(i); }); };
        label->doubleClick = [this, i] { m_events.Forward([i](InputForm &form) { form.DoubleClickLabel(i); }); };
        label->setText(ToQString(DefaultCaption(i)));
        m_lblHp[static_cast<std::size_t>(i)] = label;
    }
}

void InputPage::BuildMessageArea()
{
    // The message area stands in rows 8 and 9 of the fourth column, where labels and fields would be.
    const auto overMessage = [](InputForm &form) { form.MouseOverMessage(); };
    const auto messageRect = [](int row) {
        return TwipRect{ColumnLeft(3) + kLabelGap, RowTop(row), kColumnWidth - kLabelGap, kFieldHeight};
    };
    m_lblMsg1 = NewLabel(QStringLiteral("lblMsg1"), messageRect(7), Qt::AlignLeft | Qt::AlignVCenter, overMessage);
    m_lblMsg2 = NewLabel(QStringLiteral("lblMsg2"), messageRect(8), Qt::AlignLeft | Qt::AlignVCenter, overMessage);
    QFont bold = m_lblMsg1->font();
    bold.setBold(true);
    m_lblMsg1->setFont(bold);

    // The separator between the horn segments (rows 2 to 5) and the driver parameters.
    auto *separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    const int separatorY = (RowTop(4) + kFieldHeight + RowTop(5)) / 2;
    Place(separator, QStringLiteral("linSeparator"), {kGridLeft, separatorY - 15, kGridRight - kGridLeft, 30});
}

void InputPage::BuildCommandRow()
{
    // The command row across the grid's width: five buttons, the counter, and Calculate ending
    // at the grid's right edge; the counter takes what the whole pixels of the gaps leave.
    using Command = void (InputForm::*)();
    constexpr std::array<Command, kButtons.size()> commands = {&InputForm::Previous, &InputForm::Next,
                                                               &InputForm::Edit,     &InputForm::Add,
                                                               &InputForm::Delete,   &InputForm::Calculate};
    // The counter is as wide as "Record N of M" of seven-digit counts in its font (a file of a
    // few GB), taken from the gaps and then from the buttons; longer counts shrink its font.
    const int gaps = static_cast<int>(kButtons.size());
    const int counterWidth =
        std::max(kCounterWidth, m_metrics.TwipsX(fontMetrics().horizontalAdvance(QStringLiteral("Record 8888888 of 8888888")) + 12));
    int gap = (kGridRight - kGridLeft - gaps * kButtonWidth - counterWidth) / gaps / 15 * 15;
    int buttonWidth = kButtonWidth;
    if (gap < kMinimumGap) {
        gap = kMinimumGap;
        buttonWidth = (kGridRight - kGridLeft - gaps * gap - counterWidth) / gaps / 15 * 15;
    }
    int left = kGridLeft;
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
        if (kButtons[b] == FocusTarget::CmdCalculate) {
            const int calculateLeft = kGridRight - buttonWidth;
            const TwipRect counter{left, kButtonTop, calculateLeft - gap - left, kButtonHeight};
            m_pnlCounter = NewLabel(QStringLiteral("pnlCounter"), counter, Qt::AlignCenter,
                                    [](InputForm &form) { form.MouseOverCounter(); });
            m_pnlCounter->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            left = calculateLeft;
        }
        auto *button = new CommandButton(kButtons[b], m_events, QLatin1String(kButtonCaptions[b]), this);
        button->noteAsked = [this] { NoteAsked(); };
        Place(button, QLatin1String(kButtonNames[b]), {left, kButtonTop, buttonWidth, kButtonHeight});
        const Command command = commands[b];
        connect(button, &QPushButton::clicked, this,
                [this, command] { m_events.Forward([command](InputForm &form) { (form.*command)(); }); });
        m_cmd[b] = button;
        left += buttonWidth + gap;
    }
}

void InputPage::SetTabOrder()
{
    QWidget *previous = m_txtHp[static_cast<std::size_t>(FieldAtTabIndex(0))];
    for (int tabIndex = 1; tabIndex < kFieldCount; ++tabIndex) {
        QWidget *next = m_txtHp[static_cast<std::size_t>(FieldAtTabIndex(tabIndex))];
        setTabOrder(previous, next);
        previous = next;
    }
    for (QPushButton *button : m_cmd) {
        setTabOrder(previous, button);
        previous = button;
    }
}

QWidget *InputPage::Control(FocusTarget target) const
{
    switch (target.kind) {
    case FocusTarget::Field:
        return target.field >= 0 && target.field < kFieldCount ? m_txtHp[static_cast<std::size_t>(target.field)]
                                                               : nullptr;
    case FocusTarget::PicDummy:
        return m_picDummy;
    default:
        break;
    }
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
        if (kButtons[b] == target.kind) {
            return m_cmd[b];
        }
    }
    return nullptr;
}

void InputPage::Mirror(const InputForm &form)
{
    const FieldSet &fields = form.Fields();
    for (int i = 0; i < kFieldCount; ++i) {
        QLineEdit *edit = m_txtHp[static_cast<std::size_t>(i)];
        edit->setEnabled(fields.Enabled(i));
        const QString text = ToQString(fields.Text(i));
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    for (int i = 0; i < kLabelCount; ++i) {
        QLabel *label = m_lblHp[static_cast<std::size_t>(i)];
        const QString caption = ToQString(fields.Caption(i));
        if (label->text() != caption) {
            label->setText(caption);
        }
    }
    m_lblHp[35]->setAttribute(Qt::WA_TransparentForMouseEvents, fields.Enabled(field::L12));

    const QColor commentColour = ToQColor(form.CommentColour());
    QPalette comment = m_txtHp[kCommentField]->palette();
    comment.setColor(QPalette::Active, QPalette::Text, commentColour);
    comment.setColor(QPalette::Inactive, QPalette::Text, commentColour);
    comment.setColor(QPalette::Disabled, QPalette::Text,
                     form.CommentColour() == palette::Black ? kDisabledText : commentColour);
    m_txtHp[kCommentField]->setPalette(comment);

    m_lblMsg1->setText(ToQString(form.Rules().heading));
    m_lblMsg2->setText(ToQString(form.Rules().expression));
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
        m_cmd[b]->setEnabled(form.ButtonEnabled(kButtons[b]));
    }
    if (const QString counter = ToQString(form.CounterText()); counter != m_pnlCounter->text()) {
        m_pnlCounter->setText(counter);
        // Beyond seven-digit counts the font shrinks until the text fits the panel.
        QFont font = this->font();
        const int room = m_pnlCounter->contentsRect().width() - 6;
        const int needed = QFontMetrics(font).horizontalAdvance(counter);
        if (needed > room && room > 0 && font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * room / needed);
        }
        m_pnlCounter->setFont(font);
    }

    const StatusPanel &status = form.Status();
    if (std::exchange(m_clearNote, false)) {
        m_noteCleared = true;
        m_clearedNote = status.text;
    } else if (m_noteCleared && (status.progress || status.text != m_clearedNote)) {
        m_noteCleared = false;
    }
    m_pnlMessage->Show(status, m_noteCleared ? QString() : ToQString(status.text));

    // The focus after the enabled flags (a control being disabled passes its focus on), the
    // selection after the focus (a field that gets the focus may select by itself).
    if (QWidget *focus = Control(form.Focus()); focus != nullptr && window()->focusWidget() != focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    const FieldSelection selection = form.Selection();
    if (selection.serial != m_selectionSerial) {
        m_selectionSerial = selection.serial;
        if (selection.field >= 0 && selection.field < kFieldCount) {
            m_txtHp[static_cast<std::size_t>(selection.field)]->selectAll();
        }
    }
}

void InputPage::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Over the page itself, away from every control, the note goes.
    m_clearNote = true;
    m_events.Forward([](InputForm &) {});
}

}  // namespace flarecal
