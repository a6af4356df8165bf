/*
 * Checks the translation between the program's 8-bit text and Unicode, in both directions. In the
 * held text ten ASCII signs such as { and [ stand for the letters š, Š, ć, Ć, đ, Đ, ž, Ž, č and Č,
 * and bytes from 0xA0 up are Latin-1. Going out, shownUtf8 translates bytes and readableUtf8 also
 * replaces control characters; coming in, heldFromUnicode and heldFromUtf8 turn letters back into
 * held bytes and put a question mark for what has no place there.
 */
#include "model/yuscii.h"
#include "../support/cases.h"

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
    // The literal is split after \xB0 because a hex escape takes in as many hex digits as follow,
    // and the C of the unit is one.
    EXPECT_EQ(shownUtf8("to = 10\xB0"
                        "C, F = 12 km\xB2"),
              "to = 10°C, F = 12 km²");
    EXPECT_EQ(shownUtf8("\xFF"), "ÿ");
    EXPECT_EQ(shownUtf8("plain ASCII 0-9 \"A\""), "plain ASCII 0-9 \"A\"");
}

// Coming back unchanged means that no two bytes share a shown character. This covers 0x80 to 0x9F
// as well, which shownUtf8 replaces, so only the single-character functions can be reversed for
// these bytes. The counter is an int because an unsigned char would never reach 256.
TEST(YusciiCore, EveryByteIsShownAsOneCharacterThatComesBack) {
    for (int c = 0; c < 256; ++c) {
        const char32_t shown = shownCharacter(static_cast<unsigned char>(c));
        EXPECT_EQ(heldCharacter(shown), static_cast<char>(c)) << c;
    }
    EXPECT_EQ(heldCharacter(U'€'), std::nullopt);
}

