// Keys and double-clicks of the input form: the keystroke filter, Enter and Esc, the arrow
// keys, the window's key preview, the flare type keys and label double-clicks, and the cycling
// of the solid radiation angle.

#include "form/inputform.h"
#include "model/fieldtext.h"

#include <array>
#include <cctype>
#include <string_view>

#include "tools/editmode.h"
#include "tools/fieldcommit.h"

namespace flarecal {
namespace {

using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;

// Keep this equal to kLengthLimitText: one is compared, the other is shown in the messages.
constexpr double kLengthLimit = 99999.99;
constexpr std::string_view kLengthLimitText = "99999.99";

bool Accepts(std::string_view allowed, char ch) { return allowed.find(ch) != std::string_view::npos; }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Either decimal separator may be typed. The filter looks at one character at a time, so it does
// not stop a second separator.
bool IsDecimal(char ch) { return IsDigit(ch) || ch == '.' || ch == ','; }

// The field Down and Up move to from each field as the window lays them out; -1 from CIR and
// F45, which never have the focus.
struct Arrows {
    signed char down;
    signed char up;
};
// The position in the table is the field index, so a new field must be inserted at its own place.
// For example S1 is entry 4: Down goes to 8 (S2b), Up to 0 (ANG).
constexpr std::array<Arrows, kFieldCount> kArrows{{
    {4, 27},   {5, 34},   {6, 32},   {-1, -1},  // ANG VEL DEN CIR
    {8, 0},    {9, 1},    {10, 2},   {23, 33},  // S1 S2 L12 F12
    {12, 4},   {13, 5},   {14, 6},   {23, 33},  // S2b S3 L23 F23
    {16, 8},   {17, 9},   {18, 10},  {19, 11},  // S3b S4 L34 F34
    {20, 12},  {21, 13},  {22, 14},  {23, -1},  // S4b S5 L45 F45
    {24, 16},  {25, 17},  {26, 18},  {27, 33},  // SD CMS MMD RE
    {28, 20},  {29, 21},  {30, 22},  {0, 23},   // BL RMS LE VIN
    {31, 24},  {32, 25},  {33, 26},  {34, 28},  // VRC FR VTC LRC
    {2, 29},   {23, 30},  {1, 31},              // TAL ATC Comment
}};

// A hyperbolic or tractrix horn locks the segment fields below the first segment (and a
// tractrix one L12 too): the moves that would land on them go past them instead.
struct Skip {
    // Compared with the whole caption, so the colon belongs to it.
    std::string_view family;
    int from;
    bool down;
    int to;
};
// A move without an entry here follows kArrows. In a "HYP:" horn Down from S1 gives SD (20)
// instead of S2b (8). DEN has a "TRA:" entry only, because L12 below it stays open in a hyperbolic
// horn. Between ATC and RE the moves stop at F23 or F12, in both directions.
constexpr std::array kSkips{
    Skip{"HYP:", field::S1, true, field::SD},   Skip{"TRA:", field::S1, true, field::SD},
    Skip{"HYP:", field::S2, true, field::CMS},  Skip{"TRA:", field::S2, true, field::CMS},
    Skip{"HYP:", field::L12, true, field::MMD}, Skip{"TRA:", field::L12, true, field::MMD},
    Skip{"TRA:", field::DEN, true, field::MMD}, Skip{"HYP:", field::ATC, true, field::F23},
    Skip{"TRA:", field::ATC, true, field::F12}, Skip{"HYP:", field::SD, false, field::S1},
    Skip{"TRA:", field::SD, false, field::S1},  Skip{"HYP:", field::CMS, false, field::S2},
    Skip{"TRA:", field::CMS, false, field::S2}, Skip{"HYP:", field::MMD, false, field::L12},
    Skip{"TRA:", field::MMD, false, field::DEN}, Skip{"HYP:", field::RE, false, field::F23},
    Skip{"TRA:", field::RE, false, field::F12},
};

// The field Down or Up moves to from `index`, skipping the fields the flare family locks; -1
// for a field that cannot have the focus (CIR, F45).
int ArrowTarget(const FieldSet &fields, int index, bool down)
{
    // The caption of L12 alone tells the family of the whole horn.
    const std::string &family = fields.FlareLabel(field::L12);
    for (const Skip &skip : kSkips) {
        if (skip.from == index && skip.down == down && skip.family == family) {
            return skip.to;
        }
    }
    const Arrows &arrows = kArrows.at(static_cast<std::size_t>(index));
    return down ? arrows.down : arrows.up;
}

// The step of a double-click on ANG: 0, 0.5, 1, 2, 4 and back to 0 (5 counts as 0.5); nothing
// for any other value.
std::optional<double> NextAngle(double angle)
{
    // Exact comparison works here because 0, 0.5, 1, 2, 4 and 5 are all exact as doubles.
    if (angle == 0) return 0.5;
    if (angle == 0.5 || angle == 5) return 1;
    if (angle == 1) return 2;
    if (angle == 2) return 4;
    if (angle == 4) return 0;
    return std::nullopt;
}

std::string LengthName(int index)
{
    // The default caption is used because the one on the window may show the flare type, such as
    // "CON:", instead of the length's name.
    std::string name(DefaultCaption(index));
    name.pop_back();  // the colon
    return name;
}

}  // namespace

// ---- Keystroke filter ---------------------------------------------------------------------------

std::optional<char> InputForm::KeyPress(int index, char ch)
{
    // The character returned is the one the field may take; an empty result means the key was used
    // up as a command or refused.
    if (!m_core.Accepting() || index < 0 || index >= kFieldCount || !m_core.OnInputWindow() ||
        !m_s.fields.Enabled(index)) {
        return std::nullopt;
    }
    // Must come before the filters below, which would drop it as neither digit nor separator.
    if (ch == kBackspace) {
        return ch;
    }
    if (ch == kEnter) {
        EnterKey(index);
        m_focus.Settle();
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
        // These are the characters of the permitted angles, not a check of the value: "12" passes
        // here and is left to later checks.
        return Accepts("01245.,", ch) ? std::optional<char>(ch) : std::nullopt;
    }
    if (IsLengthField(index)) {
        // The cast keeps toupper defined for characters above 127, which can be negative as plain
        // char. The letters choose a flare type and never reach the text.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (Accepts("CEHT", upper)) {
            FlareKey(index, upper);
            m_focus.Settle();
            return std::nullopt;
        }
    }
    // CMS is the one numeric field that takes an exponent and signs, as in 1.2E-4; TextEdited
    // likewise lets a minus into CMS but not into the other numeric fields. A small e is turned
    // into E.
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
    // Walks the tab order and wraps at its end: from the last position, step 1 gives position 0.
    // The loop stops one short of a full round, so the field itself is no candidate, and the focus
    // stays put when no other field is enabled. The move makes LoseFocus commit the entry.
    const int from = TabIndexOf(index);
    for (int step = 1; step < kFieldCount; ++step) {
        const int candidate = FieldAtTabIndex((from + step) % kFieldCount);
        if (m_s.fields.Enabled(candidate)) {
            m_focus.Move(FocusTarget::OnField(candidate));
            return;
        }
    }
}

