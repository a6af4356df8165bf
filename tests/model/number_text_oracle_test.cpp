// The number formatter and the stored real's rounding, byte for byte against
// the former implementation (number_text_oracle.cpp), which went through the
// floating-point library: the values of the property tests, every number of
// the fuzz corpus, the edge cases, every binary exponent and random bit
// patterns of the extended format.

#include "number_text_oracle.h"
#include "../../fuzz/extended_value.h"
#include "../support/cases.h"
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// The extended value with these bits: significand, then sign and exponent.
Ext fromBits(std::uint64_t significand, std::uint16_t signAndExponent) {
    unsigned char bytes[sizeof(Ext)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    Ext x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

std::string bitsText(Ext x) {
    unsigned char bytes[sizeof(Ext)];
    std::memcpy(bytes, &x, sizeof x);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "0x";
    for (int i = 9; i >= 0; --i) out.append({kHex[bytes[i] >> 4], kHex[bytes[i] & 15]});
    return out;
}

// What storing gives: the bits of the stored value, or the error's text.
template <class Store>
std::string storedText(Store store, Ext x) {
    try {
        return bitsText(store(x));
    } catch (const CommandError& e) {
        return e.text();
    }
}

// The processor never makes a pseudo-denormal (exponent field 0, leading bit
// set); the former printf-based forms printed it without its leading bit,
// the integer rules print the value the processor gives it (see below).
bool isPseudoDenormal(Ext x) {
    const ExtBits b = extBits(x);
    return b.kind == ExtBits::Kind::Finite && b.exponent == -16445 && b.significand >> 63 != 0;
}

constexpr int kAllDecimals[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kSomeDecimals[] = {0, 2, 9, 17};

// The first rule in which the new and the former implementation differ for
// x, as "rule: new | former"; empty when they agree everywhere.
std::string firstDifference(Ext x, std::span<const int> decimals = kAllDecimals) {
    const auto differs = [&](const std::string& rule, const std::string& now, const std::string& before) {
        return now == before ? std::string() : rule + ": " + now + " | " + before + " (" + bitsText(x) + ")";
    };
    std::vector<std::pair<std::string, NumberFormat>> formats = {
        {"full", NumberFormat::full()}, {"list", NumberFormat::list()}, {"coefficient", NumberFormat::coefficient()}};
    for (int d : decimals) formats.emplace_back("fixed(" + std::to_string(d) + ")", NumberFormat::fixed(d));
    for (const auto& [rule, format] : formats) {
        if (auto diff = differs(rule, formatNumber(x, format), former::formatNumber(x, format)); !diff.empty())
            return diff;
    }
    const std::string stored = storedText([](Ext v) { return Real48::store(v).value(); }, x);
    if (auto diff = differs("store", stored, storedText(former::store, x)); !diff.empty()) return diff;
    // The former roundedUnits read digits out of "nan" and "inf" for the
    // non-finite values; see NonFiniteUnits below.
    if (!std::isfinite(x)) return {};
    for (const auto& [significant, places] : {std::pair{11, 2}, {18, 2}, {15, 0}, {1, 3}, {18, 3}}) {
        const std::string rule = "roundedUnits(" + std::to_string(significant) + ", " + std::to_string(places) + ")";
        if (auto diff = differs(rule, std::to_string(roundedUnits(x, significant, places)),
                                std::to_string(former::roundedUnits(x, significant, places)));
            !diff.empty())
            return diff;
    }
    return {};
}

// Each value, then its negative and (where it stores) its stored value.
void expectSameEverywhere(Ext x, std::span<const int> decimals = kAllDecimals) {
    ASSERT_EQ(firstDifference(x, decimals), "");
    ASSERT_EQ(firstDifference(-x, decimals), "");
    try {
        const Ext stored = Real48::store(x).value();
        ASSERT_EQ(firstDifference(stored, decimals), "");
    } catch (const CommandError&) {
    }
}

// --- (a) The values of the property tests ---------------------------------

// Random values in the way of each property test: the fuzz target's bytes,
// and ReportFormat.EighteenDigitsAreCorrectlyRounded's decades from 10^-4 to
// 10^19 with a random tail below the 18th digit.
std::vector<Ext> propertyValues(std::uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    std::vector<Ext> values;
    std::uniform_real_distribution<double> decade(-4.0, 19.0);
    for (int i = 0; i < count; ++i) {
        char raw[11];
        for (char& byte : raw) byte = static_cast<char>(random());
        values.push_back(fuzz::extendedValue({raw, sizeof raw}));
        values.push_back(std::pow(10.0L, static_cast<Ext>(decade(random))) *
                         (1.0L + static_cast<Ext>(random() >> 11) * 0x1p-80L));
    }
    return values;
}

TEST(FormerFormatter, PropertyValuesWithAFixedSeed) {
    for (const Ext x : propertyValues(20261225, 10000)) ASSERT_NO_FATAL_FAILURE(expectSameEverywhere(x));
}

TEST(FormerFormatter, PropertyValuesWithARandomSeed) {
    const std::uint64_t seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const Ext x : propertyValues(seed, 3000)) ASSERT_NO_FATAL_FAILURE(expectSameEverywhere(x));
}

// --- (b) Every number of the fuzz corpus ----------------------------------

// Each line of every corpus file, and each run of number characters in it.
std::set<std::string> corpusNumberTexts(std::vector<std::string>& files) {
    std::set<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VODARIS_SOURCE_DIR "/fuzz/corpus")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string_view rest = files.back();
        while (!rest.empty()) {
            const std::string_view line = rest.substr(0, rest.find_first_of("\r\n"));
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
            texts.emplace(line);
            for (std::size_t i = 0; (i = line.find_first_of("0123456789+-.eE", i)) != std::string_view::npos;) {
                const std::size_t end = std::min(line.find_first_not_of("0123456789+-.eE", i), line.size());
                texts.emplace(line.substr(i, end - i));
                i = end;
            }
        }
    }
    return texts;
}

