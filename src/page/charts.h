#pragma once
// The page's charts as inline SVG: drawn for print as for the screen, every
// mark labelled with its value and category numeral besides its colour (the
// five category colours are ordered in lightness, so that they stay apart in
// grey), axes that carry their ticks and units, and a title and a
// description that say what the chart shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/real48.h"

namespace vodaris {

// The fill of category I to V (index 0 to 4), darkest first.
std::string_view categoryColour(std::size_t category);

// The five categories with their words, colours and Z ranges.
std::string categoryLegend();

// What the charts of every watershed share (the gauge's bands on its common
// scale, the frame of the hypsometric curve), once per page, before the
// first chart that refers to it.
std::string chartDefinitions();

// What a chart says about itself: its title and a sentence for a reader who
// does not see it.
struct ChartText {
    std::string title;  // UTF-8, not yet escaped
    std::string desc;
};

struct Bar {
    std::string label;         // UTF-8, not yet escaped
    std::optional<Ext> value;  // none: no bar, only its label and `valueText` ("odbijen")
    std::string valueText;     // printed at the bar's end
    int category = -1;         // the erosion category's colour; -1 colours by sign
};

// One horizontal bar per entry, in the given order, from 0 along an axis in
// `unit`; negative values to the left of 0. More than `rowsPerPart` bars are
// drawn as several charts of at most that many, each with its axis, so that
// none has to be cut across printed pages.
std::string barChart(const std::vector<Bar>& bars, const ChartText& text, std::string_view unit,
                     std::size_t rowsPerPart = 40);

// How the values of the watersheds of each category spread: per category its
// count and a box from the least to the greatest value, with the quartiles
// and the median, on one axis in `unit`. `values[c]` are category c's.
std::string distributionChart(const std::array<std::vector<Ext>, 5>& values, const ChartText& text,
                              std::string_view unit, int decimals);

// Where Z lies among the category bounds, each band ending where the category
// does (IV from 0.195, as Z of 0.195 is counted).
std::string zGauge(Ext Z, std::string_view zText);

// The hypsometric curve: relative area above each elevation against the
// relative height, one point per elevation from Hmin to Hmax. Points outside
// 0 to 1 (an elevation below Hmin or above Hmax) are drawn on the frame.
struct CurvePoint {
    Ext area;           // share of the bands above, 0 to 1
    Ext height;         // (h - Hmin) / (Hmax - Hmin)
    std::string label;  // the elevation as printed
};
std::string hypsometricCurve(const std::vector<CurvePoint>& points, const ChartText& text);

// The y of each label, in order of `wanted` (top to bottom, as y grows),
// at least `gap` apart within [top, bottom], at most `most` of them; none for
// a label that found no room. Labels with `keep` are placed first and always.
std::vector<std::optional<Ext>> spreadLabels(const std::vector<Ext>& wanted, const std::vector<bool>& keep, Ext gap,
                                             Ext top, Ext bottom, std::size_t most = SIZE_MAX);

// A share of a coefficient's category as a bar of 0 to 100 %.
std::string shareBar(int percent);

// The 5, 50 and 95 % points and the mean of an output on an axis in `unit`.
struct Spread {
    Ext p05, p50, p95, mean;
    int decimals;
};
std::string spreadChart(const Spread& spread, const ChartText& text, std::string_view unit);

// The shares of the rows in the categories I to V, as one bar of 100 %.
std::string categoryShareChart(const std::array<std::optional<double>, 5>& shares, const ChartText& text);

}  // namespace vodaris
