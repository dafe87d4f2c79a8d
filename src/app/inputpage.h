#pragma once
// picChild1, the input parameters page of frmInput: the grid of labels lblHp and fields txtHp,
// the message area lblMsg1 and lblMsg2, the comment, the command row with the record counter,
// the status panel pnlMessage and the focus sink picDummy. Every event of these widgets goes to
// the InputForm; Mirror then shows the form's state in them.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QWidget>

#include "model/fieldset.h"
#include "window/ui/qtsupport.h"
#include "window/editstate.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace flarecal {

class ForwardingLabel;
class InputForm;
class StatusPanelWidget;

/// How the page's widgets reach the form. Forward runs one event on the form and then shows the
/// form's state again in the whole window; it does nothing while the window is showing that
/// state, so that the window's own setText and setFocus never come back as user events.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void Forward(const std::function<void(InputForm &)> &event) = 0;
};

class InputPage : public QWidget {
    Q_OBJECT
public:
    /// The command buttons from left to right.
    static constexpr std::array<FocusTarget::Kind, 6> kButtons = {
        FocusTarget::CmdPrevious, FocusTarget::CmdNext,   FocusTarget::CmdEdit,
        FocusTarget::CmdAdd,      FocusTarget::CmdDelete, FocusTarget::CmdCalculate};

    /// The page laid out in twips for the screen of `metrics`.
    InputPage(FormEvents &events, const ScreenMetrics &metrics, QWidget *parent = nullptr);

    /// Shows the form's texts, captions, enabled flags, message area, counter, status panel,
    /// comment colour, focus and selection requests.
    void Mirror(const InputForm &form);

    /// The widget that stands for `target` (a field, a command button or picDummy).
    QWidget *Control(FocusTarget target) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The page's controls, made in the order they stack, and placed in twips.
    void Build();
    void BuildFields();
    void BuildLabels();
    void BuildMessageArea();
    void BuildCommandRow();
    void Place(QWidget *widget, const QString &name, TwipRect rect) const;
    /// A label whose note the pointer over it asks the form for with `hover`.
    ForwardingLabel *NewLabel(const QString &name, TwipRect rect, Qt::Alignment alignment,
                              std::function<void(InputForm &)> hover);
    void SetTabOrder();
    /// The note under the pointer shows again (a control's note was asked for).
    void NoteAsked() { m_clearNote = m_noteCleared = false; }

    FormEvents &m_events;
    ScreenMetrics m_metrics;
    std::vector<std::pair<QWidget *, QRect>> m_designed;  // each control where the layout put it
    std::array<QLineEdit *, kFieldCount> m_txtHp{};
    std::array<QLabel *, kLabelCount> m_lblHp{};
    std::array<QPushButton *, kButtons.size()> m_cmd{};
    QLabel *m_lblMsg1 = nullptr;
    QLabel *m_lblMsg2 = nullptr;
    QLabel *m_pnlCounter = nullptr;
    StatusPanelWidget *m_pnlMessage = nullptr;
    QWidget *m_picDummy = nullptr;
    unsigned m_selectionSerial = 0;

    // The pointer over the page itself clears the note in pnlMessage, until a control's note is
    // asked for or the form shows another text.
    bool m_clearNote = false;    // the next Mirror clears the note
    bool m_noteCleared = false;  // the note shown is cleared
    std::string m_clearedNote;   // the form's note when it was cleared
};

}  // namespace flarecal