// A byte from 0x80 to 0x9F stands for no character: written as its code
// point it would be a C1 control (0x9B opens a terminal command).
TEST(YusciiCore, NoC1ControlInUtf8) {
    // The replacement is U+FFFD, three bytes in UTF-8. 0xA0 is the first byte after the C1 range
    // and is kept as the Latin-1 character.
    EXPECT_EQ(shownUtf8("a\x80"
                        "b\x9B"
                        "c\x9F\xA0"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xC2\xA0");
}

struct ReadableCase {
    const char* name;
    std::string held, shown;
};

class ReadableUtf8 : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableUtf8, DrivesNoTerminal) { EXPECT_EQ(readableUtf8(GetParam().held), GetParam().shown); }

const std::string kFffd = "\xEF\xBF\xBD";

// Tabs and the pair CR LF pass; a CR or LF alone, other controls, DEL and the C1 bytes become
// U+FFFD. In the escape row ESC and BEL are replaced, and the ] between them is shown as the
// letter Ć, so no terminal command is left. The NUL row gives its length, since the text would
// otherwise end after the a.
INSTANTIATE_TEST_SUITE_P(YusciiCore, ReadableUtf8,
                         ::testing::Values(ReadableCase{"lineEndsAndTabsStay", "a\tb\r\nc\r\n", "a\tb\r\nc\r\n"},
                                           ReadableCase{"letters", "Ni{ava 10\xB0", "Nišava 10°"},
                                           ReadableCase{"escape",
                                                        "a\x1b]0;x\x07"
                                                        "b",
                                                        "a" + kFffd +
                                                            "\xC4\x86"
                                                            "0;x" +
                                                            kFffd + "b"},
                                           ReadableCase{"loneLineFeedForgesNoLine", "a\nb", "a" + kFffd + "b"},
                                           ReadableCase{"loneCarriageReturn", "a\rb\r", "a" + kFffd + "b" + kFffd},
                                           ReadableCase{"deleteAndC1", "\x7F\x9B", kFffd + kFffd},
                                           ReadableCase{"nul", std::string("a\0b", 3), "a" + kFffd + "b"}),
                         vodaris::test::rowName);

// Text from the screen or a script, in Unicode, as the program holds it.
struct UnicodeCase {
    const char* name;
    std::u32string text;
    // Decides about Latin-1 letters such as é: with true they keep their byte, with false they
    // become a question mark. The signs ° and ² pass either way.
    bool latin1;
    std::string held;
};

class HeldFromUnicode : public ::testing::TestWithParam<UnicodeCase> {};

TEST_P(HeldFromUnicode, TakesEveryScriptOfTheLanguage) {
    EXPECT_EQ(heldFromUnicode(GetParam().text, GetParam().latin1), GetParam().held);
}

// Cyrillic goes through the Latin spelling, so one letter can become two bytes: Љ gives Lj, with a
// small j even among capitals, and Џ gives D and the sign for ž. A letter followed by a combining
// mark is joined first: c and U+030C make č, held as ~, and e with an acute accent gives one
// question mark, not two. A mark with no letter before it counts as an unknown character.
INSTANTIATE_TEST_SUITE_P(YusciiCore, HeldFromUnicode,
                         ::testing::Values(UnicodeCase{"national", U"šŠćĆđĐžŽčČ", false, "{[}]|\\`@~^"},
                                           UnicodeCase{"serbianCyrillicAlphabet", U"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ",
                                                       false, "ABVGD\\E@ZIJKLLjMNNjOPRST]UFHC^D`["},
                                           UnicodeCase{"serbianCyrillicLower", U"абвгдђежзијклљмнњопрстћуфхцчџш", false,
                                                       "abvgd|e`zijklljmnnjoprst}ufhc~d`{"},
                                           UnicodeCase{"otherCyrillic", U"ЙЫЭЯѓ", false, "?????"},
                                           UnicodeCase{"composed", U"c\u030Cs\u030CZ\u030Cc\u0301e\u0301", true,
                                                       "~{@}\xE9"},
                                           UnicodeCase{"composedLatin1WithoutLatin1", U"e\u0301", false, "?"},
                                           UnicodeCase{"latin1InTheWindow", U"é°²ÿ", true, "\xE9\xB0\xB2\xFF"},
                                           UnicodeCase{"latin1FromAScript", U"é°²ÿ", false, "?\xB0\xB2?"},
                                           UnicodeCase{"beyondEightBits", U"€🌊", true, "??"},
                                           UnicodeCase{"markAlone", U"\u030Ca", true, "?a"}),
                         vodaris::test::rowName);

// A line that a script wrote in UTF-8, as the program holds it; nothing for
// the program's own 8-bit texts and for anything that is not UTF-8.
struct Utf8Case {
    const char* name;
    std::string text;
    // True when the line was cut at a length limit; an incomplete letter at its end is then
    // dropped instead of making the whole text count as something other than UTF-8.
    bool cut;
    std::optional<std::string> held;
};

class HeldFromUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(HeldFromUtf8, TakesTheLettersOfAScript) {
    EXPECT_EQ(heldFromUtf8(GetParam().text, GetParam().cut), GetParam().held);
}

// Pure ASCII gives nothing, because its { may already stand for š in the program's own text. One
// malformed sequence is enough to refuse a whole text: a lone byte such as 0xB0, the overlong form
// C0 AF, the surrogate U+D800, or U+110000, just past the end of Unicode. Well-formed characters
// without a place, of two to four bytes, give one question mark each. The final pair has the same
// bytes, and only cut decides whether the trailing 0xC5 is forgiven.
INSTANTIATE_TEST_SUITE_P(
    YusciiCore, HeldFromUtf8,
    ::testing::Values(Utf8Case{"nationalLetters",
                               "Ni\xC5\xA1"
                               "ava, \xC4\x8C"
                               "a\xC4\x8D"
                               "ak",
                               false, "Ni{ava, ^a~ak"},
                      Utf8Case{"allTen",
                               "\xC5\xA1\xC5\xA0\xC4\x87\xC4\x86\xC4\x91\xC4\x90\xC5\xBE\xC5\xBD\xC4\x8D\xC4\x8C",
                               false, "{[}]|\\`@~^"},
                      Utf8Case{"degreeAndSquare",
                               "10 \xC2\xB0"
                               "C, 12 km\xC2\xB2",
                               false,
                               "10 \xB0"
                               "C, 12 km\xB2"},
                      Utf8Case{"otherLatin1",
                               "\xC5\x81\xC3\xB3"
                               "d\xC5\xBA",
                               false, "??d?"},
                      Utf8Case{"threeAndFourBytes", "\xE2\x82\xAC \xF0\x9F\x8C\x8A", false, "? ?"},
                      Utf8Case{"asciiOnlyIsTheProgramsOwn", "Ni{ava", false, std::nullopt},
                      Utf8Case{"loneHighByte",
                               "10\xB0"
                               "C",
                               false, std::nullopt},
                      Utf8Case{"latin2Bytes",
                               "Ni\xB9"
                               "ava",
                               false, std::nullopt},
                      Utf8Case{"overlongSlash", "a\xC0\xAF", false, std::nullopt},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false, std::nullopt},
                      Utf8Case{"beyondUnicode", "\xF4\x90\x80\x80", false, std::nullopt},
                      Utf8Case{"missingContinuation",
                               "\xC5"
                               "a",
                               false, std::nullopt},
                      Utf8Case{"cutMidLetterWhereTheLineWasCut",
                               "\xC5\xA1"
                               "a\xC5",
                               true, "{a"},
                      Utf8Case{"cutShortWithoutTheLimit",
                               "\xC5\xA1"
                               "a\xC5",
                               false, std::nullopt}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