TEST(FormerFormatter, EveryNumberOfTheFuzzCorpus) {
    std::vector<std::string> files;
    const std::set<std::string> texts = corpusNumberTexts(files);
    ASSERT_GT(files.size(), 300u);
    int numbers = 0;
    for (const std::string& text : texts) {
        const std::optional<Ext> value = parseNumber(text);
        if (!value) continue;
        ++numbers;
        SCOPED_TRACE("'" + text + "'");
        ASSERT_NO_FATAL_FAILURE(expectSameEverywhere(*value));
    }
    EXPECT_GT(numbers, 200);
    // The value the number rules' fuzz target builds from each input.
    for (const std::string& bytes : files) ASSERT_NO_FATAL_FAILURE(expectSameEverywhere(fuzz::extendedValue(bytes)));
}

// --- (c) Edge cases --------------------------------------------------------

struct EdgeCase {
    const char* name;
    Ext value;
};

class FormerFormatterEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(FormerFormatterEdge, SameBytes) { expectSameEverywhere(GetParam().value); }

constexpr Ext kUlp40 = 0x1p-39L;  // the last of 40 bits in [1, 2)

INSTANTIATE_TEST_SUITE_P(
    NumberText, FormerFormatterEdge,
    ::testing::Values(
        EdgeCase{"zero", 0.0L}, EdgeCase{"negativeZero", -0.0L}, EdgeCase{"one", 1.0L},
        // Storing: halves at the 40th bit, from even and odd, with the carry.
        EdgeCase{"storeHalfFromEven", 1.0L + 0x1p-40L}, EdgeCase{"storeHalfFromOdd", 1.0L + 3 * 0x1p-40L},
        EdgeCase{"storeBelowHalf", 1.0L + 0x1p-40L - 0x1p-63L}, EdgeCase{"storeAboveHalf", 1.0L + 0x1p-40L + 0x1p-63L},
        EdgeCase{"storeCarry", 2.0L - 0x1p-41L}, EdgeCase{"storeBelowCarry", 2.0L - 0x1p-41L - 0x1p-63L},
        EdgeCase{"smallestStored", 0x1p-128L}, EdgeCase{"belowSmallestStored", 0x1p-128L * (1.0L - 0x1p-64L)},
        EdgeCase{"halfOfSmallestStored", 0x1p-129L}, EdgeCase{"largestStored", (2.0L - kUlp40) * 0x1p126L},
        EdgeCase{"roundsToTheLargestStored", (2.0L - kUlp40 - 0x1p-41L - 0x1p-63L) * 0x1p126L},
        EdgeCase{"roundsToOverflow", (2.0L - 0x1p-40L) * 0x1p126L}, EdgeCase{"overflow", 0x1p127L},
        // Decimal halves and the roundings of the report.
        EdgeCase{"eighthToTwoDecimals", 0.125L}, EdgeCase{"twoAndAHalf", 2.5L}, EdgeCase{"sixteenth", 0.0625L},
        EdgeCase{"nearly0195", 0.195L}, EdgeCase{"noiseBelow0195", 0.194999999999L},
        EdgeCase{"tieAtThe18thDigit", 123456789012345678.5L}, EdgeCase{"tieAtThe18thDigitOdd", 123456789012345677.5L},
        EdgeCase{"tieAtThe17thDigit", 12345678901234567.5L}, EdgeCase{"tieAtThe17thDigitEven", 12345678901234566.5L},
        EdgeCase{"nearlyTen", 9.999999999999999995L}, EdgeCase{"carryToTen", 9.9999999999999999995L},
        // Where the exact integer path meets the wide one, and the forms change.
        EdgeCase{"sixteenthBelow", 0x1p-4L * (1.0L - 0x1p-64L)}, EdgeCase{"tenToSeventeen", 1e17L},
        EdgeCase{"belowTenToSeventeen", 1e17L * (1.0L - 0x1p-64L)},
        EdgeCase{"aboveTenToSeventeen", 1e17L * (1.0L + 0x1p-63L)}, EdgeCase{"tenToSixteen", 1e16L},
        EdgeCase{"tenToEighteen", 1e18L}, EdgeCase{"tenToNineteen", 1e19L}, EdgeCase{"twoToSixtyFour", 0x1p64L},
        EdgeCase{"tenToThirtySix", 1e36L}, EdgeCase{"belowTenToThirtySix", 1e36L * (1.0L - 0x1p-64L)},
        EdgeCase{"eighteenNinesTimesTenTo18", 999999999999999999e18L}, EdgeCase{"tenToMinusFour", 1e-4L},
        EdgeCase{"tenToMinusFive", 1e-5L}, EdgeCase{"tenToMinusTen", 1e-10L}, EdgeCase{"tenToMinusEleven", 1e-11L},
        EdgeCase{"twoToMinus128", 0x1p-128L},
        // The ends of the extended format.
        EdgeCase{"largestExtended", LDBL_MAX}, EdgeCase{"smallestNormal", LDBL_MIN},
        EdgeCase{"largestSubnormal", LDBL_MIN - LDBL_TRUE_MIN}, EdgeCase{"smallestSubnormal", LDBL_TRUE_MIN},
        EdgeCase{"subnormal", 0x1.23456789abcdefp-16400L}, EdgeCase{"infinity", HUGE_VALL},
        EdgeCase{"quietNaN", __builtin_nanl("")}, EdgeCase{"signallingNaN", __builtin_nansl("")},
        EdgeCase{"negativeNaN", -__builtin_nanl("")}, EdgeCase{"unnormal", fromBits(0x4000000000000000ULL, 0x3fff)},
        EdgeCase{"pseudoInfinity", fromBits(0, 0x7fff)}, EdgeCase{"pseudoNaN", fromBits(0x1234, 0x7fff)}),
    vodaris::test::rowName);

