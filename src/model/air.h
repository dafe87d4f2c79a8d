#pragma once
// The air of the default record, which the driver relations also use when no design gives
// another: the speed of sound VEL in cm/s and the density DEN in g/cc.

namespace flarecal {

inline constexpr double kDefaultVEL = 34400;
inline constexpr double kDefaultDEN = 0.001205;

}  // namespace flarecal
