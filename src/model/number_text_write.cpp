// How a number becomes text: the integers of count and share lines, and the
// one formatter, exact in integer arithmetic on the bits of the value.

#include "model/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace vodaris {

std::string integerText(long value) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

namespace {

// "00" to "99": digits are written two at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// At most 19 digits kept in place: a string of 18 would cost a heap
// allocation per number.
class Digits {
public:
    Digits() = default;
    explicit Digits(std::string_view s) : size_(s.size()) { std::copy(s.begin(), s.end(), c_); }
    // The `count` digits of `n`, which has that many.
    // Eight at a time in 32 bits, which divide faster than 64.
    Digits(std::uint64_t n, int count) : size_(static_cast<std::size_t>(count)) {
        std::size_t i = size_;
        while (i > 8) {
            auto low = static_cast<std::uint32_t>(n % 100000000);
            n /= 100000000;
            for (const std::size_t end = i - 8; i > end; i -= 2, low /= 100) putPair(i, low % 100);
        }
        auto v = static_cast<std::uint32_t>(n);
        for (; i >= 2; i -= 2, v /= 100) putPair(i, v % 100);
        if (i == 1) c_[0] = static_cast<char>('0' + v);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char& operator[](std::size_t i) { return c_[i]; }
    char operator[](std::size_t i) const { return c_[i]; }
    char back() const { return c_[size_ - 1]; }
    void pop_back() { --size_; }
    void shorten(std::size_t n) { size_ = n; }
    void prepend(char c) {
        std::copy_backward(c_, c_ + size_, c_ + size_ + 1);
        c_[0] = c;
        ++size_;
    }
    operator std::string_view() const { return {c_, size_}; }

private:
    // The digits of `pair` (below 100) just before place `end`.
    void putPair(std::size_t end, std::uint32_t pair) { std::copy_n(&kDigitPairs[2 * pair], 2, c_ + end - 2); }

    char c_[20] = {};
    std::size_t size_ = 0;
};

// value = 0.digits x 10^exponent, first digit not 0; zero has no digits.
struct Decimal {
    bool negative = false;
    Digits digits;
    int exponent = 0;
};

using U128 = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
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

// 5^0 to 5^27, the powers of five below 2^64.
constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();
constexpr int kLargestPowerOfFive = 27;

// The quotient rounded to the nearest with an exact tie to even, as C's
// printf rounds; `remainderVsHalf` is the sign of 2 * remainder - divisor.
std::uint64_t nearestEven(std::uint64_t quotient, int remainderVsHalf) {
    return quotient + ((remainderVsHalf > 0 || (remainderVsHalf == 0 && (quotient & 1) != 0)) ? 1 : 0);
}

// An unsigned integer of 64-bit limbs, lowest first, without leading zero
// limbs: wide enough for the far ends of the extended range, where a
// numerator (m * 5^4969, normalised and doubled) takes 184 limbs.
class Wide {
public:
    explicit Wide(std::uint64_t v) : size_(v != 0 ? 1 : 0) { limbs_[0] = v; }
    // Copies only the limbs in use.
    Wide(const Wide& other) : size_(other.size_) { std::copy_n(other.limbs_, size_, limbs_); }
    Wide& operator=(const Wide& other) {
        size_ = other.size_;
        std::copy_n(other.limbs_, size_, limbs_);
        return *this;
    }

    int size() const { return size_; }
    std::uint64_t limb(int i) const { return i < size_ ? limbs_[i] : 0; }

    void multiply(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const U128 p = static_cast<U128>(limbs_[i]) * factor + carry;
            limbs_[i] = static_cast<std::uint64_t>(p);
            carry = static_cast<std::uint64_t>(p >> 64);
        }
        if (carry != 0) limbs_[size_++] = carry;
    }

    void multiplyByPowerOfFive(int n) {
        for (; n > kLargestPowerOfFive; n -= kLargestPowerOfFive) multiply(kPowersOfFive[kLargestPowerOfFive]);
        multiply(kPowersOfFive[static_cast<std::size_t>(n)]);
    }

