#include "results/responsesummary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace flarecal {
namespace {

constexpr double kPlateau = 10;  // dB below the highest point that count for a first level
constexpr double kDrop = 3;

double Median(std::vector<double> values)
{
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) {
        return upper;
    }
    return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle)) + upper) / 2;
}

}  // namespace

ResponseSummary SummarizeResponse(const ResultTables &tables)
{
    const int n = tables.Points();
    std::vector<double> f(static_cast<std::size_t>(std::max(n, 0))), spl(f.size()), xd(f.size());
    for (int i = 0; i < n; ++i) {
        f[static_cast<std::size_t>(i)] = tables.Value(ResultTables::Frequency, i + 1);
        spl[static_cast<std::size_t>(i)] = tables.Value(ResultTables::Spl, i + 1);
        xd[static_cast<std::size_t>(i)] = tables.Value(ResultTables::Xd, i + 1);
    }
    return SummarizeResponse(f, spl, xd);
}

ResponseSummary SummarizeResponse(std::span<const double> f, std::span<const double> spl, std::span<const double> xd)
{
    if (f.empty()) {
        throw std::invalid_argument("a response summary needs at least one point");
    }
    if (spl.size() != f.size() || xd.size() != f.size()) {
        throw std::invalid_argument("a response summary needs an SPL and an Xd at every frequency");
    }
    ResponseSummary summary;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i == 0 || xd[i] > summary.peakDisplacement) {
            summary.peakDisplacement = xd[i];
            summary.peakDisplacementAt = f[i];
        }
    }
    const std::size_t peak = static_cast<std::size_t>(std::max_element(spl.begin(), spl.end()) - spl.begin());
    // The median of the points near the top, taken again over the points near that median so
    // that the skirts of the response do not pull it down.
    const auto medianAbove = [&](double floor) {
        std::vector<double> points;
        std::copy_if(spl.begin(), spl.end(), std::back_inserter(points), [&](double level) { return level >= floor; });
        return Median(points);
    };
    summary.referenceSpl = medianAbove(medianAbove(spl[peak] - kPlateau) - kDrop);
    const double limit = summary.referenceSpl - kDrop;

    // Where the level crosses the limit between points a (inside) and b (outside).
    const auto crossing = [&](std::size_t a, std::size_t b) {
        const double t = (spl[a] - limit) / (spl[a] - spl[b]);
        return std::exp(std::log(f[a]) + t * (std::log(f[b]) - std::log(f[a])));
    };
    // The passband runs from the first point that reaches the limit to the last that does; the
    // dips between show in the ripple.
    std::size_t low = 0;
    while (spl[low] < limit) {
        ++low;
    }
    std::size_t high = spl.size() - 1;
    while (spl[high] < limit) {
        --high;
    }
    if (low > 0) {
        summary.f3Low = crossing(low, low - 1);
    }
    if (high + 1 < spl.size()) {
        summary.f3High = crossing(high, high + 1);
    }
    double sum = 0, lowest = spl[peak];
    for (std::size_t i = low; i <= high; ++i) {
        sum += spl[i];
        lowest = std::min(lowest, spl[i]);
    }
    summary.passbandSpl = sum / static_cast<double>(high - low + 1);
    summary.passbandRipple = spl[peak] - lowest;
    return summary;
}

}  // namespace flarecal