void InputForm::EscapeKey()
{
    // Created before the first change, so that Restore can bring the whole form back if loading
    // the record fails.
    FormTransaction transaction(m_core);
    m_undo.PushDiscard();  // before anything of the edit goes, so that Undo can bring it back
    // The changes are being thrown away: the entry in the field is not committed on the way.
    m_s.edit.fieldPending = false;
    // Clearing fieldPending is not enough: LoseFocus sets it again for a length that is zero or
    // not a number, and would commit it during the move below.
    m_entry.SetDiscarding(true);
    try {
        // The button must be enabled before the move, since CanTakeFocus refuses a disabled one.
        m_core.SetButton(Kind::CmdEdit, true);
        if (m_s.entryMode == "Add") {
            m_focus.Move(FocusTarget::On(Kind::CmdAdd));
        } else if (m_s.entryMode == "Edit") {
            m_focus.Move(FocusTarget::On(Kind::CmdEdit));
        }
        // Cleared after the move, because a button that receives the focus writes its note here.
        m_s.status.text.clear();
        // In edit mode a changed text marks an entry as pending and the record as changed, so the
        // mode ends before the record is loaded again.
        m_core.SetEditMode(false);
        m_browser.Load();
        if (m_s.frame.ResultsListed()) {
            m_s.frame.SetToolEnabled(Tool::Schematic, false);
        }
        if (m_s.recordChanged) {
            m_core.InvalidateResults();
            m_s.recordChanged = false;
        }
        m_focus.Settle();
    } catch (const FileError &error) {
        transaction.Restore();
        m_core.ReportFileError(error);
    }
    // Also reached after a file error. Left set, the flag would make later entries go uncommitted
    // when their field loses the focus.
    m_entry.SetDiscarding(false);
}

void InputForm::ArrowKey(int index, bool down)
{
    const int target = ArrowTarget(m_s.fields, index, down);
    if (target >= 0) {
        m_focus.Move(FocusTarget::OnField(target));
    }
}

// ---- Key preview --------------------------------------------------------------------------------

