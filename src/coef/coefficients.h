#pragma once
// The category tables of the three weighted coefficients, the weighted sum of
// accepted shares and the text that the coefficient fields hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/real48.h"
#include "model/watershed.h"

namespace vodaris {

std::string_view categoryText(CoefKind kind, int i);  // YUSCII caption, 1 <= i <= count
Real48 categoryValue(CoefKind kind, int i);

// Sum over the categories of value_i * (share_i / 100): the division first,
// then the category value, then the addition, the sum stored after each one.
Real48 weightedCoefficient(CoefKind kind, const Shares& shares);

// The field text of a coefficient: two significant digits, no more than two
// decimals, always two decimals written (1.125 gives 1.10).
std::string coefficientText(Ext value);

// A share row of the entry dialog: empty stands for 0; otherwise leading
// blanks, an optional sign, decimal digits or "$" and hexadecimal digits,
// nothing after them, within 32 bits. nullopt for a text that breaks the rule.
std::optional<std::int32_t> shareTextValue(std::string_view text);

}  // namespace vodaris
