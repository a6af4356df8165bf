#include "page/charts.h"

#include <algorithm>
#include <cmath>

#include "calc/erosion_category.h"
#include "model/number_text.h"
#include "page/html_text.h"

namespace vodaris {

namespace {

constexpr std::array<std::string_view, 5> kCategoryColours = {"#b2182b", "#ef6548", "#fdae61", "#a6d96a",
                                                              "#1a9641"};
constexpr std::string_view kRise = "#4575b4", kFall = "#d73027";

// The elements of one SVG, in its own coordinates.
class Svg {
public:
    Svg(Ext width, Ext height, std::string_view label) {
        out_ = "<svg viewBox=\"0 0 " + svgNumber(width) + " " +
               svgNumber(height) + "\" width=\"" + svgNumber(width) + "\" height=\"" + svgNumber(height) +
               "\" role=\"img\" aria-label=\"" + escapedHtml(label) + "\">";
    }
    void rect(Ext x, Ext y, Ext w, Ext h, std::string_view fill) {
        out_ += "<rect x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" + svgNumber(w) +
                "\" height=\"" + svgNumber(h) + "\" fill=\"" + std::string(fill) + "\"/>";
    }
    // An axis line unless `cls` names another kind.
    void line(Ext x1, Ext y1, Ext x2, Ext y2, std::string_view cls = {}) {
        out_ += "<line" + (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") + " x1=\"" +
                svgNumber(x1) + "\" y1=\"" + svgNumber(y1) + "\" x2=\"" + svgNumber(x2) + "\" y2=\"" + svgNumber(y2) +
                "\"/>";
    }
    // `anchor` is "s" (start), "m" (middle) or "e" (end), the last two classes of the style sheet.
    void text(Ext x, Ext y, std::string_view utf8, std::string_view anchor = "s") {
        out_ += "<text" + (anchor == "s" ? std::string() : " class=\"" + std::string(anchor) + "\"") + " x=\"" +
                svgNumber(x) + "\" y=\"" + svgNumber(y) + "\">" + escapedHtml(utf8) + "</text>";
    }
    void raw(std::string_view element) { out_ += element; }
    std::string take() { return std::move(out_) + "</svg>"; }

private:
    std::string out_;
};

// Ticks at 1, 2 or 5 times a power of ten, about `count` of them over [lo, hi].
struct Axis {
    Ext lo, hi, step;
    int decimals;
};

Axis niceAxis(Ext lo, Ext hi, int count) {
    if (!(hi > lo)) hi = lo + 1.0L;
    const Ext raw = (hi - lo) / count;
    const Ext power = std::pow(10.0L, std::floor(std::log10(raw)));
    Ext step = power;
    for (Ext m : {1.0L, 2.0L, 5.0L, 10.0L}) {
        step = m * power;
        if (step >= raw) break;
    }
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9L)));
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step, decimals};
}

// The ticks of an axis along x from `x0` to `x1`, their labels above `y`.
void ticksAlong(Svg& svg, const Axis& a, Ext x0, Ext x1, Ext y, Ext gridTo) {
    const auto steps = static_cast<long>(std::llround((a.hi - a.lo) / a.step));
    for (long i = 0; i <= steps; ++i) {
        const Ext v = a.lo + static_cast<Ext>(i) * a.step;
        const Ext x = x0 + (v - a.lo) / (a.hi - a.lo) * (x1 - x0);
        svg.line(x, y, x, gridTo, "grid");
        svg.line(x, y - 4, x, y);
        svg.text(x, y - 6, formatNumber(v, NumberFormat::fixed(a.decimals)), "m");
    }
    svg.line(x0, y, x1, y);
}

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

}  // namespace

int categoryIndex(Ext Z) {
    const std::string_view numeral = erosionCategory(Z).numeral;
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        if (kErosionCategories[i].category.numeral == numeral) return static_cast<int>(i);
    }
    return static_cast<int>(kErosionCategories.size()) - 1;
}

std::string categoryLegend() {
    Svg svg(680, 22, "Kategorije erozije");
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        const Ext x = static_cast<Ext>(i) * 136;
        svg.rect(x, 5, 12, 12, kCategoryColours[i]);
        const ErosionCategory& c = kErosionCategories[i].category;
        svg.text(x + 16, 15, std::string(c.numeral) + " " + std::string(c.word) + ": " + zRange(i));
    }
    return svg.take();
}

