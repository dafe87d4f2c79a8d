#pragma once
// The Driver Library window's list: its columns and what a driver shows in each. The window
// shows these cells; sorting by a column compares SortKey, numbers as numbers.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/driver.h"

namespace flarecal {

inline constexpr int kDriverListColumns = 9;

/// "Maker", "Model", "fs (Hz)", "Qts", "Vas (L)", "Sd (cm²)", "Re (ohm)", "Xmax (mm)", "Pe (W)".
std::string_view DriverListHeading(int column);

/// Columns 2 and on hold numbers, shown right-aligned.
inline bool IsNumberColumn(int column) { return column >= 2; }

struct DriverListRow {
    std::array<std::string, kDriverListColumns> cells;
    /// The numbers of columns 2 and on (given or derived), nothing where the cell is empty.
    std::array<std::optional<double>, kDriverListColumns> numbers{};
};

/// The row of `driver`: maker, model, and fs, Qts, Vas, Sd, Re, Xmax and Pe as given or derived
/// from the others (with the default air), short numbers, empty when they cannot be had.
DriverListRow DriverListRowOf(const Driver &driver);

}  // namespace flarecal
