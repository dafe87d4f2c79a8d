// Compiled once per instruction set by Highway's foreach_target (which includes this file by the
// name below, from model/'s own folder); like every file of ours it is built with
// -ffp-contract=off, so that no multiply and add are fused and every lane rounds as the scalar
// ConicalTransform does.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "conicalchain.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "model/conicalchain.h"
#include "model/tangent.h"
#include "model/tankernel.h"

HWY_BEFORE_NAMESPACE();
namespace flarecal {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The tangent kernel's operations on whole vectors.
struct VectorOps {
    using D = hn::ScalableTag<double>;
    using V = hn::Vec<D>;
    static V Set(double value) { return hn::Set(D(), value); }
    static V Add(V a, V b) { return hn::Add(a, b); }
    static V Sub(V a, V b) { return hn::Sub(a, b); }
    static V Mul(V a, V b) { return hn::Mul(a, b); }
    static V Div(V a, V b) { return hn::Div(a, b); }
    static V Neg(V a) { return hn::Neg(a); }
    static hn::Mask<D> Equal(V a, V b) { return hn::Eq(a, b); }
    static V Select(hn::Mask<D> mask, V yes, V no) { return hn::IfThenElse(mask, yes, no); }
};

#include "model/tankernel-inl.h"

bool TangentRows(const double *lengths, std::size_t from, std::size_t to, const double *k, double *tangents)
{
    const VectorOps::D d;
    using V = VectorOps::V;
    constexpr std::size_t kLanes = hn::MaxLanes(d);
    constexpr std::size_t kVectors = kBlockLanes / kLanes;
    V K[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) {
        K[v] = hn::LoadU(d, k + v * kLanes);
    }
    const V limit = hn::Set(d, tankernel::kTanDirectLimit);
    V check = hn::Zero(d);  // stays 0 while every tangent is finite
    for (std::size_t row = from; row < to; ++row) {
        const V L = hn::Set(d, lengths[row]);
        double *out = tangents + row * kBlockLanes;
        for (std::size_t v = 0; v < kVectors; ++v) {
            const V x = hn::Mul(K[v], L);
            const V t = TanKernel<VectorOps>(x);
            hn::StoreU(t, d, out + v * kLanes);
            if (!hn::AllTrue(d, hn::Lt(hn::Abs(x), limit))) {
                // Far arguments (and NaN) go lane by lane the scalar function's way.
                alignas(64) double lanes[kLanes];
                hn::Store(x, d, lanes);
                for (std::size_t j = 0; j < kLanes; ++j) {
                    out[v * kLanes + j] = Tangent(lanes[j]);
                }
            }
            const V stored = hn::LoadU(d, out + v * kLanes);
            check = hn::Add(check, hn::Sub(stored, stored));
        }
    }
    return hn::AllTrue(d, hn::Eq(check, hn::Zero(d)));
}

// a1 = (k r1 L) / (r2 - r1) and a2 = (k r2 L) / (r2 - r1) depend on no load: the chain forms
// them a few sub-segments ahead into a small ring, so that their divisions run while the load's
// chain waits on its own. Slot s % kRingSlots holds sub-segment s; kAhead < kRingSlots, so the
// slot written at sub-segment i is never the one read there.
constexpr int kAhead = 4;
constexpr int kRingSlots = 8;

// One slot: a1, a2, a1 a2, a1 a2 t and a2 t of each lane (kFields rows, a power of two).
enum : int { kA1, kA2, kP, kPt, kA2t, kFields = 8 };
using CoefficientRing = double[kRingSlots][kFields][kBlockLanes];

void ConicalChain(const ConicalGeometry &g, int top, int bottom, const double *tangents, ConicalLanes &lanes)
{
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    constexpr std::size_t kLanes = hn::MaxLanes(d);
    constexpr std::size_t kVectors = kBlockLanes / kLanes;
    static_assert(kVectors * kLanes == kBlockLanes, "a block must fill whole vectors");

    V K[kVectors], R[kVectors], X[kVectors], C[kVectors];
    for (std::size_t v = 0; v < kVectors; ++v) {
        K[v] = hn::Load(d, lanes.k + v * kLanes);
        R[v] = hn::Load(d, lanes.r + v * kLanes);
        X[v] = hn::Load(d, lanes.x + v * kLanes);
        C[v] = hn::Load(d, lanes.check + v * kLanes);
    }
    alignas(64) CoefficientRing ring;
    const auto coefficients = [&](int segment) {
        const V r1 = hn::Set(d, g.radius[segment - 1]);
        const V r2 = hn::Set(d, g.radius[segment]);
        const V L = hn::Set(d, g.length[segment]);
        const V span = hn::Set(d, g.span[segment]);
        const double *t8 = tangents + static_cast<std::ptrdiff_t>(g.lengthRow[segment]) * kBlockLanes;
        double(&slot)[kFields][kBlockLanes] = ring[static_cast<unsigned>(segment) % kRingSlots];
#pragma GCC unroll 8
        for (std::size_t v = 0; v < kVectors; ++v) {
            const V a1 = hn::Div(hn::Mul(hn::Mul(K[v], r1), L), span);
            const V a2 = hn::Div(hn::Mul(hn::Mul(K[v], r2), L), span);
            const V t = hn::LoadU(d, t8 + v * kLanes);
            const V p = hn::Mul(a1, a2);
            hn::Store(a1, d, slot[kA1] + v * kLanes);
            hn::Store(a2, d, slot[kA2] + v * kLanes);
            hn::Store(p, d, slot[kP] + v * kLanes);
            hn::Store(hn::Mul(p, t), d, slot[kPt] + v * kLanes);
            hn::Store(hn::Mul(a2, t), d, slot[kA2t] + v * kLanes);
        }
    };
    for (int i = top; i > bottom && i > top - kAhead; --i) {
        coefficients(i);
    }
    for (int i = top; i > bottom; --i) {
        if (i - kAhead > bottom) {
            coefficients(i - kAhead);
        }
        const double *t8 = tangents + static_cast<std::ptrdiff_t>(g.lengthRow[i]) * kBlockLanes;
        const double(&slot)[kFields][kBlockLanes] = ring[static_cast<unsigned>(i) % kRingSlots];
        // Unrolled, so that a block's state stays in registers.
#pragma GCC unroll 8
        for (std::size_t v = 0; v < kVectors; ++v) {
            const V a1 = hn::Load(d, slot[kA1] + v * kLanes);
            const V a2 = hn::Load(d, slot[kA2] + v * kLanes);
            const V p = hn::Load(d, slot[kP] + v * kLanes);
            const V pt = hn::Load(d, slot[kPt] + v * kLanes);
            const V a2t = hn::Load(d, slot[kA2t] + v * kLanes);
            const V t = hn::LoadU(d, t8 + v * kLanes);
            const V rm = R[v];
            const V xm = X[v];
            const V w = hn::Mul(xm, a1);
            const V wa2 = hn::Mul(w, a2);
            // -w + xm a2 is xm a2 - w exactly, one step shorter.
            const V Dr = hn::Add(
                hn::Add(hn::Sub(hn::Sub(hn::Sub(hn::Mul(xm, a2), w), hn::Mul(xm, t)), hn::Mul(wa2, t)), p), a2t);
            const V Ni = hn::Add(hn::Sub(wa2, hn::Mul(w, t)), pt);
            const V u = hn::Mul(rm, a1);
            const V Nr = hn::Sub(hn::Mul(u, a2), hn::Mul(u, t));
            const V Di = hn::Add(hn::Add(hn::Sub(u, hn::Mul(rm, a2)), hn::Mul(rm, t)), hn::Mul(hn::Mul(u, a2), t));
            const V denominator = hn::Add(hn::Mul(Dr, Dr), hn::Mul(Di, Di));
            // x first: the next sub-segment's longer half (Dr) waits on x, the shorter (Di) on r.
            const V x = hn::Div(hn::Sub(hn::Mul(Ni, Dr), hn::Mul(Nr, Di)), denominator);
            const V r = hn::Div(hn::Add(hn::Mul(Nr, Dr), hn::Mul(Ni, Di)), denominator);
            // d - d is 0 for a finite d and NaN otherwise. A coefficient, a numerator or a load
            // that is not finite makes the next denominator so too (the last load is checked
            // below), and a zero denominator an r or x that is not finite.
            C[v] = hn::Add(C[v], hn::Sub(denominator, denominator));
            R[v] = r;
            X[v] = x;
        }
    }
    for (std::size_t v = 0; v < kVectors; ++v) {
        C[v] = hn::Add(C[v], hn::Add(hn::Sub(R[v], R[v]), hn::Sub(X[v], X[v])));
        hn::Store(R[v], d, lanes.r + v * kLanes);
        hn::Store(X[v], d, lanes.x + v * kLanes);
        hn::Store(C[v], d, lanes.check + v * kLanes);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace flarecal
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cpuid.h>

namespace flarecal {
namespace {

// What the processor and the operating system offer, asked of the processor directly:
// Highway's own detection lives in its shared library, whose loading costs every start of the
// programs a timer calibration. Each set needs every extension its code is compiled for.
std::int64_t SupportedTargets()
{
    std::int64_t targets = HWY_SCALAR | HWY_EMU128;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return targets;
    }
    const auto bit = [](unsigned word, int n) { return ((word >> n) & 1u) != 0; };
    const bool ssse3 = bit(d, 26) && bit(c, 0) && bit(c, 9);
    const bool sse4 = ssse3 && bit(c, 19) && bit(c, 20) && bit(c, 1) && bit(c, 25);
    // AVX, FMA and F16C, and XSAVE enabled by the operating system (OSXSAVE).
    const bool avx = bit(c, 28) && bit(c, 12) && bit(c, 29) && bit(c, 27);
    std::uint64_t xcr0 = 0;
    if (bit(c, 27)) {
        unsigned low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        xcr0 = (static_cast<std::uint64_t>(high) << 32) | low;
    }
    unsigned b7 = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        b7 = b;
    }
    const bool avx2 = sse4 && avx && (xcr0 & 0x6) == 0x6 && bit(b7, 3) && bit(b7, 5) && bit(b7, 8);
    const bool avx3 = avx2 && (xcr0 & 0xE0) == 0xE0 && bit(b7, 16) && bit(b7, 17) && bit(b7, 30) && bit(b7, 31);
    targets |= ssse3 ? HWY_SSSE3 : 0;
    targets |= sse4 ? HWY_SSE4 : 0;
    targets |= avx2 ? HWY_AVX2 : 0;
    targets |= avx3 ? HWY_AVX3 : 0;
    return targets;
}

std::vector<InstructionSet> Compiled()
{
    std::vector<InstructionSet> sets;
    const std::int64_t supported = SupportedTargets();
    const auto add = [&sets, supported](std::int64_t target, ConicalChainFunction chain,
                                        TangentRowsFunction tangentRows) {
        if ((supported & target) != 0) {
            sets.push_back({hwy::TargetName(target), chain, tangentRows});
        }
    };
    // Best first; each is present only when foreach_target compiled it.
#if HWY_TARGETS & HWY_AVX3
    add(HWY_AVX3, &N_AVX3::ConicalChain, &N_AVX3::TangentRows);
#endif
#if HWY_TARGETS & HWY_AVX2
    add(HWY_AVX2, &N_AVX2::ConicalChain, &N_AVX2::TangentRows);
#endif
#if HWY_TARGETS & HWY_SSE4
    add(HWY_SSE4, &N_SSE4::ConicalChain, &N_SSE4::TangentRows);
#endif
#if HWY_TARGETS & HWY_SSSE3
    add(HWY_SSSE3, &N_SSSE3::ConicalChain, &N_SSSE3::TangentRows);
#endif
#if HWY_TARGETS & HWY_EMU128
    add(HWY_EMU128, &N_EMU128::ConicalChain, &N_EMU128::TangentRows);
#endif
#if HWY_TARGETS & HWY_SCALAR
    add(HWY_SCALAR, &N_SCALAR::ConicalChain, &N_SCALAR::TangentRows);
#endif
    return sets;
}

}  // namespace

const std::vector<InstructionSet> &AvailableInstructionSets()
{
    // Built on the first call and not changed afterwards, so pointers into it stay valid.
    static const std::vector<InstructionSet> sets = Compiled();
    return sets;
}

const InstructionSet *FindInstructionSet(const std::string &name)
{
    const std::vector<InstructionSet> &sets = AvailableInstructionSets();
    if (name.empty()) {
        return sets.empty() ? nullptr : &sets.front();
    }
    for (const InstructionSet &set : sets) {
        // The match is exact: "avx2" does not find "AVX2".
        if (set.name == name) {
            return &set;
        }
    }
    return nullptr;
}

}  // namespace flarecal
#endif  // HWY_ONCE
