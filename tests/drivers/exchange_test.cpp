// Reading drivers from data sheets, CSV and JSON, and writing them back.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "drivers/exchange.h"
#include "drivers/resolve.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

// Feeds data sheet, CSV and JSON text to the readers and compares the digits kept, the messages
// and what the writers give back. Parameter values are compared mostly as text, because "6.0" and
// "6" stand for different precision. A reader returns its result or nothing; in the second case
// the ImportError handed in holds the line and the sentence for the user. The table tests run one
// body over rows of input and expected output, so a new case is a new row. The round trips feed
// the output of a writer to the matching reader and compare the drivers.
std::string Fixture(const std::string &name)
{
    // Binary mode hands the bytes over unchanged. A file that cannot be opened gives an empty
    // string here and no error of its own.
    std::ifstream in(std::string(FLARECAL_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DataSheetTest, FixtureGivesBlCmsAndRmsWithinTheSheetsRounding)
{
    // The reader fills this only when it returns nothing, so the text is streamed into the
    // assertion to show why a sheet was refused.
    ImportError error;
    auto driver = ParseDataSheet(Fixture("ts-datasheet.md"), error);
    ASSERT_TRUE(driver) << error.Text();
    EXPECT_EQ(driver->Value(Param::Cms), "0.09");
    EXPECT_EQ(driver->Value(Param::Sd), "346.36");
    EXPECT_EQ(driver->Value(Param::Mmd), "190.867");
    EXPECT_TRUE(Resolve(*driver).contradictions.empty());

    driver->maker = "Sheet";
    driver->model = "10in";
    std::string message;
    // This goes one step beyond reading: the parameters become the seven texts of a record, which
    // carry other units than the sheet. Cms 0.09 mm/N, for example, is expected as 0.09e-3
    // m/newton.
    const auto fields = FieldsFor(*driver, Air{}, message);
    ASSERT_TRUE(fields) << message;
    // The fallback of 0 lies outside the ranges checked below, so a field that ended up as 0 would
    // fail its check.
    const auto value = [&fields](int i) { return ValueOr(fields->texts[static_cast<std::size_t>(i)], 0); };
    // The mass goes in as kilograms, 198.151 g being 0.198151 kg. That makes 237.5 * 0.198151 /
    // 10.648, about 4.42 N s/m.
    const double rms = 2 * 3.141592653589793 * 37.8 * 0.198151 / 10.648;  // 2 pi fs Mms / Qms of the sheet
    // The tolerance is one percent of the expected value, here 25.66 to 26.18, since the sheet's
    // own figures are rounded.
    EXPECT_NEAR(value(4), 25.92, 0.01 * 25.92);   // BL
    EXPECT_NEAR(value(1), 0.09e-3, 0.01 * 0.09e-3);  // CMS, m/newton
    EXPECT_NEAR(value(5), rms, 0.01 * rms);        // RMS
    // The model's MMD lies between the sheet's Mms and Mmd: one side's air load comes off.
    EXPECT_GT(value(2), 190.867);
    EXPECT_LT(value(2), 198.151);
}

TEST(DataSheetTest, ReadsTheUsualLineForms)
{
    // The lines differ in what follows the name: a colon, an equals sign, a blank or a remark in
    // brackets. "7,22" has a decimal comma and is kept as 7.22. Units are converted without losing
    // or gaining digits: 0.034636 m² becomes 346.36 cm², and 9.0E-05 m/N becomes 0.090 mm/N with
    // its two significant digits. The EBP line must not stop the sheet from being read.
    const std::string sheet = "Maker: Acme\nModel: W10/8\n"
                              "Fs 37.8 Hz\nQts: 0.48\nRe = 7,22 ohm\nLe 1.2 mH\nSd 0.034636 m²\n"
                              "Cms 9.0E-05 m/N\nMms (with air) 198 g\nXmax 6.5 mm\nPe 150 W\nEBP 75\n";
    ImportError error;
    const auto driver = ParseDataSheet(sheet, error);
    ASSERT_TRUE(driver) << error.Text();
    EXPECT_EQ(driver->maker, "Acme");
    EXPECT_EQ(driver->model, "W10/8");
    EXPECT_EQ(driver->Value(Param::fs), "37.8");
    EXPECT_EQ(driver->Value(Param::Re), "7.22");
    EXPECT_EQ(driver->Value(Param::Sd), "346.36");
    EXPECT_EQ(driver->Value(Param::Cms), "0.090");
    EXPECT_EQ(driver->Value(Param::Pe), "150");
}

// One row for ValueInUnit: the number and the unit as a user would write them, and the text the
// library is to store. An empty unit means that none was given.
struct UnitCase {
    Param param;
    const char *value;
    const char *unit;
    const char *kept;  // nullptr: refused
};

class UnitTest : public ::testing::TestWithParam<UnitCase> {};

// The comparison is between texts, so the number of digits counts as well as the value. A refusal
// has to come with a message.
TEST_P(UnitTest, ConvertsToTheLibrarysUnit)
{
    const UnitCase c = GetParam();
    std::string error;
    const auto kept = ValueInUnit(c.param, c.value, c.unit, error);
    if (c.kept == nullptr) {
        // The streamed part is evaluated only when the expectation fails, which is when kept holds
        // a value, so the dereference is not reached for an empty result.
        EXPECT_FALSE(kept) << *kept;
        EXPECT_FALSE(error.empty());
    } else {
        ASSERT_TRUE(kept) << error;
        EXPECT_EQ(*kept, c.kept);
    }
}

// Shifts by a power of ten keep the digits given: 0.0346 m^2 is 346 cm², three digits both times.
// The inch and the cubic foot are expected with four: 0.25 in * 25.4 is 6.350 mm, and 1 ft³ is
// 28.32 litres. Bl may come without a unit, while Cms without one is refused. Units are accepted
// in UTF-8, and the superscript two also as a single byte.
INSTANTIATE_TEST_SUITE_P(Units, UnitTest,
                         ::testing::Values(UnitCase{Param::Cms, "0.09", "mm/N", "0.09"},
                                           UnitCase{Param::Cms, "9.0E-05", "m/N", "0.090"},
                                           UnitCase{Param::Cms, "90", "\xc2\xb5m/N", "0.090"},
                                           UnitCase{Param::Mms, "0.198151", "kg", "198.151"},
                                           UnitCase{Param::Vas, "15.23", "litres", "15.23"},
                                           UnitCase{Param::Vas, "1", "ft\xc2\xb3", "28.32"},
                                           UnitCase{Param::Sd, "346.36", "cm\xc2\xb2", "346.36"},
                                           UnitCase{Param::Sd, "0.0346", "m^2", "346"},
                                           UnitCase{Param::Sd, "346.36", "cm\xb2", "346.36"},  // ISO 8859-1
                                           UnitCase{Param::Le, "0.0012", "H", "1.2"},
                                           UnitCase{Param::Bl, "25.92", "T\xc2\xb7m", "25.92"},
                                           UnitCase{Param::Bl, "25.92", "", "25.92"},
                                           UnitCase{Param::Re, "7.22", "\xce\xa9", "7.22"},
                                           UnitCase{Param::Xmax, "0.25", "in", "6.350"},
                                           UnitCase{Param::Cms, "0.0E06", "m/N", "0"},  // found by fuzzing
                                           UnitCase{Param::Cms, "0.09", "", nullptr},
                                           UnitCase{Param::Cms, "0.09", "mm/kg", nullptr},
                                           UnitCase{Param::Qes, "0.5", "Hz", nullptr},
                                           UnitCase{Param::fs, "3x7", "Hz", nullptr}));

struct MalformedCase {
    const char *text;
    // Lines count from 1, a CSV header included. 0 stands for a message that names no line.
    int line;
    const char *message;
};

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

// The rows mix data sheets, CSV and JSON and all go through ParseDrivers, so the format has to be
// recognised before the right complaint can be made.
TEST_P(MalformedTest, NamesTheLine)
{
    const MalformedCase c = GetParam();
    ImportError error;
    EXPECT_FALSE(ParseDrivers(c.text, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.Text(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, MalformedTest,
    ::testing::Values(
        MalformedCase{"Acme woofer\nfs 37.8 Hz\nCms 0.09 mm/kg\n", 3,
                      "Line 3: mm/kg is not a unit of Cms (mm/n, m/n or um/n)."},
        MalformedCase{"fs 37.8 Hz\nQes\n", 2, "Line 2: Qes has no value."},
        MalformedCase{"fs 37.8 Hz\nFs 38 Hz\n", 2, "Line 2: fs is given twice (first on line 1)."},
        MalformedCase{"Some words only\n", 0,
                      "The text holds no driver parameter (lines such as \"fs 37.8 Hz\" or \"Cms 0.09 mm/N\")."},
        MalformedCase{"maker,model,fs (Hz)\nA,B,37.8\nA,C,thirty\n", 3, "Line 3: fs 'thirty' is not a number."},
        MalformedCase{"maker,model,fs (Hz)\nA,B\n", 2, "Line 2: it has 2 fields, the header 3."},
        MalformedCase{"maker,model,colour\n", 1, "Line 1: 'colour' is not a column of a driver list."},
        MalformedCase{"maker,model,fs (Hz)\n\"A,\"x\",B,37.8\n", 2, "Line 2: text after a closing quote."},
        MalformedCase{"maker,model,Cms (mm/N)\nA,B,-0.1\n", 2, "Line 2: Cms must be greater than 0, not -0.1."},
        MalformedCase{"{\"drivers\": [\n  {\"maker\": \"A\",\n   \"model\": }\n]}", 3,
                      "Line 3: the JSON cannot be read (syntax error while parsing value - unexpected '}'; expected "
                      "'[', '{', or a literal)."},
        // Found by fuzzing: a number too large for a double ended the program.
        MalformedCase{"{\"drivers\": [{\"fs\": 2222E2222}]}", 0,
                      "The JSON cannot be read (number overflow parsing '2222E2222')."},
        MalformedCase{"[{\"maker\": \"A\", \"model\": \"B\", \"colour\": 3}]", 0,
                      "Driver 1 of the JSON: 'colour' is not a driver parameter."},
        // The second fs silently won.
        MalformedCase{"[{\"maker\": \"A\", \"model\": \"B\", \"fs\": 30, \"fs\": 40}]", 0,
                      "The JSON gives 'fs' twice in one object."},
        // fs 1e300 Hz was stored (and shown with a 300-digit BL); 1e308 m3 "is not a number".
        MalformedCase{"fs 1e300 Hz\n", 1, "Line 1: fs 1e300 Hz is beyond any driver's."},
        MalformedCase{"fs 37.8 Hz\nVas 1e308 m3\n", 2, "Line 2: Vas 1e308 m3 is beyond any driver's."},
        // A NUL byte was echoed raw into the message.
        MalformedCase{"fs 37.8 Hz\nCms 0.09 mm\x01N\n", 2,
                      "Line 2: mm\\x01N is not a unit of Cms (mm/n, m/n or um/n)."}));

// The JSON round trip dropped trailing zeros (6.0 became 6), loosening the digit-based tolerance.
TEST(ExchangeTest, JsonKeepsTheDigitsOfItsNumbers)
{
    ImportError error;
    // The three numbers are written differently on purpose of the check: 6.0 and 37.80 end in a
    // zero that a double would lose, and 200 has no decimal point and must not gain one.
    const auto drivers = ParseDriversJson("{\"drivers\": [{\"maker\": \"A\", \"model\": \"B\", \"Xmax\": 6.0, "
                                          "\"fs\": 37.80, \"Pe\": 200}]}",
                                          error);
    ASSERT_TRUE(drivers) << error.Text();
    EXPECT_EQ((*drivers)[0].Value(Param::Xmax), "6.0");
    EXPECT_EQ((*drivers)[0].Value(Param::fs), "37.80");
    EXPECT_EQ((*drivers)[0].Value(Param::Pe), "200");
    // The second reading takes what DriversJson wrote, so a zero dropped by the writer shows up
    // here even if the reader keeps it.
    const auto again = ParseDriversJson(DriversJson(*drivers), error);
    ASSERT_TRUE(again) << error.Text();
    EXPECT_EQ((*again)[0].Value(Param::Xmax), "6.0");
    EXPECT_FALSE(ParseDriversJson("[{\"maker\": 3, \"model\": \"B\"}]", error)) << "a number is no maker";
}

// "Xmax ±6.5 mm" read as "Xmax has no value".
TEST(DataSheetTest, AnExcursionWithPlusMinusIsItsValue)
{
    // The first literal is split after \xb1 because a hex escape takes in all the hex digits that
    // follow: written in one piece, the 6 would become part of the escape.
    for (const char *line : {"Xmax \xc2\xb1""6.5 mm\n", "Xmax +/- 6.5 mm\n", "Xmax: \xc2\xb1 6.5 mm\n"}) {
        ImportError error;
        const auto driver = ParseDataSheet(std::string("fs 37.8 Hz\n") + line, error);
        ASSERT_TRUE(driver) << line << error.Text();
        EXPECT_EQ(driver->Value(Param::Xmax), "6.5") << line;
    }
}

// Lines giving the reference efficiency or the sensitivity were skipped silently: they are held
// against fs, Vas and Qes (and Re for 2.83 V), each to its own digits, like the other values.
TEST(DataSheetTest, EfficiencyAndSensitivityAreCheckedAgainstTheRest)
{
    const std::string sheet = "fs 37.8 Hz\nQes 0.5065\nVas 15.23 L\nRe 7.22 ohm\n";
    // The 2.83 V case does not use this text, because its result depends on Re as well and the
    // message lists that too.
    const std::string rest = "fs 37.8 Hz, Vas 15.23 L and Qes 0.5065, which give ";
    struct Case {
        std::string line;
        std::string contradiction;  // empty: the line agrees
    };
    // A figure is held to the rounding its digits imply: "84 dB" covers 83.5 to 84.5 and so agrees
    // with 84.1, "85 dB" covers 84.5 to 85.5 and agrees with 84.6, but "87.0 dB" does not. There
    // is some allowance beyond the digits, as 0.1555 % passes against 0.1575 %, about 1.3 percent
    // away.
    const std::vector<Case> cases{
        {"eta0 0.1555 %", ""},
        {"\xce\xb7" "0 0.5 %", "eta0 0.5 % disagrees with " + rest + "eta0 0.1575 %"},
        // "0.2" stands for 0.15 to 0.25, "0.20" for 0.195 to 0.205.
        {"Reference efficiency: 0.2 %", ""},
        {"Reference efficiency: 0.20 %", "eta0 0.20 % disagrees with " + rest + "eta0 0.1575 %"},
        {"Sensitivity 84.1 dB (1 W/1 m)", ""},
        {"| SPL at 1 m for 1 W | 84 dB |", ""},
        {"Sensitivity (1W/1m): 90 dB", "Sensitivity 90 dB (1 W, 1 m) disagrees with " + rest + "Sensitivity 84.1 dB (1 W, 1 m)"},
        {"Sensitivity (2.83 V/1 m): 85 dB", ""},
        {"Sensitivity (2.83 V/1 m): 87.0 dB",
         "Sensitivity 87.0 dB (2.83 V, 1 m) disagrees with fs 37.8 Hz, Vas 15.23 L, Qes 0.5065 and Re 7.22 ohm, which give "
         "Sensitivity 84.6 dB (2.83 V, 1 m)"},
        {"Sensitivity: see the chart", ""},  // prose, no value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ImportError error;
        const auto driver = ParseDataSheet(sheet + c.line + "\n", error);
        if (c.contradiction.empty()) {
            EXPECT_TRUE(driver) << error.Text();
        } else {
            EXPECT_FALSE(driver);
            EXPECT_EQ(error.Text(), "Line 5: " + c.contradiction + ".");
        }
    }
    // Without Qes there is nothing to hold it against; given twice is refused like a parameter.
    ImportError error;
    EXPECT_TRUE(ParseDataSheet("fs 37.8 Hz\nVas 15.23 L\nSensitivity 120 dB\n", error)) << error.Text();
    // Both lines give the level for 1 W at 1 m, so they count as one value in spite of their
    // different names, and the second is refused.
    EXPECT_FALSE(ParseDataSheet(sheet + "Sensitivity 84 dB\nSPL (1 W/1 m) 84 dB\n", error));
    EXPECT_EQ(error.Text(), "Line 6: Sensitivity is given twice (first on line 5).");
}

TEST(ExchangeTest, CsvAndJsonGiveBackTheSameDrivers)
{
    // Digits are kept as given, trailing zeros and quoted commas included.
    const std::string csv = "maker,model,fs (Hz),Qts,Qes,Qms,Vas (L),Sd (cm2),Re (ohm),Le (mH),Bl (T.m),Mms (g),"
                            "Mmd (g),Cms (mm/N),Rms (N.s/m),Xmax (mm),Xmech (mm),Pe (W),notes\n"
                            "Acme,W10,37.80,,0.5065,10.648,15.23,346.36,7.22,1.20,25.92,198.151,,0.090,,6.5,12,150,"
                            "\"10 in, paper \"\"cone\"\"\"\n"
                            "\"B, and C\",T/1,1.2E3,0.3,,,,,,,,,,,,,,,\n";
    ImportError error;
    const auto drivers = ParseDriversCsv(csv, error);
    ASSERT_TRUE(drivers) << error.Text();
    ASSERT_EQ(drivers->size(), 2u);
    EXPECT_EQ((*drivers)[0].notes, "10 in, paper \"cone\"");
    EXPECT_EQ((*drivers)[1].Value(Param::fs), "1200");
    // The expected text is the input with the five characters of "1.2E3" replaced by "1200".
    // Everything else, from empty cells to doubled quotes, must come back character for character.
    EXPECT_EQ(DriversCsv(*drivers), csv.substr(0, csv.find("1.2E3")) + "1200" + csv.substr(csv.find("1.2E3") + 5));

    // JSON numbers keep their values, not their trailing zeros.
    const auto fromJson = ParseDriversJson(DriversJson(*drivers), error);
    ASSERT_TRUE(fromJson) << error.Text();
    ASSERT_EQ(fromJson->size(), drivers->size());
    for (std::size_t d = 0; d < drivers->size(); ++d) {
        EXPECT_EQ((*fromJson)[d].Name(), (*drivers)[d].Name());
        EXPECT_EQ((*fromJson)[d].notes, (*drivers)[d].notes);
        // The loop covers the parameters a driver lacks too, so one that appeared from nowhere
        // would be noticed.
        for (const ParamInfo &info : Params()) {
            EXPECT_EQ((*fromJson)[d].Number(info.param), (*drivers)[d].Number(info.param)) << info.name;
        }
    }
    // The values are compared as stored texts here, so the sheet must carry 37.80 and 0.090 with
    // their zeros.
    const auto fromSheet = ParseDataSheet(DriverSheet((*drivers)[0]), error);
    ASSERT_TRUE(fromSheet) << error.Text();
    EXPECT_EQ(fromSheet->values, (*drivers)[0].values);
}

TEST(ExchangeTest, CsvHeaderUnitsConvert)
{
    ImportError error;
    // Columns are found by their heading, since model stands before maker here, and lines may end
    // in CR LF. The unit in the heading applies to the cells below it: 0.198 kg is stored as 198
    // g.
    const auto drivers = ParseDriversCsv("model,maker,Cms (m/N),Mms (kg)\r\nW,A,9.0E-05,0.198\r\n", error);
    ASSERT_TRUE(drivers) << error.Text();
    EXPECT_EQ((*drivers)[0].Value(Param::Cms), "0.090");
    EXPECT_EQ((*drivers)[0].Value(Param::Mms), "198");
}

// A spreadsheet's CSV with semicolons and decimal commas was taken for a data sheet and refused.
TEST(ExchangeTest, SemicolonSeparatedCsvIsACsv)
{
    // With semicolons between the fields, a comma inside a number is the decimal sign: 37,8 is
    // read as 37.8. The semicolon within quotes belongs to the notes and must not start a new
    // field.
    const std::string text = "maker;model;fs (Hz);Qes;Vas (L);notes\nAcme;W12;37,8;0,38;75;\"12 in; paper\"\n";
    EXPECT_EQ(GuessKind(text), ExchangeKind::Csv);
    ImportError error;
    const auto drivers = ParseDrivers(text, error);
    ASSERT_TRUE(drivers) << error.Text();
    ASSERT_EQ(drivers->size(), 1u);
    EXPECT_EQ((*drivers)[0].Value(Param::fs), "37.8");
    EXPECT_EQ((*drivers)[0].Value(Param::Qes), "0.38");
    EXPECT_EQ((*drivers)[0].notes, "12 in; paper");
    EXPECT_EQ(GuessKind("maker,model,fs (Hz)\nA,B,40\n"), ExchangeKind::Csv);
}

TEST(ExchangeTest, MessagesGetTheirTextsInSingleBytes)
{
    // A maker with an umlaut keeps it; a character beyond ISO 8859-1, or a cut sequence, does not.
    EXPECT_EQ(Latin1Text("Kl\xc3\xa4ngwerk 8 \xce\xa9, 346 cm\xc2\xb2\xc3"), "Kl\xe4ngwerk 8 ?, 346 cm\xb2?");
}

}  // namespace
}  // namespace flarecal
