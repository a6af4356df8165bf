/*
 * Pins the coefficient tables, the weighted sum built on them and the reading of a share's text to
 * literal expected values. A kind and a category number, counted from 1, select a caption and a
 * value. Shares in the same order weight those values into one coefficient, which is then turned
 * into the text of a field. The tests share no state, so they can run in any order. Most cases are
 * rows of a table, and a new case usually needs only a new row.
 */
#include "coef/coefficients.h"
#include "../support/cases.h"

#include <gtest/gtest.h>

#include <string>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// These counts bound the category numbers that the caption loop below walks through.
TEST(CoefficientTables, CategoryCounts) {
    EXPECT_EQ(categoryCount(CoefKind::Y), 10);
    EXPECT_EQ(categoryCount(CoefKind::Xa), 7);
    EXPECT_EQ(categoryCount(CoefKind::Fi), 10);
}

struct CategoryCase {
    const char* name;
    CoefKind kind;
    // Counted from 1, so the last category of a kind has the number categoryCount(kind).
    int i;
    const char* text;
    Ext value;
};

// The fixture is empty; it exists because gtest ties a parameter type and its rows to a class.
class Category : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(Category, CaptionAndValue) {
    const auto& c = GetParam();
    EXPECT_EQ(categoryText(c.kind, c.i), c.text);
    // The expected literal is rounded to the stored format first. A value such as 1.6 has no exact
    // binary form, so the unrounded literal could differ from the table's value.
    EXPECT_EQ(categoryValue(c.kind, c.i), Real48::store(c.value));
}

// The first and last category of each kind are here, so a shifted table shows up. Signs inside
// words, as in "zemlji{ta", are part of the expected captions and must not be replaced by letters.
INSTANTIATE_TEST_SUITE_P(
    CoefficientTables, Category,
    ::testing::Values(CategoryCase{"yFirst", CoefKind::Y, 1, "Pijeskovi, {ljunak i nevezana zemlji{ta:", 2.0L},
                      CategoryCase{"yThreeDots", CoefKind::Y, 2, "Les, tufovi slatine, stepska zemlji{ta...:", 1.6L},
                      CategoryCase{"yLongest", CoefKind::Y, 6,
                                   "Jedri i {kriljasti kre~njaci, crvenice i humusoidna zemlji{ta:", 0.9L},
                      CategoryCase{"yCaretForC", CoefKind::Y, 9,
                                   "^ernozemi i aluvijalni nanosi dobre strukture:", 0.5L},
                      CategoryCase{"yLast", CoefKind::Y, 10, "Goli, kompaktni eruptivi:", 0.25L},
                      CategoryCase{"xaFirst", CoefKind::Xa, 1, "Goleti:", 1.0L},
                      CategoryCase{"xaBraceForC", CoefKind::Xa, 3, "Vo}njaci i vinogradi:", 0.7L},
                      // Meadows (0.4) come before degraded forest (0.6): not sorted.
                      CategoryCase{"xaMeadowsFifth", CoefKind::Xa, 5, "Livade:", 0.4L},
                      CategoryCase{"xaDegradedForestSixth", CoefKind::Xa, 6, "Degradirane {ume:", 0.6L},
                      CategoryCase{"xaLast", CoefKind::Xa, 7, "[ume dobrog sklopa:", 0.05L},
                      CategoryCase{"fiFirst", CoefKind::Fi, 1, "Dubinska erozija:", 1.0L},
                      CategoryCase{"fiLongestCaption", CoefKind::Fi, 5,
                                   "100% sliva pod povr{inskom erozijom, bez vidljivih brazda, jaruga i odrona:", 0.6L},
                      CategoryCase{"fiNinth", CoefKind::Fi, 9, "Sliv prete`no pod oranicama:", 0.15L},
                      CategoryCase{"fiLast", CoefKind::Fi, 10, "Sliv pod {umama i vi{egodi{njom vegetacijom:", 0.1L}),
    vodaris::test::rowName);

TEST(CoefficientTables, EveryCaptionEndsWithAColonAndFits) {
    for (CoefKind kind : kCoefKinds) {
        for (int i = 1; i <= categoryCount(kind); ++i) {
            const std::string_view t = categoryText(kind, i);
            EXPECT_EQ(t.back(), ':') << t;
            // The limit counts bytes and has no slack: the fifth Fi caption is exactly 75 long.
            EXPECT_LE(t.size(), 75u) << t;
        }
    }
}

struct WeightedCase {
    const char* name;
    CoefKind kind;
    // Percentages by category, with category 1 in the first place.
    Shares shares;
    const char* text;
};

class Weighted : public ::testing::TestWithParam<WeightedCase> {};

