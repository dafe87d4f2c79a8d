#include "model/minimumphase.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace flarecal {
namespace {

constexpr int kPoints = 1 << 16;          // points of the unit circle
constexpr double kFloorBelowPeak = 250;   // dB
constexpr double kEdgeDecades = 1.0 / 12;  // the part of each end that sets its slope
constexpr double kMaxSlope = 120;         // dB per decade: a sixth-order slope

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex &PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct FftwFree {
    void operator()(void *p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;

class Plan {
public:
    explicit Plan(fftw_plan plan) : m_plan(plan)
    {
        if (!m_plan) {
            throw std::runtime_error("the FFT cannot be planned");
        }
    }
    Plan(const Plan &) = delete;
    Plan &operator=(const Plan &) = delete;
    ~Plan()
    {
        const std::lock_guard lock(PlannerMutex());
        fftw_destroy_plan(m_plan);
    }
    void Execute() const { fftw_execute(m_plan); }

private:
    fftw_plan m_plan;
};

// Least-squares slope in dB per decade of the points [first, last] against log10 f.
double Slope(const std::vector<double> &f, const std::vector<double> &dB, std::size_t first, std::size_t last)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) {
        const double x = std::log10(f[i]);
        sx += x;
        sy += dB[i];
        sxx += x * x;
        sxy += x * dB[i];
    }
    const double denominator = n * sxx - sx * sx;
    return denominator > 0 ? (n * sxy - sx * sy) / denominator : 0;
}

// How one end of the curve goes on beyond the data. The slope is fitted by least squares near
// the end; it belongs to the centre fm of the fitted points. A response made of poles and zeros
// ends on a slope that is a whole multiple of 20 dB/decade, approached with a deviation that
// shrinks as (f / fm)^2 below the curve and as (fm / f)^2 above it, so the slope relaxes from
// the fitted one to the nearest such multiple.
struct Tail {
    double fe = 0;      // the end point, Hz
    double dBe = 0;     // its magnitude
    double fm = 0;      // where the fitted slope belongs, Hz
    double sFar = 0;    // the slope far beyond the data, dB per decade
    double sDelta = 0;  // fitted slope minus sFar
    bool below = false;

    static Tail Fit(const std::vector<double> &f, const std::vector<double> &dB, std::size_t first,
                    std::size_t last, bool below)
    {
        Tail tail;
        tail.below = below;
        tail.fe = below ? f[first] : f[last];
        tail.dBe = below ? dB[first] : dB[last];
        tail.fm = std::sqrt(f[first] * f[last]);
        const double fitted = below ? std::clamp(Slope(f, dB, first, last), 0.0, kMaxSlope)
                                    : std::clamp(Slope(f, dB, first, last), -kMaxSlope, 0.0);
        tail.sFar = 20 * std::round(fitted / 20);
        tail.sDelta = fitted - tail.sFar;
        return tail;
    }

    double At(double frequency) const
    {
        const double r = below ? (frequency / fm) * (frequency / fm) - (fe / fm) * (fe / fm)
                               : (fm / fe) * (fm / fe) - (fm / frequency) * (fm / frequency);
        return dBe + sFar * std::log10(frequency / fe) + sDelta * r / (2 * std::numbers::ln10);
    }
};

// The magnitude in dB at any frequency: the points joined linearly against log f, and the two
// tails beyond them. Queries must come in ascending order.
class Extended {
public:
    Extended(const std::vector<double> &f, const std::vector<double> &dB) : m_f(f), m_dB(dB)
    {
        const std::size_t last = f.size() - 1;
        std::size_t lowEnd = 1;
        while (lowEnd < last && std::log10(f[lowEnd + 1] / f[0]) <= kEdgeDecades) {
            ++lowEnd;
        }
        std::size_t highStart = last - 1;
        while (highStart > 0 && std::log10(f[last] / f[highStart - 1]) <= kEdgeDecades) {
            --highStart;
        }
        m_low = Tail::Fit(f, dB, 0, lowEnd, true);
        m_high = Tail::Fit(f, dB, highStart, last, false);
    }

