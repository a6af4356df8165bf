// The number formatter and the stored real's rounding as the program had
// them before they were rewritten in integer arithmetic, kept word for word
// as the oracle of the byte-for-byte tests. Test-only: never linked into the
// program.

#include "number_text_oracle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vodaris::former {

using vodaris::integerText;

namespace {

// value = 0.digits x 10^exponent, first digit not 0; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// round(m * 2^e * 10^q) with an exact tie to even, for 0 <= q <= 19 and
// -127 < e < 0 (m * 10^q < 2^128).
std::uint64_t scaledRound(std::uint64_t m, int e, int q) {
    constexpr std::uint64_t kPowers[] = {1ULL,
                                         10ULL,
                                         100ULL,
                                         1000ULL,
                                         10000ULL,
                                         100000ULL,
                                         1000000ULL,
                                         10000000ULL,
                                         100000000ULL,
                                         1000000000ULL,
                                         10000000000ULL,
                                         100000000000ULL,
                                         1000000000000ULL,
                                         10000000000000ULL,
                                         100000000000000ULL,
                                         1000000000000000ULL,
                                         10000000000000000ULL,
                                         100000000000000000ULL,
                                         1000000000000000000ULL,
                                         10000000000000000000ULL};
    using U128 = unsigned __int128;
    const U128 x = static_cast<U128>(m) * kPowers[q];
    const int shift = -e;
    const U128 half = static_cast<U128>(1) << (shift - 1);
    const U128 rest = x & ((half << 1) - 1);
    auto d = static_cast<std::uint64_t>(x >> shift);
    if (rest > half || (rest == half && (d & 1) != 0)) ++d;
    return d;
}

// The 18 significant digits and the exponent x (value = 0.digits x 10^x) of a
// positive value, in exact integer arithmetic for 1/16 <= value < 10^17, where
// nearly every number of the report lies; false elsewhere.
bool expand18Exactly(Ext value, Decimal& d) {
    static_assert(std::numeric_limits<Ext>::digits == 64, "the extended format has a 64-bit significand");
    if (!(value >= 0x1p-4L && value < 1e17L)) return false;
    int binaryExponent = 0;
    const auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &binaryExponent), 64));
    const int e = binaryExponent - 64;  // value = m * 2^e, -67 <= e <= -7
    constexpr std::uint64_t kLow = 100000000000000000ULL, kHigh = 1000000000000000000ULL;
    // floor(log10(value)) is k or k + 1, so 0 <= 17 - k <= 19. A first result
    // of 10^18 or more means k + 1, also when the rounding carried.
    int k = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398119521L));
    std::uint64_t digits = scaledRound(m, e, 17 - k);
    if (digits >= kHigh) digits = scaledRound(m, e, 17 - ++k);
    if (digits < kLow || digits >= kHigh) return false;
    char buf[24];
    d.digits.assign(buf, std::to_chars(buf, buf + sizeof buf, digits).ptr);
    d.exponent = k + 1;
    return true;
}

Decimal expand18(Ext value) {
    Decimal d;
    d.negative = std::signbit(value) && value != 0.0L;
    if (value == 0.0L) return d;
    if (expand18Exactly(std::fabs(value), d)) return d;
    char buf[64];
    // d.ddddddddddddddddde[+-]x: 18 significant digits, nearest.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = s.find('e');
    d.digits.assign(1, s[0]).append(s.substr(2, e - 2));
    int x = 0;
    std::string_view ex = s.substr(e + 1);
    if (ex.front() == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), x);
    d.exponent = x + 1;
    return d;
}

