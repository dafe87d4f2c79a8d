#include "model/sweepengine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/checked.h"
#include "model/conicalchain.h"
#include "model/fieldtext.h"
#include "model/workerpool.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

// A run of fewer transforms than this (points times transforms per point) takes less time on the
// calling thread alone than handing blocks to helpers would: a small horn's sweep then starts no
// threads, which a short-lived process such as flarecal-cli calc would pay for.
constexpr double kSmallRun = 100000;

// Sub-segments per step of the conical chain: their tangents are formed just before, so they
// are still in the cache when the chain reads them.
constexpr int kChunk = 256;

enum class HornKind { Segmented, Hyperbolic, InfiniteHyperbolic, Tractrix };

// One conical or exponential segment of a segmented horn, in the order of evaluation (mouth first).
struct Stage {
    bool conical = false;
    bool infinite = false;  // the last segment of an infinite horn
    double St = 0, Smo = 0, L = 0;
    double m = 0;           // the exponential flare constant ln(Smo / St) / L
};

// What one thread needs besides the plan: its tangent table.
struct Scratch {
    std::unique_ptr<double[]> tangents;  // left unset: every row is written before it is read
    std::size_t size = 0;
};

}  // namespace

struct SweepEngine::Plan {
    bool unusable = false;  // the preparation met an undefined operation: the scalar path reports it
    double c = 0;
    HornKind kind = HornKind::Segmented;
    int lastSegment = Segment(1).throat;
    double Sm = 0;
    std::optional<SolutionContext> solution;

    // Segmented horns.
    double pistonArea = 0;
    std::vector<Stage> stages;

    // Hyperbolic-exponential and tractrix horns.
    const SubSegmentTable *table = nullptr;
    bool conical = false;             // a flaring hyperbolic-exponential horn
    double mouthArea = 0;             // tractrix: the scaled mouth area of the sphere
    std::vector<double> flare;        // exponential sub-segments: m of sub-segment i
    std::vector<double> radius, span; // conical sub-segments
    std::vector<std::int32_t> lengthRow;
    std::vector<double> lengths;      // the distinct lengths, in the order the chain meets them
    std::vector<int> rowsBefore;      // rows of tangents a chunk needs (chunk 0 at the mouth)
    const InstructionSet *instructions = nullptr;

    // Infinite hyperbolic-exponential horns.
    double T = 0, fc = 0;
};

