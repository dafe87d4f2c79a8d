// Keys and double-clicks of the input form: the keystroke filter, Enter and Esc, the arrow
// keys, the window's key preview, the flare type keys and label double-clicks, and the cycling
// of the solid radiation angle.

#include <cctype>
#include <string_view>

#include "form/inputformdetail.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"

namespace flarecal {
namespace {

using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;

constexpr double kLengthLimit = 99999.99;
constexpr std::string_view kLengthLimitText = "99999.99";

bool Accepts(std::string_view allowed, char ch) { return allowed.find(ch) != std::string_view::npos; }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool IsDecimal(char ch) { return IsDigit(ch) || ch == '.' || ch == ','; }

// The field Down or Up moves to from `index`, skipping the fields the flare family locks; -1
// for a field that cannot have the focus (CIR, F45).
int ArrowTarget(const FieldSet &fields, int index, bool down)
{
    const std::string &family = fields.FlareLabel(field::L12);
    const bool hyp = family == "HYP:";
    const bool tra = family == "TRA:";
    if (down) {
        if (index == 2) return tra ? 22 : 6;
        if (index >= 4 && index <= 6) return index + (hyp || tra ? 16 : 4);
        if (index == 7 || index == 11) return 23;
        if (index == 27) return 0;
        if (index >= 28 && index <= 31) return index + 3;
        if (index == 32) return 2;
        if (index == 33) return hyp ? 11 : tra ? 7 : 23;
        if (index == 34) return 1;
        if (index == 0 || index == 1 || (index >= 8 && index <= 10) || (index >= 12 && index <= 26)) return index + 4;
        return -1;
    }
    if (index == 0) return 27;
    if (index == 1) return 34;
    if (index == 2) return 32;
    if (index == 7 || index == 11) return 33;
    if (index == 20 || index == 21) return index - (hyp || tra ? 16 : 4);
    if (index == 22) return hyp ? 6 : tra ? 2 : 18;
    if (index == 23) return hyp ? 11 : tra ? 7 : 33;
    if (index >= 31 && index <= 34) return index - 3;
    if ((index >= 4 && index <= 6) || (index >= 8 && index <= 10) || (index >= 12 && index <= 18) ||
        (index >= 24 && index <= 30)) {
        return index - 4;
    }
    return -1;
}

// The step of a double-click on ANG: 0, 0.5, 1, 2, 4 and back to 0 (5 counts as 0.5); nothing
// for any other value.
std::optional<double> NextAngle(double angle)
{
    if (angle == 0) return 0.5;
    if (angle == 0.5 || angle == 5) return 1;
    if (angle == 1) return 2;
    if (angle == 2) return 4;
    if (angle == 4) return 0;
    return std::nullopt;
}

std::string LengthName(int index)
{
    std::string name(DefaultCaption(index));
    name.pop_back();  // the colon
    return name;
}

}  // namespace

// ---- Keystroke filter ---------------------------------------------------------------------------

std::optional<char> InputForm::KeyPress(int index, char ch)
{
    if (!Accepting() || index < 0 || index >= kFieldCount || m_s.frame.CurrentWindow() != WindowFrame::kInput ||
        !m_s.fields.Enabled(index)) {
        return std::nullopt;
    }
    if (ch == kBackspace) {
        return ch;
    }
    if (ch == kEnter) {
        EnterKey(index);
        SettleFocus();
        return std::nullopt;
    }
    if (ch == kEscape) {
        EscapeKey();
        return std::nullopt;
    }
    if (index == kCommentField) {
        return ch;
    }
    if (index == field::ANG) {
        return Accepts("01245.,", ch) ? std::optional<char>(ch) : std::nullopt;
    }
    if (IsLengthField(index)) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (Accepts("CEHT", upper)) {
            FlareKey(index, upper);
            SettleFocus();
            return std::nullopt;
        }
    }
    if (index == field::CMS) {
        if (ch == 'e' || ch == 'E') {
            return 'E';
        }
        if (ch == '+' || ch == '-') {
            return ch;
        }
    }
    return IsDecimal(ch) ? std::optional<char>(ch) : std::nullopt;
}

void InputForm::EnterKey(int index)
{
    const int from = TabIndexOf(index);
    for (int step = 1; step < kFieldCount; ++step) {
        const int candidate = FieldAtTabIndex((from + step) % kFieldCount);
        if (m_s.fields.Enabled(candidate)) {
            MoveFocus(FocusTarget::OnField(candidate));
            return;
        }
    }
}

