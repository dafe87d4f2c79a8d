#pragma once
// The spread of a tolerance analysis on the SPL and electrical impedance charts: the band from
// the 5th to the 95th percentile shaded, the extremes as thin lines, both behind the design's
// own curve. Drawn by the chart drawing itself, so the screen, saved images and the printed page
// all show it; it belongs to one design and one set of run options.

#include <string>
#include <string_view>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "results/charts.h"
#include "window/canvas.h"

namespace flarecal {

/// One quantity's spread against frequency (Hz, rising): every vector as long as `frequency`.
struct ChartBand {
    std::vector<double> frequency, p5, p95, minimum, maximum;
};

struct ToleranceBands {
    ChartBand spl;  ///< dB, chart 4
    ChartBand ze;   ///< ohms, chart 5
    FieldSet design;  ///< the design the samples were drawn around
    RunOptions run;   ///< its wavefront and masking

    /// The band chart `n` draws: the SPL's on 4, Ze's on 5, none on the others.
    const ChartBand *Of(int n) const;
    /// True when a chart of `fields` calculated with `run` shows these bands: the same
    /// parameters (the comment aside), wavefront and masking.
    bool BelongTo(const FieldSet &fields, const RunOptions &run) const;
};

/// True when `a` and `b` are the same design: the same parameters, whatever their comments.
bool SameDesign(const FieldSet &a, const FieldSet &b);

/// The shade of the 5-95 % band on the screen and on paper.
inline constexpr Rgb kBandShade{200, 214, 240};
inline constexpr Rgb kBandShadePrinted{222, 222, 222};
/// The legend's lines of the band and of its extremes.
inline constexpr std::string_view kBandLegendText = "Samples, 5 to 95 %";
inline constexpr std::string_view kExtremesLegendText = "Samples, min and max";
/// The thin lines of the extremes, apart from the grid's greys.
inline constexpr Rgb kBandExtremes{120, 140, 190};
inline constexpr Rgb kBandExtremesPrinted{96, 96, 96};

/// Draws `band` in `frame` on `axis`: between 10 Hz and 20 kHz, one filled rectangle per column
/// of `frame.area.step` from the lowest 5th to the highest 95th percentile within it, then the
/// minimum and the maximum as lines. Values beyond the axis are held to its edges.
void DrawToleranceBand(Canvas &canvas, const ChartBand &band, const ChartFrame &frame, const ChartAxis &axis);

}  // namespace flarecal
