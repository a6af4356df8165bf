#pragma once
// How text becomes a number and a number becomes text. Every rule here uses
// "." as the decimal separator and never consults the process locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/real48.h"

namespace vodaris {

// Each rule that may refuse a text answers with an optional: nullopt is the
// refusal, and the caller decides what it means (a beep and the focus, or a
// CommandError that ends the command).

// Leading and trailing blanks (0x20 only) removed.
std::string trimText(std::string_view text);
// trimText's step on `text` itself: most texts have nothing to trim.
void trimInPlace(std::string& text);

// The trimmed text with its first comma turned into a point when it is a
// non-empty run of digits holding at most one separator.
std::optional<std::string> numberCheck(std::string_view text);
// Whether the number check passes the text, and the conversion of the text
// it gives, without making that text.
bool passesNumberCheck(std::string_view text);
std::optional<Ext> parseCheckedNumber(std::string_view text);

// The number conversion: blanks, optional sign, digits with an optional
// fraction, optional exponent, blanks; only the first 63 characters count.
std::optional<Ext> parseNumber(std::string_view text);
// A text's digits read as one whole number, times 10^scale: the one step by
// which the conversion scales them (exact powers up to 10^27).
Ext scaledDigits(Ext digits, int scale);
// The conversion as a step of a command: a refused text throws
// CommandError("'TEXT' is not a valid floating point value").
Ext convertNumber(std::string_view text);

// Convert and store in one step, as the lists and the input record do.
inline Real48 convertAndStore(std::string_view text) { return Real48::store(convertNumber(text)); }

// An optional sign, then decimal digits or "$" and hexadecimal digits, the
// whole text and nothing else, within the signed 32-bit range.
std::optional<std::int32_t> parseInteger(std::string_view text);

// A decimal integer without padding: the form of count and share lines.
std::string integerText(long value);

struct NumberFormat {
    enum class Kind { Fixed, List, Coefficient, Full };
    Kind kind;
    int decimals;  // Fixed only

    static constexpr NumberFormat fixed(int d) { return {Kind::Fixed, d}; }
    static constexpr NumberFormat list() { return {Kind::List, 0}; }
    static constexpr NumberFormat coefficient() { return {Kind::Coefficient, 2}; }
    static constexpr NumberFormat full() { return {Kind::Full, 0}; }
};

// The one place where a number becomes text:
// - fixed(d): the report's fixed point with d decimals after rounding to 18
//   significant digits, half away from zero; the exponent form from 10^36;
// - list(): the shortest text with at most 15 significant digits;
// - coefficient(): two significant digits but no more than two decimals,
//   always written with two decimals;
// - full(): 17 significant digits without trailing zeros, in the exponent
//   form ("1.5e-05", "1e+17") where C's %.17g would choose it, for tables
//   that other programs read.
std::string formatNumber(Ext value, NumberFormat format);
// formatNumber's text appended to `out`: for the full and list formats with
// no other string made, as a table has many numbers.
void appendNumber(std::string& out, Ext value, NumberFormat format);

// The value that the conversion gives for formatNumber's text, made without
// the text for the full and list formats (so without allocating).
Ext textValue(Ext value, NumberFormat format);

// The value rounded to `significant` significant digits and then to
// `decimals` decimals, each half away from zero, as a count of units of
// 10^-decimals (0.195 with 11 and 2 gives 20). Magnitudes from 10^15 on,
// infinities too, count as 10^15; a NaN counts as 0.
std::int64_t roundedUnits(Ext value, int significant, int decimals);

}  // namespace vodaris
