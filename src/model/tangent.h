#pragma once
// The model's tangent: the same double on the scalar path and in every lane of the vector code.

namespace flarecal {

/// tan x, within 2 ulp of the exact value; NaN for an infinite or NaN x.
double Tangent(double x);

}  // namespace flarecal
