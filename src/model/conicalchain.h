#pragma once
// The inner loop of a finite hyperbolic-exponential horn: kBlockLanes frequencies carried side by
// side through a run of conical sub-segments, with vector instructions chosen when the program
// runs. Each lane does exactly the operations of ConicalTransform, in the same order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flarecal {

/// Frequencies that go through the chain together.
inline constexpr int kBlockLanes = 8;

/// Per-sub-segment values a run prepares once: sub-segment i (1..N) has the throat radius
/// radius[i-1], the mouth radius radius[i], their difference span[i], the length length[i], and
/// tan(k length[i]) at row lengthRow[i] of the caller's tangent table.
struct ConicalGeometry {
    const double *radius = nullptr;
    const double *span = nullptr;
    const double *length = nullptr;
    const std::int32_t *lengthRow = nullptr;
};

/// The lanes' state: wave number, the normalised load (r, x), and a check sum that stays 0
/// while every value the transforms formed was finite.
struct ConicalLanes {
    alignas(64) double k[kBlockLanes];
    alignas(64) double r[kBlockLanes];
    alignas(64) double x[kBlockLanes];
    alignas(64) double check[kBlockLanes];
};

/// Applies the transforms of sub-segments `top` down to `bottom` + 1 to every lane; `tangents`
/// holds kBlockLanes values per row.
using ConicalChainFunction = void (*)(const ConicalGeometry &geometry, int top, int bottom, const double *tangents,
                                      ConicalLanes &lanes);

/// Fills rows `from` to `to` - 1 of a tangent table: row i holds Tangent(k[j] * lengths[i]) for
/// the kBlockLanes lanes j. False when some value is not finite.
using TangentRowsFunction = bool (*)(const double *lengths, std::size_t from, std::size_t to, const double *k,
                                     double *tangents);

struct InstructionSet {
    std::string name;  ///< "AVX3" (AVX-512), "AVX2", "SSE4", "SSSE3", "SCALAR" or "EMU128" (portable)
    ConicalChainFunction chain = nullptr;
    TangentRowsFunction tangentRows = nullptr;
};

/// The instruction sets this build carries that this processor can run, best first.
const std::vector<InstructionSet> &AvailableInstructionSets();

/// The one of `name`, or the best when `name` is empty; nullptr when it is not available.
const InstructionSet *FindInstructionSet(const std::string &name);

}  // namespace flarecal