// The field text of the weighted sum of the accepted shares.
TEST_P(Weighted, GivesTheFieldText) {
    const auto& c = GetParam();
    EXPECT_EQ(coefficientText(weightedCoefficient(c.kind, c.shares)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    CoefficientCommands, Weighted,
    ::testing::Values(
        // 1.125 has the two significant digits 1.1.
        WeightedCase{"yHalfSandHalfEruptive", CoefKind::Y, {50, 0, 0, 0, 0, 0, 0, 0, 0, 50}, "1.10"},
        WeightedCase{"yWeighted104", CoefKind::Y, {0, 30, 0, 0, 0, 0, 70, 0, 0, 0}, "1.00"},
        WeightedCase{"fiWeighted085", CoefKind::Fi, {0, 50, 50, 0, 0, 0, 0, 0, 0, 0}, "0.85"},
        WeightedCase{"xaAllGoodForest", CoefKind::Xa, {0, 0, 0, 0, 0, 0, 100}, "0.05"},
        WeightedCase{"xaMeadowsAndDegradedForest", CoefKind::Xa, {0, 0, 0, 0, 50, 50, 0}, "0.50"},
        WeightedCase{"xaAllMeadows", CoefKind::Xa, {0, 0, 0, 0, 100, 0, 0}, "0.40"},
        WeightedCase{"yLargest", CoefKind::Y, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "2.00"},
        WeightedCase{"ySmallest", CoefKind::Y, {0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, "0.25"},
        WeightedCase{"xaLargest", CoefKind::Xa, {100, 0, 0, 0, 0, 0, 0}, "1.00"},
        WeightedCase{"fiSmallest", CoefKind::Fi, {0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, "0.10"},
        WeightedCase{"fiLargest", CoefKind::Fi, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "1.00"},
        // Only the first seven shares count for Xa.
        WeightedCase{"xaIgnoresRowsBeyondSeven", CoefKind::Xa, {0, 0, 0, 0, 0, 0, 100, 100, 100, 100}, "0.05"},
        WeightedCase{"fiSpreadOverAll", CoefKind::Fi, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, "0.53"}),
    vodaris::test::rowName);

TEST(CoefficientCommands, WeightedSumIsStoredAfterEachCategory) {
    const Shares shares = {50, 0, 0, 0, 0, 0, 0, 0, 0, 50};
    // 2.0 * 0.5 + 0.25 * 0.5 = 1.125 is exact in binary, so this case checks the sum but cannot
    // reveal where rounding happens. The Fi case below uses 0.9 and 0.8, which are inexact.
    EXPECT_EQ(weightedCoefficient(CoefKind::Y, shares), Real48::store(1.125L));
    const Shares fi = {0, 50, 50, 0, 0, 0, 0, 0, 0, 0};
    // The running sum is rounded after the first product. The second product is then added
    // unrounded and only the new sum is stored. The literal 100.0L matters: in integers 50 / 100
    // would be 0.
    const Real48 half09 = Real48::store(Real48::store(0.9L) * (50 / 100.0L));
    EXPECT_EQ(weightedCoefficient(CoefKind::Fi, fi), Real48::store(half09 + Real48::store(0.8L) * (50 / 100.0L)));
}

struct ShareTextCase {
    const char* name;
    const char* text;
    // Holds nullopt for text that is not a number, which keeps it apart from a real 0.
    std::optional<std::int32_t> value;
};

class ShareText : public ::testing::TestWithParam<ShareTextCase> {};

TEST_P(ShareText, ReadsTheRow) { EXPECT_EQ(shareTextValue(GetParam().text), GetParam().value); }

// An empty row reads as 0, but a lone blank is refused. A blank may lead but not trail. A dollar
// sign starts hexadecimal digits: $19 is 1 * 16 + 9 = 25. Negative numbers are read as they stand,
// so a caller that needs shares from 0 up must test the range itself. 2147483647 is the largest
// value accepted, and one more gives nullopt instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    CoefficientDialog, ShareText,
    ::testing::Values(
        ShareTextCase{"emptyIsZero", "", 0}, ShareTextCase{"plain", "25", 25}, ShareTextCase{"leadingBlank", " 25", 25},
        ShareTextCase{"plusSign", "+25", 25}, ShareTextCase{"hexadecimal", "$19", 25},
        ShareTextCase{"hexadecimalLowerCase", "$1a", 26}, ShareTextCase{"negativeIsReadAsNegative", "-5", -5},
        ShareTextCase{"largest32Bit", "2147483647", 2147483647}, ShareTextCase{"trailingBlank", "25 ", std::nullopt},
        ShareTextCase{"decimalPoint", "25.5", std::nullopt}, ShareTextCase{"decimalComma", "25,5", std::nullopt},
        ShareTextCase{"percentSign", "25%", std::nullopt}, ShareTextCase{"dollarWithoutDigits", "$", std::nullopt},
        ShareTextCase{"signOnly", "-", std::nullopt}, ShareTextCase{"blankOnly", " ", std::nullopt},
        ShareTextCase{"beyond32Bit", "2147483648", std::nullopt}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
