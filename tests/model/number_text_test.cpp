/*
 * Follows number text from typing to display: blanks are trimmed, numberCheck normalises the typed
 * text or refuses it, convertNumber turns text into an extended value, Real48 stores it, and
 * formatNumber writes a value out again. Tables of named rows drive most tests, and some row types
 * serve several suites. The check and the conversion accept different texts: the check takes a
 * decimal comma but no sign or exponent, the conversion takes a sign and an exponent but no comma.
 * Typed text must therefore pass the check first, and its result is what gets converted.
 */
#include "model/number_text.h"
#include "../support/cases.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// Row for the suites whose input is text. The refusal suites read only name and input, so their
// rows leave expected empty. The name becomes part of the test's name, so it must be unique within
// its table and free of blanks and punctuation.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

std::string caseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

// --- Trim rule -------------------------------------------------------------

class TrimTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimTest, RemovesBlanksOnly) { EXPECT_EQ(trimText(GetParam().input), GetParam().expected); }

// Runs the same table through the in-place version, so the two cannot drift apart. The row is
// const, hence the local copy.
TEST_P(TrimTest, InPlaceAlike) {
    std::string text = GetParam().input;
    trimInPlace(text);
    EXPECT_EQ(text, GetParam().expected);
}

// A blank is the space character alone, and a tab ends the trimming: "\t12 " loses its trailing
// space and keeps the tab. Blanks between other characters stay, and a text of nothing but blanks
// becomes empty.
INSTANTIATE_TEST_SUITE_P(NumberText, TrimTest,
                         ::testing::Values(TextCase{"blanksAround", "  12,5  ", "12,5"},
                                           TextCase{"blanksOnly", "   ", ""}, TextCase{"empty", "", ""},
                                           TextCase{"innerBlankKept", " a b ", "a b"},
                                           TextCase{"leadingOnly", "   a", "a"}, TextCase{"trailingOnly", "a   ", "a"},
                                           TextCase{"leadingTabKept", "\t12 ", "\t12"},
                                           TextCase{"trailingTabKept", " 12\t", "12\t"}),
                         caseName);

// --- Number check ----------------------------------------------------------

class NumberCheckAccepts : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberCheckAccepts, GivesTheNormalisedText) { EXPECT_EQ(numberCheck(GetParam().input), GetParam().expected); }

// Apart from the outer blanks and the comma nothing is tidied: leading zeros stay, and the point
// may stand first, last or alone. Seventy nines pass too, although a number that large fits no
// stored real; the range is judged later, when the value is stored.
INSTANTIATE_TEST_SUITE_P(NumberText, NumberCheckAccepts,
                         ::testing::Values(TextCase{"digits", "12", "12"},
                                           TextCase{"commaBecomesPoint", "12,5", "12.5"},
                                           TextCase{"blanksAroundPoint", " 12.5 ", "12.5"},
                                           TextCase{"blanksAroundComma", "  12,5  ", "12.5"},
                                           TextCase{"leadingComma", ",5", ".5"}, TextCase{"trailingComma", "5,", "5."},
                                           TextCase{"loneComma", ",", "."}, TextCase{"lonePoint", ".", "."},
                                           TextCase{"leadingZerosStay", "007", "007"},
                                           TextCase{"manyDigits", std::string(70, '9'), std::string(70, '9')}),
                         caseName);

class NumberCheckRefuses : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberCheckRefuses, GivesNothing) { EXPECT_EQ(numberCheck(GetParam().input), std::nullopt); }

// Refusal is an empty optional, not an exception. A comma counts as a point, so "1,2.5" has two
// points and fails like "1.2.3". Trimming leaves "   " empty, and it leaves the blank in "1 000"
// and the tab in "\t12" in place, where they are refused.
INSTANTIATE_TEST_SUITE_P(NumberText, NumberCheckRefuses,
                         ::testing::Values(TextCase{"empty", "", ""}, TextCase{"threeBlanks", "   ", ""},
                                           TextCase{"minusSign", "-3", ""}, TextCase{"plusSign", "+3", ""},
                                           TextCase{"exponent", "1e3", ""}, TextCase{"innerBlank", "1 000", ""},
                                           TextCase{"twoPoints", "1.2.3", ""}, TextCase{"commaAndPoint", "1,2.5", ""},
                                           TextCase{"twoCommas", "1,5,0", ""}, TextCase{"letter", "12a", ""},
                                           TextCase{"blankThenPercent", "12 %", ""},
                                           TextCase{"leadingTab", "\t12", ""}),
                         caseName);

