// The number rules on any text, and storing and formatting any value. The
// input is a field text (at most 255 characters); its first bytes also build
// an extended value for storing and formatting.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "extended_value.h"
#include "model/number_text.h"
#include "model/real48.h"
#include "property.h"

namespace {

using namespace vodaris;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number check as the rule states it, written another way.
std::string checkedText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::string trimmed(text.substr(first, text.find_last_not_of(' ') - first + 1));
    const auto separators = std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c == ',' || c == '.'; });
    const bool onlyNumberCharacters =
        std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return isDigit(c) || c == ',' || c == '.'; });
    if (separators > 1 || !onlyNumberCharacters) return {};
    std::replace(trimmed.begin(), trimmed.end(), ',', '.');
    return trimmed;
}

// The conversion's grammar and the value it stands for, from the standard
// library's correctly rounded reading of the same digits.
struct Reference {
    bool accepted = false;
    bool nearLimit = false;  // within a unit of the extended format's largest value
    Ext value = 0.0L;
};

Reference referenceConversion(std::string_view text) {
    const std::string_view s = text.substr(0, 63);
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    blanks();
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    long fractionDigits = 0;
    bool mantissa = false;
    while (i < s.size() && isDigit(s[i])) digits += s[i++], mantissa = true;
    if (i < s.size() && s[i] == '.') {
        mantissa = true;
        for (++i; i < s.size() && isDigit(s[i]); ++fractionDigits) digits += s[i++];
    }
    if (!mantissa) return {};
    long exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i == s.size() || !isDigit(s[i])) return {};
        while (i < s.size() && isDigit(s[i]) && exponent < 500) exponent = exponent * 10 + (s[i++] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    blanks();
    if (i != s.size()) return {};

    Reference ref;
    ref.accepted = true;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (!digits.empty()) {
        // The value lies in [10^L, 10^(L+1)); the extended format ends near 1.19E4932.
        const long L = static_cast<long>(digits.size()) - 1 + exponent - fractionDigits;
        if (L >= 4933) return {};
        ref.nearLimit = L == 4932;
        const std::string scientific = digits + "e" + std::to_string(exponent - fractionDigits);
        const auto [end, ec] = std::from_chars(scientific.data(), scientific.data() + scientific.size(), ref.value);
        FUZZ_REQUIRE(end == scientific.data() + scientific.size());
        if (ec == std::errc::result_out_of_range) ref.value = L < 0 ? 0.0L : HUGE_VALL;
    }
    if (negative) ref.value = -ref.value;
    return ref;
}

std::optional<Ext> stored(Ext x) {
    try {
        return Real48::store(x).value();
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(std::string_view(e.what()) == kOverflowText || std::string_view(e.what()) == kInvalidOpText);
        return std::nullopt;
    }
}

std::optional<Ext> converted(std::string_view text) {
    try {
        return convertNumber(text);
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(e.text() == conversionErrorText(text));
        return std::nullopt;
    }
}

constexpr Ext kSmallest = 0x1p-128L;
constexpr Ext kOverflowsFrom = 0x1p127L - 0x1p86L;  // halfway above the largest stored real

// Storing rounds to 40 significant bits, a half away from zero, within the
// stored real's range.
void checkStore(Ext x) {
    if (std::isnan(x) || std::isinf(x)) return;
    const std::optional<Ext> r = stored(x);
    const Ext magnitude = std::fabs(x);
    FUZZ_REQUIRE(r.has_value() == (magnitude < kOverflowsFrom));
    if (!r) return;
    if (magnitude < kSmallest) {
        FUZZ_REQUIRE(*r == 0.0L);
        return;
    }
    FUZZ_REQUIRE(std::signbit(*r) == std::signbit(x));
    FUZZ_REQUIRE(std::fabs(*r) >= kSmallest && std::fabs(*r) < 0x1p127L);
    int e = 0;
    const Ext significand = std::ldexp(std::frexp(std::fabs(*r), &e), 40);
    FUZZ_REQUIRE(significand == std::trunc(significand));
    std::frexp(magnitude, &e);
    const Ext halfUnit = std::ldexp(1.0L, e - 41);
    const Ext error = std::fabs(*r - x);  // exact: both lie within a factor of two
    FUZZ_REQUIRE(error <= halfUnit);
    if (error == halfUnit) FUZZ_REQUIRE(std::fabs(*r) > magnitude);
    FUZZ_REQUIRE(stored(*r) == r);
}

