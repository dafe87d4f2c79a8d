/*
 * Chooses the status bar text for a field label from the captions, flare labels and values
 * currently in the field set. The constructor stores the constant texts in `m_notes`.
 * ShowFieldNote then condenses the segment 1 flare label and the last rule run into a `Design`,
 * passes it to the helper for the label and stores what comes back. A helper that finds no
 * matching rule returns nullopt, and the stored text stays as it was. The result therefore depends
 * on earlier calls as well as on the arguments.
 */
#include "form/statusnotes.h"

#include <optional>
#include <utility>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr int kL12Overlay = 35;  // the caption-less label over the L12 field

// `label` is used as an unchecked index into `m_notes`, so it must stay below kLabelCount.
struct FixedNote {
    int label;
    std::string_view note;
};

// A label that is absent here, such as 10, 14 or 18, starts with an empty note and gets its text
// from ShowFieldNote. An entry for a label whose helper always returns a text would be overwritten
// at the first display.
constexpr FixedNote kFixedNotes[] = {
    {1, " VEL   Velocity of sound in air  (cm/sec)"},
    {2, " DEN   Density of air  (gm/cc)"},
    {8, " S2   Horn segment 2 throat area  (sq cm)"},
    {9, " S3   Horn segment 2 mouth area  (sq cm)"},
    {12, " S3   Horn segment 3 throat area  (sq cm)"},
    {13, " S4   Horn segment 3 mouth area  (sq cm)"},
    {15, " F34   Horn segment 3 exponential flare cutoff frequency  (hertz)"},
    {16, " S4   Horn segment 4 throat area  (sq cm)"},
    {17, " S5   Horn segment 4 mouth area  (sq cm)"},
    {19, " F45   Horn segment 4 exponential flare cutoff frequency  (hertz)"},
    {20, " SD   Driver diaphragm piston area  (sq cm)"},
    {21, " CMS   Driver diaphragm suspension mechanical compliance  (m/newton)"},
    {22, " MMD   Driver diaphragm and voice coil dynamic mechanical mass  (gm)"},
    {23, " RE   Driver voice coil dc resistance  (ohms)"},
    {24, " BL   Driver magnetic flux density x voice coil conductor length  (tesla.m)"},
    {25, " RMS   Driver diaphragm suspension mechanical resistance  (newton.sec/m)"},
    {26, " LE   Driver voice coil inductance  (millihenrys)"},
    {27, " VIN   Driver voice coil input signal root-mean-square voltage  (volts)"},
    {29, " FR   Rear compression chamber acoustic lining flow resistance  (gm/cc/sec)"},
    {30, " VTC   Throat chamber volume  (cc)"},
    {32, " TAL   Rear compression chamber acoustic lining thickness  (cm)"},
    {33, " ATC   Throat chamber average cross-sectional area normal to horn axis  (sq cm)"},
    {34, " Comment   Explanatory note on horn loudspeaker configuration"},
};

/// The notes of a later segment's length label, by its flare label: its own caption (no flare
/// type yet), "CON:" or "EXP:".
struct LengthNotes {
    // Compared with the index passed to ShowFieldNote, so it has to match the field constant of
    // the same length.
    int label;
    std::string_view ownCaption, plain, conical, exponential;
};

// One row for each later segment. The captions include the colon because they are compared whole
// with the flare label.
constexpr LengthNotes kLengthNotes[] = {
    {10, "L23:", " L23   Horn segment 2 conical or exponential flare axial length  (cm)",
     " CON   Horn segment 2 conical flare axial length  (cm)", " EXP   Horn segment 2 exponential flare axial length  (cm)"},
    {14, "L34:", " L34   Horn segment 3 conical or exponential flare axial length  (cm)",
     " CON   Horn segment 3 conical flare axial length  (cm)", " EXP   Horn segment 3 exponential flare axial length  (cm)"},
    {18, "L45:", " L45   Horn segment 4 conical or exponential flare axial length  (cm)",
     " CON   Horn segment 4 conical flare axial length  (cm)", " EXP   Horn segment 4 exponential flare axial length  (cm)"},
};

/// What the variable notes depend on.
struct Design {
    bool hyp;             ///< segment 1 is a hyperbolic-exponential horn
    bool tra;             ///< segment 1 is a tractrix horn
    bool directRadiator;  ///< the last rule run found no horn segment
};

std::optional<std::string> AngleNote(const FieldSet &fields, const Design &design)
{
    const std::optional<double> value = AngleValue(fields.Text(field::ANG));
    if (!value) {
        return " ANG   Solid radiation angle  (steradians)";
    }
    if (*value == 0) {
        // A hyperbolic-exponential or tractrix design is never a direct radiator, whatever the
        // last conical and exponential rule run left behind.
        return design.directRadiator && !design.hyp && !design.tra
                   ? " ANG   Infinite case not applicable to direct radiator"
                   : " ANG   Infinite horn";
    }
    if (*value == 0.5) {
        return " ANG   Pi / 2 steradians solid radiation angle  (eighth space = corner)";
    }
    if (*value == 1) {
        return " ANG   Pi steradians solid radiation angle  (quarter space)";
    }
    if (*value == 2) {
        return " ANG   2 x Pi steradians solid radiation angle  (half space)";
    }
    if (*value == 4) {
        return " ANG   4 x Pi steradians solid radiation angle  (free space)";
    }
    return " ANG   Solid radiation angle  (steradians)";
}

