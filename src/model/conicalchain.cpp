// Compiled once per instruction set by Highway's foreach_target (which includes this file by the
// name below, from model/'s own folder); like every file of ours it is built with
// -ffp-contract=off, so that no multiply and add are fused and every lane rounds as the scalar
// ConicalTransform does.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "conicalchain.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "model/conicalchain.h"

HWY_BEFORE_NAMESPACE();
namespace flarecal {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void ConicalChain(const ConicalGeometry &g, int top, int bottom, const double *tangents, ConicalLanes &lanes)
{
    const hn::ScalableTag<double> d;
    using V = hn::Vec<decltype(d)>;
    constexpr std::size_t kLanes = hn::MaxLanes(d);
    constexpr std::size_t kVectors = kBlockLanes / kLanes;
    static_assert(kVectors * kLanes == kBlockLanes, "a block must fill whole vectors");

    V K[kVectors], R[kVectors], X[kVectors], C[kVectors], KR[kVectors];
    const V mouthRadius = hn::Set(d, g.radius[top]);
    for (std::size_t v = 0; v < kVectors; ++v) {
        K[v] = hn::Load(d, lanes.k + v * kLanes);
        R[v] = hn::Load(d, lanes.r + v * kLanes);
        X[v] = hn::Load(d, lanes.x + v * kLanes);
        C[v] = hn::Load(d, lanes.check + v * kLanes);
        KR[v] = hn::Mul(K[v], mouthRadius);  // k r2 of sub-segment `top`
    }
    for (int i = top; i > bottom; --i) {
        const V r1 = hn::Set(d, g.radius[i - 1]);
        const V L = hn::Set(d, g.length[i]);
        const V span = hn::Set(d, g.span[i]);
        const double *t8 = tangents + static_cast<std::ptrdiff_t>(g.lengthRow[i]) * kBlockLanes;
        for (std::size_t v = 0; v < kVectors; ++v) {
            const V kr1 = hn::Mul(K[v], r1);
            const V a1 = hn::Div(hn::Mul(kr1, L), span);  // (k r1 L) / (r2 - r1)
            const V a2 = hn::Div(hn::Mul(KR[v], L), span);
            const V t = hn::LoadU(d, t8 + v * kLanes);
            const V rm = R[v];
            const V xm = X[v];
            const V u = hn::Mul(rm, a1);
            const V w = hn::Mul(xm, a1);
            const V p = hn::Mul(a1, a2);
            const V Nr = hn::Sub(hn::Mul(u, a2), hn::Mul(u, t));
            const V Ni = hn::Add(hn::Sub(hn::Mul(w, a2), hn::Mul(w, t)), hn::Mul(p, t));
            const V Dr = hn::Add(
                hn::Add(hn::Sub(hn::Sub(hn::Add(hn::Neg(w), hn::Mul(xm, a2)), hn::Mul(xm, t)),
                                hn::Mul(hn::Mul(w, a2), t)),
                        p),
                hn::Mul(a2, t));
            const V Di = hn::Add(hn::Add(hn::Sub(u, hn::Mul(rm, a2)), hn::Mul(rm, t)), hn::Mul(hn::Mul(u, a2), t));
            const V denominator = hn::Add(hn::Mul(Dr, Dr), hn::Mul(Di, Di));
            const V r = hn::Div(hn::Add(hn::Mul(Nr, Dr), hn::Mul(Ni, Di)), denominator);
            const V x = hn::Div(hn::Sub(hn::Mul(Ni, Dr), hn::Mul(Nr, Di)), denominator);
            // s - s is 0 for a finite s and NaN otherwise; a sum that overflows only sends the
            // block to the scalar path, which finds it sound.
            const V s = hn::Add(hn::Add(hn::Add(hn::Add(a1, a2), denominator), r), x);
            C[v] = hn::Add(C[v], hn::Sub(s, s));
            R[v] = r;
            X[v] = x;
            KR[v] = kr1;
        }
    }
    for (std::size_t v = 0; v < kVectors; ++v) {
        hn::Store(R[v], d, lanes.r + v * kLanes);
        hn::Store(X[v], d, lanes.x + v * kLanes);
        hn::Store(C[v], d, lanes.check + v * kLanes);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace flarecal
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace flarecal {
namespace {

std::vector<InstructionSet> Compiled()
{
    std::vector<InstructionSet> sets;
    const auto add = [&sets](std::int64_t target, ConicalChainFunction chain) {
        if ((hwy::SupportedTargets() & target) != 0) {
            sets.push_back({hwy::TargetName(target), chain});
        }
    };
    // Best first; each is present only when foreach_target compiled it.
#if HWY_TARGETS & HWY_AVX3
    add(HWY_AVX3, &N_AVX3::ConicalChain);
#endif
#if HWY_TARGETS & HWY_AVX2
    add(HWY_AVX2, &N_AVX2::ConicalChain);
#endif
#if HWY_TARGETS & HWY_SSE4
    add(HWY_SSE4, &N_SSE4::ConicalChain);
#endif
#if HWY_TARGETS & HWY_SSSE3
    add(HWY_SSSE3, &N_SSSE3::ConicalChain);
#endif
#if HWY_TARGETS & HWY_EMU128
    add(HWY_EMU128, &N_EMU128::ConicalChain);
#endif
#if HWY_TARGETS & HWY_SCALAR
    add(HWY_SCALAR, &N_SCALAR::ConicalChain);
#endif
    return sets;
}

}  // namespace

const std::vector<InstructionSet> &AvailableInstructionSets()
{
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
        if (set.name == name) {
            return &set;
        }
    }
    return nullptr;
}

}  // namespace flarecal
#endif  // HWY_ONCE
