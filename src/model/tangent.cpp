/*
 * Computes a scalar tangent by instantiating the shared kernel with plain double operations,
 * leaving arguments outside the kernel's range to std::tan.
 */
#include "model/tangent.h"

#include <cmath>

#include "model/tankernel.h"

namespace flarecal {
namespace {

struct ScalarOps {
    using V = double;
    static double Set(double value) { return value; }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
    static double Div(double a, double b) { return a / b; }
    static double Neg(double a) { return -a; }
    static bool Equal(double a, double b) { return a == b; }
    // Both candidates are already computed when this picks one.
    static double Select(bool mask, double yes, double no) { return mask ? yes : no; }
};

#include "model/tankernel-inl.h"

}  // namespace

double Tangent(double x)
{
    // The negated less-than also sends NaN, which fails ordered comparisons, to std::tan.
    if (!(std::fabs(x) < tankernel::kTanDirectLimit)) {
        return std::tan(x);
    }
    return TanKernel<ScalarOps>(x);
}

}  // namespace flarecal