// --- Number conversion -----------------------------------------------------

struct ConversionCase {
    const char* name;
    std::string text;
    // Compared exactly, without a tolerance. The L suffix matters: a double literal for a value
    // such as 0.2 would already differ from the extended result in its low bits.
    Ext value;
};

class ConversionAccepts : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionAccepts, GivesTheValue) { EXPECT_EQ(convertNumber(GetParam().text), GetParam().value); }

// The rows for 0.2 and 1E-5 expect the result of a single division, 2 / 10 and 1 / 100000;
// multiplying by a rounded 0.1 or 0.00001 could end a bit off. In the longest row the 63rd
// character is the blank after 12, which is dropped like other trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ConversionAccepts,
    ::testing::Values(ConversionCase{"lonePointIsZero", ".", 0.0L}, ConversionCase{"trailingPoint", "5.", 5.0L},
                      ConversionCase{"leadingPoint", ".5", 0.5L},
                      ConversionCase{"signExponentAndBlanks", " +1.5E2 ", 150.0L},
                      ConversionCase{"negativeExponent", "1E-5", 1.0L / 100000.0L},
                      ConversionCase{"lowerCaseExponentWithSign", "25e+1", 250.0L},
                      ConversionCase{"minusSign", "-2.5", -2.5L}, ConversionCase{"leadingZeros", "007", 7.0L},
                      ConversionCase{"fraction", "12.5", 12.5L},
                      ConversionCase{"fractionDividedOnce", "0.2", 2.0L / 10.0L},
                      // Only the first 63 characters count: the x is the 64th.
                      ConversionCase{"textAfterSixtyThreeIgnored", std::string(60, '0') + "12 x", 12.0L}),
    vodaris::test::rowName);

class ConversionRefuses : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConversionRefuses, RaisesTheConversionError) {
    try {
        const Ext v = convertNumber(GetParam().input);
        FAIL() << "accepted as " << static_cast<double>(v);
    } catch (const CommandError& e) {
        // The input is quoted untrimmed. Comparing whole strings also covers the bytes after a
        // NUL, where a C string comparison would stop.
        EXPECT_EQ(e.text(), "'" + GetParam().input + "' is not a valid floating point value");
    }
}

// Reading of the exponent ends once it reaches 500. In 1E5000 it goes 5, 50, 500 and leaves a 0
// unread, which is refused. In 1E4999 it goes 4, 49, 499, 4999, so no digit is left, and the
// scaling then passes the largest extended value, about 1.19E4932. The NUL literal is in two
// pieces because "\05" would be one octal escape, and its length is given because the constructor
// would otherwise stop at the NUL.
INSTANTIATE_TEST_SUITE_P(NumberText, ConversionRefuses,
                         ::testing::Values(TextCase{"letters", "abc", ""}, TextCase{"empty", "", ""},
                                           TextCase{"blanksOnly", "   ", ""}, TextCase{"loneMinus", "-", ""},
                                           TextCase{"lonePlus", "+", ""}, TextCase{"comma", "12,5", ""},
                                           TextCase{"twoPoints", "1.2.3", ""}, TextCase{"innerBlank", "1 000", ""},
                                           TextCase{"exponentWithoutDigits", "1E", ""},
                                           TextCase{"exponentSignOnly", "1e+", ""}, TextCase{"exponentOnly", "E5", ""},
                                           TextCase{"trailingLetter", "1.5E2x", ""}, TextCase{"leadingTab", "\t1", ""},
                                           // The message quotes every byte, the NUL and what follows it.
                                           TextCase{"innerNul",
                                                    std::string("7\0"
                                                                "5",
                                                                3),
                                                    ""},
                                           // 500 stops the exponent: a fourth digit is left over.
                                           TextCase{"exponent5000LeavesADigit", "1E5000", ""},
                                           // The exponent's sign changes nothing: the fourth digit is left over.
                                           TextCase{"exponentMinus5000LeavesADigit", "1E-5000", ""},
                                           // 4999 is read in full, but 10^4999 overflows the scaling.
                                           TextCase{"exponent4999OverflowsScaling", "1E4999", ""},
                                           // The x is the 63rd character.
                                           TextCase{"letterWithinSixtyThree", std::string(60, '0') + "1 x", ""}),
                         caseName);

