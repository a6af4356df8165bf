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

// A held text as it is shown, in UTF-8; a byte from 0x80 to 0x9F, which
// stands for no character, as U+FFFD.
std::string shownUtf8(std::string_view held);

// shownUtf8 for a reader at a terminal: also every control character but a
// tab and a CR LF line end as U+FFFD, so that a text can neither forge a line
// nor drive the terminal.
std::string readableUtf8(std::string_view held);

// A text in Unicode as the program holds it: each national letter its 8-bit
// letter ("š" "{"), a letter and its combining mark (c and U+030C) as the one
// letter they compose, Serbian Cyrillic as its Latin letters ("Ниш" "Ni{",
// "Љ" "Lj", "Џ" "D`"), ASCII as itself. With `latin1` every other character
// below U+0100 is its own byte, as the window shows bytes; without it only
// "°" and "²" are. Any other character is "?".
std::string heldFromUnicode(std::u32string_view text, bool latin1);

// A text that a script wrote in UTF-8, as the program holds it: when `text`
// is valid UTF-8 and has a character of more than one byte, its characters
// as heldFromUnicode(text, false) holds them. Nothing for any other text, which is
// the program's own 8-bit text. A character cut short at the very end, where
// a line was cut at its limit, is dropped when `cut`.
std::optional<std::string> heldFromUtf8(std::string_view text, bool cut);

// Whether `text` is plain ASCII, as most names and every number are: the
// same bytes in every encoding the program reads or writes.
bool isAscii(std::string_view text);

// The way back from shownUtf8, for a table that went through a spreadsheet:
// the characters of well-formed UTF-8 `text` as heldFromUnicode(text, true)
// holds them, so that every held text comes back as it was but for a byte
// from 0x80 to 0x9F, which stands for no character. Nothing when `text` is
// no well-formed UTF-8.
std::optional<std::string> heldFromShownUtf8(std::string_view text);

}  // namespace vodaris
