#include "model/yuscii.h"

#include <array>

namespace vodaris {

namespace {

struct Letter {
    char held;
    char32_t shown;
};

constexpr std::array<Letter, 10> kNational = {{
    {'{', U'š'}, {'[', U'Š'}, {'}', U'ć'}, {']', U'Ć'}, {'|', U'đ'},
    {'\\', U'Đ'}, {'`', U'ž'}, {'@', U'Ž'}, {'~', U'č'}, {'^', U'Č'},
}};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Every shown character lies below U+10000.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t shownCharacter(unsigned char held) {
    for (const auto& l : kNational) {
        if (l.held == static_cast<char>(held)) return l.shown;
    }
    return held;
}

std::optional<char> heldCharacter(char32_t shown) {
    for (const auto& l : kNational) {
        if (l.shown == shown) return l.held;
    }
    // Every other byte is shown as the code point of its own value, so a
    // held text comes back unchanged from the screen.
    if (shown < 0x100) return static_cast<char>(shown);
    return std::nullopt;
}

std::string shownUtf8(std::string_view held) {
    std::string out;
    out.reserve(held.size());
    for (char c : held) appendUtf8(out, shownCharacter(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace vodaris