    double LowFarSlope() const { return m_low.sFar; }
    double HighFarSlope() const { return m_high.sFar; }

    double At(double frequency)
    {
        if (frequency <= m_f.front()) {
            return m_low.At(frequency);
        }
        if (frequency >= m_f.back()) {
            return m_high.At(frequency);
        }
        while (m_f[m_next] < frequency) {
            ++m_next;
        }
        const std::size_t i = m_next - 1;
        const double t = std::log(frequency / m_f[i]) / std::log(m_f[m_next] / m_f[i]);
        return m_dB[i] + t * (m_dB[m_next] - m_dB[i]);
    }

private:
    const std::vector<double> &m_f;
    const std::vector<double> &m_dB;
    Tail m_low;
    Tail m_high;
    std::size_t m_next = 1;
};

// The exactly known minimum-phase response (s / (s + wa))^nLow * (wb / (s + wb))^nHigh with
// the far slopes of the curve (nLow = 20 nLow dB/decade towards 0 Hz, -20 nHigh towards
// infinity; the powers may be any real numbers). Subtracted from the curve before the
// transform, it takes the ln|theta| singularities of the two tails with it, which would
// otherwise alias into the cepstrum; its phase is added back afterwards.
struct Reference {
    double fa = 1;
    double fb = 1;
    double nLow = 0;
    double nHigh = 0;

    double Nepers(double f) const
    {
        const double a = f / fa;
        const double b = f / fb;
        return nLow * (std::log(a) - 0.5 * std::log1p(a * a)) - nHigh * 0.5 * std::log1p(b * b);
    }
    double Radians(double f) const
    {
        return nLow * (std::numbers::pi / 2 - std::atan(f / fa)) - nHigh * std::atan(f / fb);
    }
};

void CheckCurve(const std::vector<double> &f, const std::vector<double> &values, std::size_t minimum)
{
    if (f.size() != values.size()) {
        throw std::invalid_argument("the frequencies and the values differ in number");
    }
    if (f.size() < minimum) {
        throw std::invalid_argument(minimum > 1 ? "a curve needs at least two points" : "the curve is empty");
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (!std::isfinite(f[i]) || !std::isfinite(values[i])) {
            throw std::invalid_argument("a frequency or a value is not a finite number");
        }
        if (!(f[i] > 0) || (i > 0 && !(f[i] > f[i - 1]))) {
            throw std::invalid_argument("the frequencies must be positive and ascending");
        }
    }
}

}  // namespace