bool isFixedText(std::string_view t, int decimals) {
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    const std::size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), isDigit)) return false;
    if (whole.size() > 1 && whole.front() == '0') return false;
    if (decimals == 0) return point == std::string_view::npos;
    const std::string_view rest = point == std::string_view::npos ? std::string_view{} : t.substr(point + 1);
    return point != std::string_view::npos && static_cast<int>(rest.size()) == decimals &&
           std::all_of(rest.begin(), rest.end(), isDigit);
}

// " 1.00000000000000000E+0036": blank or minus, 18 digits, a four-digit exponent.
bool isExponentText(std::string_view t) {
    if (t.size() != 26 || (t[0] != ' ' && t[0] != '-') || t[2] != '.' || t[20] != 'E') return false;
    if (t[21] != '+' && t[21] != '-') return false;
    for (std::size_t i : {1u, 22u, 23u, 24u, 25u}) {
        if (!isDigit(t[i])) return false;
    }
    return std::all_of(t.begin() + 3, t.begin() + 20, isDigit);
}

// The report's fixed point: the value to d decimals, "-" exactly for values
// below zero, the exponent form only from 10^36.
void checkFixed(Ext v, int decimals) {
    const std::string t = formatNumber(v, NumberFormat::fixed(decimals));
    if (t.find('E') != std::string::npos) {
        FUZZ_REQUIRE(isExponentText(t));
        FUZZ_REQUIRE(std::fabs(v) >= 1e36L * (1.0L - 1e-17L));
        FUZZ_REQUIRE((t[0] == '-') == (v < 0));
        const std::optional<Ext> back = converted(std::string_view(t).substr(1));
        FUZZ_REQUIRE(back && std::fabs(*back - std::fabs(v)) <= std::fabs(v) * 1e-16L);
        return;
    }
    FUZZ_REQUIRE(std::fabs(v) < 1e36L);
    FUZZ_REQUIRE(isFixedText(t, decimals));
    FUZZ_REQUIRE((t[0] == '-') == (v < 0));
    const std::optional<Ext> back = converted(t);
    FUZZ_REQUIRE(back.has_value());
    const Ext unit = std::pow(10.0L, static_cast<Ext>(-decimals));
    FUZZ_REQUIRE(std::fabs(*back - v) <= 0.5L * unit * (1.0L + 1e-12L) + std::fabs(v) * 2e-17L);
}

// A coefficient's field text: two decimals, two significant digits at most.
void checkCoefficient(Ext v) {
    if (std::fabs(v) >= 1e36L) return;
    const std::string t = formatNumber(v, NumberFormat::coefficient());
    FUZZ_REQUIRE(isFixedText(t, 2));
    const std::optional<Ext> back = converted(t);
    FUZZ_REQUIRE(back.has_value());
    FUZZ_REQUIRE(std::fabs(*back - v) <= 0.5L * std::max(0.01L, std::fabs(v) / 10.0L) * (1.0L + 1e-12L));
}

// The decimal exponent x of a value 0.d x 10^x, as its list text shows it.
int listExponent(std::string_view t) {
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    if (const std::size_t e = t.find('E'); e != std::string_view::npos) {
        int x = 0;
        std::from_chars(t.data() + e + 1, t.data() + t.size(), x);
        return x + 1;
    }
    const std::size_t point = std::min(t.find('.'), t.size());
    if (t.substr(0, point) != "0") return static_cast<int>(point);
    return -static_cast<int>(t.find_first_not_of('0', point + 1) - point - 1);
}