// An exponent of exactly 500 is read with no digit left over, so the conversion succeeds. The
// value fails only against the range of the stored real, which ends just below 2^127, about
// 1.7E38.
TEST(NumberConversion, ExponentOf500IsAcceptedAndOverflowsWhenStored) {
    const Ext v = convertNumber("1E500");
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(v, 1e499L);
    EXPECT_LT(v, 1e501L);
    try {
        Real48::store(v);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// 10^-500 is an extended value, far below the smallest stored real.
TEST(NumberConversion, ExponentOfMinus500IsAcceptedAndStoredAsZero) {
    const Ext v = convertNumber("1E-500");
    EXPECT_GT(v, 1e-501L);
    EXPECT_LT(v, 1e-499L);
    // Equality treats 0 and -0 alike, so these two lines check the magnitude only; StoreTest
    // checks the sign of a stored zero.
    EXPECT_EQ(Real48::store(v).value(), 0.0L);
    EXPECT_EQ(Real48::store(-v).value(), 0.0L);
}

// The text is 10^69, but the conversion looks at a 1 and 62 zeros and yields 10^62. The check
// returns all seventy digits, so the cut belongs to the conversion. Even the shortened number is
// far above the stored range, so storing it throws.
TEST(NumberConversion, SeventyDigitsConvertFromTheFirstSixtyThree) {
    const std::string seventy = "1" + std::string(69, '0');
    ASSERT_EQ(numberCheck(seventy), seventy);
    const Ext v = convertNumber(seventy);
    EXPECT_NEAR(static_cast<double>(v / 1e62L), 1.0, 1e-15);
    try {
        convertAndStore(seventy);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// The text has 47 characters, fewer than 63, so its final 1 is read. The smallest stored real is
// 2^-128, about 2.9E-39; a smaller value becomes 0 without an error, whereas one that is too large
// throws.
TEST(NumberConversion, TinyTypedValueIsStoredAsZero) {
    const std::string tiny = "." + std::string(45, '0') + "1";  // 10^-46
    ASSERT_EQ(numberCheck(tiny), tiny);
    const Ext v = convertNumber(tiny);
    EXPECT_GT(v, 0.0L);
    EXPECT_EQ(convertAndStore(tiny).value(), 0.0L);
}

// Ties the two stages together: what the check returns, the conversion must take. The lone comma
// is the extreme case, becoming "." and then 0.
TEST(NumberConversion, EveryCheckedTextConverts) {
    for (const char* typed : {"12", "12,5", ",5", "5,", ",", "007", " 3.25 "}) {
        const std::optional<std::string> checked = numberCheck(typed);
        ASSERT_TRUE(checked) << typed;
        EXPECT_NO_THROW(convertNumber(*checked)) << typed;
    }
    EXPECT_EQ(convertNumber(*numberCheck("12,5")), 12.5L);
}

// --- List number format ----------------------------------------------------

class ListFormatTest : public ::testing::TestWithParam<TextCase> {};

// The lists format the value converted from the typed text.
TEST_P(ListFormatTest, GivesTheShortestText) {
    EXPECT_EQ(formatNumber(convertNumber(GetParam().input), NumberFormat::list()), GetParam().expected);
}

// At most 15 significant digits are shown, without trailing zeros. From 10^15 up the exponent form
// is used: fifteen nines stay plain, while sixteen round up at the 15th digit and carry to 1E16.
// At the small end 0.0001 is still plain and 0.000012 is 1.2E-5. The exponent gets neither a plus
// sign nor leading zeros.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ListFormatTest,
    ::testing::Values(TextCase{"trailingZeroDropped", "12.50", "12.5"}, TextCase{"integer", "3", "3"},
                      TextCase{"zero", "0", "0"}, TextCase{"paddedWithZeros", "100", "100"},
                      TextCase{"manyDecimals", "1234567.125", "1234567.125"}, TextCase{"oneTenth", "0.1", "0.1"},
                      TextCase{"eighteenDigitsGoScientific", "123456789012345678", "1.23456789012346E17"},
                      TextCase{"fifteenNines", "999999999999999", "999999999999999"},
                      TextCase{"sixteenNinesCarry", "9999999999999999", "1E16"},
                      TextCase{"tenToFifteen", "1000000000000000", "1E15"}, TextCase{"hundredths", "0.05", "0.05"},
                      TextCase{"tenThousandth", "0.0001", "0.0001"}, TextCase{"smallFixed", "0.00012", "0.00012"},
                      TextCase{"smallScientific", "0.000012", "1.2E-5"},
                      TextCase{"oneHundredThousandth", "0.00001", "1E-5"},
                      TextCase{"largeScientific", "1.5E20", "1.5E20"}, TextCase{"negative", "-12.5", "-12.5"}),
    caseName);

// --- Report number format --------------------------------------------------

struct FixedCase {
    const char* name;
    Ext value;
    // Read by the report suite only; the full-precision suite reuses the row type and passes a 0
    // it does not look at.
    int decimals;
    const char* expected;
};

class FixedFormatTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedFormatTest, GivesTheReportText) {
    const auto& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, NumberFormat::fixed(c.decimals)), c.expected);
}