// Keeps the first `keep` significant digits; a first dropped digit of 5 or
// more adds one unit in the last kept place, which may carry into a new digit.
Decimal roundTo(Decimal d, int keep) {
    const int length = static_cast<int>(d.digits.size());
    if (keep >= length) return d;
    if (keep < 0) {
        d.digits.clear();
        return d;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    return d;
}

char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

// Fixed point with `decimals` decimals of an already rounded decimal.
std::string fixedText(const Decimal& d, int decimals) {
    std::string out = d.negative ? "-" : "";
    const bool zero = d.digits.empty();
    if (zero || d.exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i) out += digitAt(d, i);
    }
    if (decimals > 0) {
        out += '.';
        for (int j = 0; j < decimals; ++j) out += zero ? '0' : digitAt(d, d.exponent + j);
    }
    return out;
}

std::string exponentText(const Decimal& d) {
    std::string out = d.negative ? "-" : " ";
    out += d.digits[0];
    out += '.';
    out += d.digits.substr(1);
    const int x = d.exponent - 1;
    out += x < 0 ? "E-" : "E+";
    const std::string magnitude = integerText(x < 0 ? -x : x);
    out += std::string(4 - std::min<std::size_t>(4, magnitude.size()), '0') + magnitude;
    return out;
}

std::string listText(Decimal d) {
    if (d.digits.empty()) return "0";
    d = roundTo(d, 15);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    std::string out = d.negative ? "-" : "";
    const int x = d.exponent;
    const int length = static_cast<int>(d.digits.size());
    if (x >= -3 && x <= 15) {
        if (x <= 0) {
            out.append("0.").append(static_cast<std::size_t>(-x), '0').append(d.digits);
        } else {
            for (int i = 0; i < x; ++i) out += digitAt(d, i);
            if (length > x) out.append(".").append(d.digits, static_cast<std::size_t>(x));
        }
    } else {
        out += d.digits[0];
        if (length > 1) out.append(".").append(d.digits, 1);
        out += 'E';
        out += integerText(x - 1);
    }
    return out;
}

}  // namespace

std::string formatNumber(Ext value, NumberFormat format) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (format.kind == NumberFormat::Kind::Full) {
        // to_chars never reads the locale; its general form is %g's.
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17).ptr);
    }
    const Decimal d = expand18(value);
    switch (format.kind) {
    case NumberFormat::Kind::List: return listText(d);
    case NumberFormat::Kind::Coefficient:
        return fixedText(d.digits.empty() ? d : roundTo(d, std::min(d.exponent + 2, 2)), 2);
    case NumberFormat::Kind::Fixed:
    case NumberFormat::Kind::Full: break;
    }
    if (!d.digits.empty() && d.exponent - 1 >= 36) return exponentText(d);
    return fixedText(d.digits.empty() ? d : roundTo(d, d.exponent + format.decimals), format.decimals);
}

std::int64_t roundedUnits(Ext value, int significant, int decimals) {
    constexpr std::int64_t kLimit = 1000000000000000;  // 10^15
    Decimal d = roundTo(expand18(value), significant);
    if (d.digits.empty()) return 0;
    if (d.exponent > 15) return d.negative ? -kLimit : kLimit;
    d = roundTo(d, d.exponent + decimals);
    // The units are the digits before the decimals-th decimal place.
    std::int64_t units = 0;
    for (int i = 0; i < d.exponent + decimals; ++i) units = units * 10 + (digitAt(d, i) - '0');
    units = std::min(units, kLimit);
    return d.negative ? -units : units;
}

Ext store(Ext x) {
    if (std::isnan(x)) throw CommandError(kInvalidOpText);
    if (std::isinf(x)) throw CommandError(kOverflowText);
    const Ext magnitude = std::fabs(x);
    if (magnitude < 0x1p-128L) return 0.0L;
    int exp = 0;
    const Ext fraction = std::frexp(magnitude, &exp);  // in [0.5, 1)
    // 40 significant bits fit the 64-bit extended significand exactly, and
    // roundl rounds a half away from zero.
    Ext rounded = std::ldexp(std::round(std::ldexp(fraction, 40)), exp - 40);
    if (rounded >= 0x1p127L) throw CommandError(kOverflowText);
    return x < 0 ? -rounded : rounded;
}

}  // namespace vodaris::former
