/*
 * Checks the one-line notes that explain each input field, chosen by label index. Some notes are
 * fixed, while others depend on the design: the flare captions, the solid angle, S1 against SD,
 * the last length field and a message text. Small Design values are turned into a FieldSet by
 * Fields and passed to ShowFieldNote, which picks the note, returns it and keeps it for later
 * calls of Note. The parameterised cases cover the variable notes, each with a new StatusNotes,
 * and the plain tests at the end cover the fixed notes and how a kept note changes or stays.
 */
#include "form/statusnotes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace flarecal {
namespace {

// What the variable notes read of a design; the defaults are the default record's horn, a
// conical segment followed by an exponential one.
struct Design {
    std::string ang = "0.5 x Pi";
    // One caption for each of the four horn segments. "CON:", "EXP:", "HYP:" and "TRA:" name a
    // chosen flare, while a caption such as "L34:" means that none is chosen for that segment.
    std::array<std::string, 4> flare = {"CON:", "EXP:", "L34:", "L45:"};
    // Either "CIR:" or "FTA:". It decides which of two quantities the note of label 3 describes.
    std::string caption3 = "CIR:";
    std::string s1 = "  150.00";
    std::string sd = "  855.30";
    // A label index, such as 10 for L23 or 6 for L12. The value 4, the index of S1, goes with a
    // direct radiator, but it can also occur with a horn, so it does not settle the matter alone.
    int lastLengthField = 10;
    std::string msg2;
};

// Sets just the texts and captions that the variable notes are tested against. lastLengthField and
// msg2 are not part of the FieldSet and go to ShowFieldNote as separate arguments.
FieldSet Fields(const Design &d)
{
    FieldSet fields;
    fields.SetText(field::ANG, d.ang);
    for (int k = 0; k < 4; ++k) {
        // The length labels lie four apart: k = 0, 1, 2, 3 gives 6, 10, 14, 18, which are L12,
        // L23, L34 and L45.
        fields.SetCaption(4 * k + 6, d.flare[static_cast<std::size_t>(k)]);
    }
    fields.SetCaption(field::CIR, d.caption3);
    fields.SetText(field::S1, d.s1);
    fields.SetText(field::SD, d.sd);
    return fields;
}

// Takes the design by value, so the change lands on a copy and the shared constants stay as they
// are. The change is a plain function pointer, so a lambda passed here must not capture anything.
Design With(Design d, void (*change)(Design &))
{
    change(d);
    return d;
}

// Must stay above the constants below, which copy it while they are being initialised; within one
// source file that happens in order of definition.
const Design kHorn{};
// No flare is chosen in any segment, S1 equals the default SD of 855.30, and the last length field
// is 4. Cases that need S1 and SD to differ change one of them.
const Design kDirect = With(kHorn, [](Design &d) {
    d.flare = {"L12:", "L23:", "L34:", "L45:"};
    d.s1 = "  855.30";
    d.lastLengthField = 4;
});
// The last conical and exponential run may have left a direct radiator's 4 behind.
const Design kHyp = With(kHorn, [](Design &d) {
    d.flare = {"HYP:", "L23:", "L34:", "L45:"};
    d.lastLengthField = 4;
});
// Also carries the 4 of a direct radiator, so its cases show that the TRA caption wins over that
// number.
const Design kTra = With(kHorn, [](Design &d) {
    d.flare = {"TRA:", "L23:", "L34:", "L45:"};
    d.caption3 = "FTA:";
    d.lastLengthField = 4;
});
// A single conical segment, hence 6, the index of L12, as the last length field.
const Design kConical = With(kHorn, [](Design &d) {
    d.flare = {"CON:", "L23:", "L34:", "L45:"};
    d.caption3 = "FTA:";
    d.lastLengthField = 6;
});

struct NoteCase {
    // Becomes the last part of the test name, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char *name;
    int index;
    Design design;
    const char *note;