// The caption of the field decides first, because the same field shows either a circumference
// (CIR:) or a flare tangent angle (FTA:). With another caption the result is nullopt and
// ShowFieldNote keeps the previous note.
std::optional<std::string> MouthValueNote(const FieldSet &fields, const Design &design)
{
    const std::string &caption = fields.Caption(field::CIR);
    bool anyExponential = false;
    // One exponential segment anywhere in the horn is enough, so all four lengths are looked at,
    // not just the first.
    for (const int length : {field::L12, field::L23, field::L34, field::L45}) {
        anyExponential = anyExponential || fields.FlareLabel(length) == "EXP:";
    }
    if (caption == "CIR:") {
        // Neither HYP: on segment 1 nor EXP: on a segment means that the labels do not settle the
        // family, so the note names both.
        if (!design.hyp && !anyExponential) {
            return " CIR   Finite exponential or hyperbolic-exponential horn mouth circumference in flare cutoff"
                   " frequency wavelengths";
        }
        // Tested ahead of the hyperbolic-exponential case: if L12 shows HYP: while a later label
        // still shows EXP:, the exponential note wins. The last return is thus reached only with
        // HYP: and no EXP:.
        if (anyExponential) {
            return " CIR   Finite exponential horn mouth circumference in flare cutoff frequency wavelengths";
        }
        return " CIR   Finite hyperbolic-exponential horn mouth circumference in flare cutoff frequency wavelengths";
    }
    if (caption == "FTA:") {
        return design.tra ? " FTA   Tractrix horn mouth flare tangent angle  (degrees)"
                          : " FTA   Conical horn mouth flare tangent angle  (degrees)";
    }
    return std::nullopt;
}

// The flare family is checked before the direct radiator flag, because that flag comes from the
// last conical and exponential rule run and says nothing about a hyperbolic-exponential or
// tractrix design.
std::string ThroatNote(const FieldSet &fields, const Design &design)
{
    if (design.hyp) {
        return " S1   Hyperbolic-exponential horn throat area  (sq cm)";
    }
    if (design.tra) {
        return " S1   Tractrix horn throat area  (sq cm)";
    }
    const std::optional<double> s1 = ParseNumber(fields.Text(field::S1));
    // An S1 that is not a number, or is zero, is not treated as a diaphragm area and gets the
    // ordinary segment 1 note.
    if (design.directRadiator && s1 && *s1 != 0) {
        // The texts are compared, not the numbers, so S1 counts as equal to SD only when both are
        // written alike.
        if (fields.Text(field::S1) == fields.Text(field::SD)) {
            return " S1   Direct radiator diaphragm piston area  (sq cm)";
        }
        // The current SD is built into the text with two decimals, so this note goes out of date
        // when SD changes and has to be composed anew for each display.
        return " S1   Direct radiator diaphragm piston area - should equal SD  (" +
               FormatFixed(ValueOr(fields.Text(field::SD), 0), 2) + " sq cm)";
    }
    return " S1   Horn segment 1 throat area  (sq cm)";
}

std::string MouthNote(const Design &design, std::string_view msg2)
{
    if (design.hyp) {
        return " S2   Hyperbolic-exponential horn mouth area  (sq cm)";
    }
    if (design.tra) {
        // The match is on the whole message text. If the wording of the segment message changes,
        // this literal must change with it, or the full mouth note is no longer chosen.
        return msg2 == "Full tractrix mouth" ? " S2   Tractrix horn full mouth area  (sq cm)"
                                              : " S2   Tractrix horn mouth area  (sq cm)";
    }
    return " S2   Horn segment 1 mouth area  (sq cm)";
}

// Looks up the note by the flare label of L12. A label outside the table gives nullopt, which
// leaves the stored note alone.
std::optional<std::string> FirstLengthNote(const FieldSet &fields)
{
    static constexpr std::pair<std::string_view, std::string_view> kNotes[] = {
        {"L12:", " L12   Horn segment 1 conical, exponential, hyperbolic-exponential or tractrix flare axial length  (cm)"},
        {"CON:", " CON   Horn segment 1 conical flare axial length  (cm)"},
        {"EXP:", " EXP   Horn segment 1 exponential flare axial length  (cm)"},
        {"HYP:", " HYP   Hyperbolic-exponential horn axial length  (cm)"},
        {"TRA:", " TRA   Tractrix horn axial length  (cm)"},
    };
    for (const auto &[label, note] : kNotes) {
        if (fields.FlareLabel(field::L12) == label) {
            return std::string(note);
        }
    }
    return std::nullopt;
}