namespace {

using Plan = SweepEngine::Plan;

bool IsHyperbolic(const FieldSet &fields) { return fields.Caption(field::L12) == "HYP:"; }
bool IsTractrix(const FieldSet &fields) { return fields.Caption(field::L12) == "TRA:"; }

// The values SegmentedThroat reads from the fields at every point, read once.
void PrepareSegments(Plan &plan, const CalculationState &state, const FieldSet &fields)
{
    FindMouth(fields, plan.lastSegment, plan.Sm);
    const bool infinite = InfiniteCase(fields);
    plan.pistonArea = checked::Div(2 * plan.Sm, state.parameters.ANG);
    const Segment last = Segment::Of(plan.lastSegment);
    for (int k = last.number; k >= 1; --k) {
        const Segment segment(k);
        const std::string &flare = fields.FlareLabel(segment.length);
        Stage stage;
        stage.conical = flare == "CON:";
        if (!stage.conical && flare != "EXP:") {
            continue;
        }
        stage.St = FieldValue(fields, segment.throat);
        stage.Smo = FieldValue(fields, segment.mouth);
        stage.L = FieldValue(fields, segment.length);
        stage.infinite = infinite && k == last.number;
        if (!stage.conical && !stage.infinite) {
            stage.m = checked::Div(checked::Ln(checked::Div(stage.Smo, stage.St)), stage.L);
        }
        plan.stages.push_back(stage);
    }
}

// Radii, spans and distinct lengths of the conical sub-segments.
void PrepareConicalChain(Plan &plan, const SubSegmentTable &table)
{
    const int N = table.N;
    plan.radius.resize(static_cast<std::size_t>(N) + 1);
    plan.span.assign(static_cast<std::size_t>(N) + 1, 0.0);
    plan.lengthRow.assign(static_cast<std::size_t>(N) + 1, 0);
    for (int i = 0; i <= N; ++i) {
        plan.radius[static_cast<std::size_t>(i)] = checked::Sqrt(checked::Div(table.A[static_cast<std::size_t>(i)], pi));
    }
    // Open addressing on the bits, so that lengths share a row only when they are the same
    // double; a run's table of 32767 lengths is sorted in well under a millisecond.
    std::size_t slots = 16;
    while (slots < 2 * static_cast<std::size_t>(N)) {
        slots *= 2;
    }
    std::vector<std::uint64_t> keys(slots);
    std::vector<std::int32_t> values(slots, -1);
    for (int i = N; i >= 1; --i) {
        const auto at = static_cast<std::size_t>(i);
        plan.span[at] = checked::Finite(plan.radius[at] - plan.radius[at - 1]);
        if (plan.span[at] == 0) {
            throw CalculationError("division by zero");
        }
        const double L = table.D[at];
        const std::uint64_t key = std::bit_cast<std::uint64_t>(L);
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & (slots - 1);
        while (values[slot] >= 0 && keys[slot] != key) {
            slot = (slot + 1) & (slots - 1);
        }
        if (values[slot] < 0) {
            keys[slot] = key;
            values[slot] = static_cast<std::int32_t>(plan.lengths.size());
            plan.lengths.push_back(L);
        }
        plan.lengthRow[at] = values[slot];
        if ((N - i) % kChunk == kChunk - 1 || i == 1) {
            plan.rowsBefore.push_back(static_cast<int>(plan.lengths.size()));
        }
    }
}

void PrepareSubSegments(Plan &plan, const CalculationState &state, const FieldSet &fields, const EngineOptions &options)
{
    const HornState &horn = state.horn;
    plan.lastSegment = Segment(1).throat;
    plan.Sm = horn.S2;
    plan.table = &horn.table;
    const double *A = horn.table.A.data();
    if (IsTractrix(fields)) {
        plan.kind = HornKind::Tractrix;
        plan.mouthArea = checked::Div(2 * horn.S2, state.parameters.ANG);
    } else if (InfiniteCase(fields)) {
        plan.kind = HornKind::InfiniteHyperbolic;
        plan.T = FieldValue(fields, field::FLA);
        plan.fc = state.hypCutoff;
        return;
    } else {
        plan.kind = HornKind::Hyperbolic;
        plan.conical = horn.S1 != horn.S2;
    }
    if (plan.conical) {
        plan.instructions = FindInstructionSet(options.instructionSet);
        if (plan.instructions == nullptr) {
            throw std::invalid_argument("instruction set not available: " + options.instructionSet);
        }
        PrepareConicalChain(plan, horn.table);
        return;
    }
    plan.flare.assign(static_cast<std::size_t>(horn.table.N) + 1, 0.0);
    for (int i = 1; i <= horn.table.N; ++i) {
        const auto at = static_cast<std::size_t>(i);
        plan.flare[at] = checked::Div(checked::Ln(checked::Div(A[at], A[at - 1])), horn.table.D[at]);
    }
}

Impedance SegmentedThroat(const Plan &plan, double k)
{
    Impedance z = PistonRadiation(plan.pistonArea, k);
    for (const Stage &s : plan.stages) {
        if (s.infinite) {
            z = s.conical ? InfiniteConical(s.St, s.Smo, s.L, k) : InfiniteExponential(s.St, s.Smo, s.L, k);
        } else {
            z = s.conical ? ConicalTransform(z, s.St, s.Smo, s.L, k) : ExponentialTransformOfFlare(z, s.m, s.L, k);
        }
    }
    return z;
}

// Through the exponential sub-segments of a tractrix or a cylindrical hyperbolic-exponential horn.
Impedance ExponentialChain(const Plan &plan, Impedance z, double k)
{
    const SubSegmentTable &table = *plan.table;
    for (int i = table.N; i >= 1; --i) {
        const auto at = static_cast<std::size_t>(i);
        z = ExponentialTransformOfFlare(z, plan.flare[at], table.D[at], k);
    }
    return z;
}

// The conical chain of a flaring hyperbolic-exponential horn for all lanes at once: false when
// some lane formed a value that is not finite.
bool ConicalThroats(const Plan &plan, const double (&k)[kBlockLanes], Impedance (&z)[kBlockLanes], Scratch &scratch)
{
    const SubSegmentTable &table = *plan.table;
    ConicalLanes lanes;
    for (int j = 0; j < kBlockLanes; ++j) {
        const Impedance mouth = PistonRadiation(table.A[static_cast<std::size_t>(table.N)], k[j]);
        lanes.k[j] = k[j];
        lanes.r[j] = mouth.r;
        lanes.x[j] = mouth.x;
        lanes.check[j] = 0;
    }
    if (scratch.size < plan.lengths.size() * kBlockLanes) {
        scratch.size = plan.lengths.size() * kBlockLanes;
        scratch.tangents.reset(new double[scratch.size]);
    }
    const ConicalGeometry geometry{plan.radius.data(), plan.span.data(), table.D.data(), plan.lengthRow.data()};
    std::size_t rows = 0;
    int chunk = 0;
    for (int top = table.N; top >= 1; top -= kChunk, ++chunk) {
        const auto needed = static_cast<std::size_t>(plan.rowsBefore[static_cast<std::size_t>(chunk)]);
        if (rows < needed &&
            !plan.instructions->tangentRows(plan.lengths.data(), rows, needed, k, scratch.tangents.get())) {
            return false;
        }
        rows = needed;
        plan.instructions->chain(geometry, top, std::max(top - kChunk, 0), scratch.tangents.get(), lanes);
    }
    for (int j = 0; j < kBlockLanes; ++j) {
        if (lanes.check[j] != 0) {
            return false;
        }
        z[j] = {lanes.r[j], lanes.x[j]};
    }
    return true;
}

}  // namespace

