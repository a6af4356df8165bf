#pragma once
// The window holds texts as the program's 8-bit characters: national letters
// in the 7-bit YUSCII code ("{" for š), the bytes from 0xA0 as in Latin-1
// (0xB0 "°", 0xB2 "²"). Screens show them through these conversions, which
// exist for display only.

#include <QString>

#include <string>
#include <string_view>

namespace vodaris::ui {

// 8-bit text as it is shown: { [ } ] | \ ` @ ~ ^ as š Š ć Ć đ Đ ž Ž č Č.
QString displayText(std::string_view held);

// What a shown text is held as: the inverse of displayText, "?" for a
// character that has no 8-bit form.
std::string heldText(const QString& shown);

// A label of the "Symbol" font: "D", "S", "j" as Δ, Σ, φ.
QString symbolText(std::string_view held);

}  // namespace vodaris::ui
