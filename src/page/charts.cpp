#include "page/charts.h"

#include <algorithm>
#include <cmath>

#include "calc/erosion_category.h"
#include "model/number_text.h"
#include "page/html_text.h"

namespace vodaris {

namespace {

// Indexed like kErosionCategories, so the two orders must stay the same.
constexpr const std::array<std::string_view, 5>& kCategoryColours = kErosionCategoryColours;
constexpr std::string_view kRise = "#4575b4", kFall = "#d73027";

// Text on a band of category I needs white for its contrast, on the others
// dark: a style of its own, which also holds where the band is drawn by
// reference.
std::string_view numeralFill(std::size_t category) { return category == 0 ? "fill:#fff" : ""; }

// A value that rounds to zero loses its minus sign: -0.04 at one decimal is "-0.0" and comes out
// as "0.0". The comparison yields 0 or 1, which is the number of characters that substr skips.
std::string fixed(Ext value, int decimals) {
    const std::string text = formatNumber(value, NumberFormat::fixed(decimals));
    return text.find_first_not_of("-0.") == std::string::npos ? text.substr(text[0] == '-') : text;
}

// The elements of one SVG, in its own coordinates.
class Svg {
public:
    // The title element is written even when its text is empty, because Symbol::take looks for its
    // end tag to find where the drawing starts.
    Svg(Ext width, Ext height, const ChartText& text) {
        out_ = "<svg viewBox=\"0 0 " + svgNumber(width) + " " + svgNumber(height) + "\" width=\"" + svgNumber(width) +
               "\" height=\"" + svgNumber(height) + "\" role=\"img\"><title>" + escapedHtml(text.title) + "</title>";
        if (!text.desc.empty()) out_ += "<desc>" + escapedHtml(text.desc) + "</desc>";
    }
    // A category's fill has an outline, so that the lightest stays seen on white.
    void rect(Ext x, Ext y, Ext w, Ext h, std::string_view fill, bool outlined = false) {
        out_ += "<rect x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" + svgNumber(w) + "\" height=\"" +
                svgNumber(h) + "\" fill=\"" + std::string(fill) + "\"" + (outlined ? " class=\"c\"" : "") + "/>";
    }
    // An axis line unless `cls` names another kind.
    void line(Ext x1, Ext y1, Ext x2, Ext y2, std::string_view cls = {}) {
        out_ += "<line" + (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") + " x1=\"" +
                svgNumber(x1) + "\" y1=\"" + svgNumber(y1) + "\" x2=\"" + svgNumber(x2) + "\" y2=\"" + svgNumber(y2) +
                "\"/>";
    }
    // `cls` is "" (start), "m" (middle) or "e" (end), classes of the style sheet.
    void text(Ext x, Ext y, std::string_view utf8, std::string_view cls = {}, std::string_view style = {}) {
        // Only the text itself is escaped. `cls` and `style` go into their attributes as they are,
        // so they must hold no quotation mark.
        out_ += "<text" + (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") +
                (style.empty() ? std::string() : " style=\"" + std::string(style) + "\"") + " x=\"" + svgNumber(x) +
                "\" y=\"" + svgNumber(y) + "\">" + escapedHtml(utf8) + "</text>";
    }
    // The element goes in unescaped, so a caller must already have escaped any text within it.
    void raw(std::string_view element) { out_ += element; }
    // Moves the buffer out, so this is the last call on an Svg and is made once.
    std::string take() { return std::move(out_) + "</svg>"; }

private:
    // SVG paints in document order: what is appended later lies over what came before.
    std::string out_;
};

// Ticks at 1, 2 or 5 times a power of ten, about `count` of them over [lo, hi].
struct Axis {
    // Both ends are whole multiples of `step` and hi is above lo, so the scales that divide by hi
    // - lo never divide by zero.
    Ext lo, hi, step;
    int decimals;
};

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that is no finer than the range
// divided by `count`, then moves both ends outwards to multiples of it. For 0 to 37 and a count of
// 5, the raw step is 7.4 and the power 1, so the step is 10 and the axis runs from 0 to 40.
Axis niceAxis(Ext lo, Ext hi, int count) {
    // Equal ends, as when there are no values or all are 0, would give a step of zero and a
    // logarithm without a finite result; a range of 1 takes their place.
    if (!(hi > lo)) hi = lo + 1.0L;
    const Ext raw = (hi - lo) / count;
    const Ext power = std::pow(10.0L, std::floor(std::log10(raw)));
    Ext step = power;
    for (Ext m : {1.0L, 2.0L, 5.0L, 10.0L}) {
        step = m * power;
        if (step >= raw) break;
    }
    // The decimals that a label needs to show the step: 0.2 has a logarithm of about -0.7, floored
    // to -1, so one decimal; a step of 10 needs none. The small addend keeps a step such as 0.01,
    // whose logarithm may fall just below -2, from getting a third decimal.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9L)));
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step, decimals};
}

// The ticks of an axis along x from `x0` to `x1`, their labels above `y`.
void ticksAlong(Svg& svg, const Axis& a, Ext x0, Ext x1, Ext y, Ext gridTo) {
    // The quotient is whole but for rounding errors, so it is rounded and not truncated, which
    // could lose the last tick. Each tick is then computed from its index, so that errors do not
    // add up along the axis.
    const auto steps = static_cast<long>(std::llround((a.hi - a.lo) / a.step));
    for (long i = 0; i <= steps; ++i) {
        const Ext v = a.lo + static_cast<Ext>(i) * a.step;
        const Ext x = x0 + (v - a.lo) / (a.hi - a.lo) * (x1 - x0);
        svg.line(x, y, x, gridTo, "grid");
        svg.line(x, y - 4, x, y);
        svg.text(x, y - 6, fixed(v, a.decimals), "m");
    }
    svg.line(x0, y, x1, y);
}

// Counts the bytes that begin a UTF-8 character, those not of the form 10xxxxxx, so a character is
// never split. With a limit of 30, a text of 30 characters stays whole; a longer one is cut where
// its 31st begins and gets an ellipsis, which comes on top of the 30.
std::string cut(const std::string& utf8, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && count++ == characters) {
            return utf8.substr(0, i) + "\xE2\x80\xA6";
        }
    }
    return utf8;
}

// "0.71 ≤ Z ≤ 1.00": the range of Z, in hundredths, that a category takes.
std::string zRange(std::size_t i) {
    const auto hundredths = [](int h) { return formatNumber(h / 100.0L, NumberFormat::fixed(2)); };
    if (i == 0) return "Z \xE2\x89\xA5 " + hundredths(kErosionCategories[0].fromHundredths);
    const std::string upper = hundredths(kErosionCategories[i - 1].fromHundredths - 1);
    if (i + 1 == kErosionCategories.size()) return "Z \xE2\x89\xA4 " + upper;
    return hundredths(kErosionCategories[i].fromHundredths) + " \xE2\x89\xA4 Z \xE2\x89\xA4 " + upper;
}

// The least Z that category i takes once Z is rounded to two decimals, half
// away from zero: 1.005 for I, ... 0.195 for IV, 0 for V.
Ext categoryStart(std::size_t i) {
    // Half a hundredth below the printed bound: 101 gives 100.5 / 100 = 1.005. The last category
    // begins at 0 itself, not at -0.005, so that its band ends at the edge of the gauge.
    const int from = kErosionCategories[i].fromHundredths;
    return from == 0 ? 0.0L : (from - 0.5L) / 100.0L;
}

// One part of a bar chart, a row of 16 units for each bar. The axis comes from the caller and must
// contain 0, since the bars grow from there to either side.
std::string oneBarChart(const std::vector<Bar>& bars, const ChartText& text, std::string_view unit, const Axis& axis) {
    constexpr Ext kLeft = 220, kRight = 600, kRow = 16, kTop = 36;
    const Ext height = kTop + kRow * static_cast<Ext>(bars.size()) + 6;
    Svg svg(700, height, text);
    svg.text(kLeft, 12, std::string(unit));
    const auto at = [&](Ext v) { return kLeft + (v - axis.lo) / (axis.hi - axis.lo) * (kRight - kLeft); };
    ticksAlong(svg, axis, kLeft, kRight, kTop - 4, height - 6);
    Ext y = kTop;
    for (const Bar& b : bars) {
        // The position of 0, from which a negative bar runs left and a positive one right.
        const Ext x0 = at(0.0L);
        svg.text(kLeft - 6, y + kRow - 4, cut(b.label, 30), "e");
        // A bar without a value keeps its row and name, and its valueText stands at the zero line
        // in place of the bar.
        if (b.value) {
            const Ext x1 = at(*b.value);
            // A negative category means that the bar has none and is coloured by its sign; any
            // other number indexes the colour table and must be below 5.
            const bool category = b.category >= 0;
            const std::string_view colour = category       ? kCategoryColours[static_cast<std::size_t>(b.category)]
                                            : *b.value < 0 ? kFall
                                                           : kRise;
            // SVG allows no negative width, so the left edge is the smaller of the two positions.
            // The least width of 0.5 leaves a value of 0 visible.
            svg.rect(std::min(x0, x1), y + 2, std::max(std::abs(x1 - x0), 0.5L), kRow - 4, colour, category);
            // A negative bar's label right of 0, clear of the names on the left.
            svg.text((*b.value < 0 ? x0 : x1) + 4, y + kRow - 4, b.valueText);
        } else {
            svg.text(x0 + 4, y + kRow - 4, b.valueText, "n");
        }
        y += kRow;
    }
    // Drawn after the bars, so that the zero line lies over their ends.
    svg.line(at(0.0L), kTop - 4, at(0.0L), height - 6);
    return svg.take();
}

}  // namespace

