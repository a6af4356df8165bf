/*
 * Converts between held 8-bit text and the QStrings a screen shows; displayText and symbolText go
 * byte by byte, heldText takes the string whole.
 */
#include "ui/display_text.h"

#include <QList>

#include "model/yuscii.h"

namespace vodaris::ui {

QString displayText(std::string_view held) {
    QString out;
    out.reserve(static_cast<qsizetype>(held.size()));
    for (char c : held) out += QChar(static_cast<char16_t>(shownCharacter(static_cast<unsigned char>(c))));
    return out;
}

std::string heldText(const QString& shown) {
    // Joins a surrogate pair into one code point, so it is not converted as two halves.
    const QList<uint> characters = shown.toUcs4();
    std::u32string text(characters.begin(), characters.end());
    return heldFromUnicode(text, true);
}

QString symbolText(std::string_view held) {
    QString out;
    for (char c : held) {
        switch (c) {
        case 'D': out += QChar(u'Δ'); break;
        case 'S': out += QChar(u'Σ'); break;
        case 'j': out += QChar(u'φ'); break;
        // Without the unsigned step, a signed char 0xB0 would become U+FFB0 instead of U+00B0.
        default: out += QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

}  // namespace vodaris::ui
