#pragma once
// What a calculation run leaves behind: the frequency grid, the result tables (values held as
// six-decimal text, as they are shown and exported), the chart extremes and the run options.

#include <array>
#include <string>
#include <vector>

namespace flarecal {

/// The frequency grid of a sweep: one point per horizontal pixel of a chart, 10 Hz to 20 kHz.
struct FrequencyGrid {
    int p = 15;      ///< width of one pixel in twips
    int D = 2415;    ///< width of one decade in twips: floor(2415 / p) * p
    int W = 7972;    ///< plot width in twips: (3 + log10 2) * D, rounded
    int count = 532; ///< number of points: floor(W / p) + 1

    /// The grid for a display whose pixel is `twipsPerPixel` wide (15 on a 96-dpi display).
    static FrequencyGrid ForPixel(int twipsPerPixel);

    /// Frequency in Hz at horizontal offset `x` twips: 10 * 10^(x / D).
    double FrequencyAt(double x) const;
    /// The frequencies of points 1 to count.
    std::vector<double> Frequencies() const;
};

/// The seven tables of a run, indexed 0 to count; entry 0 of the first six is not used and
/// entry 0 of the previous-SPL table is the flag that the SPL chart owns.
class ResultTables {
public:
    enum Column { Frequency = 0, Ra, Xa, Spl, Ze, Xd, PreviousSpl };

    explicit ResultTables(int points = 0);

    int Points() const { return m_points; }

    /// The text of entry `i`, exactly as held ("0.000000" pattern).
    const std::string &Text(Column column, int i) const;
    /// The number read back from the text of entry `i`.
    double Value(Column column, int i) const;
    /// Stores `value` as text with six decimals.
    void Set(Column column, int i, double value);
    void SetText(Column column, int i, std::string text);

    /// Copies SPL entries 1 to Points() into the previous-SPL table (entry 0 is left alone).
    void KeepPreviousSpl();

    /// The electrical input impedance Rel + j Xel (ohm) at entry `i`, as computed (not rounded):
    /// the phase that exchange files carry comes from it. Not part of the six text tables.
    struct Electrical {
        double Rel = 0;
        double Xel = 0;
    };
    const Electrical &ElectricalAt(int i) const { return m_electrical.at(static_cast<std::size_t>(i)); }
    void SetElectrical(int i, Electrical value) { m_electrical.at(static_cast<std::size_t>(i)) = value; }

private:
    int m_points = 0;
    std::array<std::vector<std::string>, 7> m_text;
    std::vector<Electrical> m_electrical;
};

/// The bit of column `column` (ResultTables::Column) in a set of columns.
constexpr unsigned ColumnBit(int column) { return 1u << column; }
/// Frequency, Ra, Xa, SPL, Ze and Xd.
inline constexpr unsigned kEveryColumn = 0x3F;

/// Maximum and minimum per chart; every run starts them at -999 and 999.
struct ChartExtremes {
    enum Chart { Impedance = 0, Spl, Ze, Xd };
    std::array<double, 4> maximum{-999, -999, -999, -999};
    std::array<double, 4> minimum{999, 999, 999, 999};

    void Reset() { *this = ChartExtremes{}; }
    void Update(Chart chart, double value);
};

/// Choices settled by a run.
struct RunOptions {
    std::string wavefront;  ///< "Plane", "Isophase" or empty (not a finite hyperbolic-exponential horn)
    bool masking = false;   ///< chamber resonances masked
    int defaultWindow = 2;  ///< 2 schematic ... 6 displacement
};

}  // namespace flarecal