// The bounds are checked here: an index above 4 throws std::out_of_range.
std::string_view categoryColour(std::size_t category) { return kCategoryColours.at(category); }

std::string categoryLegend() {
    // HTML, not a chart: it wraps on a narrow screen.
    std::string out = "<ul class=\"legend\" aria-label=\"Kategorije erozije\">";
    // The list items have no end tags, which HTML lets one leave out.
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        const ErosionCategory& c = kErosionCategories[i].category;
        out += "<li><i style=\"background:" + std::string(kCategoryColours[i]) + "\"></i>" +
               escapedHtml(std::string(c.numeral) + " " + std::string(c.word) + ": " + zRange(i));
    }
    return out + "</ul>";
}

// Splits a long list into several SVGs, one after another, of at most rowsPerPart rows each.
// rowsPerPart must not be 0, as the number of parts is a division by it.
std::string barChart(const std::vector<Bar>& bars, const ChartText& text, std::string_view unit,
                     std::size_t rowsPerPart) {
    // Starting both ends at 0 keeps 0 on the axis, as oneBarChart needs, even when the values all
    // have one sign.
    Ext lo = 0.0L, hi = 0.0L;
    for (const Bar& b : bars) {
        if (!b.value) continue;
        lo = std::min(lo, *b.value);
        hi = std::max(hi, *b.value);
    }
    // One axis for every part, so that they read as one chart.
    const Axis axis = niceAxis(lo, hi, 5);
    std::string out;
    // Division rounded up: 25 bars at 10 a part give (25 + 9) / 10 = 3 parts, of 10, 10 and 5
    // rows. No bars at all still give one chart with an empty frame.
    const std::size_t parts = std::max<std::size_t>(1, (bars.size() + rowsPerPart - 1) / rowsPerPart);
    for (std::size_t p = 0; p < parts; ++p) {
        const auto from = bars.begin() + static_cast<std::ptrdiff_t>(p * rowsPerPart);
        const auto to = bars.begin() + static_cast<std::ptrdiff_t>(std::min(bars.size(), (p + 1) * rowsPerPart));
        // A fresh copy for each part, so that a suffix such as "(2/3)" is added to the plain title
        // and not to the one of the part before.
        ChartText partText = text;
        if (parts > 1)
            partText.title +=
                " (" + integerText(static_cast<long>(p + 1)) + "/" + integerText(static_cast<long>(parts)) + ")";
        out += oneBarChart(std::vector<Bar>(from, to), partText, unit, axis);
    }
    return out;
}