    // factor * 5^n, from a table of 5^(256 j) built at the first call: the
    // far ends then cost a few passes instead of a hundred and eighty.
    static Wide powerOfFiveTimes(std::uint64_t factor, int n) {
        constexpr int kStep = 256, kSteps = 20;  // 5^4970 and more
        static const auto table = [] {
            std::vector<Wide> t(kSteps, Wide(1));
            for (std::size_t j = 1; j < t.size(); ++j) (t[j] = t[j - 1]).multiplyByPowerOfFive(kStep);
            return t;
        }();
        Wide w = table.at(static_cast<std::size_t>(n / kStep));
        w.multiply(factor);
        w.multiplyByPowerOfFive(n % kStep);
        return w;
    }

    void shiftLeft(int bits) {
        if (size_ == 0 || bits == 0) return;
        const int words = bits / 64, rest = bits % 64;
        limbs_[size_ + words] = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            limbs_[i + words + 1] |= rest != 0 ? limbs_[i] >> (64 - rest) : 0;
            limbs_[i + words] = limbs_[i] << rest;
        }
        std::fill(limbs_, limbs_ + words, 0);
        size_ += words + 1;
        trim();
    }

    // *this -= other, for other <= *this.
    void subtract(const Wide& other) {
        std::uint64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t o = other.limb(i);
            const std::uint64_t d = limbs_[i] - o - borrow;
            borrow = (limbs_[i] < o || (limbs_[i] == o && borrow != 0)) ? 1 : 0;
            limbs_[i] = d;
        }
        trim();
    }

    friend int compare(const Wide& a, const Wide& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    static constexpr int kLimbs = 192;
    void trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    }
    int size_;
    std::uint64_t limbs_[kLimbs];
};

// numerator / denominator rounded by nearestEven, for a quotient below 2^64.
// With the divisor's top bit set, the first two limbs give the quotient to
// within 2 (Knuth's algorithm D for one quotient limb).
std::uint64_t dividedNearestEven(Wide numerator, Wide denominator) {
    const int normalise = std::countl_zero(denominator.limb(denominator.size() - 1));
    numerator.shiftLeft(normalise);
    denominator.shiftLeft(normalise);
    const int n = denominator.size();
    const std::uint64_t top = denominator.limb(n - 1);
    std::uint64_t quotient = ~std::uint64_t{0};
    if (numerator.limb(n) < top)
        quotient =
            static_cast<std::uint64_t>(((static_cast<U128>(numerator.limb(n)) << 64) | numerator.limb(n - 1)) / top);
    Wide product = denominator;
    product.multiply(quotient);
    while (compare(product, numerator) > 0) {
        product.subtract(denominator);
        --quotient;
    }
    numerator.subtract(product);
    numerator.shiftLeft(1);
    return nearestEven(quotient, compare(numerator, denominator));
}

// round(m * 2^e * 10^q), nearest with an exact tie to even, for a result
// below 2^64. Near 1 (0 <= q <= 27 and -127 <= e + q <= 0, values from about
// 10^-10 to 10^19) m * 5^q fits 128 bits; elsewhere a wide division.
std::uint64_t scaledRound(std::uint64_t m, int e, int q) {
    const int twos = e + q;  // 10^q = 5^q * 2^q
    if (q >= 0 && q <= kLargestPowerOfFive && twos <= 0 && twos >= -127) {
        const U128 x = static_cast<U128>(m) * kPowersOfFive[static_cast<std::size_t>(q)];
        if (twos == 0) return static_cast<std::uint64_t>(x);
        const U128 half = static_cast<U128>(1) << (-twos - 1);
        const U128 rest = x & ((half << 1) - 1);
        return nearestEven(static_cast<std::uint64_t>(x >> -twos), rest > half ? 1 : (rest == half ? 0 : -1));
    }
    Wide numerator = q >= 0 ? Wide::powerOfFiveTimes(m, q) : Wide(m);
    Wide denominator = q >= 0 ? Wide(1) : Wide::powerOfFiveTimes(1, -q);
    (twos >= 0 ? numerator : denominator).shiftLeft(std::abs(twos));
    return dividedNearestEven(numerator, denominator);
}

// floor(log10(2^b)) for |b| < 2^15, with log10(2) in 32-bit fixed point: no
// power of two in that range comes close enough to a power of ten to tell.
int decadeOfPowerOfTwo(int b) { return static_cast<int>((static_cast<std::int64_t>(b) * 1292913986) >> 32); }

