// Completing a driver from the parameters given, and the seven fields it gives a record.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drivers/resolve.h"
#include "model/fieldtext.h"
#include "model/thielesmall.h"

namespace flarecal {
namespace {

Driver Make(std::initializer_list<std::pair<Param, const char *>> values)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W10";
    for (const auto &[param, text] : values) {
        driver.SetValue(param, text);
    }
    return driver;
}

TEST(ResolveTest, DerivesWhatTheRelationsGive)
{
    const auto resolved = Resolve(Make({{Param::fs, "37.8"}, {Param::Qes, "0.5065"}, {Param::Qms, "10.648"},
                                        {Param::Mms, "198.151"}, {Param::Re, "7.22"}, {Param::Sd, "346.36"}}));
    ASSERT_TRUE(resolved.contradictions.empty()) << resolved.contradictions.front();
    EXPECT_NEAR(*resolved.Value(Param::Qts), 0.5065 * 10.648 / (0.5065 + 10.648), 1e-12);
    EXPECT_NEAR(*resolved.Value(Param::Cms), 1e3 / (std::pow(2 * std::numbers::pi * 37.8, 2) * 0.198151), 1e-9);
    EXPECT_NEAR(*resolved.Value(Param::Bl), std::sqrt(2 * std::numbers::pi * 37.8 * 0.198151 * 7.22 / 0.5065), 1e-9);
    EXPECT_NEAR(*resolved.Value(Param::Rms), 2 * std::numbers::pi * 37.8 * 0.198151 / 10.648, 1e-9);
    EXPECT_TRUE(resolved.Derived(Param::Vas));
    EXPECT_FALSE(resolved.Derived(Param::fs));
    EXPECT_FALSE(resolved.Value(Param::Le));
}

TEST(ResolveTest, ReportsTheValuesThatDisagree)
{
    // Cms 0.12 mm/N with Mms 198.151 g resonates at 32.7 Hz, not 37.8.
    const auto resolved = Resolve(Make({{Param::fs, "37.8"}, {Param::Mms, "198.151"}, {Param::Cms, "0.12"}}));
    ASSERT_EQ(resolved.contradictions.size(), 1u);
    EXPECT_EQ(resolved.contradictions[0], "fs 37.8 Hz disagrees with Mms 198.151 g and Cms 0.12 mm/N, which give fs 32.64 Hz");
    // The sheet's own rounding is allowed for: 0.09 stands for anything from 0.085 to 0.095.
    EXPECT_TRUE(Resolve(Make({{Param::fs, "37.8"}, {Param::Mms, "198.151"}, {Param::Cms, "0.09"}})).contradictions.empty());
    EXPECT_EQ(Resolve(Make({{Param::Qts, "0.6"}, {Param::Qes, "0.5"}})).contradictions.front(),
              "Qts 0.6 and Qes 0.5 leave no positive Qms");
}

// Mmd instead of Mms: fs and Mms follow uniquely, though each needs the other through the air load.
TEST(ResolveTest, MmdWithoutMmsGivesResonanceAndMass)
{
    const Driver driver = Make({{Param::Mmd, "55.8"}, {Param::Cms, "0.45"}, {Param::Sd, "855"}, {Param::Re, "5.6"},
                                {Param::Qes, "0.35"}, {Param::Qms, "5"}});
    const auto resolved = Resolve(driver);
    ASSERT_TRUE(resolved.contradictions.empty()) << resolved.contradictions.front();
    ASSERT_TRUE(resolved.Value(Param::fs) && resolved.Value(Param::Mms) && resolved.Value(Param::Qts));
    const double fs = *resolved.Value(Param::fs);
    const double mms = *resolved.Value(Param::Mms);
    const Air air;
    EXPECT_NEAR(fs, thielesmall::ResonanceFrequency(mms, 0.45e-3), 1e-9 * fs);
    EXPECT_NEAR(mms - 2 * thielesmall::OneSideAirMass(fs, air.VEL, air.DEN, 855), 55.8, 1e-9 * mms);
    EXPECT_TRUE(resolved.Derived(Param::fs) && resolved.Derived(Param::Mms));
    std::string error;
    EXPECT_TRUE(FieldsFor(driver, air, error)) << error;
}

// Short values: each one's rounding, not their sum, bounds what they may be off by.
TEST(ResolveTest, OneOrTwoDigitValuesAreHeldToTheirRounding)
{
    struct Case {
        std::vector<std::pair<Param, std::string>> given;
        std::string contradiction;  ///< empty: none
    } cases[] = {
        // No Qes in [0.35, 0.45] and Qms in [2.5, 3.5] give more than 0.40: Qts 0.5 was let through.
        {{{Param::Qts, "0.5"}, {Param::Qes, "0.4"}, {Param::Qms, "3"}},
         "Qts 0.5 disagrees with Qes 0.4 and Qms 3, which give Qts 0.3529"},
        {{{Param::Qts, "0.35"}, {Param::Qes, "0.4"}, {Param::Qms, "3"}}, ""},
        {{{Param::Qts, "0.4"}, {Param::Qes, "0.4"}, {Param::Qms, "3"}}, ""},  // Qes 0.45 and Qms 3.5 give 0.399
        {{{Param::fs, "38"}, {Param::Mms, "198"}, {Param::Cms, "0.09"}}, ""},
    };
    for (const Case &c : cases) {
        Driver driver = Make({});
        for (const auto &[param, text] : c.given) {
            driver.SetValue(param, text);
        }
        const auto resolved = Resolve(driver);
        if (c.contradiction.empty()) {
            EXPECT_TRUE(resolved.contradictions.empty()) << c.given[0].second << ": " << resolved.contradictions.front();
        } else {
            ASSERT_EQ(resolved.contradictions.size(), 1u) << c.given[0].second;
            EXPECT_EQ(resolved.contradictions[0], c.contradiction);
        }
    }
}

// What the converters compute from fs, Qes, Qms and Vas, with the window's VEL, DEN, SD, RE and
// the CMS they wrote, is what the fields of the same driver hold.
TEST(ResolveTest, FieldsAreWhatTheConvertersWouldWrite)
{
    const Driver driver = Make({{Param::fs, "37.8"}, {Param::Qes, "0.5065"}, {Param::Qms, "10.648"},
                                {Param::Vas, "15.23"}, {Param::Sd, "346.36"}, {Param::Re, "7.22"}, {Param::Le, "1.2"}});
    const Air air{34300, 0.001204};
    std::string error;
    const auto fields = FieldsFor(driver, air, error);
    ASSERT_TRUE(fields) << error;
    namespace ts = thielesmall;
    const std::string CMS = Format(ts::ComplianceFromVas(15.23, air.DEN, air.VEL, 346.36), Pattern::ExpSigned);
    const double cms = ValueOr(CMS, 0);
    EXPECT_EQ(fields->texts[0], "  346.36");
    EXPECT_EQ(fields->texts[1], CMS);
    EXPECT_EQ(fields->texts[2], FormatField(ts::MovingMass(37.8, cms, air.VEL, air.DEN, 346.36), Pattern::Fixed2));
    EXPECT_EQ(fields->texts[3], "    7.22");
    EXPECT_EQ(fields->texts[4], FormatField(ts::ForceFactor(7.22, 37.8, cms, 0.5065), Pattern::Fixed2));
    EXPECT_EQ(fields->texts[5], FormatField(ts::MechanicalResistance(37.8, cms, 10.648), Pattern::Fixed2));
    EXPECT_EQ(fields->texts[6], "    1.20");

    // Add Current Driver keeps what the fields show: the same fields come back.
    const Driver back = DriverFromFields(*fields, air);
    Driver named = back;
    named.maker = "Record";
    named.model = "1";
    const auto again = FieldsFor(named, air, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->texts, fields->texts);
}

TEST(ResolveTest, FieldsWithoutTheirParametersStayEmpty)
{
    std::string error;
    // Without Sd nothing turns Vas into CMS, and BL, RMS and MMD need CMS; RE is there.
    const auto fields = FieldsFor(Make({{Param::fs, "37.8"}, {Param::Qes, "0.5"}, {Param::Qms, "5"},
                                        {Param::Vas, "15"}, {Param::Re, "7.2"}}),
                                  Air{}, error);
    ASSERT_TRUE(fields) << error;
    EXPECT_EQ(fields->missing, (std::vector<std::string>{"SD", "CMS", "MMD", "BL", "RMS", "LE"}));
    EXPECT_EQ(fields->texts[3], "    7.20");
    EXPECT_EQ(fields->texts[1], "");
}

}  // namespace
}  // namespace flarecal
