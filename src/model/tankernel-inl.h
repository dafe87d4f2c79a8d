// The tangent kernel of model/tankernel.h. Included inside a namespace of the including file,
// once for each instruction set the file is compiled for, so that the kernel is compiled with
// that set's vector registers (a template defined outside would be compiled without them). No
// include guard, for the same reason.

/// tan x for |x| < kTanDirectLimit. `Ops` provides V, Set, Add, Sub, Mul, Div, Neg, Equal (a mask)
/// and Select(mask, yes, no).
template <class Ops>
typename Ops::V TanKernel(typename Ops::V x)
{
    using V = typename Ops::V;
    const V shift = Ops::Set(tankernel::kRoundShift);
    const V n = Ops::Sub(Ops::Add(Ops::Mul(x, Ops::Set(tankernel::kTwoOverPi)), shift), shift);
    // r = r0 + r1: x - n kPio2a is exact, and r1 keeps what the rounding of r0 lost.
    const V head = Ops::Sub(x, Ops::Mul(n, Ops::Set(tankernel::kPio2a)));
    const V w = Ops::Mul(n, Ops::Set(tankernel::kPio2b));
    const V r0 = Ops::Sub(head, w);
    const V r1 = Ops::Sub(Ops::Sub(Ops::Sub(head, r0), w), Ops::Mul(n, Ops::Set(tankernel::kPio2c)));
    const V z = Ops::Mul(r0, r0);
    const V p = Ops::Add(Ops::Mul(Ops::Add(Ops::Mul(Ops::Set(tankernel::kP0), z), Ops::Set(tankernel::kP1)), z),
                         Ops::Set(tankernel::kP2));
    V q = Ops::Add(z, Ops::Set(tankernel::kQ0));
    q = Ops::Add(Ops::Mul(q, z), Ops::Set(tankernel::kQ1));
    q = Ops::Add(Ops::Mul(q, z), Ops::Set(tankernel::kQ2));
    q = Ops::Add(Ops::Mul(q, z), Ops::Set(tankernel::kQ3));
    // tan r0 = r0 + c; s is its rounded sum, and tan(r0 + r1) = tan r0 + r1 (1 + tan^2 r0).
    const V c = Ops::Mul(r0, Ops::Div(Ops::Mul(z, p), q));
    const V s = Ops::Add(r0, c);
    const V lost = Ops::Add(Ops::Sub(r0, s), c);
    const V t = Ops::Add(s, Ops::Add(Ops::Mul(r1, Ops::Add(Ops::Set(1.0), Ops::Mul(s, s))), lost));
    // n is odd where n / 2 is not a whole number.
    const V half = Ops::Mul(n, Ops::Set(0.5));
    const auto even = Ops::Equal(half, Ops::Sub(Ops::Add(half, shift), shift));
    // Even lanes divide by 1, so that no lane divides by a zero it does not use.
    const V inverse = Ops::Neg(Ops::Div(Ops::Set(1.0), Ops::Select(even, Ops::Set(1.0), t)));
    // tan(-0) is -0.
    return Ops::Select(Ops::Equal(x, Ops::Set(0.0)), x, Ops::Select(even, t, inverse));
}