// One row for each category, with a line from the least to the greatest value, a box between the
// quartiles and a mark at the median. The index in `values` is the category's, as in the colour
// table.
std::string distributionChart(const std::array<std::vector<Ext>, 5>& values, const ChartText& text,
                              std::string_view unit, int decimals) {
    constexpr Ext kLeft = 200, kRight = 600, kRow = 30, kTop = 36;
    Ext lo = 0.0L, hi = 0.0L;
    bool any = false;
    for (const auto& v : values) {
        for (Ext x : v) {
            // The first value sets both ends, so hi can stay below 0 when all values are negative.
            // Only the lower end is then drawn to 0 or below, since no bar grows from 0 here.
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
    }
    const Axis axis = niceAxis(std::min(lo, 0.0L), hi, 6);
    const Ext height = kTop + kRow * 5 + 6;
    Svg svg(760, height, text);
    svg.text(kLeft, 12, std::string(unit));
    const auto at = [&](Ext v) { return kLeft + (v - axis.lo) / (axis.hi - axis.lo) * (kRight - kLeft); };
    ticksAlong(svg, axis, kLeft, kRight, kTop - 4, height - 6);
    for (std::size_t c = 0; c < values.size(); ++c) {
        const Ext y = kTop + kRow * static_cast<Ext>(c);
        const ErosionCategory& category = kErosionCategories[c].category;
        // Sorted in a copy, because the quartiles and the two ends of the line are read by rank.
        std::vector<Ext> v = values[c];
        std::sort(v.begin(), v.end());
        svg.text(kLeft - 8, y + 19,
                 std::string(category.numeral) + " " + std::string(category.word) + ": " +
                     integerText(static_cast<long>(v.size())),
                 "e");
        // An empty category keeps its label with a count of 0; front() and the quartiles below
        // need at least one value.
        if (v.empty()) continue;
        // The quartiles by linear interpolation between order statistics.
        const auto q = [&](Ext p) {
            // The rank that `p` falls on, counted from 0. For 1, 2, 3, 10 and p = 0.25 it is 0.75,
            // so the quartile lies three quarters of the way from 1 to 2, at 1.75. With a single
            // value the rank is 0 and there is no next one, so the value itself is returned.
            const Ext h = (static_cast<Ext>(v.size()) - 1) * p;
            const auto k = static_cast<std::size_t>(std::floor(h));
            return k + 1 < v.size() ? v[k] + (h - static_cast<Ext>(k)) * (v[k + 1] - v[k]) : v[k];
        };
        const Ext q1 = q(0.25L), median = q(0.5L), q3 = q(0.75L);
        svg.line(at(v.front()), y + 14, at(v.back()), y + 14, "mark thin");
        // The box covers the thin line and the median mark covers the box, hence this order. The
        // least width of 1 keeps the box visible when the quartiles coincide.
        svg.rect(at(q1), y + 6, std::max(at(q3) - at(q1), 1.0L), 16, kCategoryColours[c], true);
        svg.line(at(median), y + 4, at(median), y + 24, "mark");
        svg.text(at(v.back()) + 6, y + 19, std::string(category.numeral) + " med. " + fixed(median, decimals));
    }
    return svg.take();
}

namespace {

// Shared by gaugeBands and zGauge, whose pointer must land on the same scale as the bands.
// kGaugeScale is the Z at the right end of the common gauge.
constexpr Ext kGaugeLeft = 20, kGaugeRight = 680, kGaugeTop = 30, kGaugeBand = 20, kGaugeScale = 1.5L;

// The bands of the categories from 0 to `top`, V on the left to I on the
// right, each from the least Z it takes, with their numerals and bounds.
void gaugeBands(Svg& svg, Ext top) {
    const auto at = [&](Ext v) { return kGaugeLeft + v / top * (kGaugeRight - kGaugeLeft); };
    Ext upper = top;
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        const Ext from = categoryStart(i);
        svg.rect(at(from), kGaugeTop, at(upper) - at(from), kGaugeBand, kCategoryColours[i], true);
        svg.text((at(from) + at(upper)) / 2, kGaugeTop + 15, std::string(kErosionCategories[i].category.numeral), "m",
                 numeralFill(i));
        // The last category begins at 0, which gets its plain label after the loop in place of a
        // tick with three decimals.
        if (i + 1 < kErosionCategories.size()) {
            svg.line(at(from), kGaugeTop + kGaugeBand, at(from), kGaugeTop + kGaugeBand + 5);
            svg.text(at(from), kGaugeTop + kGaugeBand + 17, formatNumber(from, NumberFormat::fixed(3)), "m");
        }
        upper = from;
    }
    svg.text(at(0), kGaugeTop + kGaugeBand + 17, "0", "m");
    svg.text(at(top), kGaugeTop + kGaugeBand + 17, formatNumber(top, NumberFormat::fixed(1)), "m");
}

// The frame and the curve are drawn by different functions and meet only through these numbers, so
// both must take their scale from here.
constexpr Ext kCurveLeft = 56, kCurveRight = 326, kCurveTop = 12, kCurveBottom = 212;

// The frame of the hypsometric curve: its grid, axes and their titles.
void curveFrame(Svg& svg) {
    const auto px = [&](Ext a) { return kCurveLeft + a * (kCurveRight - kCurveLeft); };
    // SVG counts y downwards, so a height of 0 lies at 212 and a height of 1 at 12.
    const auto py = [&](Ext h) { return kCurveBottom - h * (kCurveBottom - kCurveTop); };
    for (int i = 0; i <= 5; ++i) {
        const Ext v = i / 5.0L;
        const std::string label = formatNumber(v, NumberFormat::fixed(1));
        svg.line(px(v), kCurveTop, px(v), kCurveBottom, "grid");
        svg.line(kCurveLeft, py(v), kCurveRight, py(v), "grid");
        svg.text(px(v), kCurveBottom + 15, label, "m");
        svg.text(kCurveLeft - 6, py(v) + 4, label, "e");
    }
    svg.line(kCurveLeft, kCurveBottom, kCurveRight, kCurveBottom);
    svg.line(kCurveLeft, kCurveTop, kCurveLeft, kCurveBottom);
    svg.text((kCurveLeft + kCurveRight) / 2, kCurveBottom + 34,
             "relativna povr\xC5\xA1ina iznad visine a/\xCE\xA3"
             "f",
             "m");
    // Written as raw markup because Svg::text has no transform. The text is moved to the middle of
    // the axis first and then turned about that point.
    svg.raw("<text class=\"m\" transform=\"translate(16 " + svgNumber((kCurveTop + kCurveBottom) / 2) +
            ")rotate(-90)\">relativna visina (h \xE2\x88\x92 Hmin)/(Hmax \xE2\x88\x92 Hmin)</text>");
}

// The parts that every watershed's charts share, drawn once in the page's
// definitions and used by reference.
class Symbol {
public:
    // Draws through an Svg of its own, so that the same drawing functions serve a symbol and a
    // whole chart. The empty ChartText leaves no description, which would otherwise remain in the
    // body that take() cuts out.
    explicit Symbol(std::string_view id, Ext width, Ext height) : svg_(width, height, {}) {
        head_ = "<symbol id=\"" + std::string(id) + "\" viewBox=\"0 0 " + svgNumber(width) + " " + svgNumber(height) +
                "\">";
    }
    Svg& svg() { return svg_; }
    std::string take() {
        std::string body = svg_.take();
        // The elements without the <svg ...> around them.
        body = body.substr(body.find("</title>") + 8);
        // Six characters are the "</svg>" that Svg::take appends, as the 8 above is the length of
        // "</title>". Both counts depend on the markup that Svg writes.
        body.resize(body.size() - 6);
        return head_ + body + "</symbol>";
    }

private:
    Svg svg_;
    std::string head_;
};

}  // namespace