// Storing 0.195 and rounding to 11 digits, then hundredths, gives 20.
TEST(FormerFormatter, HundredthsOfNearly0195) {
    const Ext stored = Real48::store(0.195L).value();
    EXPECT_EQ(roundedUnits(stored, 11, 2), 20);
    EXPECT_EQ(roundedUnits(stored, 11, 2), former::roundedUnits(stored, 11, 2));
    EXPECT_EQ(roundedUnits(0.194999999999L, 11, 2), 20);
}

// --- (d) Every binary exponent and random bit patterns --------------------

// The first and last value of every binade: the decimal exponent is
// estimated from the binary one alone.
TEST(FormerFormatter, EveryBinaryExponent) {
    for (int biased = 0; biased < 0x7fff; ++biased) {
        for (const std::uint64_t significand : {0x8000000000000000ULL, 0xffffffffffffffffULL}) {
            const Ext x = fromBits(significand, static_cast<std::uint16_t>(biased));
            if (isPseudoDenormal(x)) continue;
            ASSERT_EQ(firstDifference(x, kSomeDecimals), "");
        }
    }
}

TEST(FormerFormatter, RandomBitPatterns) {
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 200000; ++i) {
        const Ext x = fromBits(random(), static_cast<std::uint16_t>(random()));
        if (isPseudoDenormal(x)) continue;
        const int decimals[] = {static_cast<int>(random() % 21)};
        ASSERT_EQ(firstDifference(x, decimals), "");
    }
}