bool InputForm::KeyDown(Key key, KeyModifiers modifiers)
{
    if (!m_core.Accepting()) {
        return false;
    }
    const bool inputWindow = m_core.OnInputWindow();
    bool handled = false;
    switch (key) {
    case Key::F2: {
        // Only Shift by itself reverses the cycle; Ctrl+Shift+F2 goes forward like F2.
        const bool backward = modifiers.shift && !modifiers.ctrl && !modifiers.alt;
        ShowWindowStep(m_s.frame.CycleTarget(backward), true);
        handled = true;
        break;
    }
    case Key::Escape:
        // On the input window Esc stays unhandled here, and KeyPress passes it to EscapeKey.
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
            // An old rejection must not block this key. A commit that fails during it sets the
            // flag anew, which AddDesignAsRecord reads afterwards.
            m_s.edit.fieldRejected = false;
            m_browser.PageKey(key == Key::PageDown, modifiers);
            handled = true;
        }
        break;
    case Key::Home:
    case Key::End:
        // In edit mode both keys are reported as unhandled, so the record cannot be left this way
        // during an edit.
        if (inputWindow && !m_core.EditMode()) {
            FormTransaction transaction(m_core);
            try {
                if (key == Key::Home && m_core.ButtonEnabled(Kind::CmdPrevious)) {
                    m_browser.First();
                } else if (key == Key::End && m_core.ButtonEnabled(Kind::CmdNext)) {
                    m_browser.Last();
                }
                m_core.InvalidateResults();
            } catch (const FileError &error) {
                transaction.Restore();
                m_core.ReportFileError(error);
            }
            handled = true;
        }
        break;
    case Key::Other:
        break;
    }
    if (handled) {
        m_focus.Settle();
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
    m_core.dialogs.Error(message + ".");
    RestoreAndSelect(m_s.edit.lastField);
    return false;
}

void InputForm::RestoreAndSelect(int index)
{
    // entryText was stored when a field last received the focus, so `index` must be lastField;
    // with another index the field would get a foreign text.
    m_s.fields.SetText(index, m_s.edit.entryText);
    m_focus.SelectAll(index);
}

void InputForm::FlareKey(int index, char key)
{
    const EditStep step(m_undo, "Flare Type");
    const bool segmentOne = index == field::L12;
    // H and T work on L12 only, because they set the family of the whole horn. They are dropped
    // before the number check, so a key without effect brings up no error message.
    if ((key == 'H' && (!segmentOne || m_s.fields.FlareLabel(field::L12) == "HYP:")) || (key == 'T' && !segmentOne)) {
        return;  // dropped without effect
    }
    if (!LengthNumberCheck(index)) {
        return;
    }
    if (key == 'T') {
        // Leaving L12 also commits its pending entry, still under the old flare type.
        m_focus.Move(FocusTarget::OnField(field::S1));  // L12 becomes a derived field
        m_s.fields.SetCaption(field::L12, "TRA:");
        // With edit mode on, the texts changed from here on mark the record as changed.
        m_core.SetEditMode(true);
        ResetSegments(m_s.fields, field::S2b);
        m_core.AfterRules(CheckTractrix(m_s.fields, m_s.rules));
        // S1 took the focus, and showed its note, while the family was still the old one.
        m_core.ShowFieldNote(field::S1);
        // S1 is a wizard field, so its GetFocus has just enabled the tool.
        m_s.frame.SetToolEnabled(Tool::Wizard, false);
        return;
    }
    const char *label = key == 'C' ? "CON:" : key == 'E' ? "EXP:" : "HYP:";
    if (m_s.fields.FlareLabel(index) == label) {
        return;  // the type is already chosen: only the number check applies
    }
    m_s.fields.SetCaption(index, label);
    m_core.SetEditMode(true);
    if (key == 'H') {
        ResetSegments(m_s.fields, field::S2b);
    }
    // Kept as a function because the rules run a second time when the first result is a fault.
    const auto rules = [this, key] {
        return m_core.AfterRules(key == 'H' ? CheckHyperbolic(m_s.fields, m_s.rules)
                                            : CheckConExp(m_s.fields, m_s.rules));
    };
    rules();
    m_core.ShowFieldNote(index);
    // Rewrites the length with two decimals; a text that is no number by now counts as zero.
    m_s.fields.SetText(index, FormatField(ValueOr(m_s.fields.Text(index), 0), Pattern::Fixed2));
    m_focus.SelectAll(index);
    // On a fault the length returns to the text it had when it took the focus. The new flare type
    // stays, so the rules must judge that pair again.
    if (m_s.rules.ruleFault) {
        m_s.fields.SetText(index, m_s.edit.entryText);
        rules();
        m_core.ShowFieldNote(index);
        m_focus.SelectAll(index);
    }
    m_s.frame.SetToolEnabled(Tool::Wizard, true);
}

// ---- Double-clicks ------------------------------------------------------------------------------

