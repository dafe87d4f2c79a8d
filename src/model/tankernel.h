#pragma once
// The tangent that the model uses, written once over an operations type so that the scalar
// function (model/tangent.cpp) and every vector instruction set (model/conicalchain.cpp) run the
// same IEEE operations in the same order and agree to the bit. Only correctly rounded additions,
// multiplications and divisions appear, never a fused multiply-add, so no instruction set can
// round differently.
//
// Method: n = nearest integer to x 2/pi, r = x - n pi/2 in three parts (the first two products
// are exact for |n| < 2^20), tan r on |r| <= pi/4 by a rational approximation in r^2 of relative
// error below 2^-56, and tan x = tan r for even n, -1 / tan r for odd n. The error stays within
// 2 ulp of the exact tangent for |x| < kTanDirectLimit (tests/model/tangent_test.cpp measures
// it against long double); beyond, callers use std::tan. The function itself is in
// model/tankernel-inl.h.

namespace flarecal::tankernel {

/// Arguments below this magnitude take the direct path; the reduction's products stay exact.
inline constexpr double kTanDirectLimit = 1.0e5;

inline constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 = kPio2a + kPio2b + kPio2c: the first two have 33 significant bits.
inline constexpr double kPio2a = 1.57079632673412561417e+00;
inline constexpr double kPio2b = 6.07710050630396597660e-11;
inline constexpr double kPio2c = 2.02226624879595063154e-21;
// Adding and subtracting 1.5 x 2^52 rounds a double below 2^51 in magnitude to an integer, to
// even on a tie, with nothing but two additions.
inline constexpr double kRoundShift = 6755399441055744.0;

inline constexpr double kP0 = -1.30936939181383777646e4;
inline constexpr double kP1 = 1.15351664838587416140e6;
inline constexpr double kP2 = -1.79565251976484877988e7;
inline constexpr double kQ0 = 1.36812963470692954678e4;
inline constexpr double kQ1 = -1.32089234440210967447e6;
inline constexpr double kQ2 = 2.50083801823357915839e7;
inline constexpr double kQ3 = -5.38695755929454629881e7;

}  // namespace flarecal::tankernel
