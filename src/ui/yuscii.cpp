/*
 * Converts held 8-bit text to Unicode for the screen and back, one character at a time. Both
 * directions search the same table of letter pairs, so a changed pair stays consistent, and bytes
 * outside it map to the code point of equal value. Symbol labels bypass that table and have no way
 * back.
 */
#include "ui/yuscii.h"

#include <array>

namespace vodaris::ui {

namespace {

struct Letter {
    char held;
    char16_t shown;
};

constexpr std::array<Letter, 10> kNational = {{
    {'{', u'š'}, {'[', u'Š'}, {'}', u'ć'}, {']', u'Ć'}, {'|', u'đ'},
    {'\\', u'Đ'}, {'`', u'ž'}, {'@', u'Ž'}, {'~', u'č'}, {'^', u'Č'},
}};

QChar shownChar(unsigned char c) {
    for (const auto& l : kNational) {
        if (l.held == static_cast<char>(c)) return QChar(l.shown);
    }
    return QChar(static_cast<char16_t>(c));
}

char heldChar(QChar ch) {
    const char16_t u = ch.unicode();
    for (const auto& l : kNational) {
        if (l.shown == u) return l.held;
    }
    // Every other byte is shown as the code point of its own value, so a
    // held text comes back unchanged from the screen.
    if (u < 0x100) return static_cast<char>(u);
    // Reached by code points from 0x100 up that are not in the table: Δ (U+0394) is held as "?"
    // and cannot be recovered.
    return '?';
}

}  // namespace

QString displayText(std::string_view held) {
    QString out;
    out.reserve(static_cast<qsizetype>(held.size()));
    for (char c : held) out += shownChar(static_cast<unsigned char>(c));
    return out;
}

std::string heldText(const QString& shown) {
    std::string out;
    out.reserve(static_cast<std::size_t>(shown.size()));
    for (QChar ch : shown) out += heldChar(ch);
    return out;
}

QString symbolText(std::string_view held) {
    QString out;
    for (char c : held) {
        switch (c) {
        case 'D': out += QChar(u'Δ'); break;
        case 'S': out += QChar(u'Σ'); break;
        case 'j': out += QChar(u'φ'); break;
        // The step through unsigned char keeps 0xB0 at U+00B0; where char is signed, a direct cast
        // would give U+FFB0.
        default: out += QChar(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

}  // namespace vodaris::ui