bool InputForm::RangeCheckFocused()
{
    // Checks the field the user is in, which need not be the one whose label was double-clicked.
    // An empty text passes, and ToggleFlareLabel deals with an empty length itself.
    const int f = m_s.edit.lastField;
    if (m_s.fields.Text(f).empty()) {
        return true;
    }
    const std::string name = CommitName(m_s.fields, f);
    std::string message = name + " must be a number not greater than " + std::string(kLengthLimitText);
    if (CheckRange(m_s.fields, f, name, message)) {
        return true;
    }
    m_core.dialogs.Error(message + ".");
    RestoreAndSelect(f);
    return false;
}

void InputForm::ToggleFlareLabel(int label)
{
    const EditStep step(m_undo, "Flare Type");
    // L12 is let through even when locked: in a tractrix horn this double-click is a way back to a
    // conical one.
    if (label != field::L12 && !m_s.fields.Enabled(label)) {
        return;
    }
    if (!RangeCheckFocused()) {
        return;
    }
    if (m_s.fields.Text(label).empty()) {
        // Away and back, so that the empty length is committed by leaving it.
        m_focus.Move(FocusTarget::On(Kind::PicDummy));
        // PicDummy accepts the focus at any time, so the length really is left in between. The
        // flare type does not change on this path.
        m_focus.Move(FocusTarget::OnField(label));
        m_focus.SelectAll(label);
        m_core.AfterRules(CheckConExp(m_s.fields, m_s.rules));
        return;
    }
    if (m_s.fields.Text(field::L12) == kInvalid) {
        m_s.fields.SetText(field::L12, FormatField(0, Pattern::Fixed2));
    }
    // Whatever is not "CON:" becomes "CON:", so "EXP:", "HYP:" and "TRA:" all lead there, and only
    // "CON:" leads to "EXP:".
    m_s.fields.SetCaption(label, m_s.fields.FlareLabel(label) == "CON:" ? "EXP:" : "CON:");
    m_core.SetEditMode(true);
    m_focus.Move(FocusTarget::OnField(label));
    if (const auto value = ParseNumber(m_s.fields.Text(label))) {
        m_s.fields.SetText(label, FormatField(*value, Pattern::Fixed2));
    }
    m_focus.SelectAll(label);
    m_core.AfterRules(CheckConExp(m_s.fields, m_s.rules));
    m_core.ShowFieldNote(label);
    m_s.frame.SetToolEnabled(Tool::Wizard, true);
}

void InputForm::CycleAngle(bool fromLabel)
{
    const EditStep step(m_undo, "Solid Angle");
    // From the label, the focus may still be in another field, whose entry has to be in range
    // first.
    if (fromLabel && !RangeCheckFocused()) {
        return;
    }
    const std::string &text = m_s.fields.Text(field::ANG);
    if (text.empty()) {
        m_s.fields.SetText(field::ANG, FormatField(0, Pattern::AnglePi));
    } else {
        const auto angle = AngleValue(text);
        // A text that is no angle and an angle outside the cycle, such as 3, both end in the error
        // message.
        const auto next = angle ? NextAngle(*angle) : std::nullopt;
        if (next) {
            m_s.fields.SetText(field::ANG, FormatField(*next, Pattern::AnglePi));
        } else {
            m_core.dialogs.Error("ANG must be 0, " + FormatFixed(0.5, 1) + ", 1, 2 or 4.");
            m_s.fields.SetText(m_s.edit.lastField, m_s.edit.entryText);
        }
    }
    m_focus.SelectAll(field::ANG);
    m_core.RunRules();
    if (fromLabel) {
        m_focus.Move(FocusTarget::OnField(field::ANG));
        m_core.ShowFieldNote(field::ANG);
    }
}

void InputForm::DoubleClickLabel(int label)
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() || !m_core.EditMode()) {
        return;
    }
    if (IsLengthField(label)) {
        ToggleFlareLabel(label);
    } else if (label == field::ANG) {
        CycleAngle(true);
    }
    m_focus.Settle();
}

void InputForm::DoubleClickField(int index)
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() || index < 0 || index >= kFieldCount ||
        !m_s.fields.Enabled(index)) {
        return;
    }
    if (index == field::ANG) {
        CycleAngle(false);
    } else if (m_s.frame.ToolEnabled(Tool::Wizard)) {
        // The step lasts until the host returns, so what the wizard changes is undone together.
        const EditStep step(m_undo, "Horn Segment Wizard");
        m_core.host.OpenWizard();
    } else if (m_s.frame.ToolEnabled(Tool::Convert)) {
        const EditStep step(m_undo, "Convert Parameter");
        m_core.host.ConvertParameter();
    }
    m_focus.Settle();
}

}  // namespace flarecal
