#pragma once
// The extended value that the number rules' fuzz target builds from an
// input's first bytes: sign, a binary exponent mostly near the stored real's
// range, and a full 64-bit significand. The formatter's tests walk the same
// values.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/real48.h"

namespace fuzz {

inline vodaris::Ext extendedValue(std::string_view bytes) {
    unsigned char raw[11] = {};
    std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    std::uint64_t significand = 0;
    std::memcpy(&significand, raw + 3, 8);
    if (significand == 0) return (raw[0] & 1) ? -0.0L : 0.0L;
    const int wide = static_cast<std::int16_t>(raw[1] | raw[2] << 8);
    const int exponent = (raw[0] & 2) ? wide % 16000 : wide % 160;
    const vodaris::Ext magnitude = std::ldexp(static_cast<vodaris::Ext>(significand), exponent - 63);
    return (raw[0] & 1) ? -magnitude : magnitude;
}

}  // namespace fuzz
