#pragma once
// The window holds texts as the program's 8-bit characters; model/yuscii.h
// has the one table of how they are shown. Screens show them through these
// conversions, which exist for display only.

#include <QString>

#include <string>
#include <string_view>

namespace vodaris::ui {

// 8-bit text as it is shown: { [ } ] | \ ` @ ~ ^ as š Š ć Ć đ Đ ž Ž č Č.
QString displayText(std::string_view held);

// What a shown text is held as: the inverse of displayText, and the rest as
// heldFromUnicode holds it (Cyrillic in its Latin letters, a letter and its
// combining mark as one), "?" for a character that has no 8-bit form.
std::string heldText(const QString& shown);

// A label of the "Symbol" font: "D", "S", "j" as Δ, Σ, φ.
QString symbolText(std::string_view held);

}  // namespace vodaris::ui
