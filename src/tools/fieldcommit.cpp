#include "tools/fieldcommit.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "model/fieldtext.h"
#include "tools/editmode.h"

namespace flarecal {
namespace {

constexpr double kLimit = 99999.99;
constexpr const char *kLimitText = "99999.99";

bool IsZeroText(std::string_view text)
{
    const auto value = ParseNumber(text);
    return value && *value == 0;
}

// "Not zero" as the boundary mirroring reads it: anything but a number equal to zero, so the
// INVALID marker counts as a segment in use.
bool NotZero(const FieldSet &fields, int index) { return !IsZeroText(fields.Text(index)); }

// The value a field would show: limits are compared after rounding to the display pattern.
double Displayed(double value, Pattern pattern) { return ValueOr(Format(value, pattern), value); }

struct Range {
    double low;
    double high;
    Pattern pattern;
    bool rightAligned;
};

std::optional<Range> BoundedRange(int index)
{
    switch (index) {
    case field::VEL:
    case field::SD:
    case field::MMD:
    case field::RE:
    case field::BL:
    case field::RMS:
    case field::LE:
    case field::VIN:
        return Range{0.01, kLimit, Pattern::Fixed2, true};
    case field::DEN:
        return Range{0.000001, 9.999999, Pattern::Fixed6, false};
    case field::CMS:
        return Range{9.99e-99, 9.99e99, Pattern::ExpSigned, false};
    default:
        return std::nullopt;
    }
}

bool CheckAngle(FieldSet &fields, std::string &message)
{
    message = "ANG must be 0, " + FormatFixed(0.5, 1) + ", 1, 2 or 4";
    const std::string &text = fields.Text(field::ANG);
    if (!AngleValue(text)) {
        return false;
    }
    // Only the characters that can form an angle count, so " x Pi" and the like drop out.
    std::string kept;
    for (const char c : text) {
        if (std::string_view("01245.,").find(c) != std::string_view::npos) {
            kept.push_back(c);
        }
    }
    const auto value = ParseNumber(kept);
    if (!value) {
        return false;
    }
    const double angle = *value == 5 ? 0.5 : *value;
    if (angle != 0 && angle != 0.5 && angle != 1 && angle != 2 && angle != 4) {
        return false;
    }
    fields.SetText(field::ANG, FormatField(angle, Pattern::AnglePi));
    return true;
}

// An emptied field: the infinite horn for ANG, zero for the chamber fields, a cleared horn
// from the segment area it belongs to, and the previous text for fields that cannot be empty.
void CommitEmpty(FieldSet &fields, const EditState &edit, int index)
{
    if (index == field::ANG) {
        fields.SetText(index, FormatField(0, Pattern::AnglePi));
    } else if (index >= field::VRC && index <= field::ATC) {
        fields.SetText(index, FormatField(0, Pattern::Fixed2));
    } else if ((index >= field::S1 && index <= field::L34) || (index >= field::S4b && index <= field::L45)) {
        int first = field::S4b;
        if (index == field::S1) {
            first = field::S1;
        } else if (index <= field::F12 || index == field::F23) {
            first = field::S2;
        } else if (index <= field::L23) {
            first = field::S2b;
        } else if (index <= field::L34) {
            first = field::S3b;
        }
        ResetSegments(fields, first);
        SetEditMode(fields, true);
    } else {
        // VEL, DEN, CIR, the driver fields, the comment, and the derived F34 and F45.
        fields.SetText(index, edit.entryText);
    }
}

// Keeps each boundary area, held both as the mouth of segment k and as the throat of segment
// k + 1, equal after an entry into a throat, mouth or length field.
void MirrorBoundaries(FieldSet &fields, int index)
{
    static constexpr int kMirrored[] = {4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18};
    if (std::find(std::begin(kMirrored), std::end(kMirrored), index) == std::end(kMirrored) ||
        IsZeroText(fields.Text(index))) {
        return;
    }
    // Whether segments 2, 3 and 4 are in use, taken before anything is copied: any field from
    // the segment's throat to the last length, but FLA (F23's place), which a hyperbolic horn uses.
    const auto usedFrom = [&fields](int first) {
        for (int i = Segment(first).throat; i <= Segment(Segment::kCount).length; ++i) {
            if (i != field::FLA && NotZero(fields, i)) {
                return true;
            }
        }
        return false;
    };
    const bool inUse[] = {usedFrom(2), usedFrom(3), usedFrom(4)};
    struct Boundary {
        int mouth;   // mouth field of segment b
        int throat;  // throat field of segment b + 1
    };
    static constexpr Boundary kBoundaries[] = {{Segment(1).mouth, Segment(2).throat},
                                               {Segment(2).mouth, Segment(3).throat},
                                               {Segment(3).mouth, Segment(4).throat}};
    for (const Boundary &b : kBoundaries) {
        if (index != b.mouth && NotZero(fields, b.throat)) {
            fields.SetText(b.mouth, fields.Text(b.throat));
        }
    }
    const int segment = Segment::Of(index).number;
    for (int b = 1; b <= 3; ++b) {
        const Boundary &boundary = kBoundaries[b - 1];
        if (NotZero(fields, boundary.mouth) && (segment > b || inUse[b - 1])) {
            fields.SetText(boundary.throat, fields.Text(boundary.mouth));
        }
    }
}

// A segment whose length became zero loses its flare type (a tractrix keeps its own, as its
// length is derived).
void ClearFlareLabel(FieldSet &fields, int index)
{
    if (!IsLengthField(index) || !IsZeroText(fields.Text(index))) {
        return;
    }
    const std::string family = fields.FlareLabel(field::L12);
    if (index == field::L12 && family == "TRA:") {
        return;
    }
    fields.SetCaption(index, std::string(DefaultCaption(index)));
    // A hyperbolic-exponential horn whose length is cleared becomes a conical or exponential
    // design: in edit mode its fields open as that family's do, or segments 2 to 4 stay locked.
    if (index == field::L12 && family == "HYP:" && fields.Enabled(field::ANG)) {
        SetEditMode(fields, true);
    }
}

}  // namespace

std::string CommitName(const FieldSet &fields, int index)
{
    std::string name(IsLengthField(index) ? DefaultCaption(index) : std::string_view(fields.Caption(index)));
    if (!name.empty() && name.back() == ':') {
        name.pop_back();
    }
    return name;
}

bool CheckRange(FieldSet &fields, int index, std::string_view name, std::string &message)
{
    if (index == field::ANG) {
        return CheckAngle(fields, message);
    }
    if (index == kCommentField) {
        return true;
    }
    const std::string label(name);
    if (const auto range = BoundedRange(index)) {
        const Pattern p = range->pattern;
        message = label + " must be a number between " + Format(range->low, p) + " and " + Format(range->high, p);
        const auto value = ParseNumber(fields.Text(index));
        if (!value) {
            return false;
        }
        const double shown = Displayed(*value, p);
        if (shown < range->low) {
            message = label + " cannot be less than " + Format(range->low, p);
            return false;
        }
        if (shown > range->high) {
            message = label + " cannot be greater than " + Format(range->high, p);
            return false;
        }
        fields.SetText(index, range->rightAligned ? FormatField(*value, p) : Format(*value, p));
        return true;
    }
    // The horn and chamber fields: no lower limit (no minus sign can be typed).
    message = label + " must be a number not greater than " + kLimitText;
    const std::string &text = fields.Text(index);
    const auto value = ParseNumber(text == kInvalid ? std::string_view(kLimitText) : std::string_view(text));
    if (!value) {
        return false;
    }
    if (Displayed(*value, Pattern::Fixed2) > kLimit) {
        message = label + " cannot be greater than " + kLimitText;
        return false;
    }
    fields.SetText(index, FormatField(*value, Pattern::Fixed2));
    return true;
}

CommitResult CommitField(FieldSet &fields, EditState &edit, RuleState &rules, Dialogs &dialogs, FocusHost &focus,
                         int index)
{
    CommitResult result;
    if (fields.Text(index).empty()) {
        CommitEmpty(fields, edit, index);
    } else {
        const std::string name = CommitName(fields, index);
        std::string message = name + " must be a number not greater than " + kLimitText;
        if (CheckRange(fields, index, name, message)) {
            // A segment length counts only once a flare type has been chosen.
            if (IsLengthField(index) && !IsZeroText(fields.Text(index)) && fields.FlareLabel(index).starts_with('L')) {
                fields.SetText(index, FormatField(0, Pattern::Fixed2));
            }
            MirrorBoundaries(fields, index);
        } else {
            focus.SetFocus(FocusTarget::On(FocusTarget::PicDummy));
            dialogs.Error(message + ".");
            fields.SetText(index, edit.entryText);
            focus.SetFocus(FocusTarget::OnField(index));
            edit.fieldRejected = true;  // after the focus move, whose focus event clears it
            result.rejected = true;
        }
        ClearFlareLabel(fields, index);
    }
    result.rules = RunHornRules(fields, rules);
    if (result.rules == RuleOutcome::Fault) {
        dialogs.Error(std::string(kRuleFaultText));
    }
    return result;
}

}  // namespace flarecal
