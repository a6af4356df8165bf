#include "model/yuscii.h"

#include <gtest/gtest.h>

namespace vodaris {
namespace {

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
    for (int c = 0; c < 256; ++c) {
        const char32_t shown = shownCharacter(static_cast<unsigned char>(c));
        EXPECT_EQ(heldCharacter(shown), static_cast<char>(c)) << c;
    }
    EXPECT_EQ(heldCharacter(U'€'), std::nullopt);
}

}  // namespace
}  // namespace vodaris
