#include "model/real48.h"

#include <cmath>

namespace vodaris {

Real48 Real48::store(Ext x) {
    if (std::isnan(x)) throw CommandError(kInvalidOpText);
    if (std::isinf(x)) throw CommandError(kOverflowText);
    const Ext magnitude = std::fabs(x);
    if (magnitude < 0x1p-128L) return Real48();
    int exp = 0;
    const Ext fraction = std::frexp(magnitude, &exp);  // in [0.5, 1)
    // 40 significant bits fit the 64-bit extended significand exactly, and
    // roundl rounds a half away from zero.
    Ext rounded = std::ldexp(std::round(std::ldexp(fraction, 40)), exp - 40);
    if (rounded >= 0x1p127L) throw CommandError(kOverflowText);
    return Real48(x < 0 ? -rounded : rounded);
}

Ext divide(Ext numerator, Ext denominator) {
    if (denominator == 0.0L) throw CommandError(numerator == 0.0L ? kInvalidOpText : kZeroDivideText);
    return numerator / denominator;
}

Ext root(Ext x) {
    if (x < 0.0L) throw CommandError(kInvalidOpText);
    return std::sqrt(x);
}

}  // namespace vodaris