// The ids are the ones that zGauge and hypsometricCurve refer to, and the sizes equal those of
// their SVGs, so that coordinates in a symbol and in the chart using it coincide.
std::string chartDefinitions() {
    Symbol gauge("zg", 700, 82);
    gaugeBands(gauge.svg(), kGaugeScale);
    Symbol curve("hg", 430, 252);
    curveFrame(curve.svg());
    return "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs>" + gauge.take() + curve.take() +
           "<marker id=\"pt\" viewBox=\"0 0 6 6\" refX=\"3\" refY=\"3\" markerWidth=\"6\" markerHeight=\"6\" "
           "markerUnits=\"userSpaceOnUse\"><circle cx=\"3\" cy=\"3\" r=\"2.5\"/></marker></defs></svg>";
}

std::string zGauge(Ext Z, std::string_view zText) {
    // The scale leaves a tenth of Z free on the right, rounded up to one decimal, and is never
    // shorter than the common one. Z = 1.2 gives 1.32 and then 1.4, so 1.5 stays; Z = 1.4 gives
    // 1.54 and then 1.6, so that gauge draws its own bands.
    const Ext top = std::max(kGaugeScale, std::ceil(Z * 1.1L * 10.0L) / 10.0L);
    const auto at = [&](Ext v) { return kGaugeLeft + v / top * (kGaugeRight - kGaugeLeft); };
    Svg svg(700, 82,
            {"Z u granicama kategorija",
             "Z = " + std::string(zText) + ", kategorija " + std::string(erosionCategory(Z).numeral) + "."});
    // The common scale from the page's definitions; a Z beyond it widens its own.
    if (top == kGaugeScale) {
        svg.raw("<use href=\"#zg\"/>");
    } else {
        gaugeBands(svg, top);
    }
    // A negative Z is pointed at on the left edge, while the label still shows the text as given.
    const Ext x = at(std::clamp(Z, 0.0L, top));
    // A triangle that points down, its tip two units below the band.
    svg.raw("<path class=\"mark\" d=\"M" + svgNumber(x) + " " + svgNumber(kGaugeTop + kGaugeBand + 2) +
            "l-6 -10h12z\"/>");
    svg.line(x, kGaugeTop - 6, x, kGaugeTop + kGaugeBand, "mark");
    // The label is centred on the pointer but kept 40 units inside either end, so that it is not
    // cut off at the edge of the drawing.
    svg.text(std::clamp(x, kGaugeLeft + 40, kGaugeRight - 40), kGaugeTop - 9, "Z = " + std::string(zText), "m");
    return svg.take();
}