// A finite value with `count` (at most 18) significant digits, nearest with
// an exact tie to even; zero has no digits. `signedZero` keeps the sign of -0.
Decimal expand(const ExtBits& b, int count, bool signedZero = false) {
    Decimal d;
    d.negative = b.negative && (signedZero || b.significand != 0);
    if (b.significand == 0) return d;
    // value = m * 2^e lies in [2^p, 2^(p+1)), so floor(log10(value)) is k or k + 1.
    int k = decadeOfPowerOfTwo(std::bit_width(b.significand) - 1 + b.exponent);
    const std::uint64_t limit = kPowersOfTen[count];
    std::uint64_t digits = scaledRound(b.significand, b.exponent, count - 1 - k);
    if (digits >= limit) digits = scaledRound(b.significand, b.exponent, count - 1 - ++k);
    if (digits == limit) {  // rounded up into a new digit
        digits = kPowersOfTen[count - 1];
        ++k;
    }
    d.digits = Digits(digits, count);
    d.exponent = k + 1;
    return d;
}

// Keeps the first `keep` significant digits; a first dropped digit of 5 or
// more adds one unit in the last kept place, which may carry into a new digit.
Decimal roundTo(Decimal d, int keep) {
    const int length = static_cast<int>(d.digits.size());
    if (keep >= length) return d;
    if (keep < 0) {
        d.digits.shorten(0);
        return d;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.shorten(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.prepend('1');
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

// Fixed point with `decimals` decimals of an already rounded decimal,
// appended to `out` at once.
void appendFixed(std::string& out, const Decimal& d, int decimals) {
    const bool zero = d.digits.empty();
    const int whole = zero || d.exponent <= 0 ? 1 : d.exponent;
    const int places = std::max(decimals, 0);
    const std::size_t at = out.size();
    out.resize(at + (d.negative ? 1 : 0) + static_cast<std::size_t>(whole) + (places > 0 ? 1 : 0) +
               static_cast<std::size_t>(places));
    char* p = out.data() + at;
    if (d.negative) *p++ = '-';
    if (zero || d.exponent <= 0) {
        *p++ = '0';
    } else {
        for (int i = 0; i < d.exponent; ++i) *p++ = digitAt(d, i);
    }
    if (places > 0) {
        *p++ = '.';
        for (int j = 0; j < places; ++j) *p++ = zero ? '0' : digitAt(d, d.exponent + j);
    }
}

std::string exponentText(const Decimal& d) {
    std::string out = d.negative ? "-" : " ";
    out += d.digits[0];
    out += '.';
    out += std::string_view(d.digits).substr(1);
    const int x = d.exponent - 1;
    out += x < 0 ? "E-" : "E+";
    const std::string magnitude = integerText(x < 0 ? -x : x);
    out += std::string(4 - std::min<std::size_t>(4, magnitude.size()), '0') + magnitude;
    return out;
}

// The longest text of shortestText: a sign, "0." and three zeros, or up to
// 17 places before the point, and 18 digits at most, or a digit, a point,
// 17 more and an exponent of five characters.
constexpr std::size_t kShortestMost = 48;

// An exponent's text written at `out`, its end returned.
using ExponentText = char* (*)(char* out, int x);

// Rounded digits in their shortest text, written at `out` (kShortestMost
// chars), its end returned: trailing zeros dropped; fixed notation for
// exponents x from -3 to `largestFixed`, otherwise the first digit, the
// rest after a point, and the exponent x - 1 as `exponent` writes it.
char* shortestText(char* out, const Decimal& d, int largestFixed, ExponentText exponent) {
    char* end = out;
    const auto put = [&end](std::string_view part) { end = std::copy(part.begin(), part.end(), end); };
    if (d.negative) *end++ = '-';
    if (d.digits.empty()) {
        *end++ = '0';
        return end;
    }
    std::string_view digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);
    const int x = d.exponent;
    const auto length = static_cast<int>(digits.size());
    if (x >= -3 && x <= largestFixed) {
        if (x <= 0) {
            put("0.");
            end = std::fill_n(end, -x, '0');
            put(digits);
        } else {
            put(digits.substr(0, static_cast<std::size_t>(std::min(x, length))));
            end = std::fill_n(end, std::max(x - length, 0), '0');
            if (length > x) {
                *end++ = '.';
                put(digits.substr(static_cast<std::size_t>(x)));
            }
        }
        return end;
    }
    *end++ = digits[0];
    if (length > 1) {
        *end++ = '.';
        put(digits.substr(1));
    }
    return exponent(end, x - 1);
}

// The decimal digits of `n` at `out`, their end returned.
char* decimalAt(char* out, unsigned n) { return std::to_chars(out, out + 10, n).ptr; }

// The lists' exponent: "E", then the exponent without plus sign or padding.
char* listExponent(char* out, int x) {
    *out++ = 'E';
    if (x < 0) *out++ = '-';
    return decimalAt(out, static_cast<unsigned>(x < 0 ? -x : x));
}

// C's %g exponent: "e", the sign, at least two digits.
char* cExponent(char* out, int x) {
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    if (x > -10 && x < 10) *out++ = '0';
    return decimalAt(out, static_cast<unsigned>(x < 0 ? -x : x));
}

// The shortest text of `d` appended to `out`.
void appendShortest(std::string& out, const Decimal& d, int largestFixed, ExponentText exponent) {
    char text[kShortestMost];
    out.append(text, shortestText(text, d, largestFixed, exponent));
}

}  // namespace

void appendNumber(std::string& out, Ext value, NumberFormat format) {
    const ExtBits b = extBits(value);
    if (b.kind == ExtBits::Kind::NaN) return void(out += "NAN");
    if (b.kind == ExtBits::Kind::Infinite) return void(out += b.negative ? "-INF" : "INF");
    // %.17g: 17 digits, fixed notation for decimal exponents from -4 to 16.
    if (format.kind == NumberFormat::Kind::Full) return appendShortest(out, expand(b, 17, true), 17, cExponent);
    const Decimal d = expand(b, 18);
    switch (format.kind) {
    case NumberFormat::Kind::List: return appendShortest(out, roundTo(d, 15), 15, listExponent);
    case NumberFormat::Kind::Coefficient:
        return appendFixed(out, d.digits.empty() ? d : roundTo(d, std::min(d.exponent + 2, 2)), 2);
    case NumberFormat::Kind::Fixed:
    case NumberFormat::Kind::Full: break;
    }
    if (!d.digits.empty() && d.exponent - 1 >= 36) return void(out += exponentText(d));
    appendFixed(out, d.digits.empty() ? d : roundTo(d, d.exponent + format.decimals), format.decimals);
}

std::string formatNumber(Ext value, NumberFormat format) {
    std::string text;
    appendNumber(text, value, format);
    return text;
}

Ext textValue(Ext value, NumberFormat format) {
    const ExtBits b = extBits(value);
    if (b.kind != ExtBits::Kind::Finite ||
        (format.kind != NumberFormat::Kind::Full && format.kind != NumberFormat::Kind::List)) {
        return convertNumber(formatNumber(value, format));
    }
    // The conversion reads the text's digits as one whole number, exact
    // below 2^64, and scales it by a power of ten once: the same steps on
    // the same digits.
    const Decimal d = format.kind == NumberFormat::Kind::Full ? expand(b, 17, true) : roundTo(expand(b, 18), 15);
    std::uint64_t whole = 0;
    for (std::size_t i = 0; i < d.digits.size(); ++i)
        whole = whole * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
    const Ext x = scaledDigits(static_cast<Ext>(whole), d.exponent - static_cast<int>(d.digits.size()));
    return d.negative ? -x : x;
}

std::int64_t roundedUnits(Ext value, int significant, int decimals) {
    constexpr std::int64_t kLimit = 1000000000000000;  // 10^15
    const ExtBits b = extBits(value);
    if (b.kind == ExtBits::Kind::NaN) return 0;
    if (b.kind == ExtBits::Kind::Infinite) return b.negative ? -kLimit : kLimit;
    Decimal d = roundTo(expand(b, 18), significant);
    if (d.digits.empty()) return 0;
    if (d.exponent > 15) return d.negative ? -kLimit : kLimit;
    d = roundTo(d, d.exponent + decimals);
    // The units are the digits before the decimals-th decimal place.
    std::int64_t units = 0;
    for (int i = 0; i < d.exponent + decimals; ++i) units = units * 10 + (digitAt(d, i) - '0');
    units = std::min(units, kLimit);
    return d.negative ? -units : units;
}

}  // namespace vodaris
