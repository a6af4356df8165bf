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

}  // namespace vodaris
