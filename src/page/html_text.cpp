/*
 * Prepares texts and coordinates for markup: the two wrappers first turn their own kind of bytes
 * into UTF-8, then share the one escaping loop.
 */
#include "page/html_text.h"

#include "model/number_text.h"
#include "model/yuscii.h"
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

std::string escapedHeld(std::string_view held) { return escapedHtml(shownUtf8(held)); }

std::string escapedPath(std::string_view path) { return escapedHtml(wellFormedUtf8(path)); }

std::string svgNumber(Ext value) {
    std::string text = formatNumber(value, NumberFormat::fixed(1));
    // The order matters: "-0.0" is first trimmed to "-0", which the next line can then turn into
    // "0".
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text == "-0" ? "0" : text;
}

}  // namespace vodaris
