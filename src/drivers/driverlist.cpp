/*
 * Turns a driver into one table row: maker and model are copied, and the seven number cells are
 * looked up in the result of a single Resolve call, kept both as number and as short text.
 */
#include "drivers/driverlist.h"

#include "drivers/resolve.h"

namespace flarecal {
namespace {

constexpr std::string_view kHeadings[kDriverListColumns] = {
    "Maker", "Model", "fs (Hz)", "Qts", "Vas (L)", "Sd (cm\u00b2)", "Re (ohm)", "Xmax (mm)", "Pe (W)"};
// The first two entries only fill the places of the text columns; DriverListRowOf starts reading
// at column 2.
constexpr Param kParams[kDriverListColumns] = {Param::fs, Param::fs, Param::fs,  Param::Qts, Param::Vas,
                                               Param::Sd, Param::Re, Param::Xmax, Param::Pe};

}  // namespace

std::string_view DriverListHeading(int column) { return kHeadings[column]; }

DriverListRow DriverListRowOf(const Driver &driver)
{
    DriverListRow row;
    row.cells[0] = driver.maker;
    row.cells[1] = driver.model;
    const ResolvedDriver resolved = Resolve(driver);
    for (int c = 2; c < kDriverListColumns; ++c) {
        const auto i = static_cast<std::size_t>(c);
        row.numbers[i] = resolved.Value(kParams[i]);
        row.cells[i] = row.numbers[i] ? ShortNumber(*row.numbers[i]) : "";
    }
    return row;
}

}  // namespace flarecal