// Rounding works on decimal digits, half away from zero: 0.005L has no exact binary form, yet its
// 18 digits are a 5 and zeros, so two decimals give 0.01. A value below zero keeps its minus even
// as -0.00, while negative zero, not being below zero, prints none. From 10^36 up the text has 18
// digits and a four-digit exponent, a blank where a minus would stand, and the decimals are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FixedFormatTest,
    ::testing::Values(
        FixedCase{"halfAwayFromZero", 0.125L, 2, "0.13"}, FixedCase{"halfToWholeNumber", 2.5L, 0, "3"},
        FixedCase{"negativeHalf", -2.5L, 0, "-3"}, FixedCase{"notToEven", 0.0625L, 3, "0.063"},
        FixedCase{"negativeRoundsToZero", -0.001L, 2, "-0.00"}, FixedCase{"negativeValue", -0.4L, 2, "-0.40"},
        FixedCase{"negativeZeroIsNotBelowZero", -0.0L, 2, "0.00"}, FixedCase{"zeroTwoDecimals", 0.0L, 2, "0.00"},
        FixedCase{"zeroNoDecimals", 0.0L, 0, "0"}, FixedCase{"zeroThreeDecimals", 0.0L, 3, "0.000"},
        FixedCase{"padsDecimals", 12.5L, 2, "12.50"}, FixedCase{"carryAddsADigit", 9.995L, 2, "10.00"},
        FixedCase{"carryWithoutDecimals", 999999.5L, 0, "1000000"},
        FixedCase{"belowHalfOfLastPlace", 0.0049L, 2, "0.00"}, FixedCase{"firstDroppedDigitIsFive", 0.005L, 2, "0.01"},
        FixedCase{"smallerThanAllDecimals", 0.0005L, 2, "0.00"},
        FixedCase{"fourDecimals", 66993.75713253L, 4, "66993.7571"},
        // Digits past the 18th significant one print as zeros.
        FixedCase{"beyondEighteenDigits", 123456789012345678901234.0L, 0, "123456789012345679000000"},
        FixedCase{"justBelowExponentForm", 999999999999999999e18L, 2, "999999999999999999000000000000000000.00"},
        FixedCase{"exponentForm", 1e36L, 2, " 1.00000000000000000E+0036"},
        FixedCase{"exponentFormIgnoresDecimals", 1.5e37L, 0, " 1.50000000000000000E+0037"},
        FixedCase{"negativeExponentForm", -1e36L, 4, "-1.00000000000000000E+0036"}),
    vodaris::test::rowName);

