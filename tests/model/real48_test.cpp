/*
 * Pins down how an extended value becomes a Real48 and how the arithmetic around it fails. Storing
 * rounds to 40 significant bits, half away from zero, turns magnitudes below 2^-128 into 0 and
 * throws CommandError when the rounded result reaches 2^127. The functions divide and root work on
 * extended values and report their failures through the same exception type. Expected values are
 * compared exactly, so the rows are built from powers of two.
 */
#include "model/real48.h"
#include "../support/cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// Every expected value below is written in binary: a 40-bit significand
// (hidden bit included) times a power of two.
struct StoreCase {
    const char* name;
    Ext input;
    Ext stored;
};

class StoreTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreTest, RoundsToFortyBits) {
    const auto& c = GetParam();
    const Real48 r = Real48::store(c.input);
    EXPECT_EQ(r.value(), c.stored) << std::hexfloat << "stored " << r.value() << ", expected " << c.stored;
    // Needed besides the comparison above, because 0 and -0 compare equal: a tiny negative input
    // must be stored as plain 0.
    EXPECT_EQ(std::signbit(r.value()), std::signbit(c.stored));
}

// The 40 bits of a significand in [1, 2) run from 2^0 down to 2^-39.
constexpr Ext kUlpAtOne = 0x1p-39L;  // one unit in the last place of [1, 2)

// An offset of 2^-62 still fits the extended input, so the rows just beside a half are real
// neighbours of it. 2 - 2^-41 is nearer to 2 than to 2 - 2^-39, so the carry raises the exponent.
// The lower limit is applied to the input before rounding, hence the 0 just below 2^-128. The last
// row lies a quarter of a unit under the largest value and is stored as that value.
INSTANTIATE_TEST_SUITE_P(
    Real48, StoreTest,
    ::testing::Values(StoreCase{"one", 1.0L, 1.0L}, StoreCase{"zero", 0.0L, 0.0L},
                      StoreCase{"exact40Bits", 1.0L + kUlpAtOne, 1.0L + kUlpAtOne},
                      // 1 + 2^-40 is exactly half an ulp: away from zero, not to even.
                      StoreCase{"halfGoesUpFromEvenSignificand", 1.0L + 0x1p-40L, 1.0L + kUlpAtOne},
                      StoreCase{"halfGoesUpFromOddSignificand", 1.0L + 3 * 0x1p-40L, 1.0L + 2 * kUlpAtOne},
                      StoreCase{"negativeHalfGoesAwayFromZero", -(1.0L + 0x1p-40L), -(1.0L + kUlpAtOne)},
                      StoreCase{"belowHalfGoesDown", 1.0L + 0x1p-40L - 0x1p-62L, 1.0L},
                      StoreCase{"aboveHalfGoesUp", 1.0L + 0x1p-40L + 0x1p-62L, 1.0L + kUlpAtOne},
                      StoreCase{"carryIntoTheExponent", 2.0L - 0x1p-41L, 2.0L},
                      // 0.1 = 1.6 * 2^-4: 0.1 * 2^43 = 879609302220.8 rounds to 879609302221.
                      StoreCase{"oneTenth", 0.1L, 879609302221.0L * 0x1p-43L},
                      // 1/3 * 2^41 = 733007751850.67 rounds to 733007751851.
                      StoreCase{"oneThird", 1.0L / 3.0L, 733007751851.0L * 0x1p-41L},
                      StoreCase{"smallestPositive", 0x1p-128L, 0x1p-128L},
                      // Just below 2^-128 would round up to it, but it is stored as 0.
                      StoreCase{"justBelowSmallestIsZero", 0x1p-128L * (1.0L - 0x1p-50L), 0.0L},
                      StoreCase{"halfOfSmallestIsZero", 0x1p-129L, 0.0L},
                      StoreCase{"negativeTinyIsZero", -0x1p-130L, 0.0L},
                      StoreCase{"largest", (2.0L - kUlpAtOne) * 0x1p126L, (2.0L - kUlpAtOne) * 0x1p126L},
                      StoreCase{"justBelowOverflowRoundsDown", (2.0L - kUlpAtOne - 0x1p-41L) * 0x1p126L,
                                (2.0L - kUlpAtOne) * 0x1p126L}),
    vodaris::test::rowName);

struct OverflowCase {
    const char* name;
    Ext value;
};

class OverflowTest : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowTest, ThrowsFloatingPointOverflow) {
    try {
        Real48::store(GetParam().value);
        FAIL() << "stored without an error";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

// The upper limit is applied after rounding: (2 - 2^-40) * 2^126 is below 2^127 but exactly half a
// unit above the largest stored value, so it rounds up to 2^127 and throws. Infinity gives the
// same message.
INSTANTIATE_TEST_SUITE_P(Real48, OverflowTest,
                         ::testing::Values(OverflowCase{"firstMagnitudeThatDoesNotFit", 0x1p127L},
                                           OverflowCase{"roundsUpToTwoToThe127", (2.0L - 0x1p-40L) * 0x1p126L},
                                           OverflowCase{"negative", -0x1p127L}, OverflowCase{"tenToThe39", 1e39L},
                                           OverflowCase{"beyondDouble", 1e500L}, OverflowCase{"infinity", HUGE_VALL}),
                         vodaris::test::rowName);

// The numerator picks the message: 3 / 0 is a division by zero, while 0 / 0 has no defined result
// and is an invalid operation.
TEST(Real48Arithmetic, DivisionFailuresNameTheOperation) {
    EXPECT_EQ(divide(1.0L, 4.0L), 0.25L);
    try {
        divide(3.0L, 0.0L);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    try {
        divide(0.0L, 0.0L);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

// There is no tolerance for rounding noise: even -1e-30 is refused, so a caller whose difference
// may fall slightly below zero has to deal with that first. Zero itself is accepted.
TEST(Real48Arithmetic, RootOfNegativeIsInvalidOperation) {
    EXPECT_EQ(root(6.25L), 2.5L);
    EXPECT_EQ(root(0.0L), 0.0L);
    try {
        root(-1e-30L);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

}  // namespace
}  // namespace vodaris