double HeldValue(double value) { return std::isfinite(value) ? RoundHalfAway(value, 6) : 0.0; }

namespace {

// The text of a column and the number it reads back as (ValueOr(text, 0)), as `options` ask.
void Format(const EngineOptions &options, EnginePoint &point, int column, double value)
{
    const auto at = static_cast<std::size_t>(column);
    if (options.text) {
        point.text[at] = FormatFixed(value, 6);
    }
    if ((options.held & ColumnBit(column)) != 0) {
        point.held[at] = HeldValue(value);
    }
}

// Points `first` to `first + count - 1` (count <= kBlockLanes): false when the block must go to
// the scalar path.
bool EvaluateBlock(const Plan &plan, const EngineOptions &options, std::span<const double> frequencies,
                   std::size_t first, EnginePoint *out, Scratch &scratch)
{
    const bool throatOnly = options.throatOnly;
    if (plan.unusable) {
        return false;
    }
    const std::size_t count = std::min<std::size_t>(kBlockLanes, frequencies.size() - first);
    try {
        FrequencyState fs[kBlockLanes];
        double k[kBlockLanes];
        Impedance z[kBlockLanes];
        for (int j = 0; j < kBlockLanes; ++j) {
            // Lanes past the last point repeat it, so that they fail only where it fails.
            const double f = frequencies[first + std::min<std::size_t>(static_cast<std::size_t>(j), count - 1)];
            fs[j].f = f;
            fs[j].omega = 2 * pi * f;
            fs[j].k = checked::Div(fs[j].omega, plan.c);
            k[j] = fs[j].k;
        }
        switch (plan.kind) {
        case HornKind::Segmented:
            for (int j = 0; j < kBlockLanes; ++j) {
                z[j] = SegmentedThroat(plan, k[j]);
            }
            break;
        case HornKind::InfiniteHyperbolic:
            for (int j = 0; j < kBlockLanes; ++j) {
                z[j] = InfiniteHyperbolic(plan.T, plan.fc, fs[j].f);
            }
            break;
        case HornKind::Tractrix:
            for (int j = 0; j < kBlockLanes; ++j) {
                z[j] = ExponentialChain(plan, PulsatingSphere(plan.mouthArea, k[j]), k[j]);
            }
            break;
        case HornKind::Hyperbolic:
            if (plan.conical) {
                if (!ConicalThroats(plan, k, z, scratch)) {
                    return false;
                }
            } else {
                for (int j = 0; j < kBlockLanes; ++j) {
                    z[j] = ExponentialChain(plan, PistonRadiation(plan.table->A.back(), k[j]), k[j]);
                }
            }
            break;
        }
        for (std::size_t j = 0; j < count; ++j) {
            EnginePoint &point = out[j];
            point.result.f = fs[j].f;
            point.result.throat = PassiveThroat(z[j]);
            Format(options, point, ResultTables::Frequency, fs[j].f);
            Format(options, point, ResultTables::Ra, point.result.throat.r);
            Format(options, point, ResultTables::Xa, point.result.throat.x);
            if (throatOnly) {
                continue;
            }
            point.result.solution = LoudspeakerSolution(*plan.solution, fs[j], point.result.throat, plan.Sm);
            Format(options, point, ResultTables::Spl, point.result.solution.SPL);
            Format(options, point, ResultTables::Ze, point.result.solution.Ze);
            Format(options, point, ResultTables::Xd, point.result.solution.Xd);
        }
    } catch (const CalculationError &) {
        return false;
    }
    return true;
}

}  // namespace