// Every number is first expanded to its 18 significant digits, nearest with
// an exact tie to even. With 17 - k decimals for a value of 10^k up to 10^(k+1)
// the report's format shows exactly those 18 digits; they must equal the
// correctly rounded digits of the standard library's conversion.
TEST(ReportFormat, EighteenDigitsAreCorrectlyRounded) {
    std::vector<Ext> values = {0.001L, 0.0099999999999999999L, 0.01L, 0.1L, 1.0L, 9.99999999999999999L,
                               9.999999999999999995L, 10.0L, 1e17L, 999999999999999999.0L, 1e18L,
                               // Exact ties at the 19th digit go to the even 18th digit.
                               123456789012345678.5L, 123456789012345677.5L, 12345678901234567.25L, 1.5L + 0x1p-62L,
                               99999999999999999.5L, 99999999999999998.5L,
                               // Where the digit count and the decade change.
                               0x1p-4L, 0x1p-4L * (1.0L - 0x1p-63L), 0.0999999999999999999995L, 0.09999999999999999995L,
                               99999999999999999.0L, 1e17L * (1.0L - 0x1p-63L), 0.5L, 0.999999999999999999995L};
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> decade(-4.0, 19.0);
    for (int i = 0; i < 20000; ++i) {
        // The shift leaves 53 random bits, which times 2^-80 is less than 2^-27. The factor just
        // above 1 thus stirs the low bits of the significand and hardly moves the value.
        const Ext v =
            std::pow(10.0L, static_cast<Ext>(decade(random))) * (1.0L + static_cast<Ext>(random() >> 11) * 0x1p-80L);
        values.push_back(v);
    }
    for (const Ext v : values) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
        const std::string sci(buf, res.ptr);
        const std::string expected = sci.substr(0, 1) + sci.substr(2, 17);
        // The decade comes from the rounded text, so a value just below 10^17 that rounds up to it
        // counts as k = 17.
        const int k = std::stoi(sci.substr(sci.find('e') + 1));
        // From 10^18 up the number of decimals would be negative, and from 10^36 up the report
        // uses its exponent form, so such values cannot be compared this way.
        if (17 - k < 0 || 17 - k > 30 || k >= 36) continue;
        // For 0.001, k is -3 and 20 decimals are asked for: two zeros after the point, then the 18
        // digits. For k = 17 there are no decimals and no point.
        std::string shown = formatNumber(v, NumberFormat::fixed(17 - k));
        // Without a point the erase starts at the end of the text, which is allowed and removes
        // nothing.
        shown.erase(shown.find('.') == std::string::npos ? shown.size() : shown.find('.'), 1);
        // Relies on the values being positive: there is no sign in front, and some digit other
        // than 0 is found.
        shown.erase(0, shown.find_first_not_of('0'));
        ASSERT_EQ(shown, expected) << std::hexfloat << v << " " << sci;
    }
}

// --- Coefficient text format ----------------------------------------------

struct CoefficientCase {
    const char* name;
    Ext value;
    const char* expected;
};