    // GoogleTest finds this by argument-dependent lookup and prints the case name; without it, a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const NoteCase &c, std::ostream *out) { *out << c.name; }
};

class VariableNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(VariableNoteTest, FitsTheDesignShown)
{
    const NoteCase c = GetParam();
    StatusNotes notes;
    const std::string &shown = notes.ShowFieldNote(c.index, Fields(c.design), c.design.lastLengthField, c.design.msg2);
    EXPECT_EQ(shown, c.note);
    // The shown text must also be kept, so that a later Note call gives the same answer without
    // the design.
    EXPECT_EQ(notes.Note(c.index), c.note);
}

// The note follows the text of the field: "0.5 x Pi" gives Pi / 2 steradians. Texts outside the
// known choices, such as "5" or an empty one, fall back to the general wording. For "0.0 x Pi" the
// note also depends on the design, and the HYP and TRA cases make sure that a leftover 4 does not
// turn a horn into a direct radiator.
INSTANTIATE_TEST_SUITE_P(
    Ang, VariableNoteTest,
    ::testing::Values(
        NoteCase{"InfiniteHorn", 0, With(kHorn, [](Design &d) { d.ang = "0.0 x Pi"; }), " ANG   Infinite horn"},
        NoteCase{"InfiniteDirectRadiator", 0, With(kDirect, [](Design &d) { d.ang = "0.0 x Pi"; }),
                 " ANG   Infinite case not applicable to direct radiator"},
        NoteCase{"InfiniteHypIsAHorn", 0, With(kHyp, [](Design &d) { d.ang = "0.0 x Pi"; }), " ANG   Infinite horn"},
        NoteCase{"InfiniteTraIsAHorn", 0, With(kTra, [](Design &d) { d.ang = "0.0 x Pi"; }), " ANG   Infinite horn"},
        NoteCase{"EighthSpace", 0, kHorn, " ANG   Pi / 2 steradians solid radiation angle  (eighth space = corner)"},
        NoteCase{"QuarterSpace", 0, With(kHorn, [](Design &d) { d.ang = "1.0 x Pi"; }),
                 " ANG   Pi steradians solid radiation angle  (quarter space)"},
        NoteCase{"HalfSpace", 0, With(kDirect, [](Design &d) { d.ang = "2.0 x Pi"; }),
                 " ANG   2 x Pi steradians solid radiation angle  (half space)"},
        NoteCase{"FreeSpace", 0, With(kHorn, [](Design &d) { d.ang = "4.0 x Pi"; }),
                 " ANG   4 x Pi steradians solid radiation angle  (free space)"},
        NoteCase{"TypedFive", 0, With(kHorn, [](Design &d) { d.ang = "5"; }), " ANG   Solid radiation angle  (steradians)"},
        NoteCase{"Empty", 0, With(kHorn, [](Design &d) { d.ang = ""; }), " ANG   Solid radiation angle  (steradians)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The caption picks the quantity and the flares pick the horn type. With "CIR:" but neither an
// exponential nor a hyperbolic segment, as in the changed conical design, the note has to name
// both types.
INSTANTIATE_TEST_SUITE_P(
    MouthValue, VariableNoteTest,
    ::testing::Values(
        NoteCase{"ExponentialSegment", 3, kHorn,
                 " CIR   Finite exponential horn mouth circumference in flare cutoff frequency wavelengths"},
        NoteCase{"NoExponentialSegment", 3,
                 With(kConical, [](Design &d) { d.caption3 = "CIR:"; }),
                 " CIR   Finite exponential or hyperbolic-exponential horn mouth circumference in flare cutoff"
                 " frequency wavelengths"},
        NoteCase{"Hyp", 3, kHyp,
                 " CIR   Finite hyperbolic-exponential horn mouth circumference in flare cutoff frequency wavelengths"},
        NoteCase{"Tractrix", 3, kTra, " FTA   Tractrix horn mouth flare tangent angle  (degrees)"},
        NoteCase{"Conical", 3, kConical, " FTA   Conical horn mouth flare tangent angle  (degrees)"}),
    [](const auto &info) { return std::string(info.param.name); });

// A direct radiator whose S1 is 800.00 while SD is 855.30 gets a note that names the SD value to
// match. The SD of 2.675 is a rounding case: the nearest double lies slightly below it, so plain
// printf rounding would give 2.67, but 2.68 is expected. An S1 that is zero or not a number gives
// the ordinary horn note, even when the last length field is 4.
INSTANTIATE_TEST_SUITE_P(
    Throat, VariableNoteTest,
    ::testing::Values(
        NoteCase{"Hyp", 4, kHyp, " S1   Hyperbolic-exponential horn throat area  (sq cm)"},
        NoteCase{"Tra", 4, kTra, " S1   Tractrix horn throat area  (sq cm)"},
        NoteCase{"Horn", 4, kHorn, " S1   Horn segment 1 throat area  (sq cm)"},
        NoteCase{"PistonEqualsSd", 4, kDirect, " S1   Direct radiator diaphragm piston area  (sq cm)"},
        NoteCase{"PistonDiffersFromSd", 4, With(kDirect, [](Design &d) { d.s1 = "  800.00"; }),
                 " S1   Direct radiator diaphragm piston area - should equal SD  (855.30 sq cm)"},
        NoteCase{"SdRoundedToTwoDecimals", 4, With(kDirect, [](Design &d) { d.sd = "2.675"; }),
                 " S1   Direct radiator diaphragm piston area - should equal SD  (2.68 sq cm)"},
        NoteCase{"DirectRadiatorS1Cleared", 4, With(kDirect, [](Design &d) { d.s1 = "    0.00"; }),
                 " S1   Horn segment 1 throat area  (sq cm)"},
        NoteCase{"DirectRadiatorS1NotANumber", 4, With(kDirect, [](Design &d) { d.s1 = ""; }),
                 " S1   Horn segment 1 throat area  (sq cm)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The message text tells a full tractrix mouth from any other; the fields of the two tractrix
// cases are identical.
INSTANTIATE_TEST_SUITE_P(
    Mouth, VariableNoteTest,
    ::testing::Values(NoteCase{"Hyp", 5, kHyp, " S2   Hyperbolic-exponential horn mouth area  (sq cm)"},
                      NoteCase{"TraFullMouth", 5, With(kTra, [](Design &d) { d.msg2 = "Full tractrix mouth"; }),
                               " S2   Tractrix horn full mouth area  (sq cm)"},
                      NoteCase{"Tra", 5, kTra, " S2   Tractrix horn mouth area  (sq cm)"},
                      NoteCase{"Horn", 5, kHorn, " S2   Horn segment 1 mouth area  (sq cm)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The leading code of the length note follows the caption, so label 6 begins with L12, CON, EXP,
// HYP or TRA. Label 35 must give the same note as label 6. The cutoff note keeps the code F12
// throughout, and for a conical first segment it still speaks of an exponential flare.
INSTANTIATE_TEST_SUITE_P(
    FirstSegment, VariableNoteTest,
    ::testing::Values(
        NoteCase{"LengthNoFlare", 6, kDirect,
                 " L12   Horn segment 1 conical, exponential, hyperbolic-exponential or tractrix flare axial length  (cm)"},
        NoteCase{"LengthConical", 6, kHorn, " CON   Horn segment 1 conical flare axial length  (cm)"},
        NoteCase{"LengthExponential", 6, With(kHorn, [](Design &d) { d.flare[0] = "EXP:"; }),
                 " EXP   Horn segment 1 exponential flare axial length  (cm)"},
        NoteCase{"LengthHyp", 6, kHyp, " HYP   Hyperbolic-exponential horn axial length  (cm)"},
        NoteCase{"LengthTra", 6, kTra, " TRA   Tractrix horn axial length  (cm)"},
        NoteCase{"LabelOverDisabledLength", 35, kTra, " TRA   Tractrix horn axial length  (cm)"},
        NoteCase{"CutoffNoFlare", 7, kDirect,
                 " F12   Horn segment 1 exponential, hyperbolic-exponential or tractrix flare cutoff frequency  (hertz)"},
        NoteCase{"CutoffHyp", 7, kHyp, " F12   Hyperbolic-exponential horn flare cutoff frequency  (hertz)"},
        NoteCase{"CutoffTra", 7, kTra, " F12   Tractrix horn flare cutoff frequency  (hertz)"},
        NoteCase{"CutoffConical", 7, kHorn, " F12   Horn segment 1 exponential flare cutoff frequency  (hertz)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Labels 10, 14 and 18 follow the same three-way choice, each by its own caption. The L23 case
// without a flare starts from the conical design, because the default horn already has "EXP:"
// there. Label 11 depends on the first segment instead: with "HYP:" in L12 it becomes the flare
// parameter FLA, otherwise it is the cutoff F23.
INSTANTIATE_TEST_SUITE_P(
    LaterSegments, VariableNoteTest,
    ::testing::Values(
        NoteCase{"L23NoFlare", 10, kConical, " L23   Horn segment 2 conical or exponential flare axial length  (cm)"},
        NoteCase{"L23Conical", 10, With(kHorn, [](Design &d) { d.flare[1] = "CON:"; }),
                 " CON   Horn segment 2 conical flare axial length  (cm)"},
        NoteCase{"L23Exponential", 10, kHorn, " EXP   Horn segment 2 exponential flare axial length  (cm)"},
        NoteCase{"L34NoFlare", 14, kHorn, " L34   Horn segment 3 conical or exponential flare axial length  (cm)"},
        NoteCase{"L34Conical", 14, With(kHorn, [](Design &d) { d.flare[2] = "CON:"; }),
                 " CON   Horn segment 3 conical flare axial length  (cm)"},
        NoteCase{"L34Exponential", 14, With(kHorn, [](Design &d) { d.flare[2] = "EXP:"; }),
                 " EXP   Horn segment 3 exponential flare axial length  (cm)"},
        NoteCase{"L45NoFlare", 18, kHorn, " L45   Horn segment 4 conical or exponential flare axial length  (cm)"},
        NoteCase{"L45Conical", 18, With(kHorn, [](Design &d) { d.flare[3] = "CON:"; }),
                 " CON   Horn segment 4 conical flare axial length  (cm)"},
        NoteCase{"L45Exponential", 18, With(kHorn, [](Design &d) { d.flare[3] = "EXP:"; }),
                 " EXP   Horn segment 4 exponential flare axial length  (cm)"},
        NoteCase{"FlareParameter", 11, kHyp, " FLA   Hyperbolic-exponential horn flare parameter"},
        NoteCase{"SecondCutoff", 11, kHorn, " F23   Horn segment 2 exponential flare cutoff frequency  (hertz)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The HYP and TRA designs share the last length field 4 with the direct radiator and must still
// get the compression chamber wording, so these notes cannot be chosen by that number alone.
INSTANTIATE_TEST_SUITE_P(
    RearChamber, VariableNoteTest,
    ::testing::Values(
        NoteCase{"ClosedBoxVolume", 28, kDirect, " VRC   Direct radiator closed-box enclosure volume  (litres)"},
        NoteCase{"HornVolume", 28, kHorn, " VRC   Rear compression chamber volume  (litres)"},
        NoteCase{"HypVolume", 28, kHyp, " VRC   Rear compression chamber volume  (litres)"},
        NoteCase{"TraVolume", 28, kTra, " VRC   Rear compression chamber volume  (litres)"},
        NoteCase{"ClosedBoxDepth", 31, kDirect, " LRC   Direct radiator closed-box enclosure depth  (cm)"},
        NoteCase{"HornLength", 31, kHorn, " LRC   Rear compression chamber average length  (cm)"},
        NoteCase{"HypLength", 31, kHyp, " LRC   Rear compression chamber average length  (cm)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatusNotes, FixedNotes)
{
    struct Fixed {
        int label;
        const char *note;
    };
    // The indices from 0 to 35 that are absent here belong to the variable notes and are covered
    // by the parameterised cases above. A note that starts to depend on the design has to move
    // from this table to those cases.
    const Fixed fixed[] = {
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
    StatusNotes notes;
    for (const Fixed &f : fixed) {
        // Fixed notes are there from construction, before anything has been shown. Variable ones
        // such as L23 start empty.
        EXPECT_EQ(notes.Note(f.label), f.note) << "label " << f.label;
        // Whatever the design, showing a fixed note does not change it.
        for (const Design &design : {kHorn, kDirect, kHyp, kTra}) {
            EXPECT_EQ(notes.ShowFieldNote(f.label, Fields(design), design.lastLengthField, design.msg2), f.note)
                << "label " << f.label;
        }
    }

    EXPECT_EQ(ButtonNote(FocusTarget::CmdPrevious), " Show previous record");
    EXPECT_EQ(ButtonNote(FocusTarget::CmdNext), " Show next record");
    EXPECT_EQ(ButtonNote(FocusTarget::CmdEdit), " Edit current record");
    EXPECT_EQ(ButtonNote(FocusTarget::CmdAdd), " Add new record");
    EXPECT_EQ(ButtonNote(FocusTarget::CmdDelete), " Delete current record");
    EXPECT_EQ(ButtonNote(FocusTarget::CmdCalculate), " Calculate results");
    // This focus target has no note of its own, so an empty text is expected.
    EXPECT_EQ(ButtonNote(FocusTarget::PicDummy), "");
    EXPECT_EQ(kCounterNote, " Record number");
}

TEST(StatusNotes, VariableNotesChangeOnlyWhenShownAgain)
{
    // Choosing H in L12: the rules set the captions, and every note that depends on the flare
    // family reads differently at its next display, not before.
    StatusNotes notes;
    const int changed[] = {field::CIR, field::S1, field::S2, field::L12, field::F12, field::F23};
    // Gives each variable note a horn text first; otherwise the comparison below would start from
    // empty texts and pass for any note at all.
    for (const int i : changed) {
        notes.ShowFieldNote(i, Fields(kHorn), kHorn.lastLengthField, "");
    }
    Design hyp = kHyp;
    // Keeps the horn's 10, so the two designs differ in their flare captions alone and each
    // changed note must come from those.
    hyp.lastLengthField = kHorn.lastLengthField;
    const FieldSet fields = Fields(hyp);
    for (const int i : changed) {
        // Held as a copy, because the next call replaces the kept note.
        const std::string before = notes.Note(i);
        const std::string after = notes.ShowFieldNote(i, fields, hyp.lastLengthField, "");
        EXPECT_NE(after, before) << "label " << i;
    }
    EXPECT_EQ(notes.Note(field::F23), " FLA   Hyperbolic-exponential horn flare parameter");
    EXPECT_EQ(notes.Note(35), notes.Note(field::L12));  // the label over L12 follows it
}

TEST(StatusNotes, NoteMatchedByNoRuleKeepsItsText)
{
    StatusNotes notes;
    EXPECT_EQ(notes.Note(field::L23), "");  // not shown yet
    // Leaves the exponential note in place for L23. CIR is deliberately not shown here, so its
    // kept text is still empty.
    notes.ShowFieldNote(field::L23, Fields(kHorn), 10, "");
    FieldSet odd = Fields(kHorn);
    // An empty caption matches none of the flare or mouth rules. L23 therefore keeps its earlier
    // note, and CIR keeps the empty text it began with.
    odd.SetCaption(field::L23, "");
    odd.SetCaption(field::CIR, "");
    EXPECT_EQ(notes.ShowFieldNote(field::L23, odd, 10, ""), " EXP   Horn segment 2 exponential flare axial length  (cm)");
    EXPECT_EQ(notes.ShowFieldNote(field::CIR, odd, 10, ""), "");
}

}  // namespace
}  // namespace flarecal