// Chooses which labels to show and where, and returns one entry for each wanted position, empty
// for a label left out. `wanted` must ascend, as the result keeps its order, and `keep` needs an
// entry for each of its elements. A label marked in `keep` is shown even beyond `most`.
std::vector<std::optional<Ext>> spreadLabels(const std::vector<Ext>& wanted, const std::vector<bool>& keep, Ext gap,
                                             Ext top, Ext bottom, std::size_t most) {
    const std::size_t n = wanted.size();
    std::vector<bool> shown(n);
    for (std::size_t i = 0; i < n; ++i) shown[i] = keep[i];
    // Take the others one by one, every other one first, while they all fit.
    const auto fits = [&](const std::vector<bool>& s) {
        // The lambda is called only just after a label was set to shown, so the count is at least
        // 1 and the subtraction below cannot wrap around.
        const auto shown = static_cast<std::size_t>(std::count(s.begin(), s.end(), true));
        return shown <= most && static_cast<Ext>(shown - 1) * gap <= bottom - top;
    };
    for (std::size_t stride : {std::size_t{2}, std::size_t{1}}) {
        // The first pass takes indexes 1, 3, 5 and so on, the second fills in what is left from
        // the start. Of 12 labels with the first and last kept and a limit of 8, the first pass
        // adds 1, 3, 5, 7 and 9, and the second only 2.
        for (std::size_t i = stride == 2 ? 1 : 0; i < n; i += stride) {
            if (shown[i]) continue;
            shown[i] = true;
            if (!fits(shown)) shown[i] = false;
        }
    }
    // Push the shown ones apart downwards, then back up from the bottom.
    std::vector<std::optional<Ext>> y(n);
    std::optional<Ext> last;
    for (std::size_t i = 0; i < n; ++i) {
        if (!shown[i]) continue;
        // At its wanted place or a gap below the label before it, whichever is lower, so this pass
        // may run past the bottom. With a gap of 13 and a bottom of 216, the places 200, 210, 216
        // become 200, 213, 226.
        y[i] = std::max(std::clamp(wanted[i], top, bottom), last ? *last + gap : top);
        last = y[i];
    }
    std::optional<Ext> next;
    for (std::size_t i = n; i-- > 0;) {
        if (!y[i]) continue;
        // Brings the overrun back: 200, 213, 226 become 190, 203, 216. Labels that already had
        // room stay where they are, and while the shown ones fit in the height none rises above
        // the top.
        y[i] = std::min(*y[i], next ? *next - gap : bottom);
        next = y[i];
    }
    return y;
}