class CoefficientFormatTest : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(CoefficientFormatTest, TwoSignificantDigitsTwoDecimals) {
    EXPECT_EQ(formatNumber(GetParam().value, NumberFormat::coefficient()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, CoefficientFormatTest,
    ::testing::Values(CoefficientCase{"twoSignificantDigits", 1.125L, "1.10"},
                      CoefficientCase{"roundsDown", 1.04L, "1.00"}, CoefficientCase{"carryToOne", 0.995L, "1.00"},
                      CoefficientCase{"belowOneKeepsTwoDecimals", 0.85L, "0.85"},
                      CoefficientCase{"hundredths", 0.05L, "0.05"}, CoefficientCase{"wholeNumber", 2.0L, "2.00"},
                      CoefficientCase{"quarter", 0.25L, "0.25"}, CoefficientCase{"halfUpBelowOne", 0.125L, "0.13"},
                      CoefficientCase{"halfUpAboveOne", 1.95L, "2.00"},
                      CoefficientCase{"oneDigitBelowTenth", 0.0625L, "0.06"},
                      CoefficientCase{"carryToTen", 9.96L, "10.00"}, CoefficientCase{"zero", 0.0L, "0.00"}),
    vodaris::test::rowName);

// --- Full precision for tables ---------------------------------------------

class FullFormatTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FullFormatTest, SeventeenDigitsInCsGeneralForm) {
    EXPECT_EQ(formatNumber(GetParam().value, NumberFormat::full()), GetParam().expected);
}

// The exponent form starts at 10^17 and below 10^-4: 2^-13 is about 1.2E-4 and stays plain, 2^-16
// is about 1.5E-5 and does not. Unlike in the list format, the e is small and the exponent has a
// sign and at least two digits.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FullFormatTest,
    ::testing::Values(FixedCase{"zero", 0.0L, 0, "0"}, FixedCase{"noTrailingZeros", 0.5L, 0, "0.5"},
                      FixedCase{"negative", -2.5L, 0, "-2.5"},
                      FixedCase{"seventeenDigits", 1.0L / 3.0L, 0, "0.33333333333333333"},
                      FixedCase{"roundedInTheSeventeenthDigit", 2.0L / 3.0L, 0, "0.66666666666666667"},
                      FixedCase{"largestWithoutExponent", 1e16L, 0, "10000000000000000"},
                      FixedCase{"exponentFromSeventeenDigits", 1e17L, 0, "1e+17"},
                      FixedCase{"smallestWithoutExponent", 0x1p-13L, 0, "0.0001220703125"},
                      FixedCase{"exponentBelowMinusFour", 0x1p-16L, 0, "1.52587890625e-05"},
                      FixedCase{"largeExponent", 1.5e37L, 0, "1.5e+37"}),
    vodaris::test::rowName);

// --- Rounding to units -----------------------------------------------------

struct UnitsCase {
    const char* name;
    Ext value;
    int significant, decimals;
    // Counts units of the last kept decimal: 0.125 with two decimals is 13 hundredths.
    std::int64_t expected;
};

class RoundedUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(RoundedUnitsTest, RoundsTwiceHalfAwayFromZero) {
    const auto& c = GetParam();
    EXPECT_EQ(roundedUnits(c.value, c.significant, c.decimals), c.expected);
}

// The first rounding can carry into a new digit: 0.99999999999999 is 1.0000000000 in 11 digits,
// hence 100 hundredths. In hundredths 1e30 would be 10^32, beyond the 9.2E18 that int64_t can
// hold, so the result stops at 10^15.
INSTANTIATE_TEST_SUITE_P(
    NumberText, RoundedUnitsTest,
    ::testing::Values(UnitsCase{"zero", 0.0L, 11, 2, 0}, UnitsCase{"halfAwayFromZero", 0.125L, 18, 2, 13},
                      UnitsCase{"negativeHalf", -0.125L, 18, 2, -13}, UnitsCase{"belowHalf", 0.1249L, 18, 2, 12},
                      // The first rounding decides: 0.194999999999 is 0.19500000000 in 11 digits.
                      UnitsCase{"noiseBelowTheEleventhDigit", 0.194999999999L, 11, 2, 20},
                      UnitsCase{"keptInEighteenDigits", 0.194999999999L, 18, 2, 19},
                      UnitsCase{"carryIntoANewDigit", 0.99999999999999L, 11, 2, 100},
                      UnitsCase{"smallerThanHalfAUnit", 0.004L, 11, 2, 0}, UnitsCase{"halfAUnit", 0.005L, 11, 2, 1},
                      UnitsCase{"wholeNumbers", 12345.5L, 11, 0, 12346},
                      UnitsCase{"hugeIsBounded", 1e30L, 11, 2, 1000000000000000}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