std::vector<double> MinimumPhase(const std::vector<double> &f, const std::vector<double> &magnitudeDb)
{
    CheckCurve(f, magnitudeDb, 2);
    if (f.front() < kMinimumPhaseLowestHz || f.back() > kMinimumPhaseHighestHz) {
        throw std::invalid_argument("the minimum phase takes frequencies from 1e-9 Hz to 1e12 Hz only");
    }
    // The phase does not depend on the gain: the curve is taken relative to its peak, which
    // keeps every sum of the transform finite whatever the level of the file it came from.
    const double peak = *std::max_element(magnitudeDb.begin(), magnitudeDb.end());
    std::vector<double> dB(magnitudeDb);
    for (double &value : dB) {
        value = std::max(value - peak, -kFloorBelowPeak);
    }

    constexpr int N = kPoints;
    constexpr int half = N / 2;
    constexpr double pi = std::numbers::pi;
    // The warp's centre, the geometric mean of the ends (through logarithms, which neither
    // overflow nor underflow), maps to theta = pi / 2.
    const double fw = std::exp((std::log(f.front()) + std::log(f.back())) / 2);
    const RealBuffer cepstrum(fftw_alloc_real(N));
    const ComplexBuffer spectrum(fftw_alloc_complex(half + 1));
    if (!cepstrum || !spectrum) {
        throw std::bad_alloc();
    }
    std::unique_ptr<Plan> inverse, forward;
    {
        const std::lock_guard lock(PlannerMutex());
        inverse = std::make_unique<Plan>(fftw_plan_dft_c2r_1d(N, spectrum.get(), cepstrum.get(), FFTW_ESTIMATE));
        forward = std::make_unique<Plan>(fftw_plan_dft_r2c_1d(N, cepstrum.get(), spectrum.get(), FFTW_ESTIMATE));
    }

    // Natural log of the magnitude on bins 0 to N/2, less the reference, which leaves a smooth
    // function with finite values at 0 Hz and at infinity.
    Extended magnitude(f, dB);
    constexpr double nepersPerDb = std::numbers::ln10 / 20;
    const Reference reference{f.front(), f.back(), magnitude.LowFarSlope() / 20, -magnitude.HighFarSlope() / 20};
    const auto bin = [&](int k) {
        // The two ends stand for 0 Hz and infinity: values far enough out for the tails to have
        // settled on their far slopes, where curve and reference differ by a constant.
        const double frequency = k == 0 ? 1e-6 * f.front() : k == half ? 1e6 * f.back() : fw * std::tan(pi * k / N);
        return magnitude.At(frequency) * nepersPerDb - reference.Nepers(frequency);
    };
    for (int k = 0; k <= half; ++k) {
        spectrum[k][0] = bin(k);
        spectrum[k][1] = 0;
    }
    inverse->Execute();  // the real cepstrum, times N

    // Folding the even cepstrum onto n >= 0 gives the causal cepstrum of the minimum-phase system.
    for (int n = 1; n < half; ++n) {
        cepstrum[n] *= 2;
    }
    std::fill(cepstrum.get() + half + 1, cepstrum.get() + N, 0.0);
    for (int n = 0; n < N; ++n) {
        cepstrum[n] /= N;
    }
    forward->Execute();  // the log of the minimum-phase response; its imaginary part is the phase

    std::vector<double> phase(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        const double position = 2 * std::atan(f[i] / fw) / pi * half;
        const int k = std::min(static_cast<int>(position), half - 1);
        const double t = position - k;
        phase[i] = ((1 - t) * spectrum[k][1] + t * spectrum[k + 1][1] + reference.Radians(f[i])) * 180 / pi;
    }
    return phase;
}

std::vector<double> GroupDelay(const std::vector<double> &f, const std::vector<double> &phaseDegrees)
{
    CheckCurve(f, phaseDegrees, 1);
    const std::size_t n = f.size();
    const std::vector<double> phase = UnwrapDegrees(phaseDegrees);
    std::vector<double> delay(n, 0.0);
    if (n < 2) {
        return delay;
    }
    const auto slope = [&](std::size_t a, std::size_t b) { return (phase[b] - phase[a]) / (f[b] - f[a]); };
    delay[0] = slope(0, 1);
    delay[n - 1] = slope(n - 2, n - 1);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h1 = f[i] - f[i - 1];
        const double h2 = f[i + 1] - f[i];
        delay[i] = (slope(i - 1, i) * h2 + slope(i, i + 1) * h1) / (h1 + h2);
    }
    for (double &d : delay) {
        d = -d / 360;  // degrees per hertz to seconds: d(phi)/d(omega) = d(phi_deg)/df / 360
    }
    return delay;
}

std::vector<double> UnwrapDegrees(const std::vector<double> &phaseDegrees)
{
    std::vector<double> phase(phaseDegrees);
    for (std::size_t i = 1; i < phase.size(); ++i) {
        phase[i] = phase[i - 1] + WrapDegrees(phaseDegrees[i] - phaseDegrees[i - 1]);
    }
    return phase;
}

double WrapDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180) {
        wrapped -= 360;
    } else if (wrapped <= -180) {
        wrapped += 360;
    }
    return wrapped;
}

}  // namespace flarecal
