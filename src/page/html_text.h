#pragma once
// Texts as they go into the page: every character that HTML could read as
// markup written as a character reference, so that a name like "<script>"
// shows as it is typed, and control characters shown escaped ("\n",
// "\x1b"), as standard error shows them, never written raw.

#include <string>
#include <string_view>

#include "model/real48.h"

namespace vodaris {

// UTF-8 text with & < > " ' escaped.
std::string escapedHtml(std::string_view utf8);

// The program's 8-bit text (a name, a message) as it is shown, escaped.
std::string escapedHeld(std::string_view held);

// A path as given, its bytes that are not UTF-8 as U+FFFD each, escaped.
std::string escapedPath(std::string_view path);

// UTF-8 text (a scenario's name from a study file) with its control
// characters shown escaped, not yet escaped for HTML.
std::string shownText(std::string_view utf8);

// UTF-8 text as a CSS string, quotes included: every character that is not
// a letter, a digit or a blank as a hexadecimal escape, so that nothing in it
// can end the string or the style sheet.
std::string cssString(std::string_view utf8);

// A unit of the report (8-bit text, "m3/km2god") as the reader expects it,
// in UTF-8, not yet escaped: "m³/km²/god".
std::string shownUnit(std::string_view held);

// A coordinate or length in an SVG: one decimal, none for a whole number,
// never "-0".
std::string svgNumber(Ext value);

}  // namespace vodaris