void InputForm::EscapeKey()
{
    Transaction transaction(*this);
    PushDiscard();  // before anything of the edit goes, so that Undo can bring it back
    // The changes are being thrown away: the entry in the field is not committed on the way.
    m_s.edit.fieldPending = false;
    m_discarding = true;
    try {
        SetButton(Kind::CmdEdit, true);
        if (m_s.entryMode == "Add") {
            MoveFocus(FocusTarget::On(Kind::CmdAdd));
        } else if (m_s.entryMode == "Edit") {
            MoveFocus(FocusTarget::On(Kind::CmdEdit));
        }
        m_s.status.text.clear();
        SetEditMode(false);
        LoadRecord();
        if (m_s.frame.ResultsListed()) {
            m_s.frame.SetToolEnabled(Tool::Schematic, false);
        }
        if (m_s.recordChanged) {
            InvalidateResults();
            m_s.recordChanged = false;
        }
        SettleFocus();
    } catch (const FileError &error) {
        transaction.Restore();
        ReportFileError(error);
    }
    m_discarding = false;
}

void InputForm::ArrowKey(int index, bool down)
{
    const int target = ArrowTarget(m_s.fields, index, down);
    if (target >= 0) {
        MoveFocus(FocusTarget::OnField(target));
    }
}

// ---- Key preview --------------------------------------------------------------------------------

bool InputForm::KeyDown(Key key, KeyModifiers modifiers)
{
    if (!Accepting()) {
        return false;
    }
    const bool inputWindow = m_s.frame.CurrentWindow() == WindowFrame::kInput;
    bool handled = false;
    switch (key) {
    case Key::F2: {
        const bool backward = modifiers.shift && !modifiers.ctrl && !modifiers.alt;
        ShowWindowStep(m_s.frame.CycleTarget(backward), true);
        handled = true;
        break;
    }
    case Key::Escape:
        if (!inputWindow) {
            ShowWindowStep(WindowFrame::kInput, true);
            handled = true;
        }
        break;
    case Key::Up:
    case Key::Down:
        if (inputWindow && m_s.focus.kind == Kind::Field && m_s.fields.Enabled(m_s.focus.field)) {
            ArrowKey(m_s.focus.field, key == Key::Down);
            handled = true;
        }
        break;
    case Key::PageUp:
    case Key::PageDown:
        if (inputWindow) {
            m_s.edit.fieldRejected = false;
            PageKey(key == Key::PageDown, modifiers);
            handled = true;
        }
        break;
    case Key::Home:
    case Key::End:
        if (inputWindow && !EditMode()) {
            Transaction transaction(*this);
            try {
                if (key == Key::Home && ButtonEnabled(Kind::CmdPrevious)) {
                    FirstRecord();
                } else if (key == Key::End && ButtonEnabled(Kind::CmdNext)) {
                    LastRecord();
                }
                InvalidateResults();
            } catch (const FileError &error) {
                transaction.Restore();
                ReportFileError(error);
            }
            handled = true;
        }
        break;
    case Key::Other:
        break;
    }
    if (handled) {
        SettleFocus();
    }
    return handled;
}

// ---- Flare type keys ----------------------------------------------------------------------------

bool InputForm::LengthNumberCheck(int index)
{
    const std::string name = LengthName(index);
    std::string message;
    const auto value = ParseNumber(m_s.fields.Text(index));
    if (!value) {
        message = name + " must be a number not greater than " + std::string(kLengthLimitText);
    } else if (RoundHalfAway(*value, 2) > kLengthLimit) {
        message = name + " cannot be greater than " + std::string(kLengthLimitText);
    } else {
        return true;
    }
    m_dialogs.Error(message + ".");
    RestoreAndSelect(m_s.edit.lastField);
    return false;
}

void InputForm::RestoreAndSelect(int index)
{
    m_s.fields.SetText(index, m_s.edit.entryText);
    SelectAll(index);
}

void InputForm::FlareKey(int index, char key)
{
    const EditStep step(*this, "Flare Type");
    const bool segmentOne = index == field::L12;
    if ((key == 'H' && (!segmentOne || m_s.fields.FlareLabel(field::L12) == "HYP:")) || (key == 'T' && !segmentOne)) {
        return;  // dropped without effect
    }
    if (!LengthNumberCheck(index)) {
        return;
    }
    if (key == 'T') {
        MoveFocus(FocusTarget::OnField(field::S1));  // L12 becomes a derived field
        m_s.fields.SetCaption(field::L12, "TRA:");
        SetEditMode(true);
        ResetSegments(m_s.fields, field::S2b);
        AfterRules(CheckTractrix(m_s.fields, m_s.rules));
        // S1 took the focus, and showed its note, while the family was still the old one.
        ShowFieldNote(field::S1);
        m_s.frame.SetToolEnabled(Tool::Wizard, false);
        return;
    }
    const char *label = key == 'C' ? "CON:" : key == 'E' ? "EXP:" : "HYP:";
    if (m_s.fields.FlareLabel(index) == label) {
        return;  // the type is already chosen: only the number check applies
    }
    m_s.fields.SetCaption(index, label);
    SetEditMode(true);
    if (key == 'H') {
        ResetSegments(m_s.fields, field::S2b);
    }
    const auto rules = [this, key] {
        return AfterRules(key == 'H' ? CheckHyperbolic(m_s.fields, m_s.rules) : CheckConExp(m_s.fields, m_s.rules));
    };
    rules();
    ShowFieldNote(index);
    m_s.fields.SetText(index, FormatField(ValueOr(m_s.fields.Text(index), 0), Pattern::Fixed2));
    SelectAll(index);
    if (m_s.rules.ruleFault) {
        m_s.fields.SetText(index, m_s.edit.entryText);
        rules();
        ShowFieldNote(index);
        SelectAll(index);
    }
    m_s.frame.SetToolEnabled(Tool::Wizard, true);
}

