#include "tools/wizard.h"

#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>

#include "model/fieldtext.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"
#include "window/optionchooser.h"
#include "window/promptdialog.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kHighest = 99999.99;
constexpr const char *kHighestText = "99999.99";

std::string Shown(double value) { return FormatField(value, Pattern::Fixed2); }

double ValueOf(const std::string &text) { return ValueOr(text, 0); }

// "Not zero" as the segment copies read it: anything but a number equal to zero, so the INVALID
// marker of a derived field counts.
bool NotZero(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    return !value || *value != 0;
}

bool AnyNotZero(const FieldSet &fields, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        if (NotZero(fields, i)) {
            return true;
        }
    }
    return false;
}

// One copy of a boundary area after Save: from one field to the other, when the source is not
// zero (where asked) and when the segment `segmentUsed` (2 to 4; 0 for none) is in use. Segment k
// is in use when some field from 4 k to 18 is not zero.
struct BoundaryCopy {
    int from, to;
    bool fromNotZero;
    int segmentUsed;
};

// The copies for the segment whose throat field is b, in the order they are made.
std::span<const BoundaryCopy> BoundaryCopies(int b)
{
    static constexpr BoundaryCopy kSegment1[] = {
        {12, 9, true, 0}, {16, 13, true, 0}, {5, 8, false, 2}, {9, 12, true, 3}, {13, 16, true, 4}};
    static constexpr BoundaryCopy kSegment2[] = {{8, 5, false, 0}, {16, 13, true, 0}, {9, 12, false, 3}, {13, 16, true, 4}};
    static constexpr BoundaryCopy kSegment3[] = {{8, 5, true, 0}, {12, 9, false, 0}, {5, 8, true, 0}, {13, 16, false, 4}};
    static constexpr BoundaryCopy kSegment4[] = {
        {8, 5, true, 0}, {12, 9, true, 0}, {16, 13, false, 0}, {5, 8, true, 0}, {9, 12, true, 0}};
    switch (b) {
    case 4:
        return kSegment1;
    case 8:
        return kSegment2;
    case 12:
        return kSegment3;
    default:
        return kSegment4;
    }
}

// The text check of a field, in the input window before the wizard opens and in the wizard when
// a field is left: empty when `text` is an acceptable number, else the failure without its stop.
std::string NumberFailure(const std::string &name, std::string_view text)
{
    const auto value = ParseNumber(text);
    if (!value) {
        return name + " must be a number not greater than " + kHighestText;
    }
    if (RoundHalfAway(*value, 2) > kHighest) {
        return name + " cannot be greater than " + kHighestText;
    }
    return {};
}

Family FamilyOf(std::string_view code)
{
    if (code == "CON") {
        return Family::Conical;
    }
    if (code == "EXP") {
        return Family::Exponential;
    }
    if (code == "HYP") {
        return Family::Hyperbolic;
    }
    if (code == "TRA") {
        return Family::Tractrix;
    }
    throw std::invalid_argument("unknown wizard family code");
}

// The throat field of the segment the wizard shows and saves: the FLA field 11 of a
// hyperbolic-exponential horn belongs to segment 1.
int BaseIndex(int f) { return f == field::FLA ? field::S1 : Segment::Of(f).throat; }

}  // namespace

std::string WizardFamilyCode(const FieldSet &fields, int f, std::string_view answer)
{
    std::string code(answer);
    const std::string &label = fields.FlareLabel(Segment::Of(f).length);
    if (label == "CON:") {
        code = "CON";
    }
    if (label == "EXP:") {
        code = "EXP";
    }
    if (fields.FlareLabel(field::L12) == "HYP:") {
        code = "HYP";
    }
    if (fields.FlareLabel(field::L12) == "TRA:") {
        code = "TRA";
    }
    return code;
}

WizardForm::WizardForm(InputWindowAccess &window, std::string_view code)
    : m_window(window), m_code(code), m_family(FamilyOf(code)), m_base(BaseIndex(window.Edit().lastField))
{
    SetUp();
    MoveFocus(WizardFocus::OnField(0));
}

