#pragma once
// The program's 8-bit texts: national letters in the 7-bit YUSCII code ("{"
// for š), the bytes from 0xA0 as in Latin-1 (0xB0 "°", 0xB2 "²"). This is
// the one table of how they are shown; the window and the summary table both
// read it.

#include <optional>
#include <string>
#include <string_view>

namespace vodaris {

// The character a held byte is shown as: { [ } ] | \ ` @ ~ ^ as
// š Š ć Ć đ Đ ž Ž č Č, every other byte as the code point of its own value.
char32_t shownCharacter(unsigned char held);

// The byte that shows as `shown`, or nothing when no byte does.
std::optional<char> heldCharacter(char32_t shown);

// A held text as it is shown, in UTF-8.
std::string shownUtf8(std::string_view held);

// A text that a script wrote in UTF-8, as the program holds it: when `text`
// is valid UTF-8 and has a character of more than one byte, each national
// letter becomes its 8-bit letter ("š" "{"), "°" and "²" their bytes, any
// other character outside ASCII "?". Nothing for any other text, which is
// the program's own 8-bit text. A character cut short at the very end, where
// a line was cut at its limit, is dropped when `cut`.
std::optional<std::string> heldFromUtf8(std::string_view text, bool cut);

}  // namespace vodaris
