#include "model/yuscii.h"

#include <algorithm>
#include <array>

namespace vodaris {

namespace {

struct Letter {
    char held;
    char32_t shown;
};

// clang-format off
constexpr std::array<Letter, 10> kNational = {{
    {'{', U'š'}, {'[', U'Š'}, {'}', U'ć'}, {']', U'Ć'}, {'|', U'đ'},
    {'\\', U'Đ'}, {'`', U'ž'}, {'@', U'Ž'}, {'~', U'č'}, {'^', U'Č'},
}};
// clang-format on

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

namespace {

// A byte from 0x80 to 0x9F stands for no character in the program's texts;
// written as its code point it would be a C1 control, which terminals obey.
constexpr char32_t kReplacement = U'\uFFFD';

char32_t shownInUtf8(unsigned char held) { return held >= 0x80 && held < 0xA0 ? kReplacement : shownCharacter(held); }

}  // namespace

std::string shownUtf8(std::string_view held) {
    std::string out;
    out.reserve(held.size());
    for (char c : held) appendUtf8(out, shownInUtf8(static_cast<unsigned char>(c)));
    return out;
}

std::string readableUtf8(std::string_view held) {
    std::string out;
    out.reserve(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const auto c = static_cast<unsigned char>(held[i]);
        const bool lineEnd = c == '\r' && i + 1 < held.size() && held[i + 1] == '\n';
        if (lineEnd) {
            out += "\r\n";
            ++i;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, shownInUtf8(c));
        }
    }
    return out;
}

namespace {

// Serbian Cyrillic in its Latin form, by code point from U+0400 to U+045F;
// empty for the letters of other languages.
// clang-format off
constexpr std::u32string_view kCyrillic[0x60] = {
    // U+0400 to U+040F: Ђ Ј Љ Њ Ћ Џ
    U"", U"", U"Đ", U"", U"", U"", U"", U"", U"J", U"Lj", U"Nj", U"Ć", U"", U"", U"", U"Dž",
    // U+0410 to U+042F: А to Я
    U"A", U"B", U"V", U"G", U"D", U"E", U"Ž", U"Z", U"I", U"", U"K", U"L", U"M", U"N", U"O", U"P",
    U"R", U"S", U"T", U"U", U"F", U"H", U"C", U"Č", U"Š", U"", U"", U"", U"", U"", U"", U"",
    // U+0430 to U+044F: а to я
    U"a", U"b", U"v", U"g", U"d", U"e", U"ž", U"z", U"i", U"", U"k", U"l", U"m", U"n", U"o", U"p",
    U"r", U"s", U"t", U"u", U"f", U"h", U"c", U"č", U"š", U"", U"", U"", U"", U"", U"", U"",
    // U+0450 to U+045F: ђ ј љ њ ћ џ
    U"", U"", U"đ", U"", U"", U"", U"", U"", U"j", U"lj", U"nj", U"ć", U"", U"", U"", U"dž",
};
// clang-format on

// A letter followed by a combining mark, as the one letter it composes.
struct Composed {
    char32_t mark;
    std::u32string_view bases, letters;
};
constexpr Composed kComposed[] = {
    {U'\u030C', U"cCsSzZ", U"čČšŠžŽ"},                  // caron
    {U'\u0301', U"cCaeiouyAEIOUY", U"ćĆáéíóúýÁÉÍÓÚÝ"},  // acute
    {U'\u0300', U"aeiouAEIOU", U"àèìòùÀÈÌÒÙ"},          // grave
    {U'\u0302', U"aeiouAEIOU", U"âêîôûÂÊÎÔÛ"},          // circumflex
    {U'\u0303', U"anoANO", U"ãñõÃÑÕ"},                  // tilde
    {U'\u0308', U"aeiouyAEIOU", U"äëïöüÿÄËÏÖÜ"},        // diaeresis
    {U'\u030A', U"aA", U"åÅ"},                          // ring
    {U'\u0327', U"cC", U"çÇ"},                          // cedilla
};

std::optional<char32_t> composed(char32_t base, char32_t mark) {
    for (const Composed& c : kComposed) {
        if (c.mark != mark) continue;
        const std::size_t at = c.bases.find(base);
        if (at != std::u32string_view::npos) return c.letters[at];
    }
    return std::nullopt;
}

}  // namespace

std::string heldFromUnicode(std::u32string_view text, bool latin1) {
    std::string held;
    held.reserve(text.size());
    const auto hold = [&](char32_t c) {
        const std::optional<char> byte = heldCharacter(c);
        // A national letter's byte shows as another character than its own.
        const bool national =
            byte && shownCharacter(static_cast<unsigned char>(*byte)) != static_cast<unsigned char>(*byte);
        const bool kept = byte && (latin1 || national || c < 0x80 || c == U'°' || c == U'²');
        held += kept ? *byte : '?';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (i + 1 < text.size()) {
            if (const std::optional<char32_t> letter = composed(c, text[i + 1])) {
                c = *letter;
                ++i;
            }
        }
        if (c >= 0x400 && c < 0x460 && !kCyrillic[c - 0x400].empty()) {
            for (char32_t latin : kCyrillic[c - 0x400]) hold(latin);
        } else {
            hold(c);
        }
    }
    return held;
}

namespace {

// The characters of UTF-8 `text`, and whether one has more than a byte;
// nothing for a text that is no well-formed UTF-8. A character cut short at
// the very end, after one of more than a byte, is dropped when `cut`.
std::optional<std::u32string> charactersOf(std::string_view text, bool cut, bool& multiByte) {
    std::u32string characters;
    multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            characters += static_cast<char32_t>(lead);
            ++i;
            continue;
        }
        // The sequence's length, and the smallest code point it may hold.
        const std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0) return std::nullopt;
        if (i + length > text.size()) {
            const bool restContinues =
                std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end(),
                            [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
            if (cut && restContinues && multiByte) break;
            return std::nullopt;
        }
        char32_t c = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
        multiByte = true;
        characters += c;
        i += length;
    }
    return characters;
}

}  // namespace

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> heldFromUtf8(std::string_view text, bool cut) {
    // Plain ASCII holds no sequence.
    if (isAscii(text)) return std::nullopt;
    bool multiByte = false;
    const std::optional<std::u32string> characters = charactersOf(text, cut, multiByte);
    if (!characters || !multiByte) return std::nullopt;
    return heldFromUnicode(*characters, false);
}

std::optional<std::string> heldFromShownUtf8(std::string_view text) {
    bool multiByte = false;
    const std::optional<std::u32string> characters = charactersOf(text, false, multiByte);
    if (!characters) return std::nullopt;
    return heldFromUnicode(*characters, true);
}

}  // namespace vodaris
