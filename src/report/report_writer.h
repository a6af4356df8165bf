#pragma once
// The plain-text report REZULT.DAT: input and results of one watershed, one
// value a line, CR LF after every line.

#include <array>
#include <string>
#include <string_view>

#include "calc/rezultati.h"

namespace vodaris {

// One line of the report's results: "SYMBOL = " and the value in the printed
// unit (Hsr, D, Hleb and W in m, Qmax in m3/s, the root of 2gDF), as it is
// before the line rounds it to its decimals.
struct ResultLine {
    std::string_view symbol;
    Ext value;
    int decimals;
    std::string_view unit;
};

// The 22 result lines in report order.
std::array<ResultLine, 22> resultLines(const WatershedResults& results);

std::string reportBytes(const WatershedInput& input, const WatershedResults& results);

}  // namespace vodaris
