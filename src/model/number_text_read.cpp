// How text becomes a number: the trim step, the check of a typed number,
// the conversion of a number text and of an integer text.

#include "model/number_text.h"

#include <cmath>

#include "model/errors.h"

namespace vodaris {

namespace {

// Typed text and plain number text take separate routes to an extended value. The typed route
// trims spaces and accepts a comma as decimal separator, turning it into a point before
// parseNumber sees it. parseNumber gathers the digits as one whole number, leaves a single scaling
// by a power of ten to scaledDigits, and reports refusal as an empty optional, which convertNumber
// turns into a CommandError. Integers have a parser of their own.
std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

}  // namespace

std::string trimText(std::string_view text) { return std::string(trimmedView(text)); }

void trimInPlace(std::string& text) {
    // The view points into text itself, so offset and length are taken from it before the erasing
    // starts. The tail goes first, while the offset still holds: "  ab " has offset 2 and length
    // 2, is cut to 4 characters, then loses the first 2.
    const std::string_view kept = trimmedView(text);
    const auto from = static_cast<std::size_t>(kept.data() - text.data());
    text.erase(from + kept.size()).erase(0, from);
}

// Signs, exponents and inner spaces fail here although parseNumber reads signs and exponents. A
// separator alone passes, and converts to 0.
bool passesNumberCheck(std::string_view text) {
    const std::string_view trimmed = trimmedView(text);
    if (trimmed.empty()) return false;
    int separators = 0;
    for (char c : trimmed) {
        if (c == ',' || c == '.') {
            ++separators;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return separators <= 1;
}

std::optional<std::string> numberCheck(std::string_view text) {
    if (!passesNumberCheck(text)) return std::nullopt;
    std::string checked(trimmedView(text));
    if (auto comma = checked.find(','); comma != std::string::npos) checked[comma] = '.';
    return checked;
}

std::optional<Ext> parseCheckedNumber(std::string_view text) {
    // The conversion reads no more than 63 characters, so a copy that long
    // on the stack carries the comma's replacement.
    const std::string_view trimmed = trimmedView(text).substr(0, 63);
    char buf[63];
    trimmed.copy(buf, trimmed.size());
    std::string_view checked(buf, trimmed.size());
    // checked views buf, so the replacement shows through it. A second comma stays and makes
    // parseNumber refuse.
    if (auto comma = checked.find(','); comma != std::string_view::npos) buf[comma] = '.';
    return parseNumber(checked);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

Ext powerOfTen(int k) {
    // Up to 10^27 the power is exact in the extended format.
    Ext p = 1.0L;
    if (k <= 27) {
        for (int i = 0; i < k; ++i) p *= 10.0L;
        return p;
    }
    return std::pow(10.0L, static_cast<Ext>(k));
}

}  // namespace

Ext scaledDigits(Ext digits, int scale) {
    // Without this, a zero with a huge exponent, as in "0E4999", would become 0 times infinity, a
    // NaN that the isinf test in parseNumber lets through.
    if (digits == 0.0L) return digits;
    return scale >= 0 ? digits * powerOfTen(scale) : digits / powerOfTen(-scale);
}

std::optional<Ext> parseNumber(std::string_view text) {
    const std::string_view s = text.substr(0, 63);
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto refuse = [] { return std::nullopt; };

    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    Ext accumulated = 0.0L;
    int fractionDigits = 0;
    bool mantissa = false;
    for (; i < n && isDigit(s[i]); ++i, mantissa = true) accumulated = accumulated * 10.0L + (s[i] - '0');
    if (i < n && s[i] == '.') {
        mantissa = true;
        // Fraction digits extend the same whole number: "12.5E2" gathers 125 with one fraction
        // digit, and is scaled by 10^(2 - 1) to 1250.
        for (++i; i < n && isDigit(s[i]); ++i, ++fractionDigits) accumulated = accumulated * 10.0L + (s[i] - '0');
    }
    if (!mantissa) return refuse();

    int exponent = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i >= n || !isDigit(s[i])) return refuse();
        // Digits are taken only while the exponent is below 500; a digit
        // left over after that makes the text refused below.
        while (i < n && isDigit(s[i]) && exponent < 500) exponent = exponent * 10 + (s[i++] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && s[i] == ' ') ++i;
    if (i != n) return refuse();

    Ext value = accumulated;
    value = scaledDigits(value, exponent - fractionDigits);
    if (std::isinf(value)) return refuse();
    return negative ? -value : value;
}

Ext convertNumber(std::string_view text) {
    const std::optional<Ext> value = parseNumber(text);
    if (!value) throw CommandError(conversionErrorText(text));
    return *value;
}

// Spaces may lead but not trail, unlike in parseNumber. A $ after the optional sign selects
// hexadecimal: "-$1F" gives -31.
std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == n) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (isDigit(c)) {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Testing after each digit keeps the 64-bit magnitude from overflowing, however long the
        // text. 2^31 itself must pass, since -2147483648 is valid; without the minus sign the test
        // below refuses it.
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace vodaris
