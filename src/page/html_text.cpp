/*
 * Prepares texts, units and coordinates for HTML, CSS and SVG. Held 8-bit text and paths first
 * become UTF-8, then have their control characters shown, and are escaped last. shownText and
 * shownUnit stop before that last step, so their results still have to go through escapedHtml.
 */
#include "page/html_text.h"

#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/shown_path.h"
#include "report/summary_table.h"

namespace vodaris {

std::string escapedHtml(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string escapedHeld(std::string_view held) { return escapedHtml(shownPath(shownUtf8(held))); }

std::string escapedPath(std::string_view path) { return escapedHtml(shownPath(wellFormedUtf8(path))); }

std::string shownText(std::string_view utf8) { return shownPath(wellFormedUtf8(utf8)); }

std::string cssString(std::string_view utf8) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') {
            out += c;
            continue;
        }
        // "\3c " is "<": the blank ends the escape and is not part of the text.
        out += '\\';
        // A byte below 0x10 gets one digit: a line feed becomes "\a ".
        if (byte >= 0x10) out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
        out += ' ';
    }
    return out + "\"";
}

std::string shownUnit(std::string_view held) {
    std::string unit = shownUtf8(held);
    const auto replace = [&](std::string_view from, std::string_view to) {
        // The search resumes behind the inserted text, so a replacement that contains `from` is
        // not found again.
        for (std::size_t at = unit.find(from); at != std::string::npos; at = unit.find(from, at + to.size())) {
            unit.replace(at, from.size(), to);
        }
    };
    // Has to come first: "m3/km2god" becomes "m3/km2/god", and once "km2" is rewritten, "km2god"
    // no longer matches.
    replace("km2god", "km2/god");
    replace("km2", "km\xC2\xB2");
    replace("m3", "m\xC2\xB3");
    return unit;
}

std::string svgNumber(Ext value) {
    std::string text = formatNumber(value, NumberFormat::fixed(1));
    // "-0.0" is cut to "-0" here and caught below.
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text == "-0" ? "0" : text;
}

}  // namespace vodaris
