#include "model/real48.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vodaris {

namespace {

static_assert(std::numeric_limits<Ext>::digits == 64 && sizeof(Ext) >= 10, "Ext is the x87 extended format");

constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
constexpr int kMaxBiased = 0x7fff;
constexpr int kBias = 16383 + 63;  // from the biased exponent to that of the significand's last bit

// A normal extended value from its parts.
Ext extFromBits(bool negative, std::uint64_t significand, int exponent) {
    const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + kBias));
    unsigned char bytes[sizeof(Ext)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    Ext x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

}  // namespace

ExtBits extBits(Ext x) {
    unsigned char bytes[sizeof(Ext)];
    std::memcpy(bytes, &x, sizeof x);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int biased = signAndExponent & kMaxBiased;
    if (biased == kMaxBiased)
        return {significand == kLeadingBit ? ExtBits::Kind::Infinite : ExtBits::Kind::NaN, negative, significand, 0};
    if (biased != 0 && significand < kLeadingBit) return {ExtBits::Kind::NaN, negative, significand, 0};
    // Subnormals (and pseudo-denormals) have the exponent of biased 1.
    return {ExtBits::Kind::Finite, negative, significand, std::max(biased, 1) - kBias};
}

Real48 Real48::store(Ext x) {
    const ExtBits b = extBits(x);
    if (b.kind == ExtBits::Kind::NaN) throw CommandError(kInvalidOpText);
    if (b.kind == ExtBits::Kind::Infinite) throw CommandError(kOverflowText);
    // Zero and subnormals lack the leading bit; both, like every magnitude
    // below 2^-128, are stored as 0.
    if (b.significand < kLeadingBit || b.exponent + 63 < -128) return Real48();
    // Keep 40 of the 64 bits; adding the first dropped bit rounds a half away
    // from zero. A carry to 2^40 moves into the exponent.
    constexpr int kDropped = 64 - 40;
    std::uint64_t kept = (b.significand >> kDropped) + ((b.significand >> (kDropped - 1)) & 1);
    int exponent = b.exponent + kDropped;
    if (kept >> 40 != 0) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent + 39 >= 127) throw CommandError(kOverflowText);
    return Real48(extFromBits(b.negative, kept << kDropped, exponent - kDropped));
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
