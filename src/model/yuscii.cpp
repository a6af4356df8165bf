/*
 * Converts between held text, one byte per character with ten national letters in the places of
 * ASCII punctuation, and the Unicode text shown on screen. One table serves both directions.
 * shownUtf8 maps each byte and encodes the result, while heldFromUtf8 decodes strictly and folds
 * the letters back to their bytes.
 */
#include "model/yuscii.h"

#include <algorithm>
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

// A character from U+0100 on that the table lacks has no byte and gives nullopt.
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

// Malformed UTF-8 gives nullopt, and so does pure ASCII or empty text: a result means that at
// least one complete multi-byte sequence was decoded.
std::optional<std::string> heldFromUtf8(std::string_view text, bool cut) {
    std::string held;
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            held += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The sequence's length, and the smallest code point it may hold.
        const std::size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                                              : 0;
        if (length == 0) return std::nullopt;
        if (i + length > text.size()) {
            const bool restContinues = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end(),
                                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
            // With cut set, C5 A1 C4 gives "{" and drops the unfinished C4; C4 alone is refused,
            // since no complete sequence came before it.
            if (cut && restContinues && multiByte) break;
            return std::nullopt;
        }
        // The mask keeps the lead's payload bits: for C5 A1, 0xC5 & 0x1F is 5, and (5 << 6) | 0x21
        // is 0x161, the letter š.
        char32_t c = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms such as E0 80 80, surrogates and values past U+10FFFF.
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
        multiByte = true;
        const auto letter = std::find_if(kNational.begin(), kNational.end(), [c](const Letter& l) { return l.shown == c; });
        // The degree sign and superscript two keep their own code points as bytes, B0 and B2;
        // other characters outside the table become '?', even é, which heldCharacter would return
        // as E9.
        held += letter != kNational.end() ? letter->held : c == U'°' || c == U'²' ? static_cast<char>(c) : '?';
        i += length;
    }
    if (!multiByte) return std::nullopt;
    return held;
}

}  // namespace vodaris
