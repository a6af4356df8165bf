#pragma once
// The page's charts as inline SVG: drawn for print as for the screen, every
// bar labelled with its value besides its colour, so that they read in black
// and white, and with axes that carry their ticks and units.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/real48.h"

namespace vodaris {

// The place of Z's erosion category among kErosionCategories: 0 for I.
int categoryIndex(Ext Z);

// The five categories with their words, colours and Z ranges.
std::string categoryLegend();

struct Bar {
    std::string label;      // UTF-8, not yet escaped
    Ext value = 0.0L;
    std::string valueText;  // printed at the bar's end
    int category = -1;      // the erosion category's colour; -1 colours by sign
};

// One horizontal bar per entry, in the given order, from 0 along an axis in
// `unit`; negative values to the left of 0.
std::string barChart(const std::vector<Bar>& bars, std::string_view title, std::string_view unit);

// Where Z lies among the category bounds.
std::string zGauge(Ext Z, std::string_view zText);

// The hypsometric curve: relative area above each elevation against the
// relative height, one point per elevation from Hmin to Hmax.
struct CurvePoint {
    Ext area;    // share of the bands above, 0 to 1
    Ext height;  // (h - Hmin) / (Hmax - Hmin)
    std::string label;  // the elevation as printed
};
std::string hypsometricCurve(const std::vector<CurvePoint>& points);

// A share of a coefficient's category as a bar of 0 to 100 %.
std::string shareBar(int percent);

// The 5, 50 and 95 % points and the mean of an output on an axis in `unit`.
struct Spread {
    Ext p05, p50, p95, mean;
    int decimals;
};
std::string spreadChart(const Spread& spread, std::string_view title, std::string_view unit);

// The shares of the rows in the categories I to V, as one bar of 100 %.
std::string categoryShareChart(const std::array<std::optional<double>, 5>& shares);

}  // namespace vodaris
