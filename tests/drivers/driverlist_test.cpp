// What the Driver Library window's list finds for a search and shows in each column.

#include <gtest/gtest.h>

#include "drivers/driverlist.h"
#include "drivers/library.h"

namespace flarecal {
namespace {

TEST(DriverMatches, FindsMakerModelOrBothWithoutRegardToCase)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W10_50%";
    const std::pair<const char *, bool> cases[] = {
        {"", true},         {"   ", true},       {"acme", true},      {"  w10 ", true},
        {"ACME W10", true}, {"acme/w1", true},   {"me w", true},      {"_50%", true},
        {"W10x50", false},  {"acme  w10", false}, {"acmew10", false}, {"acme-w10", false},
    };
    for (const auto &[search, found] : cases) {
        EXPECT_EQ(DriverMatches(driver, search), found) << "'" << search << "'";
    }
}

// The numbers shown are the given or derived ones; a value that cannot be had leaves its cell
// empty, with no number to sort by.
TEST(DriverListRow, ShowsGivenAndDerivedValues)
{
    Driver driver;
    driver.maker = "Acme";
    driver.model = "W10";
    driver.SetValue(Param::fs, "37.8");
    driver.SetValue(Param::Qes, "0.4");
    driver.SetValue(Param::Qms, "4");
    const DriverListRow row = DriverListRowOf(driver);
    EXPECT_EQ(row.cells[0], "Acme");
    EXPECT_EQ(row.cells[1], "W10");
    EXPECT_EQ(row.cells[2], "37.8");
    EXPECT_EQ(row.cells[3], ShortNumber(0.4 * 4 / 4.4));  // Qts = Qes Qms / (Qes + Qms)
    ASSERT_TRUE(row.numbers[3].has_value());
    EXPECT_DOUBLE_EQ(*row.numbers[3], 0.4 * 4 / 4.4);
    EXPECT_EQ(row.cells[8], "");  // Pe
    EXPECT_FALSE(row.numbers[8].has_value());
    EXPECT_EQ(DriverListHeading(5), "Sd (cm\u00b2)");
}

}  // namespace
}  // namespace flarecal