void WizardForm::SetUp()
{
    const FieldSet &input = m_window.Fields();
    m_label = {"S1:", "S2:", "L12:", "F12:", "FLA:", "CIR:"};
    switch (m_family) {
    case Family::Conical:
        m_caption = "Horn Segment Wizard - Conical Flare";
        m_label[3] = "FTA:";
        break;
    case Family::Exponential:
        m_caption = "Horn Segment Wizard - Exponential Flare";
        m_label[4] = "CIR:";
        break;
    case Family::Hyperbolic:
        m_caption = "Horn Segment Wizard - Hyperbolic-Exponential Flare";
        m_label[5] = "CIR:";
        break;
    case Family::Tractrix:
        m_caption = "Horn Segment Wizard - Tractrix Flare";
        m_label[4] = "FTA:";
        break;
    }
    m_target = m_family == Family::Tractrix ? 2 : 3;

    const int b = m_base;
    const Segment segment = Segment::Of(b);
    // "F23:" gives L23: and F23:.
    const std::string &cutoffLabel = input.Caption(segment.cutoff);
    const std::string digits = cutoffLabel.size() >= 3 ? cutoffLabel.substr(cutoffLabel.size() - 3) : cutoffLabel;
    m_label[0] = input.Caption(segment.throat);
    m_label[1] = input.Caption(segment.mouth);
    m_label[2] = "L" + digits;
    if (m_family != Family::Conical) {
        m_label[3] = "F" + digits;
    }

    for (int i = 0; i < 3; ++i) {
        m_text[Index(i)] = input.Text(b + i);
    }
    if (m_family == Family::Conical) {
        // The angle of the segment's own areas, before the neighbours' areas are taken below.
        const double St = ValueOf(m_text[0]);
        const double Sm = ValueOf(m_text[1]);
        const double L = ValueOf(m_text[2]);
        const double FTA =
            (St == 0 || Sm == 0 || L == 0) ? 0 : std::atan((std::sqrt(Sm / pi) - std::sqrt(St / pi)) / L) * 180 / pi;
        m_text[3] = Shown(FTA);
    } else {
        m_text[3] = input.Text(segment.cutoff);
    }
    if (m_family == Family::Conical || m_family == Family::Exponential) {
        // Start from areas that join the neighbouring segments.
        if (segment.number > 1 && ValueOf(input.Text(Segment(segment.number - 1).mouth)) != 0) {
            m_text[0] = input.Text(Segment(segment.number - 1).mouth);
        }
        if (segment.number < Segment::kCount && ValueOf(input.Text(Segment(segment.number + 1).throat)) != 0) {
            m_text[1] = input.Text(Segment(segment.number + 1).throat);
        }
    }
    if (m_family == Family::Hyperbolic) {
        m_text[4] = input.Text(field::FLA);
    }
    std::string &target = m_text[Index(m_target)];
    if (target == kInvalid) {
        target = Shown(0);
    }
    m_remembered = target;
}

bool WizardForm::FieldEnabled(int i) const
{
    return FieldVisible(i) && i != m_target && i != ResultOnly() && i != 5;
}

int WizardForm::LastShownField() const
{
    switch (m_family) {
    case Family::Conical:
        return 3;
    case Family::Hyperbolic:
        return 5;
    case Family::Exponential:
    case Family::Tractrix:
        break;
    }
    return 4;
}

int WizardForm::LastOption() const { return m_family == Family::Hyperbolic ? 4 : 3; }

std::string WizardForm::Name(int i) const
{
    std::string name = m_label.at(Index(i));
    if (!name.empty() && name.back() == ':') {
        name.pop_back();
    }
    return name;
}

std::optional<int> WizardForm::TakeSelection()
{
    const std::optional<int> selection = m_selection;
    m_selection.reset();
    return selection;
}

bool WizardForm::TextPasses(std::string_view text)
{
    const std::size_t digits = text.find_first_not_of(' ');
    return PromptTextPasses(digits == std::string_view::npos ? std::string_view() : text.substr(digits));
}

// Moves the focus to `target`, leaving the field that had it first. When that field rejects its
// entry the focus returns to it and the move fails.
bool WizardForm::MoveFocus(WizardFocus target)
{
    if (m_focus == target) {
        return true;
    }
    const WizardFocus from = m_focus;
    m_focus = target;
    if (from.kind == WizardFocus::Field && !Leave(from.index)) {
        m_focus = from;
        Enter(from.index);
        return false;
    }
    if (target.kind == WizardFocus::Field) {
        Enter(target.index);
    }
    return true;
}