std::string barChart(const std::vector<Bar>& bars, std::string_view title, std::string_view unit) {
    constexpr Ext kLeft = 190, kRight = 590, kRow = 15, kTop = 34;
    Ext lo = 0.0L, hi = 0.0L;
    for (const Bar& b : bars) {
        lo = std::min(lo, b.value);
        hi = std::max(hi, b.value);
    }
    const Axis axis = niceAxis(lo, hi, 5);
    const Ext height = kTop + kRow * static_cast<Ext>(bars.size()) + 6;
    Svg svg(680, height, title);
    svg.text(kLeft, 12, std::string(unit), "s");
    const auto at = [&](Ext v) { return kLeft + (v - axis.lo) / (axis.hi - axis.lo) * (kRight - kLeft); };
    ticksAlong(svg, axis, kLeft, kRight, kTop - 4, height - 6);
    Ext y = kTop;
    for (const Bar& b : bars) {
        const Ext x0 = at(0.0L), x1 = at(b.value);
        const std::string_view colour = b.category >= 0 ? kCategoryColours[static_cast<std::size_t>(b.category)]
                                        : b.value < 0   ? kFall
                                                        : kRise;
        svg.rect(std::min(x0, x1), y + 2, std::max(std::abs(x1 - x0), 0.5L), kRow - 4, colour);
        svg.text(kLeft - 6, y + kRow - 4, cut(b.label, 30), "e");
        // A negative bar's label right of 0, clear of the names on the left.
        svg.text((b.value < 0 ? x0 : x1) + 4, y + kRow - 4, b.valueText, "s");
        y += kRow;
    }
    svg.line(at(0.0L), kTop - 4, at(0.0L), height - 6);
    return svg.take();
}

std::string zGauge(Ext Z, std::string_view zText) {
    constexpr Ext kLeft = 20, kRight = 660, kTop = 30, kBand = 18;
    const Ext top = std::max(1.5L, std::ceil(Z * 1.1L * 10.0L) / 10.0L);
    const auto at = [&](Ext v) { return kLeft + v / top * (kRight - kLeft); };
    Svg svg(680, 78, "Z u granicama kategorija");
    // From V on the left to I on the right, each from its least Z.
    Ext upper = top;
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        const Ext from = kErosionCategories[i].fromHundredths / 100.0L;
        svg.rect(at(from), kTop, at(upper) - at(from), kBand, kCategoryColours[i]);
        svg.text((at(from) + at(upper)) / 2, kTop + 13, std::string(kErosionCategories[i].category.numeral), "m");
        if (i + 1 < kErosionCategories.size()) {
            svg.line(at(from), kTop + kBand, at(from), kTop + kBand + 5);
            svg.text(at(from), kTop + kBand + 16, formatNumber(from, NumberFormat::fixed(2)), "m");
        }
        upper = from;
    }
    svg.text(at(0), kTop + kBand + 16, "0", "m");
    svg.text(at(top), kTop + kBand + 16, formatNumber(top, NumberFormat::fixed(1)), "m");
    const Ext x = at(std::clamp(Z, 0.0L, top));
    svg.raw("<path class=\"mark\" d=\"M" + svgNumber(x) + " " + svgNumber(kTop + kBand + 2) + "l-6 -10h12z\"/>");
    svg.line(x, kTop - 6, x, kTop + kBand, "mark");
    svg.text(x, kTop - 9, "Z = " + std::string(zText), "m");
    return svg.take();
}