// Expects the points from the lowest elevation to the highest, with area and height as shares from
// 0 to 1; a share outside that is drawn on the edge of the frame.
std::string hypsometricCurve(const std::vector<CurvePoint>& points, const ChartText& text) {
    Svg svg(430, 252, text);
    const auto px = [&](Ext a) { return kCurveLeft + std::clamp(a, 0.0L, 1.0L) * (kCurveRight - kCurveLeft); };
    const auto py = [&](Ext h) { return kCurveBottom - std::clamp(h, 0.0L, 1.0L) * (kCurveBottom - kCurveTop); };
    svg.raw("<use href=\"#hg\"/>");
    // A dot at every elevation: the marker of the frame's definitions.
    std::string path;
    for (const CurvePoint& p : points) {
        path += path.empty() ? 'M' : 'L';
        path += svgNumber(px(p.area));
        path += ' ';
        path += svgNumber(py(p.height));
    }
    svg.raw("<path class=\"curve\" d=\"" + path + "\"/>");
    // The elevations on the right, top down, apart enough to be read, each
    // joined to its point; Hmin and Hmax always.
    std::vector<Ext> wanted;
    std::vector<bool> keep;
    // Backwards, because spreadLabels wants its positions top down and the highest point comes
    // last. The 4 added to y lowers the baseline so that the text is centred on its point's
    // height, and it is taken off again for the leads.
    for (std::size_t i = points.size(); i-- > 0;) {
        wanted.push_back(py(points[i].height) + 4);
        keep.push_back(i == 0 || i + 1 == points.size());
    }
    // Eight elevations say the relief; the inputs list them all.
    const auto at = spreadLabels(wanted, keep, 13, kCurveTop + 4, kCurveBottom + 4, 8);
    std::string leads, labels;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!at[k]) continue;
        // `k` counts from the top, so this undoes the reversal above: k = 0 is the last point.
        const CurvePoint& p = points[points.size() - 1 - k];
        const Ext y = py(p.height);
        leads += 'M';
        // A level line from the point to just right of the frame; the labels begin 14 units
        // further on.
        leads += svgNumber(px(p.area)) + " " + svgNumber(y) + "H" + svgNumber(kCurveRight + 4);
        // A label moved off its point's height gets a slanted end.
        if (std::abs(*at[k] - 4 - y) > 0.5L) {
            leads += 'L';
            leads += svgNumber(kCurveRight + 14) + " " + svgNumber(*at[k] - 4);
        }
        labels += "<text y=\"" + svgNumber(*at[k]) + "\">" + escapedHtml(p.label) + "</text>";
    }
    // The leads form a single path of many pieces, and the labels take their common x from the
    // group, so each needs only its y.
    svg.raw("<path class=\"lead\" d=\"" + leads + "\"/><g transform=\"translate(" + svgNumber(kCurveRight + 18) +
            " 0)\">" + labels + "</g>");
    return svg.take();
}

