// Export to File...: the types the window in front offers and what each writes.

#include "form/exchangeexport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "form/formfixture.h"
#include "results/chartdata.h"

namespace flarecal {
namespace {

using testsupport::FormFixture;
using Kind = FocusTarget::Kind;

// Keeps only the format of each type, in the order ExchangeTypes lists them, so comparing with a
// vector checks the order offered as well as the set.
std::vector<ExchangeFormat> Formats(const InputForm &form)
{
    std::vector<ExchangeFormat> formats;
    for (const ExchangeType &type : ExchangeTypes(form)) {
        formats.push_back(type.format);
    }
    return formats;
}

TEST(ExportToFile, EachWindowOffersItsOwnTypes)
{
    FormFixture f;
    f.StartWithLive(1, "010");  // no questions; the schematic comes first
    EXPECT_TRUE(Formats(*f.form).empty()) << "nothing to export before a calculation";
    f.Click(Kind::CmdCalculate, &InputForm::Calculate);
    // The formats follow the window in front, so the expectations below hold only if the
    // calculation has left window 2 there.
    ASSERT_EQ(f.form->Frame().CurrentWindow(), 2);
    EXPECT_EQ(Formats(*f.form), (std::vector<ExchangeFormat>{ExchangeFormat::HornData, ExchangeFormat::ProfileText,
                                                             ExchangeFormat::Dxf, ExchangeFormat::Svg}));
    // The horn data type must write the same bytes as the form's own ExportContent, so the
    // expected text is taken from there and not from a literal.
    std::ostringstream horn;
    f.form->ExportContent()(horn);
    EXPECT_EQ(ExchangeFile(*f.form, ExchangeFormat::HornData), horn.str());
    EXPECT_TRUE(ExchangeFile(*f.form, ExchangeFormat::ProfileText).starts_with("0.0000 69.0988\n"));
    EXPECT_NE(ExchangeFile(*f.form, ExchangeFormat::Dxf).find("Default horn loudspeaker parameters"),
              std::string::npos);

    // The same calculation serves window 4: only the window in front changes, and with it the list
    // of types.
    f.form->WindowMenu(4);
    EXPECT_EQ(Formats(*f.form), (std::vector<ExchangeFormat>{ExchangeFormat::ChartData, ExchangeFormat::Frd,
                                                             ExchangeFormat::Zma, ExchangeFormat::Csv}));
    std::ostringstream chart;
    WriteChartData(chart, f.form->Tables());
    EXPECT_EQ(ExchangeFile(*f.form, ExchangeFormat::ChartData), chart.str());
    const std::string frd = ExchangeFile(*f.form, ExchangeFormat::Frd);
    EXPECT_NE(frd.find("* From: record 1 of " + (f.folder / "FLARECAL.DAT").string() + "\r\n"), std::string::npos)
        << frd.substr(0, 400);
    EXPECT_TRUE(ExchangeFile(*f.form, ExchangeFormat::Csv).starts_with("Freq (hertz),Ra (normalised),"));

    // Results exist by now, so the empty list here comes from the window in front and not from a
    // missing calculation.
    f.form->WindowMenu(1);
    EXPECT_TRUE(Formats(*f.form).empty());
}

// After File > Open the headings name the file open, not the data folder's FLARECAL.DAT.
TEST(ExportToFile, TheHeadingNamesTheRecordFileOpen)
{
    FormFixture f;
    f.StartWithLive(1, "010");
    testsupport::TempFolder elsewhere;
    const std::filesystem::path other = elsewhere / "horns.dat";
    // Neither record is the default one, so opening moves "X" from record 1 to the end. The file
    // becomes default, "Y", "X", and Next lands on record 2, the number the headings must give.
    testsupport::WriteBytes(other, testsupport::Bytes({testsupport::RecordWithComment("X"),
                                                       testsupport::RecordWithComment("Y")}));
    ASSERT_TRUE(f.form->OpenFile(other));
    f.form->Next();
    f.Click(Kind::CmdCalculate, &InputForm::Calculate);
    f.form->WindowMenu(4);
    for (const ExchangeFormat format : {ExchangeFormat::Frd, ExchangeFormat::Zma}) {
        const std::string text = ExchangeFile(*f.form, format);
        EXPECT_NE(text.find("record 2 of " + other.string()), std::string::npos) << text.substr(0, 400);
        EXPECT_EQ(text.find("FLARECAL.DAT"), std::string::npos) << text.substr(0, 400);
    }
}

TEST(ExportToFile, ATypedExtensionChoosesItsType)
{
    const std::vector<std::string_view> suffixes{"txt", "txt", "dxf", "svg"};
    // The result is an index into suffixes: .dxf is entry 2 and overrides the chosen type 0.
    EXPECT_EQ(TypeForFile(suffixes, "/tmp/horn.dxf", 0), 2u);
    EXPECT_EQ(TypeForFile(suffixes, "/tmp/HORN.SVG", 2), 3u);
    EXPECT_EQ(TypeForFile(suffixes, "/tmp/horn.txt", 1), 1u);  // both text types end so: the chosen one
    // No suffix matches .dat, so the chosen type 3 stays.
    EXPECT_EQ(TypeForFile(suffixes, "/tmp/horn.dat", 3), 3u);
    // A file named dxf without a dot has no extension, so the chosen type 1 stays.
    EXPECT_EQ(TypeForFile(suffixes, "/tmp/dxf", 1), 1u);
}

}  // namespace
}  // namespace flarecal