void WizardForm::Enter(int i)
{
    m_selection = i;
    m_entryText = m_text.at(Index(i));
    m_failureField = i;
    m_calculateEnabled = true;
    m_saveEnabled = false;
    m_text[Index(m_target)].clear();
    if (const auto resultOnly = ResultOnly()) {
        m_text[Index(*resultOnly)].clear();
    }
}

bool WizardForm::Leave(int i)
{
    m_entryInvalid = false;
    std::string &text = m_text.at(Index(i));
    if (text.empty()) {
        text = m_entryText;
        return true;
    }
    const std::string failure = NumberFailure(Name(i), text);
    if (!failure.empty()) {
        m_window.Ask().Error(failure + ".");
        text = m_entryText;
        m_entryInvalid = true;
        return false;
    }
    text = Shown(*ParseNumber(text));
    return true;
}

void WizardForm::FocusIn(WizardFocus target) { MoveFocus(target); }

void WizardForm::EditText(int i, std::string text)
{
    if (FieldEnabled(i)) {
        m_text.at(Index(i)) = std::move(text);
    }
}

// The field `step` places from `i` (+1 next, -1 previous) among the editable fields, passing
// over the target.
int WizardForm::Neighbour(int i, int step) const
{
    const int count = LastEditable() + 1;
    int next = i;
    do {
        next = (next + step + count) % count;
    } while (next == m_target && next != i);
    return next;
}

void WizardForm::NavigationKey(int i, WizardKey key)
{
    if (i < 0 || i > LastEditable() || i == m_target) {
        return;
    }
    MoveFocus(WizardFocus::OnField(Neighbour(i, key == WizardKey::Up ? -1 : 1)));
}

void WizardForm::ChooseOption(int i)
{
    if (!OptionVisible(i) || !MoveFocus(WizardFocus::OnOption(i))) {
        return;
    }
    m_calculateEnabled = true;
    m_saveEnabled = false;
    m_text[Index(m_target)] = m_remembered;
    m_target = i;
    m_remembered = m_text.at(Index(i));
    m_text[Index(i)].clear();
    if (const auto resultOnly = ResultOnly()) {
        m_text[Index(*resultOnly)].clear();
    }
}

void WizardForm::Calculate()
{
    if (!m_calculateEnabled || !MoveFocus(WizardFocus::On(WizardFocus::Calculate)) || m_entryInvalid) {
        return;
    }
    const FieldSet &input = m_window.Fields();
    WizardInput in;
    for (int i = 0; i < kWizardOptions; ++i) {
        in.values[Index(i)] = ValueOf(m_text[Index(i)]);
        in.names[Index(i)] = Name(i);
    }
    in.target = m_target;
    in.ANG = AngleValue(input.Text(field::ANG)).value_or(0);
    in.VEL = ValueOf(input.Text(field::VEL));

    const WizardResult result = ComputeWizard(m_family, in);
    if (result.ok) {
        m_text[Index(m_target)] = Shown(result.value);
        m_remembered = m_text[Index(m_target)];
        if (const auto resultOnly = ResultOnly(); resultOnly && result.resultOnly) {
            m_text[Index(*resultOnly)] = Shown(*result.resultOnly);
        }
        m_saveEnabled = true;
        MoveFocus(WizardFocus::On(WizardFocus::Save));
        m_calculateEnabled = false;
        return;
    }
    m_window.Ask().Error(result.failure + ".");
    int next = result.failureField.value_or(m_failureField);
    if (next == m_target) {
        next = Neighbour(next, 1);
    }
    MoveFocus(WizardFocus::OnField(next));
}

void WizardForm::SaveConicalOrExponential()
{
    FieldSet &input = m_window.Fields();
    const int b = m_base;
    for (int i = 0; i < 3; ++i) {
        input.SetText(b + i, m_text[Index(i)]);
    }
    const Segment segment = Segment::Of(b);
    if (input.FlareLabel(segment.length).starts_with('L')) {
        input.SetCaption(segment.length, m_code + ":");
    }
    // The boundary areas of neighbouring segments are held twice (5 and 8, 9 and 12, 13 and 16);
    // copy them so that both fields agree again, starting from the segment just written.
    for (const BoundaryCopy &copy : BoundaryCopies(b)) {
        const bool used = copy.segmentUsed == 0 || AnyNotZero(input, Segment(copy.segmentUsed).throat, Segment(Segment::kCount).length);
        if (used && (!copy.fromNotZero || NotZero(input, copy.from))) {
            input.SetText(copy.to, input.Text(copy.from));
        }
    }
}