// The cell is returned unclosed, so what is written next stands in the same cell, after the bar.
// The percentage is held to 0 to 100 because it becomes the width of the bar.
std::string shareBar(int percent) {
    return "<td class=\"bar\"><i style=\"width:" + integerText(std::clamp(percent, 0, 100)) + "%\"></i>";
}

std::string spreadChart(const Spread& s, const ChartText& text, std::string_view unit) {
    constexpr Ext kLeft = 50, kRight = 650, kAxis = 40;
    // A tenth of the spread is left free on either side before rounding: 10 to 30 becomes 8 to 32,
    // and with a step of 5 the axis runs from 5 to 35. Where p05 equals p95, niceAxis supplies a
    // range of 1.
    const Axis axis = niceAxis(s.p05 - (s.p95 - s.p05) * 0.1L, s.p95 + (s.p95 - s.p05) * 0.1L, 6);
    Svg svg(700, 116, text);
    const auto at = [&](Ext v) { return kLeft + (v - axis.lo) / (axis.hi - axis.lo) * (kRight - kLeft); };
    svg.text(kLeft, 12, std::string(unit));
    ticksAlong(svg, axis, kLeft, kRight, kAxis, 100);
    const std::string p05 = fixed(s.p05, s.decimals);
    const std::string p50 = fixed(s.p50, s.decimals);
    const std::string p95 = fixed(s.p95, s.decimals);
    svg.rect(at(s.p05), 58, std::max(at(s.p95) - at(s.p05), 1.0L), 14, "#9ecae1");
    svg.line(at(s.p50), 55, at(s.p50), 75, "mark");
    svg.raw("<circle class=\"mean\" cx=\"" + svgNumber(at(s.mean)) + "\" cy=\"65\" r=\"4\"/>");
    // The labels keep apart even when the values are close: the 5 % one ends at its value, the 95
    // % one begins at its own, the median stands a line lower and the mean above the bar.
    svg.text(at(s.p05), 94, "5 %: " + p05, "e");
    svg.text(at(s.p50), 108, "50 %: " + p50, "m");
    svg.text(at(s.p95), 94, "95 %: " + p95);
    svg.text(at(s.mean), 51, "\xE2\x97\x8B srednja " + fixed(s.mean, s.decimals), "m");
    return svg.take();
}

std::string categoryShareChart(const std::array<std::optional<double>, 5>& shares, const ChartText& text) {
    constexpr Ext kLeft = 20, kWidth = 660;
    Svg svg(700, 62, text);
    Ext x = kLeft;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const Ext w = static_cast<Ext>(shares[i].value_or(0.0)) * kWidth;
        // A missing share counts as 0 and is left out here with its label, so the share read below
        // does hold a value.
        if (w <= 0) continue;
        svg.rect(x, 4, w, 20, kCategoryColours[i], true);
        // Every other category a line lower, so that narrow ones never meet.
        svg.text(x + w / 2, 38 + static_cast<Ext>(i % 2) * 14,
                 std::string(kErosionCategories[i].category.numeral) + " " +
                     formatNumber(static_cast<Ext>(*shares[i]) * 100.0L, NumberFormat::fixed(1)) + " %",
                 "m");
        x += w;
    }
    return svg.take();
}

}  // namespace vodaris