std::string hypsometricCurve(const std::vector<CurvePoint>& points) {
    constexpr Ext kLeft = 60, kRight = 420, kTop = 16, kBottom = 296;
    Svg svg(560, 336, "Hipsometrijska kriva");
    const auto px = [&](Ext a) { return kLeft + a * (kRight - kLeft); };
    const auto py = [&](Ext h) { return kBottom - h * (kBottom - kTop); };
    for (int i = 0; i <= 5; ++i) {
        const Ext v = i / 5.0L;
        const std::string label = formatNumber(v, NumberFormat::fixed(1));
        svg.line(px(v), kTop, px(v), kBottom, "grid");
        svg.line(kLeft, py(v), kRight, py(v), "grid");
        svg.text(px(v), kBottom + 14, label, "m");
        svg.text(kLeft - 6, py(v) + 4, label, "e");
    }
    svg.line(kLeft, kBottom, kRight, kBottom);
    svg.line(kLeft, kTop, kLeft, kBottom);
    svg.text((kLeft + kRight) / 2, kBottom + 32, "relativna povr\xC5\xA1ina iznad visine a/F", "m");
    svg.raw("<text class=\"m\" transform=\"translate(16 " + svgNumber((kTop + kBottom) / 2) +
            ") rotate(-90)\">relativna visina (h \xE2\x88\x92 Hmin)/(Hmax \xE2\x88\x92 Hmin)</text>");
    std::string path;
    for (const CurvePoint& p : points) {
        path += path.empty() ? 'M' : 'L';
        path += svgNumber(px(p.area));
        path += ' ';
        path += svgNumber(py(p.height));
    }
    svg.raw("<path class=\"curve\" d=\"" + path + "\"/>");
    // The elevations beside the curve, on the right, where no label overlaps
    // the one before it.
    Ext lastY = 1e9L;
    for (const CurvePoint& p : points) {
        const Ext y = py(p.height);
        svg.raw("<circle cx=\"" + svgNumber(px(p.area)) + "\" cy=\"" + svgNumber(y) + "\" r=\"2.5\"/>");
        if (lastY - y >= 11 || &p == &points.back()) {
            svg.line(px(p.area), y, kRight + 4, y, "lead");
            svg.text(kRight + 8, y + 4, p.label, "s");
            lastY = y;
        }
    }
    return svg.take();
}

std::string shareBar(int percent) {
    Svg svg(204, 12, integerText(percent) + " %");
    svg.rect(2, 1, 200, 10, "#eee");
    svg.rect(2, 1, 2 * std::clamp(percent, 0, 100), 10, "#555");
    return svg.take();
}

std::string spreadChart(const Spread& s, std::string_view title, std::string_view unit) {
    constexpr Ext kLeft = 40, kRight = 640, kAxis = 40;
    const Axis axis = niceAxis(s.p05 - (s.p95 - s.p05) * 0.1L, s.p95 + (s.p95 - s.p05) * 0.1L, 6);
    Svg svg(680, 110, title);
    const auto at = [&](Ext v) { return kLeft + (v - axis.lo) / (axis.hi - axis.lo) * (kRight - kLeft); };
    svg.text(kLeft, 12, std::string(unit), "s");
    ticksAlong(svg, axis, kLeft, kRight, kAxis, 96);
    const std::string p05 = formatNumber(s.p05, NumberFormat::fixed(s.decimals));
    const std::string p50 = formatNumber(s.p50, NumberFormat::fixed(s.decimals));
    const std::string p95 = formatNumber(s.p95, NumberFormat::fixed(s.decimals));
    svg.rect(at(s.p05), 56, std::max(at(s.p95) - at(s.p05), 1.0L), 14, "#9ecae1");
    svg.line(at(s.p50), 53, at(s.p50), 73, "mark");
    svg.raw("<circle class=\"mean\" cx=\"" + svgNumber(at(s.mean)) + "\" cy=\"63\" r=\"4\"/>");
    svg.text(at(s.p05), 90, "5 %: " + p05, "e");
    svg.text(at(s.p50), 90, "50 %: " + p50, "m");
    svg.text(at(s.p95), 90, "95 %: " + p95, "s");
    svg.text(at(s.mean), 48, "\xE2\x97\x8B srednja " + formatNumber(s.mean, NumberFormat::fixed(s.decimals)), "m");
    return svg.take();
}

std::string categoryShareChart(const std::array<std::optional<double>, 5>& shares) {
    constexpr Ext kLeft = 20, kWidth = 640;
    Svg svg(680, 54, "Vjerovatno\xC4\x87" "e kategorija");
    Ext x = kLeft;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const Ext w = static_cast<Ext>(shares[i].value_or(0.0)) * kWidth;
        if (w <= 0) continue;
        svg.rect(x, 4, w, 20, kCategoryColours[i]);
        // Every category its own line of labels, so that narrow ones never meet.
        svg.text(x + w / 2, 36 + (i % 2) * 12,
                 std::string(kErosionCategories[i].category.numeral) + " " +
                     formatNumber(static_cast<Ext>(*shares[i]) * 100.0L, NumberFormat::fixed(1)) + " %",
                 "m");
        x += w;
    }
    return svg.take();
}

}  // namespace vodaris