// ---- Double-clicks ------------------------------------------------------------------------------

bool InputForm::RangeCheckFocused()
{
    const int f = m_s.edit.lastField;
    if (m_s.fields.Text(f).empty()) {
        return true;
    }
    const std::string name = CommitName(m_s.fields, f);
    std::string message = name + " must be a number not greater than " + std::string(kLengthLimitText);
    if (CheckRange(m_s.fields, f, name, message)) {
        return true;
    }
    m_dialogs.Error(message + ".");
    RestoreAndSelect(f);
    return false;
}

void InputForm::ToggleFlareLabel(int label)
{
    const EditStep step(*this, "Flare Type");
    if (label != field::L12 && !m_s.fields.Enabled(label)) {
        return;
    }
    if (!RangeCheckFocused()) {
        return;
    }
    if (m_s.fields.Text(label).empty()) {
        // Away and back, so that the empty length is committed by leaving it.
        MoveFocus(FocusTarget::On(Kind::PicDummy));
        MoveFocus(FocusTarget::OnField(label));
        SelectAll(label);
        AfterRules(CheckConExp(m_s.fields, m_s.rules));
        return;
    }
    if (m_s.fields.Text(field::L12) == kInvalid) {
        m_s.fields.SetText(field::L12, FormatField(0, Pattern::Fixed2));
    }
    m_s.fields.SetCaption(label, m_s.fields.FlareLabel(label) == "CON:" ? "EXP:" : "CON:");
    SetEditMode(true);
    MoveFocus(FocusTarget::OnField(label));
    if (const auto value = ParseNumber(m_s.fields.Text(label))) {
        m_s.fields.SetText(label, FormatField(*value, Pattern::Fixed2));
    }
    SelectAll(label);
    AfterRules(CheckConExp(m_s.fields, m_s.rules));
    ShowFieldNote(label);
    m_s.frame.SetToolEnabled(Tool::Wizard, true);
}

void InputForm::CycleAngle(bool fromLabel)
{
    const EditStep step(*this, "Solid Angle");
    if (fromLabel && !RangeCheckFocused()) {
        return;
    }
    const std::string &text = m_s.fields.Text(field::ANG);
    if (text.empty()) {
        m_s.fields.SetText(field::ANG, FormatField(0, Pattern::AnglePi));
    } else {
        const auto angle = AngleValue(text);
        const auto next = angle ? NextAngle(*angle) : std::nullopt;
        if (next) {
            m_s.fields.SetText(field::ANG, FormatField(*next, Pattern::AnglePi));
        } else {
            m_dialogs.Error("ANG must be 0, " + FormatFixed(0.5, 1) + ", 1, 2 or 4.");
            m_s.fields.SetText(m_s.edit.lastField, m_s.edit.entryText);
        }
    }
    SelectAll(field::ANG);
    RunRules();
    if (fromLabel) {
        MoveFocus(FocusTarget::OnField(field::ANG));
        ShowFieldNote(field::ANG);
    }
}

void InputForm::DoubleClickLabel(int label)
{
    if (!Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput || !EditMode()) {
        return;
    }
    if (IsLengthField(label)) {
        ToggleFlareLabel(label);
    } else if (label == field::ANG) {
        CycleAngle(true);
    }
    SettleFocus();
}

void InputForm::DoubleClickField(int index)
{
    if (!Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput || index < 0 || index >= kFieldCount ||
        !m_s.fields.Enabled(index)) {
        return;
    }
    if (index == field::ANG) {
        CycleAngle(false);
    } else if (m_s.frame.ToolEnabled(Tool::Wizard)) {
        const EditStep step(*this, "Horn Segment Wizard");
        m_host.OpenWizard();
    } else if (m_s.frame.ToolEnabled(Tool::Convert)) {
        const EditStep step(*this, "Convert Parameter");
        m_host.ConvertParameter();
    }
    SettleFocus();
}

}  // namespace flarecal
