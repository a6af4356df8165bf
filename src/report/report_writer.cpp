/*
 * Lays a watershed's input and results out as lists of lines, each a symbol, a value in its
 * printed unit, decimals and a unit, and then formats those lists into one string. The lists are
 * separate from the formatting so that the summary and study tables can walk the same result lines
 * without parsing a report. Values are converted to the printed unit when the list is made, but
 * rounded only when a line is written. Nothing is kept between calls.
 */
#include "report/report_writer.h"

#include "model/number_text.h"
#include "model/units.h"

namespace vodaris {

namespace {

// A report's lines, each piece appended in place: a report has some sixty.
class Lines {
public:
    // Room for an ordinary report at the start; long contour lists still fit, at the cost of the
    // buffer growing.
    Lines() { out_.reserve(2048); }
    void text(std::string_view s, std::string_view more = {}) {
        out_ += s;
        out_ += more;
        out_ += "\r\n";
    }
    // "SYMBOL = VALUE UNIT", or the value after `label` as it is where
    // `symbol` is empty.
    void number(std::string_view label, std::string_view symbol, Ext value, int decimals, std::string_view suffix) {
        out_ += label;
        if (!symbol.empty()) {
            out_ += symbol;
            out_ += " = ";
        }
        // The value is rounded here and nowhere earlier, so the caller passes it in full
        // precision.
        appendNumber(out_, value, NumberFormat::fixed(decimals));
        out_ += suffix;
        out_ += "\r\n";
    }
    // Gives the buffer away, so it is the last call on the object.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

constexpr std::string_view kRule = "--------------------------------------";
constexpr std::string_view kIndent = "       ";

}  // namespace

// The order and the symbols are shared: the summary and study tables take their quantity columns
// from this array, so a line moved or renamed here changes their heads too. Lengths held in km are
// converted, so an Hsr of 0.45678 km becomes 456.78 m.
std::array<ResultLine, 22> resultLines(const WatershedResults& r) {
    return {{
        {"A", r.A, 2, ""},
        {"m", r.m, 2, ""},
        {"B", r.B, 2, "km"},
        {"a", r.a, 2, ""},
        {"Hsr", kmToMetres(r.Hsr), 2, "m"},
        {"D", kmToMetres(r.D), 2, "m"},
        {"Isr", r.Isr, 2, "%"},
        {"Hleb", kmToMetres(r.Hleb), 2, "m"},
        {"Er", r.Er, 2, ""},
        {"G", r.G, 2, ""},
        {"K", r.K, 2, ""},
        {"S1", r.S1, 2, ""},
        {"S2", r.S2, 2, ""},
        {"W", kmToMetres(r.W), 4, "m"},
        {"2gDF^(1/2)", root(r.twoGDF), 2, "mkm/s"},
        {"Qmax", heldToCubicMetresPerSecond(r.Qmax), 2, "m3/s"},
        {"T", r.T, 2, ""},
        {"Z", r.Z, 3, ""},
        {"Wgod", r.Wgod, 4, "m3/god"},
        {"Ru", r.Ru, 3, ""},
        {"Ggod", r.Ggod, 2, "m3/god"},
        {"Ggod/km2", r.GgodPerKm2, 2, "m3/km2god"},
    }};
}

// `r` must belong to `in`: the elevations, hb and Hgod are taken from the results, where they
// stand in km, and converted to m or mm, while the other values come straight from the input.
std::vector<InputLine> inputLines(const WatershedInput& in, const WatershedResults& r) {
    std::vector<InputLine> lines = {
        {"F", in.F, 2, "km2"},  {"O", in.O, 2, "km"},    {"Lv", in.Lv, 2, "km"},
        {"Lb", in.Lb, 2, "km"}, {"Fv", in.Fv, 2, "km2"}, {"Fm", in.Fm, 2, "km2"},
    };
    // A line without a value is a list's heading. It is written for an empty list too, so the
    // heading then stands with no entries below it.
    lines.push_back({"Liz", std::nullopt, 0, ""});
    for (Real48 v : in.liz) lines.push_back({"", v, 2, "km"});
    lines.push_back({"f", std::nullopt, 0, ""});
    for (Real48 v : in.f) lines.push_back({"", v, 2, "km2"});
    // The unit of `to` is written as two literals because a hex escape takes in every hex digit
    // that follows, and "C" is one.
    lines.insert(lines.end(), {
                                  {"h0", kmToMetres(r.h0k), 0, "m"},
                                  {"dh", kmToMetres(r.dhk), 0, "m"},
                                  {"Hmin", kmToMetres(r.Hmink), 1, "m"},
                                  {"Hmax", kmToMetres(r.Hmaxk), 1, "m"},
                                  {"Suma L", in.sumaL, 2, "km"},
                                  {"Lm", in.Lm, 2, "km"},
                                  {"fp", in.fp, 3, ""},
                                  {"fpp", in.fpp, 3, ""},
                                  {"fo", in.fo, 3, ""},
                                  {"fs", in.fs, 3, ""},
                                  {"ft", in.ft, 3, ""},
                                  {"fg", in.fg, 3, ""},
                                  {"hb", kmToMillimetres(r.hbk), 1, "mm"},
                                  {"to", in.to, 2,
                                   "\xB0"
                                   "C"},
                                  {"Hgod", kmToMillimetres(r.Hgodk), 2, "mm"},
                                  {"Y", in.Y, 2, ""},
                                  {"Xa", in.Xa, 2, ""},
                                  {"Fi", in.Fi, 2, ""},
                              });
    return lines;
}

// Uses the same fixed format as Lines::number, so a value shown elsewhere agrees with the report
// to the last digit.
std::string printedValue(Ext value, int decimals) { return formatNumber(value, NumberFormat::fixed(decimals)); }

std::string reportBytes(const WatershedInput& in, const WatershedResults& r) {
    Lines l;
    l.text("Naziv sliva: ", in.name);
    l.text("");
    l.text("Ulazni podaci:");
    l.text(kRule);
    for (const InputLine& line : inputLines(in, r)) {
        if (!line.value) {
            l.text(line.symbol, " :");
        } else {
            // A list entry has no symbol, so the indent stands where "SYMBOL = " would be.
            l.number(line.symbol.empty() ? kIndent : "", line.symbol, *line.value, line.decimals, line.unit);
        }
    }
    l.text("");
    l.text("Izlazni podaci:");
    l.text(kRule);
    for (const ResultLine& line : resultLines(r)) l.number("", line.symbol, line.value, line.decimals, line.unit);
    return l.take();
}

}  // namespace vodaris
