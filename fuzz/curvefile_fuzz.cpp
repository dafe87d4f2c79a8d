// Arbitrary text as a curve file a user loads (a measurement, a target): ReadCurve either names
// the line it refuses or gives a curve of finite numbers at positive, strictly ascending
// frequencies, with a phase for every point or for none; written out again and read back, the
// curve is the same; and its minimum phase and group delay are finite numbers.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzzsupport.h"
#include "model/minimumphase.h"
#include "results/curvefile.h"

namespace flarecal::fuzz {
namespace {

std::string Exact(double value)
{
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::vector<std::string> Texts(const std::vector<double> &values)
{
    std::vector<std::string> texts;
    for (const double value : values) {
        texts.push_back(Exact(value));
    }
    return texts;
}

bool AllFinite(const std::vector<double> &values)
{
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    std::string error;
    const auto curve = ReadCurve(AsText(data, size), error);
    if (!curve) {
        FUZZ_CHECK(error.starts_with("line ") || error.starts_with("there is no line of numbers"), "error: " + error);
        FUZZ_CHECK(error.ends_with("."), "error without a full stop: " + error);
        return 0;
    }
    FUZZ_CHECK(error.empty(), "a curve and an error");
    const std::size_t n = curve->f.size();
    FUZZ_CHECK(n > 0 && curve->magnitude.size() == n, "sizes");
    FUZZ_CHECK(curve->hasPhase ? curve->phase.size() == n : curve->phase.empty(), "phase sizes");
    FUZZ_CHECK(AllFinite(curve->f) && AllFinite(curve->magnitude) && AllFinite(curve->phase), "not finite");
    for (std::size_t i = 0; i < n; ++i) {
        FUZZ_CHECK(curve->f[i] > 0 && (i == 0 || curve->f[i] > curve->f[i - 1]), "frequencies not ascending");
    }

    std::ostringstream out;
    WriteCurveFile(out, {"again"},
                   {Texts(curve->f), Texts(curve->magnitude), curve->hasPhase ? Texts(curve->phase) : std::vector<std::string>{}});
    const auto again = ReadCurve(out.str(), error);
    FUZZ_CHECK(again && again->f == curve->f && again->magnitude == curve->magnitude && again->phase == curve->phase &&
                   again->hasPhase == curve->hasPhase,
               "written and read back, the curve differs: " + error);

    const bool transformable = curve->f.front() >= kMinimumPhaseLowestHz && curve->f.back() <= kMinimumPhaseHighestHz;
    if (n >= 2 && n <= 4096 && !transformable) {
        bool refused = false;
        try {
            MinimumPhase(curve->f, curve->magnitude);
        } catch (const std::invalid_argument &) {
            refused = true;
        }
        FUZZ_CHECK(refused, "minimum phase of frequencies it cannot transform not refused");
    }
    if (n >= 2 && n <= 4096 && transformable) {
        const std::vector<double> phase = MinimumPhase(curve->f, curve->magnitude);
        FUZZ_CHECK(phase.size() == n && AllFinite(phase), "minimum phase not finite");
        FUZZ_CHECK(AllFinite(GroupDelay(curve->f, phase)), "group delay not finite");
    }
    return 0;
}