std::string FirstCutoffNote(const FieldSet &fields, const Design &design)
{
    // This check comes first because `hyp` and `tra` are both false while the label is still L12:,
    // and the function would otherwise end at the purely exponential note.
    if (fields.FlareLabel(field::L12) == "L12:") {
        return " F12   Horn segment 1 exponential, hyperbolic-exponential or tractrix flare cutoff frequency  (hertz)";
    }
    if (design.hyp) {
        return " F12   Hyperbolic-exponential horn flare cutoff frequency  (hertz)";
    }
    if (design.tra) {
        return " F12   Tractrix horn flare cutoff frequency  (hertz)";
    }
    return " F12   Horn segment 1 exponential flare cutoff frequency  (hertz)";
}

// Finds the row for `index`, then picks the text by that field's own flare label. For index 14,
// "L34:" gives the general note, "CON:" the conical one and "EXP:" the exponential one. An unknown
// index or label gives nullopt.
std::optional<std::string> LaterLengthNote(const FieldSet &fields, int index)
{
    for (const LengthNotes &notes : kLengthNotes) {
        if (notes.label != index) {
            continue;
        }
        const std::string &flare = fields.FlareLabel(index);
        if (flare == notes.ownCaption) {
            return std::string(notes.plain);
        }
        if (flare == "CON:") {
            return std::string(notes.conical);
        }
        if (flare == "EXP:") {
            return std::string(notes.exponential);
        }
    }
    return std::nullopt;
}

}  // namespace

// The views point at string literals, so callers may keep them for as long as they like.
std::string_view ButtonNote(FocusTarget::Kind button)
{
    switch (button) {
    case FocusTarget::CmdPrevious:
        return " Show previous record";
    case FocusTarget::CmdNext:
        return " Show next record";
    case FocusTarget::CmdEdit:
        return " Edit current record";
    case FocusTarget::CmdAdd:
        return " Add new record";
    case FocusTarget::CmdDelete:
        return " Delete current record";
    case FocusTarget::CmdCalculate:
        return " Calculate results";
    // Naming these two kinds instead of writing a default lets a compiler warn when a new kind is
    // left out of the switch.
    case FocusTarget::Field:
    case FocusTarget::PicDummy:
        break;
    }
    return {};
}

StatusNotes::StatusNotes()
{
    for (const FixedNote &fixed : kFixedNotes) {
        m_notes[static_cast<std::size_t>(fixed.label)] = std::string(fixed.note);
    }
}

// The returned reference points into `m_notes`, so a later call for the same label can change the
// text behind it. An index outside the array makes at() throw std::out_of_range.
const std::string &StatusNotes::ShowFieldNote(int index, const FieldSet &fields, int lastLengthField,
                                              std::string_view msg2)
{
    const Design design{fields.FlareLabel(field::L12) == "HYP:", fields.FlareLabel(field::L12) == "TRA:",
                        lastLengthField == 4};
    // Selects the enclosure wording for VRC and LRC. A `lastLengthField` of 4 together with the
    // label TRA: gives false, so the rear chamber wording is used.
    const bool closedBox = design.directRadiator && !design.hyp && !design.tra;
    std::optional<std::string> note;
    switch (index) {
    case field::ANG:
        note = AngleNote(fields, design);
        break;
    case field::CIR:
        note = MouthValueNote(fields, design);
        break;
    case field::S1:
        note = ThroatNote(fields, design);
        break;
    case field::S2:
        note = MouthNote(design, msg2);
        break;
    case field::L12:
    case kL12Overlay:
        note = FirstLengthNote(fields);
        break;
    case field::F12:
        note = FirstCutoffNote(fields, design);
        break;
    case field::L23:
    case field::L34:
    case field::L45:
        note = LaterLengthNote(fields, index);
        break;
    // This field has two meanings: with a hyperbolic-exponential horn it holds the flare
    // parameter, otherwise the segment 2 cutoff.
    case field::F23:
        note = design.hyp ? " FLA   Hyperbolic-exponential horn flare parameter"
                          : " F23   Horn segment 2 exponential flare cutoff frequency  (hertz)";
        break;
    case field::VRC:
        note = closedBox ? " VRC   Direct radiator closed-box enclosure volume  (litres)"
                         : " VRC   Rear compression chamber volume  (litres)";
        break;
    case field::LRC:
        note = closedBox ? " LRC   Direct radiator closed-box enclosure depth  (cm)"
                         : " LRC   Rear compression chamber average length  (cm)";
        break;
    // Labels with a fixed note end up here. `note` stays empty and the stored text is returned
    // unchanged.
    default:
        break;
    }
    std::string &current = m_notes.at(static_cast<std::size_t>(index));
    if (note) {
        current = std::move(*note);
        // The two labels cover the same field, so a new text for either is written to both.
        // `current` refers to one of the two elements, which makes one of these assignments a
        // harmless copy of equal text.
        if (index == field::L12 || index == kL12Overlay) {
            m_notes[field::L12] = m_notes[kL12Overlay] = current;
        }
    }
    return current;
}

}  // namespace flarecal
