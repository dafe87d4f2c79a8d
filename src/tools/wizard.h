#pragma once
// The horn segment wizard: derives one parameter of one horn segment from the others and writes
// the segment back into the input window. OpenWizard is the menu command; WizardForm is what the
// modal window frmWizard shows and how it reacts to the user, so that the Qt window only mirrors
// it and forwards events.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tools/inputwindow.h"
#include "tools/wizardcalc.h"

namespace flarecal {

inline constexpr int kWizardFields = 6;   ///< txtHp 0 to 5 and lblHp 0 to 5 of frmWizard
inline constexpr int kWizardOptions = 5;  ///< optHp 0 to 4, one beside each of the fields 0 to 4
inline constexpr std::string_view kTargetCaption = " Calculate ";

/// A control of the wizard window that can hold the focus.
struct WizardFocus {
    enum Kind { Field, Option, Calculate, Save, Cancel } kind = Field;
    int index = 0;  ///< the field or option number

    static WizardFocus OnField(int i) { return {Field, i}; }
    static WizardFocus OnOption(int i) { return {Option, i}; }
    static WizardFocus On(Kind kind) { return {kind, 0}; }
    friend bool operator==(const WizardFocus &, const WizardFocus &) = default;
};

/// The keys that move the focus between the wizard's fields.
enum class WizardKey { Up, Down, Enter };

/// The family code ("CON", "EXP", "HYP", "TRA") for the segment of input field `f`: `answer` (the
/// option chooser's, or empty when it was not asked), overridden by the segment's flare label
/// "CON:" or "EXP:" and then by segment 1's "HYP:" or "TRA:". Empty when none applies.
std::string WizardFamilyCode(const FieldSet &fields, int f, std::string_view answer);

/// The open wizard window: family, captions, the six fields, the five options, the target, the
/// buttons and the focus. Built for the input window's lastField; it reads the input window when
/// it opens and writes it only on Save.
class WizardForm {
public:
    enum class Closing { Open, Saved, Cancelled };

    /// Sets the window up for family `code` (one of "CON", "EXP", "HYP", "TRA") and puts the focus
    /// into field 0.
    WizardForm(InputWindowAccess &window, std::string_view code);

    const std::string &Code() const { return m_code; }
    Family GetFamily() const { return m_family; }
    const std::string &Caption() const { return m_caption; }
    const std::string &Label(int i) const { return m_label.at(Index(i)); }
    const std::string &Text(int i) const { return m_text.at(Index(i)); }
    bool FieldEnabled(int i) const;
    bool FieldVisible(int i) const { return i <= LastShownField(); }
    bool OptionVisible(int i) const { return i <= LastOption(); }
    std::string_view OptionCaption(int i) const { return i == m_target ? kTargetCaption : std::string_view(); }
    bool OptionSelected(int i) const { return i == m_target; }
    bool CalculateEnabled() const { return m_calculateEnabled; }
    bool SaveEnabled() const { return m_saveEnabled; }
    WizardFocus Focus() const { return m_focus; }
    Closing Closed() const { return m_closing; }

    int Target() const { return m_target; }
    const std::string &RememberedTarget() const { return m_remembered; }
    const std::string &EntryText() const { return m_entryText; }
    int FailureField() const { return m_failureField; }
    bool EntryInvalid() const { return m_entryInvalid; }

    /// The field whose whole text is to be selected since the last call, if any (a field that
    /// receives the focus has its text selected).
    std::optional<int> TakeSelection();

    /// The keystroke filter of the fields, applied to the whole text: digits, full stop and comma
    /// (Backspace always passes), after the leading blanks that right-align a value the wizard
    /// shows (" 4500.00"), so that a key typed into such a text is filtered too.
    static bool TextPasses(std::string_view text);

    /// The user moved the focus to `target` (a click, Tab). Leaving a field checks its entry; a
    /// rejected entry brings the focus back to it. Nothing happens when `target` already has it.
    void FocusIn(WizardFocus target);
    /// The user changed the text of field `i`.
    void EditText(int i, std::string text);
    /// Up, Down or Enter in field `i`: the previous or next field, cyclically, passing over the
    /// target.
    void NavigationKey(int i, WizardKey key);
    /// Option `i` was chosen: its field becomes the target.
    void ChooseOption(int i);
    /// cmdCalculate.
    void Calculate();
    /// cmdSave: writes the segment into the input window; the window then closes.
    void Save();
    /// cmdCancel or Esc: the window closes without changing the input window.
    void Cancel();

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
    int LastShownField() const;
    int LastOption() const;      // the last option shown: 4 for "HYP", else 3
    int LastEditable() const { return LastOption(); }
    std::optional<int> ResultOnly() const { return ResultOnlyField(m_family); }
    std::string Name(int i) const;

    void SetUp();
    bool MoveFocus(WizardFocus target);
    void Enter(int i);
    bool Leave(int i);
    int Neighbour(int i, int step) const;
    void SaveConicalOrExponential();

    InputWindowAccess &m_window;
    std::string m_code;
    Family m_family = Family::Conical;
    int m_base = 4;  // the throat field of the segment of the input field the wizard was opened for
    std::string m_caption;
    std::array<std::string, kWizardFields> m_label;
    std::array<std::string, kWizardFields> m_text;
    int m_target = 3;
    std::string m_remembered;
    std::string m_entryText;
    int m_failureField = 0;
    bool m_entryInvalid = false;
    bool m_calculateEnabled = true;
    bool m_saveEnabled = false;
    WizardFocus m_focus = WizardFocus::On(WizardFocus::Cancel);
    std::optional<int> m_selection;
    Closing m_closing = Closing::Open;
};

/// Shows the wizard window modally; returns when the user has closed it with Save or Cancel.
class WizardWindow {
public:
    virtual ~WizardWindow() = default;
    virtual void Show(WizardForm &form) = 0;
};

/// Tools > Horn Segment Wizard and a double-click on a horn field: commits a pending entry, asks
/// for the flare family of a segment that has none, checks the field, shows the wizard for the
/// segment of lastField and, after it has closed, brings the input window up to date and runs the
/// horn segment rules.
void OpenWizard(InputWindowAccess &window, WizardWindow &wizardWindow);

}  // namespace flarecal
