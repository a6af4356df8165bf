#pragma once
// The plain-text report REZULT.DAT: input and results of one watershed, one
// value a line, CR LF after every line.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One line of the report's input in the printed unit (elevations in m, hb
// and Hgod in mm): "SYMBOL = " and the value; a contour list is a line
// "SYMBOL :" without a value, then one line per entry with no symbol.
struct InputLine {
    std::string_view symbol;
    std::optional<Ext> value;
    int decimals = 0;
    std::string_view unit;
};

// The input lines in report order.
std::vector<InputLine> inputLines(const WatershedInput& input, const WatershedResults& results);

// A value as its line prints it, without the unit.
std::string printedValue(Ext value, int decimals);

std::string reportBytes(const WatershedInput& input, const WatershedResults& results);

}  // namespace vodaris