// The list text's form: at most 15 significant digits and no trailing zero,
// fixed notation exactly for exponents from -3 to 15, the exponent written
// without plus sign or leading zeros.
bool isListText(std::string_view t) {
    if (t == "0") return true;
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    const std::size_t e = t.find('E');
    const std::string_view mantissa = t.substr(0, e);
    std::string digits;
    for (char c : mantissa) {
        if (isDigit(c))
            digits += c;
        else if (c != '.')
            return false;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const std::size_t significant = digits.find_last_not_of('0') + 1;
    if (significant == 0 || significant > 15) return false;
    if (mantissa.find('.') != std::string_view::npos && (mantissa.back() == '0' || mantissa.back() == '.'))
        return false;
    const int x = listExponent(t);
    if (e == std::string_view::npos) return x >= -3 && x <= 15;
    const std::string_view exponent = t.substr(e + 1);
    const std::string_view magnitude = exponent.substr(exponent.front() == '-' ? 1 : 0);
    return (x < -3 || x > 15) && mantissa.size() >= 1 && isDigit(mantissa[0]) && mantissa[0] != '0' &&
           (mantissa.size() == 1 || mantissa[1] == '.') && !magnitude.empty() && magnitude.front() != '0' &&
           std::all_of(magnitude.begin(), magnitude.end(), isDigit);
}

// The list text of a stored value converts back to that value, and is the
// list text of what it converts to: saving and loading a list loses nothing.
void checkList(Ext storedValue) {
    const std::string t = formatNumber(storedValue, NumberFormat::list());
    FUZZ_REQUIRE(isListText(t));
    const std::optional<Ext> back = converted(t);
    FUZZ_REQUIRE(back.has_value());
    FUZZ_REQUIRE(std::fabs(*back - storedValue) <= std::fabs(storedValue) * 6e-15L);
    FUZZ_REQUIRE(formatNumber(*back, NumberFormat::list()) == t);
    FUZZ_REQUIRE(stored(*back) == storedValue);
    if (storedValue >= 0 && t.find('E') == std::string::npos) FUZZ_REQUIRE(numberCheck(t) == t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, std::min<std::size_t>(size, 255));

    const std::string trimmed = trimText(text);
    FUZZ_REQUIRE(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '));
    FUZZ_REQUIRE(text.find(trimmed) != std::string_view::npos);

    // Every text the number check accepts converts.
    const std::string checked = numberCheck(text).value_or(std::string());
    FUZZ_REQUIRE(checked == checkedText(text));
    if (!checked.empty()) {
        FUZZ_REQUIRE(numberCheck(checked) == checked);
        FUZZ_REQUIRE(converted(checked).has_value());
    }

    const Reference ref = referenceConversion(text);
    const std::optional<Ext> value = converted(text);
    if (!ref.nearLimit) FUZZ_REQUIRE(value.has_value() == ref.accepted);
    if (value) {
        FUZZ_REQUIRE(std::isfinite(*value));
        if (ref.accepted && !ref.nearLimit) {
            const Ext magnitude = std::fabs(ref.value);
            if (magnitude >= kSmallest) FUZZ_REQUIRE(std::fabs(*value - ref.value) <= magnitude * 1e-15L);
            if (magnitude < kSmallest * (1.0L - 1e-15L)) FUZZ_REQUIRE(stored(*value) == 0.0L);
        }
        checkStore(*value);
        if (const std::optional<Ext> s = stored(*value)) {
            checkList(*s);
            for (int d = 0; d <= 4; ++d) checkFixed(*s, d);
            checkCoefficient(*s);
        }
    }

    const Ext raw = fuzz::extendedValue(text);
    checkStore(raw);
    for (int d = 0; d <= 4; ++d) checkFixed(raw, d);
    checkCoefficient(raw);
    if (const std::optional<Ext> s = stored(raw)) checkList(*s);
    return 0;
}
