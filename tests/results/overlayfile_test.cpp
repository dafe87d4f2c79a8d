/*
 * Checks how a curve file on disk becomes an overlay, in two layers. The first asks only for the
 * quantity that a parsed text and a file name point to; the second goes the whole way from a path
 * to an overlay ready for its chart. Scripted dialogs stand in for the user, so a test can prepare
 * the answer to a question and afterwards look at what was asked. A call that yields no overlay
 * leaves its reason in the error string, which stays empty when the user cancelled.
 */
#include "results/overlayfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scripteddialogs.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testing::ScriptedDialogs;
using testsupport::TempFolder;

const std::filesystem::path kFixtures(FLARECAL_FIXTURES_DIR);

std::filesystem::path Write(const TempFolder &folder, const std::string &name, const std::string &text)
{
    const std::filesystem::path path = folder.Path() / name;
    // Binary mode keeps each \n a single byte on Windows too. The unnamed stream closes at the end
    // of this statement, so the file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(CurveFileQuantityTest, TheColumnHeadingThenTheSuffixThenTheCommentsTell)
{
    struct Case {
        const char *what;
        const char *text;
        const char *name;
        std::optional<ResultTables::Column> expected;
    };
    // The rows follow the order of precedence. Where one source is to beat another, the row makes
    // the two disagree: an impedance heading in a file named .frd gives Ze, an impedance comment
    // in such a file gives Spl.
    const Case cases[] = {
        {"heading of a response", "Freq(Hz) SPL(dB) Phase(degrees)\n100 90 0\n", "a.txt", ResultTables::Spl},
        {"heading of an impedance", "Freq\t|Z|\tPhase\n100 7 0\n", "a.txt", ResultTables::Ze},
        {"the heading beats the suffix", "f,Impedance (ohm)\n100,7\n", "a.frd", ResultTables::Ze},
        {"the program's CSV: its SPL column", "Freq (hertz),Ra (ohms),Xa (ohms),SPL (dB),Ze (ohms),Xd (mm)\n"
                                              "10,1,1,90,7,0.1\n", "run.csv", ResultTables::Spl},
        {"suffix .frd", "100 90\n", "woofer.FRD", ResultTables::Spl},
        {"suffix .zma", "100 7\n", "woofer.zma", ResultTables::Ze},
        {"suffix beats comments", "* impedance sweep\n100 7\n", "a.frd", ResultTables::Spl},
        {"comments of a response", "* SPL at 1 m\n* Freq(Hz) SPL(dB) Phase(degrees)\n100 90 0\n", "m.txt",
         ResultTables::Spl},
        {"comments of an impedance", "' Impedance, ohms\n100 7\n", "m.txt", ResultTables::Ze},
        {"a free comment's Z is nothing", "* Model Z\n100 7\n", "m.txt", std::nullopt},
        {"comments of both", "* SPL of a low impedance driver\n100 90\n", "m.txt", std::nullopt},
        {"nothing said", "100 90\n200 91\n", "curve", std::nullopt},
    };
    for (const Case &c : cases) {
        std::string error;
        const std::optional<Curve> curve = ReadCurve(c.text, error);
        // Stops here on a text that does not parse, because the next line dereferences the curve.
        ASSERT_TRUE(curve) << c.what << ": " << error;
        EXPECT_EQ(CurveFileQuantity(*curve, c.name), c.expected) << c.what;
    }
}

TEST(FileOverlayTest, AMeasurementOverlaysTheChartOfItsQuantityWithItsPhase)
{
    ScriptedDialogs dialogs;
    std::string error;
    // Both files go through the same dialogs object, so the one check at the end covers both
    // calls.
    const std::optional<Overlay> frd = FileOverlay(kFixtures / "overlay.frd", "overlay.frd", dialogs, error);
    ASSERT_TRUE(frd) << error;
    EXPECT_EQ(frd->name, "overlay.frd");
    ASSERT_EQ(frd->curves.size(), 1u);
    const OverlayCurve &response = frd->curves.front();
    EXPECT_EQ(response.quantity, ResultTables::Spl);
    ASSERT_EQ(response.frequency.size(), 60u);
    EXPECT_EQ(response.frequency.front(), 20);
    // Compared exactly: the number read from the text has to be the very double that the literal
    // gives.
    EXPECT_EQ(response.value.front(), 45.638);
    EXPECT_EQ(response.phase.front(), -38.69);

    const std::optional<Overlay> zma = FileOverlay(kFixtures / "overlay.zma", "overlay.zma", dialogs, error);
    ASSERT_TRUE(zma) << error;
    EXPECT_EQ(zma->curves.front().quantity, ResultTables::Ze);
    // A missing phase would be an empty vector, so equal sizes show that this file's phase column
    // was taken as well.
    EXPECT_EQ(zma->curves.front().phase.size(), zma->curves.front().frequency.size());
    EXPECT_TRUE(dialogs.AskedList().empty());  // both files said what they hold
}

TEST(FileOverlayTest, AFileThatDoesNotTellIsAskedAbout)
{
    TempFolder folder;
    // No heading, no comment and a suffix that tells nothing: every source of the quantity fails,
    // which is what leads to the question.
    const std::filesystem::path path = Write(folder, "sweep.txt", "100 7.5\n1000 9.25\n");
    ScriptedDialogs dialogs;
    // The answers are used up in the order given here, the first by the first call below and the
    // empty one by the second.
    dialogs.AnswerChoice("Ze");
    dialogs.AnswerChoice("");  // cancelled
    std::string error;
    const std::optional<Overlay> asked = FileOverlay(path, "sweep.txt", dialogs, error);
    ASSERT_TRUE(asked) << error;
    EXPECT_EQ(asked->curves.front().quantity, ResultTables::Ze);
    ASSERT_EQ(dialogs.AskedList().size(), 1u);
    // The title carries the name passed as the second argument, not the path.
    EXPECT_EQ(dialogs.AskedList().front().options.title, "Overlay File - Chart for sweep.txt");
    EXPECT_EQ(dialogs.AskedList().front().options.codes, (std::vector<std::string>{"SPL", "Ze"}));

    EXPECT_EQ(FileOverlay(path, "sweep.txt", dialogs, error), std::nullopt);
    EXPECT_EQ(error, "");  // cancelled: nothing to say
}

TEST(FileOverlayTest, WhatCannotBeOverlaidSaysWhyAndNamesTheFile)
{
    TempFolder folder;
    struct Case {
        const char *name;
        const char *text;
        const char *message;  // after the path
    };
    const Case cases[] = {
        {"bad.frd", "* response\n100 90\n200 abc\n", ", line 3: 'abc' is not a number."},
        {"high.frd", "25000 90\n40000 80\n",
         " runs from 25000.0 to 40000.0 Hz: nothing of it lies within the charts' 10 Hz to 20 kHz."},
        {"low.zma", "1 7\n9.5 7.2\n",
         " runs from 1.0 to 9.5 Hz: nothing of it lies within the charts' 10 Hz to 20 kHz."},
    };
    for (const Case &c : cases) {
        const std::filesystem::path path = Write(folder, c.name, c.text);
        ScriptedDialogs dialogs;
        std::string error;
        EXPECT_EQ(FileOverlay(path, c.name, dialogs, error), std::nullopt) << c.name;
        // The message starts with the whole path, while the call was also given the bare name.
        EXPECT_EQ(error, path.string() + c.message);
    }
    std::string error;
    ScriptedDialogs dialogs;
    EXPECT_EQ(FileOverlay(folder.Path() / "missing.frd", "missing.frd", dialogs, error), std::nullopt);
    // Only the name is looked for, so the rest of this message may change freely.
    EXPECT_NE(error.find("missing.frd"), std::string::npos) << error;
}

}  // namespace
}  // namespace flarecal
