/*
 * Checks the conversion between the program's 8-bit text, in which ten ASCII punctuation marks
 * stand for national letters, and Unicode. The first tests go from held bytes to shown text, and
 * back again one byte at a time. The table then goes the other way for whole lines, where the
 * converter must first decide whether the line is UTF-8 at all.
 */
#include "../support/cases.h"
#include "model/yuscii.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

TEST(YusciiCore, NationalLettersInUtf8) {
    EXPECT_EQ(shownUtf8("{[}]|\\`@~^"), "šŠćĆđĐžŽčČ");
    EXPECT_EQ(shownUtf8("Ni{ava, Dobri~"), "Nišava, Dobrič");
}

TEST(YusciiCore, OtherBytesAsLatin1) {
    EXPECT_EQ(shownUtf8("to = 10\xB0" "C, F = 12 km\xB2"), "to = 10°C, F = 12 km²");
    EXPECT_EQ(shownUtf8("\xFF"), "ÿ");
    EXPECT_EQ(shownUtf8("plain ASCII 0-9 \"A\""), "plain ASCII 0-9 \"A\"");
}

TEST(YusciiCore, EveryByteIsShownAsOneCharacterThatComesBack) {
    // The int counter can reach 256 and end the loop, which an unsigned char could not. That each
    // byte comes back means no two bytes share a shown character.
    for (int c = 0; c < 256; ++c) {
        const char32_t shown = shownCharacter(static_cast<unsigned char>(c));
        EXPECT_EQ(heldCharacter(shown), static_cast<char>(c)) << c;
    }
    EXPECT_EQ(heldCharacter(U'€'), std::nullopt);
}

// A line that a script wrote in UTF-8, as the program holds it; nothing for
// the program's own 8-bit texts and for anything that is not UTF-8.
struct Utf8Case {
    const char* name;
    std::string text;
    // With true, an unfinished sequence at the end is dropped, so C5 A1 61 C5 gives {a; with false
    // the same bytes are rejected.
    bool cut;
    std::optional<std::string> held;
};

class HeldFromUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(HeldFromUtf8, TakesTheLettersOfAScript) { EXPECT_EQ(heldFromUtf8(GetParam().text, GetParam().cut), GetParam().held); }

// In these rows a character that cannot be taken becomes one question mark, however many bytes it
// has. The rejected rows include sequences that UTF-8 forbids: C0 AF is a slash in two bytes, ED
// A0 80 is U+D800 and F4 90 80 80 is U+110000.
INSTANTIATE_TEST_SUITE_P(
    YusciiCore, HeldFromUtf8,
    ::testing::Values(
        Utf8Case{"nationalLetters", "Ni\xC5\xA1" "ava, \xC4\x8C" "a\xC4\x8D" "ak", false, "Ni{ava, ^a~ak"},
        Utf8Case{"allTen", "\xC5\xA1\xC5\xA0\xC4\x87\xC4\x86\xC4\x91\xC4\x90\xC5\xBE\xC5\xBD\xC4\x8D\xC4\x8C", false,
                 "{[}]|\\`@~^"},
        Utf8Case{"degreeAndSquare", "10 \xC2\xB0" "C, 12 km\xC2\xB2", false, "10 \xB0" "C, 12 km\xB2"},
        Utf8Case{"otherLatin1", "\xC5\x81\xC3\xB3" "d\xC5\xBA", false, "??d?"},
        Utf8Case{"threeAndFourBytes", "\xE2\x82\xAC \xF0\x9F\x8C\x8A", false, "? ?"},
        Utf8Case{"asciiOnlyIsTheProgramsOwn", "Ni{ava", false, std::nullopt},
        Utf8Case{"loneHighByte", "10\xB0" "C", false, std::nullopt},
        Utf8Case{"latin2Bytes", "Ni\xB9" "ava", false, std::nullopt},
        Utf8Case{"overlongSlash", "a\xC0\xAF", false, std::nullopt},
        Utf8Case{"surrogate", "\xED\xA0\x80", false, std::nullopt},
        Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", false, std::nullopt},
        Utf8Case{"missingContinuation", "\xC5" "a", false, std::nullopt},
        Utf8Case{"cutMidLetterWhereTheLineWasCut", "\xC5\xA1" "a\xC5", true, "{a"},
        Utf8Case{"cutShortWithoutTheLimit", "\xC5\xA1" "a\xC5", false, std::nullopt}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
