#pragma once
// Texts as they go into the page: every character that HTML could read as
// markup written as a character reference, so that a name like "<script>"
// shows as it is typed.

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

// A coordinate or length in an SVG: one decimal, none for a whole number,
// never "-0".
std::string svgNumber(Ext value);

}  // namespace vodaris
