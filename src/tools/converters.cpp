#include "tools/converters.h"

#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/thielesmall.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kLowest = 0.01;
constexpr double kHighest = 99999.99;

const std::string kLowestText = Format(kLowest, Pattern::Fixed2);
const std::string kHighestText = Format(kHighest, Pattern::Fixed2);

// The value a field text denotes; a formula cannot use one that is not a number.
double Value(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    if (!value) {
        throw CalculationError("field " + std::to_string(index) + " is not a number");
    }
    return *value;
}

using Answers = std::array<double, 2>;

// The formulas, with fs in hertz and the window values in the units the fields are entered in.
// BL (tesla.m) from fs and Qes, with RE and CMS (m/newton) of the window.
double ForceFactor(const FieldSet &fields, const Answers &answer)
{
    return thielesmall::ForceFactor(Value(fields, field::RE), answer[0], Value(fields, field::CMS), answer[1]);
}

// CMS (m/newton) from Vas (litres), with VEL, DEN and SD of the window.
double Compliance(const FieldSet &fields, const Answers &answer)
{
    return thielesmall::ComplianceFromVas(answer[0], Value(fields, field::DEN), Value(fields, field::VEL),
                                          Value(fields, field::SD));
}

// MMD (g) from fs: the resonant mass less the air load of one side of the piston.
double MovingMass(const FieldSet &fields, const Answers &answer)
{
    return thielesmall::MovingMass(answer[0], Value(fields, field::CMS), Value(fields, field::VEL),
                                   Value(fields, field::DEN), Value(fields, field::SD));
}

// RMS (newton.sec/m) from fs and Qms, with CMS (m/newton) of the window.
double Resistance(const FieldSet &fields, const Answers &answer)
{
    return thielesmall::MechanicalResistance(answer[0], Value(fields, field::CMS), answer[1]);
}

struct Quantity {
    const char *name;
    const char *prompt;
};

const Quantity kFs{"fs", "Enter fs:\n\nfs is the driver free-air resonance frequency in hertz."};
const Quantity kQes{"Qes", "Enter Qes:\n\nQes is the driver resonant electrical Q at the driver "
                           "resonance frequency, due solely to inherent electromagnetic damping."};
const Quantity kQms{"Qms", "Enter Qms:\n\nQms is the driver resonant mechanical Q at the driver "
                           "resonance frequency, due solely to internal mechanical damping."};
const Quantity kVas{"Vas", "Enter Vas:\n\nVas is the volume of air in litres that provides a "
                           "restoring force equal to that of the driver's mechanical compliance."};

struct Question {
    const char *title;
    const char *text;
    int focusOnNo;        // the field whose value the user doubts
    bool disableConvert;  // No also disables Tools > Convert Parameter
};

// The confirmation of the window values: true on Yes; No and Cancel restore field f and move the
// focus, to the doubted field or back into f.
bool Confirmed(InputWindowAccess &window, const Question &question, int f)
{
    const Answer answer = window.Ask().Message(
        {question.text, question.title, Icon::Question, Buttons::YesNoCancel, Answer::Yes});
    if (answer == Answer::Yes) {
        return true;
    }
    window.Fields().SetText(f, window.Edit().entryText);
    if (answer == Answer::No) {
        window.SetFocus(FocusTarget::OnField(question.focusOnNo));
        if (question.disableConvert) {
            window.SetConvertEnabled(false);
        }
    } else {
        window.SetFocus(FocusTarget::OnField(f));
    }
    return false;
}

// Asks for one quantity. Returns the typed text, empty when the user cancelled; `stage` becomes
// the message of an arithmetic fault from here on.
std::string AskFor(InputWindowAccess &window, const char *title, const Quantity &q, std::string &stage)
{
    std::string reply = window.Ask().Prompt(title, q.prompt);
    if (!reply.empty()) {
        stage = std::string(q.name) + " must be a number between " + kLowestText + " and " + kHighestText;
    }
    return reply;
}

// The value of an answer, read as every field is (a comma is a decimal separator as a full stop
// is), or nothing for a text that is no number ("1.2.3", "1,000.5"): that is refused with the
// stage message rather than read up to the first character it cannot take.
std::optional<double> AnswerValue(const std::string &reply) { return ParseNumber(reply); }

// The range failure of an answer, or empty when it lies within 0.01 and 99999.99.
std::string AnswerFailure(const Quantity &q, double value)
{
    if (value < kLowest) {
        return std::string(q.name) + " cannot be less than " + kLowestText;
    }
    if (value > kHighest) {
        return std::string(q.name) + " cannot be greater than " + kHighestText;
    }
    return {};
}