// A pseudo-denormal has the value of the normal number with the same
// significand and the smallest exponent (the processor's comparisons say
// so); its texts are that number's.
TEST(FormerFormatter, PseudoDenormalIsFormattedAsItsValue) {
    for (const std::uint64_t significand : {0x8000000000000000ULL, 0x8000000000000001ULL, 0xc000000000000000ULL}) {
        const Ext pseudo = fromBits(significand, 0), normal = fromBits(significand, 1);
        ASSERT_TRUE(isPseudoDenormal(pseudo));
        ASSERT_TRUE(pseudo == normal);
        for (const NumberFormat format : {NumberFormat::full(), NumberFormat::list(), NumberFormat::fixed(2)})
            EXPECT_EQ(formatNumber(pseudo, format), formatNumber(normal, format));
        EXPECT_EQ(Real48::store(pseudo).value(), 0.0L);
    }
    EXPECT_EQ(formatNumber(fromBits(0x8000000000000001ULL, 0), NumberFormat::full()), "3.3621031431120935e-4932");
}

// The former rule read digits out of the texts "nan" and "inf"; a NaN now
// counts as 0 units, an infinity as the bound of 10^15.
TEST(FormerFormatter, NonFiniteUnits) {
    EXPECT_EQ(roundedUnits(__builtin_nanl(""), 11, 2), 0);
    EXPECT_EQ(roundedUnits(-__builtin_nanl(""), 11, 2), 0);
    EXPECT_EQ(roundedUnits(HUGE_VALL, 11, 2), 1000000000000000);
    EXPECT_EQ(roundedUnits(-HUGE_VALL, 11, 2), -1000000000000000);
}

// The integer rules neither read nor set the processor's rounding mode: a
// caller's mode changes no text.
TEST(FormerFormatter, SameTextsInEveryRoundingMode) {
    std::vector<Ext> values = propertyValues(7, 300);
    values.insert(values.end(), {1.0L / 3.0L, 2.0L / 3.0L, 1e40L / 3.0L, 0x1p-16L / 3.0L, 12345678901234567.5L});
    std::vector<std::string> nearest;
    for (const Ext x : values) {
        for (const NumberFormat format : {NumberFormat::full(), NumberFormat::list(), NumberFormat::fixed(3)})
            nearest.push_back(former::formatNumber(x, format));
    }
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        std::size_t i = 0;
        std::string failure;
        for (const Ext x : values) {
            for (const NumberFormat format : {NumberFormat::full(), NumberFormat::list(), NumberFormat::fixed(3)}) {
                const std::string text = formatNumber(x, format);
                if (failure.empty() && text != nearest[i])
                    failure = text + " | " + nearest[i] + " (" + bitsText(x) + ")";
                ++i;
            }
        }
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(failure, "") << "mode " << mode;
    }
}

}  // namespace
}  // namespace vodaris
