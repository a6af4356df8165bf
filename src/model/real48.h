#pragma once
// The program's stored real: a 6-byte real with a 40-bit significand (leading
// bit hidden) and an 8-bit exponent biased by 129. Arithmetic is done in the
// x87 80-bit extended format (long double on x86-64); every quantity that is
// kept is rounded to the stored real when it is assigned.

#include <cstdint>

#include "model/errors.h"

namespace vodaris {

using Ext = long double;

// An extended value read from its bits, so that rounding is done in integer
// arithmetic and never changes the processor's rounding mode. A finite value
// is significand * 2^exponent; unnormals, pseudo-infinities and pseudo-NaNs
// are NaN, as the processor's comparisons take them.
struct ExtBits {
    enum class Kind { Finite, Infinite, NaN };
    Kind kind;
    bool negative;
    std::uint64_t significand;  // leading bit explicit: below 2^63 only for zero and subnormals
    int exponent;
};
ExtBits extBits(Ext x);

class Real48 {
public:
    constexpr Real48() = default;

    // Rounds to the nearest 40-bit significand, a half away from zero. A
    // magnitude below 2^-128 becomes 0; 2^127 or more after rounding throws
    // CommandError("Floating point overflow").
    static Real48 store(Ext x);

    constexpr Ext value() const { return v_; }
    constexpr operator Ext() const { return v_; }

    friend constexpr bool operator==(Real48 a, Real48 b) { return a.v_ == b.v_; }

private:
    constexpr explicit Real48(Ext v) : v_(v) {}
    Ext v_ = 0.0L;
};

// Extended arithmetic with the failures the command reports.
Ext divide(Ext numerator, Ext denominator);  // 0/0: invalid operation; x/0: division by zero
Ext root(Ext x);                             // negative: invalid operation

inline constexpr Ext kPi = 3.1415926535897932385L;

}  // namespace vodaris