// A converter of Thiele-Small parameters: the field it fills, with its name, display pattern and
// range, the confirmation question, the quantities it asks for and its formula.
struct ThieleSmall {
    int field;
    const char *name;
    Pattern pattern;
    bool rightAligned;
    double lowest;
    double highest;
    Question question;
    std::vector<Quantity> asked;
    double (*formula)(const FieldSet &, const Answers &);

    std::string Written(double value) const
    {
        return rightAligned ? FormatField(value, pattern) : Format(value, pattern);
    }
    // The value as the field would show it: limits are compared after the display rounding.
    double Displayed(double value) const { return ValueOr(Format(value, pattern), value); }
    std::string Limit(double value) const { return Format(value, pattern); }
};

const ThieleSmall &ThieleSmallOf(Converter converter)
{
    static const ThieleSmall kCms{
        field::CMS, "CMS", Pattern::ExpSigned, false, 9.99e-99, 9.99e99,
        {"Convert Thiele-Small to CMS", "Are you sure the values of VEL, DEN and SD are correct?", field::VEL, true},
        {kVas}, Compliance};
    static const ThieleSmall kMmd{
        field::MMD, "MMD", Pattern::Fixed2, true, kLowest, kHighest,
        {"Convert Thiele-Small to MMD", "Are you sure the values of VEL, DEN, SD and CMS are correct?", field::VEL, true},
        {kFs}, MovingMass};
    static const ThieleSmall kBl{
        field::BL, "BL", Pattern::Fixed2, true, kLowest, kHighest,
        {"Convert Thiele-Small to BL", "Are you sure the values of CMS and RE are correct?", field::CMS, false},
        {kFs, kQes}, ForceFactor};
    static const ThieleSmall kRms{
        field::RMS, "RMS", Pattern::Fixed2, true, kLowest, kHighest,
        {"Convert Thiele-Small to RMS", "Are you sure the value of CMS is correct?", field::CMS, false},
        {kFs, kQms}, Resistance};
    switch (converter) {
    case Converter::Cms:
        return kCms;
    case Converter::Mmd:
        return kMmd;
    case Converter::Bl:
        return kBl;
    case Converter::Rms:
        return kRms;
    case Converter::AreaToF12:
        break;
    }
    throw std::invalid_argument("the area converter has no Thiele-Small course");
}

}  // namespace

// Shows a failure. After an answer the converter starts again, without the confirmation
// question, so that the user can correct the answer; before one, field f gets its text back.
ParameterConverters::Run ParameterConverters::Fail(InputWindowAccess &window, ConverterFlags &flags, int f,
                                                   const std::string &message)
{
    window.Ask().Error(message + ".");
    if (flags.prompting) {
        flags.prompting = false;
        flags.confirmed = true;
        return Run::Again;
    }
    window.Fields().SetText(f, window.Edit().entryText);
    window.SetFocus(FocusTarget::OnField(f));
    return Run::Done;
}

void ParameterConverters::ConvertParameter(InputWindowAccess &window)
{
    EditState &edit = window.Edit();
    Run run = Run::Again;
    while (run == Run::Again) {
        if (edit.fieldPending) {
            edit.fieldPending = false;
            window.CommitField(edit.lastField);
            if (edit.fieldRejected) {
                return;
            }
        }
        switch (edit.lastField) {
        case field::F12:
            run = ConvertAreaToF12(window);
            break;
        case field::CMS:
            run = ConvertToCms(window);
            break;
        case field::MMD:
            run = ConvertToMmd(window);
            break;
        case field::BL:
            run = ConvertToBl(window);
            break;
        case field::RMS:
            run = ConvertToRms(window);
            break;
        default:
            run = Run::Done;
            break;
        }
    }
}

