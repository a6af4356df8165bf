/*
 * Checks that displayText and heldText undo each other between the held bytes and the letters on
 * screen, and that symbolText gives Greek letters.
 */
#include "ui/display_text.h"

#include <gtest/gtest.h>

namespace vodaris::ui {
namespace {

TEST(Yuscii, NationalLettersShowAndComeBack) {
    const std::string held = "{[}]|\\`@~^";
    EXPECT_EQ(displayText(held), QStringLiteral("šŠćĆđĐžŽčČ"));
    EXPECT_EQ(heldText(QStringLiteral("šŠćĆđĐžŽčČ")), held);
}

TEST(Yuscii, EveryByteSurvivesTheScreen) {
    std::string all;
    // Zero is left out; the int counter can reach 256 and end the loop, which an unsigned char
    // could not.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(heldText(displayText(all)), all);
}

TEST(Yuscii, TypedLettersAreHeldInTheirEightBitForm) {
    EXPECT_EQ(heldText(QStringLiteral("Rijeka Vrbas {")), "Rijeka Vrbas {");
    EXPECT_EQ(heldText(QStringLiteral("°C km²")),
              "\xB0"
              "C km\xB2");
    EXPECT_EQ(heldText(QStringLiteral("Δ€")), "??");
}

TEST(Yuscii, SymbolLabelsShowGreekLetters) {
    EXPECT_EQ(symbolText("D"), QStringLiteral("Δ"));
    EXPECT_EQ(symbolText("S"), QStringLiteral("Σ"));
    EXPECT_EQ(symbolText("j"), QStringLiteral("φ"));
}

}  // namespace
}  // namespace vodaris::ui
