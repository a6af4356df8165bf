#pragma once
// The former formatter and the former rounding of the stored real: the
// oracle that the integer-arithmetic rules must match byte for byte.

#include <cstdint>
#include <string>

#include "model/number_text.h"

namespace vodaris::former {

std::string formatNumber(Ext value, NumberFormat format);
std::int64_t roundedUnits(Ext value, int significant, int decimals);
// Real48::store's value; throws the same CommandError.
Ext store(Ext x);

}  // namespace vodaris::former