ParameterConverters::Run ParameterConverters::ConvertThieleSmall(InputWindowAccess &window, Converter which)
{
    const ThieleSmall &converter = ThieleSmallOf(which);
    FieldSet &fields = window.Fields();
    const EditState &edit = window.Edit();
    ConverterFlags &flags = FlagsOf(which);
    const int f = converter.field;
    const std::string N = converter.name;
    const std::string lo = converter.Limit(converter.lowest);
    const std::string hi = converter.Limit(converter.highest);
    flags.prompting = false;

    const auto fail = [&](const std::string &message) { return Fail(window, flags, f, message); };

    window.SetFocus(FocusTarget::On(FocusTarget::PicDummy));
    if (fields.Text(f).empty()) {
        fields.SetText(f, edit.entryText);
        if (fields.Text(f).empty()) {
            // Nothing to go back to: leave it to the user.
            window.SetFocus(FocusTarget::OnField(f));
            return Run::Done;
        }
        return Run::Again;
    }

    std::string stage = N + " must be a number between " + lo + " and " + hi;
    const auto value = ParseNumber(fields.Text(f));
    if (!value) {
        return fail(stage);
    }
    if (converter.Displayed(*value) < converter.lowest) {
        return fail(N + " cannot be less than " + lo);
    }
    if (converter.Displayed(*value) > converter.highest) {
        return fail(N + " cannot be greater than " + hi);
    }

    if (!flags.confirmed) {
        if (!Confirmed(window, converter.question, f)) {
            return Run::Done;
        }
        fields.SetText(f, converter.Written(*value));
    }
    flags.confirmed = false;

    Answers answers{};
    for (std::size_t i = 0; i < converter.asked.size(); ++i) {
        const Quantity &q = converter.asked[i];
        const std::string reply = AskFor(window, converter.question.title, q, stage);
        if (reply.empty()) {
            window.SetFocus(FocusTarget::OnField(f));
            return Run::Done;
        }
        flags.prompting = true;
        const std::optional<double> value = AnswerValue(reply);
        if (!value) {
            return fail(stage);
        }
        answers[i] = *value;
        if (const std::string failure = AnswerFailure(q, answers[i]); !failure.empty()) {
            return fail(failure);
        }
    }

    double result = 0;
    try {
        result = converter.formula(fields, answers);
    } catch (const CalculationError &) {
        return fail(stage);
    }
    const double shown = converter.Displayed(result);
    if (shown < converter.lowest || shown > converter.highest) {
        return fail(N + " must be between " + lo + " and " + hi);
    }
    fields.SetText(f, converter.Written(result));
    window.SetFocus(FocusTarget::OnField(f));
    return Run::Done;
}

ParameterConverters::Run ParameterConverters::ConvertAreaToF12(InputWindowAccess &window)
{
    FieldSet &fields = window.Fields();
    ConverterFlags &flags = FlagsOf(Converter::AreaToF12);
    const int f = field::F12;
    flags.prompting = false;
    // The cutoff is entered only for a tractrix horn; for the other families it is derived.
    if (!fields.Enabled(f)) {
        return Run::Done;
    }

    const auto fail = [&](const std::string &message) { return Fail(window, flags, f, message); };

    window.SetFocus(FocusTarget::On(FocusTarget::PicDummy));
    if (!flags.confirmed) {
        static const Question kQuestion{"Convert Mouth Area to Cutoff Frequency",
                                        "Are you sure the value of VEL is correct?", field::VEL, true};
        if (!Confirmed(window, kQuestion, f)) {
            return Run::Done;
        }
        if (const auto value = ParseNumber(fields.Text(f))) {
            fields.SetText(f, FormatField(*value, Pattern::Fixed2));
        }
    }
    flags.confirmed = false;

    static const Quantity kArea{"Area", "Enter full tractrix mouth area in sq cm:"};
    std::string stage;
    const std::string reply = AskFor(window, "Convert Area to Frequency", kArea, stage);
    if (reply.empty()) {
        window.SetFocus(FocusTarget::OnField(f));
        return Run::Done;
    }
    flags.prompting = true;
    const std::optional<double> area = AnswerValue(reply);
    if (!area) {
        return fail(stage);
    }
    const double A = *area;
    if (const std::string failure = AnswerFailure(kArea, A); !failure.empty()) {
        return fail(failure);
    }

    std::string F12;
    std::string S2;
    try {
        const double VEL = Value(fields, field::VEL);
        // The cutoff at which a tractrix has the full mouth radius sqrt(A / pi).
        const double cutoff = checked::Div(VEL, checked::Sqrt(4 * pi * A));
        const double rounded = RoundHalfAway(cutoff, 2);
        if (rounded < kLowest || rounded > kHighest) {
            return fail("F12 must be between " + kLowestText + " and " + kHighestText);
        }
        F12 = FormatField(cutoff, Pattern::Fixed2);
        // The full mouth of the cutoff as shown, cut to two decimals exactly as the tractrix
        // rules derive it, so that they find the mouth full.
        const double a = checked::Div(VEL, 2 * pi * ValueOr(F12, 0));
        const double mouth = CutDecimals(checked::Finite(pi * (a * a)), 2);
        if (mouth > kHighest) {
            // The shown cutoff rounds down far enough to widen the mouth beyond what S2 can hold.
            return fail("S2 cannot be greater than " + kHighestText);
        }
        S2 = FormatField(mouth, Pattern::Fixed2);
    } catch (const CalculationError &) {
        return fail(stage);
    }
    fields.SetText(f, F12);
    fields.SetText(field::S2, S2);
    window.SetFocus(FocusTarget::OnField(f));
    window.RunHornRules();
    return Run::Done;
}

}  // namespace flarecal