void WizardForm::Save()
{
    if (!m_saveEnabled || !MoveFocus(WizardFocus::On(WizardFocus::Save))) {
        return;
    }
    FieldSet &input = m_window.Fields();
    switch (m_family) {
    case Family::Conical:
    case Family::Exponential:
        SaveConicalOrExponential();
        break;
    case Family::Hyperbolic:
        input.SetCaption(field::L12, "HYP:");
        input.SetText(field::S1, m_text[0]);
        input.SetText(field::S2, m_text[1]);
        input.SetText(field::L12, m_text[2]);
        input.SetText(field::FLA, m_text[4]);
        break;
    case Family::Tractrix:
        input.SetCaption(field::L12, "TRA:");
        input.SetText(field::S1, m_text[0]);
        input.SetText(field::S2, m_text[1]);
        input.SetText(field::F12, m_text[3]);
        // L12 is derived for a tractrix horn, so it cannot keep the focus.
        if (m_window.Edit().lastField == field::L12) {
            m_window.Edit().lastField = field::S1;
        }
        break;
    }
    m_window.HideResultWindows();
    m_closing = Closing::Saved;
}

void WizardForm::Cancel() { m_closing = Closing::Cancelled; }

void OpenWizard(InputWindowAccess &window, WizardWindow &wizardWindow)
{
    FieldSet &fields = window.Fields();
    EditState &edit = window.Edit();
    const int f = edit.lastField;

    if (fields.Text(f).empty()) {
        window.CommitField(f);
        window.SelectAll(f);
        window.ShowFieldNote(f);
        return;
    }
    if (edit.fieldPending) {
        edit.fieldPending = false;
        window.SetFocus(FocusTarget::On(FocusTarget::PicDummy));
        window.CommitField(f);
        if (edit.fieldRejected) {
            return;
        }
    }

    std::string answer;
    const std::string &flareLabel = fields.FlareLabel(Segment::Of(f).length);
    if ((flareLabel.starts_with('L') && f != field::FLA) ||
        (f == field::FLA && fields.FlareLabel(field::L12) == "L12:")) {
        window.SetFocus(FocusTarget::On(FocusTarget::PicDummy));
        answer = window.Ask().ChooseOption(FlareQuestion(f));
        if (answer.empty()) {
            window.SetFocus(FocusTarget::OnField(f));
            return;
        }
    }

    const std::string failure = NumberFailure(CommitName(fields, f), fields.Text(f));
    if (!failure.empty()) {
        window.Ask().Error(failure + ".");
        fields.SetText(f, edit.entryText);
        window.SetFocus(FocusTarget::OnField(f));
        window.SelectAll(f);
        return;
    }

    const std::string code = WizardFamilyCode(fields, f, answer);
    if (code.empty()) {
        // No flare family for this field (a cutoff field of a segment without one).
        window.SetFocus(FocusTarget::OnField(f));
        return;
    }
    {
        WizardForm form(window, code);
        wizardWindow.Show(form);
    }

    // Save moves lastField off a tractrix L12.
    const int back = edit.lastField;
    window.SetFocus(FocusTarget::OnField(back));
    window.ShowFieldNote(back);
    SetEditMode(fields, true);
    const std::string &segment1 = fields.FlareLabel(field::L12);
    if (segment1 == "HYP:" || segment1 == "TRA:") {
        // A hyperbolic-exponential or tractrix horn is a single segment.
        const bool keepFla = segment1 == "HYP:";
        for (int i = field::S2b; i <= field::F45; ++i) {
            if (!(keepFla && i == field::FLA)) {
                fields.SetText(i, Shown(0));
            }
        }
        for (const int length : {field::L23, field::L34, field::L45}) {
            fields.SetCaption(length, std::string(DefaultCaption(length)));
        }
    }
    window.RunHornRules();
    window.UpdateViewSchematic();
}

}  // namespace flarecal