SweepEngine::SweepEngine(const CalculationState &state, const FieldSet &fields, EngineOptions options)
    : m_state(state), m_fields(fields), m_options(std::move(options)), m_plan(std::make_unique<Plan>())
{
    Plan &plan = *m_plan;
    plan.c = state.parameters.c;
    try {
        if (IsHyperbolic(fields) || IsTractrix(fields)) {
            PrepareSubSegments(plan, state, fields, m_options);
        } else {
            PrepareSegments(plan, state, fields);
        }
        if (!m_options.throatOnly) {
            plan.solution.emplace(state, fields);
        }
    } catch (const CalculationError &) {
        plan.unusable = true;
    }
}

SweepEngine::~SweepEngine() = default;

int SweepEngine::LastSegment() const { return m_plan->lastSegment; }
double SweepEngine::MouthArea() const { return m_plan->Sm; }

void SweepEngine::Run(std::span<const double> frequencies, const Commit &commit, const Replay &replay) const
{
    const std::size_t points = frequencies.size();
    const std::size_t blocks = (points + kBlockLanes - 1) / kBlockLanes;
    if (blocks == 0) {
        return;
    }
    enum : int { kPending = 0, kDone = 1, kFlagged = 2 };
    std::vector<EnginePoint> out(points);
    const auto status = std::make_unique<std::atomic<int>[]>(blocks);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const Plan &plan = *m_plan;

    // Claims the next block and evaluates it; false when none is left.
    const auto work = [&](Scratch &scratch) {
        const std::size_t b = next.fetch_add(1);
        if (b >= blocks) {
            return false;
        }
        const std::size_t first = b * kBlockLanes;
        bool ok = false;
        try {
            ok = EvaluateBlock(plan, m_options, frequencies, first, out.data() + first, scratch);
        } catch (...) {
            // Out of memory, say: the scalar path meets it again on the calling thread.
        }
        status[b].store(ok ? kDone : kFlagged, std::memory_order_release);
        status[b].notify_all();
        return true;
    };
    const std::function<void()> helper = [&] {
        Scratch scratch;
        while (!stop.load(std::memory_order_relaxed) && work(scratch)) {
        }
    };
    // The calling thread evaluates blocks too, and hands them over in order as they are done.
    const std::function<void()> caller = [&] {
        Scratch scratch;
        try {
            for (std::size_t b = 0; b < blocks; ++b) {
                while (status[b].load(std::memory_order_acquire) == kPending) {
                    if (!work(scratch)) {
                        status[b].wait(kPending, std::memory_order_acquire);
                    }
                }
                const bool flagged = status[b].load(std::memory_order_acquire) == kFlagged;
                const std::size_t end = std::min(points, (b + 1) * kBlockLanes);
                for (std::size_t i = b * kBlockLanes; i < end; ++i) {
                    if (flagged) {
                        replay(static_cast<int>(i));
                    } else {
                        commit(static_cast<int>(i), out[i]);
                    }
                }
            }
        } catch (...) {
            stop.store(true, std::memory_order_relaxed);
            throw;
        }
    };
    // The loudspeaker solution counts as a few transforms.
    const double perPoint = static_cast<double>(plan.table != nullptr ? plan.table->N : plan.stages.size()) + 4;
    const bool small = m_options.threads == 0 && static_cast<double>(points) * perPoint < kSmallRun;
    const int threads = small ? 1 : std::min<int>(SweepThreads(m_options.threads), static_cast<int>(blocks));
    if (threads <= 1) {
        caller();
    } else {
        WorkerPool::Shared().Run(threads - 1, helper, caller);
    }
}

std::vector<PointResult> SweepEngine::Evaluate(std::span<const double> frequencies) const
{
    std::vector<PointResult> results(frequencies.size());
    std::optional<CalculationState> scalar;  // a copy for the scalar path, made when first needed
    Run(
        frequencies, [&](int i, EnginePoint &point) { results[static_cast<std::size_t>(i)] = point.result; },
        [&](int i) {
            if (!scalar) {
                scalar.emplace(m_state);
            }
            const double f = frequencies[static_cast<std::size_t>(i)];
            try {
                results[static_cast<std::size_t>(i)] =
                    m_options.throatOnly ? PointResult{f, ThroatImpedance(*scalar, m_fields, f), {}}
                                         : EvaluateAt(*scalar, m_fields, f);
            } catch (const CalculationError &error) {
                throw error.HasFrequency() ? error : CalculationError(error.what(), f);
            }
        });
    return results;
}

}  // namespace flarecal
