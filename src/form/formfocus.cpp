// The input form's focus: which control may take it, the order of the synchronous lose and get
// events, and the tab order through the fields and the command buttons.
#include "form/inputform.h"

#include <algorithm>
#include <array>
#include <utility>

#include "form/inputformdetail.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

// Tab order of the fields: the field at each tab index 0 to 34.
constexpr std::array<int, kFieldCount> kTabOrder = {0,  4,  5,  6,  7,  9,  10, 11, 13, 14, 15, 17,
                                                    18, 19, 20, 24, 21, 25, 22, 26, 23, 27, 28, 31,
                                                    29, 32, 30, 33, 34, 1,  2,  8,  12, 16, 3};

constexpr std::array<FocusTarget::Kind, 6> kButtonRow = {FocusTarget::CmdPrevious, FocusTarget::CmdNext,
                                                         FocusTarget::CmdEdit,     FocusTarget::CmdAdd,
                                                         FocusTarget::CmdDelete,   FocusTarget::CmdCalculate};

bool IsButton(FocusTarget target) { return target.kind >= FocusTarget::CmdPrevious; }

bool IsWizardField(int index)
{
    return (index >= 4 && index <= 6) || (index >= 8 && index <= 14) || (index >= 16 && index <= 18);
}

bool IsConvertField(int index) { return index == 7 || index == 21 || index == 22 || index == 24 || index == 25; }

}  // namespace

int TabIndexOf(int field)
{
    return static_cast<int>(std::find(kTabOrder.begin(), kTabOrder.end(), field) - kTabOrder.begin());
}

int FieldAtTabIndex(int tabIndex) { return kTabOrder.at(static_cast<std::size_t>(tabIndex)); }

// ---- Focus --------------------------------------------------------------------------------------

bool InputForm::CanTakeFocus(FocusTarget target) const
{
    if (target.kind == FocusTarget::Field) {
        return target.field >= 0 && target.field < kFieldCount && m_s.fields.Enabled(target.field);
    }
    return target.kind == FocusTarget::PicDummy || ButtonEnabled(target.kind);
}

void InputForm::MoveFocus(FocusTarget target)
{
    if (!CanTakeFocus(target) || target == m_s.focus) {
        return;
    }
    const FocusTarget old = m_s.focus;
    const unsigned move = ++m_focusMoves;
    // A control whose losing-focus handler is running is not told again when that handler moves
    // the focus on.
    if (m_losing != old) {
        const std::optional<FocusTarget> outer = std::exchange(m_losing, old);
        LoseFocus(old);
        m_losing = outer;
        if (m_focusMoves != move) {
            return;  // the losing handler moved the focus itself; its move wins
        }
    }
    m_s.focus = target;
    if (target.kind != FocusTarget::PicDummy) {
        m_resting = target;
    }
    GetFocus(target);
}

void InputForm::GetFocus(FocusTarget target)
{
    if (IsButton(target)) {
        m_s.edit.fieldRejected = false;  // the entry that was being edited has been accepted
        m_s.status.text = std::string(ButtonNote(target.kind));
        return;
    }
    if (target.kind != FocusTarget::Field) {
        return;
    }
    const int i = target.field;
    m_s.edit.fieldRejected = false;
    SelectAll(i);
    m_s.edit.entryText = m_s.fields.Text(i);
    ShowFieldNote(i);  // only an enabled field can have received the focus
    if (IsWizardField(i)) {
        m_s.frame.SetToolEnabled(Tool::Wizard, true);
    }
    if (IsConvertField(i)) {
        m_s.frame.SetToolEnabled(Tool::Convert, true);
    }
    m_s.edit.lastField = i;
}

void InputForm::LoseFocus(FocusTarget target)
{
    if (target.kind != FocusTarget::Field) {
        return;
    }
    const int i = target.field;
    // A commit already under way (its failure path moves the focus) and an entry that Esc throws
    // away are not committed here.
    if (m_commitDepth == 0 && !m_discarding) {
        const std::string &text = m_s.fields.Text(i);
        if (IsLengthField(i) && (text == kInvalid || !IsNumber(text) || IsZeroText(text))) {
            m_s.edit.fieldPending = true;
        }
        if (m_s.edit.fieldPending) {
            m_s.edit.fieldPending = false;
            CommitEntry(i);
        }
    }
    m_s.frame.SetToolEnabled(Tool::Wizard, false);
    m_s.frame.SetToolEnabled(Tool::Convert, false);
}

FocusTarget InputForm::NextInTabOrder(FocusTarget from) const
{
    // The fields by tab index, then the buttons left to right, wrapping round.
    std::vector<FocusTarget> order;
    for (const int f : kTabOrder) {
        order.push_back(FocusTarget::OnField(f));
    }
    for (const FocusTarget::Kind b : kButtonRow) {
        order.push_back(FocusTarget::On(b));
    }
    const auto at = std::find(order.begin(), order.end(), from);
    const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const FocusTarget candidate = order[(start + k) % order.size()];
        if (CanTakeFocus(candidate)) {
            return candidate;
        }
    }
    return FocusTarget::On(FocusTarget::PicDummy);
}

void InputForm::SettleFocus()
{
    // Each move runs handlers that may disable controls again, hence a few rounds at most.
    for (int round = 0; round < 4; ++round) {
        FocusTarget next;
        if (m_s.focus.kind == FocusTarget::PicDummy) {
            // picDummy only takes the focus on the way: it goes back where it came from.
            next = CanTakeFocus(m_resting) ? m_resting : NextInTabOrder(m_resting);
        } else if (!CanTakeFocus(m_s.focus)) {
            next = NextInTabOrder(m_s.focus);
        } else {
            return;
        }
        if (next.kind == FocusTarget::PicDummy) {
            return;  // nothing else can take it
        }
        MoveFocus(next);
    }
}

void InputForm::SetFocus(FocusTarget target) { MoveFocus(target); }

void InputForm::SelectAll(int field) { m_selection = {field, m_selection.serial + 1}; }

void InputForm::FocusControl(FocusTarget target)
{
    if (!Accepting()) {
        return;
    }
    MoveFocus(target);
    SettleFocus();
}

}  // namespace flarecal
