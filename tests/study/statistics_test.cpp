/*
 * Checks the summaries of a sampled result: quantiles, mean with standard deviation, and Sobol
 * indices. The first two are compared with small samples worked by hand. The indices are estimated
 * from a product function sampled with randomBits and unitInterval, and compared with their exact
 * values from integrals.
 */
#include "study/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "study/sampling.h"

namespace vodaris {
namespace {

// The position in the sorted values is h = (n - 1) * p. For p = 0.05 it is 0.2, so the result lies
// a fifth of the way from 1 to 2, at 1.2. A single value answers for any p, and an empty sample
// has no quantile.
TEST(Quantile, InterpolatesBetweenOrderStatistics) {
    const std::vector<double> v = {5, 1, 4, 2, 3};  // sorted 1..5, h = 4p
    EXPECT_EQ(*quantile(v, 0.0), 1.0);
    EXPECT_EQ(*quantile(v, 0.5), 3.0);
    EXPECT_EQ(*quantile(v, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(*quantile(v, 0.05), 1.2);
    EXPECT_DOUBLE_EQ(*quantile(v, 0.95), 4.8);
    EXPECT_DOUBLE_EQ(*quantile({10, 20}, 0.25), 12.5);
    EXPECT_EQ(*quantile({7}, 0.95), 7.0);
    EXPECT_FALSE(quantile({}, 0.5));
}

// The squared deviations from 5 add up to 32, divided by 8 - 1 = 7. For one value that divisor
// would be 0, so the spread is given as 0.
TEST(MeanAndSd, UsesTheDivisorNMinusOne) {
    const std::vector<double> v = {2, 4, 4, 4, 5, 5, 7, 9};
    const MeanAndSd ms = meanAndSd(v);
    EXPECT_DOUBLE_EQ(ms.mean, 5.0);
    EXPECT_DOUBLE_EQ(ms.sd, std::sqrt(32.0 / 7.0));
    EXPECT_EQ(meanAndSd(std::vector<double>{3}).sd, 0.0);
    // One value many times: its mean exactly, no spread.
    const std::vector<double> same(20000, 248.81521082807012);
    EXPECT_EQ(meanAndSd(same).mean, 248.81521082807012);
    EXPECT_EQ(meanAndSd(same).sd, 0.0);
}

// f = g(x1) h(x2) + offset with x1, x2 uniform on [1, 2], g = x², h = x:
// S1 = Var g E[h]² / V, ST(x1) = 1 - E[g]² Var h / V.
struct Product {
    std::vector<double> fA, fB, fAB1, fAB2;
};

// Rows A and B use separate draw numbers, 0 and 1 against 2 and 3, to be independent. fAB1 is A's
// row with only the first input taken from B, fAB2 the same for the second.
Product sampleProduct(std::size_t n, double offset) {
    Product p;
    const auto f = [&](double x1, double x2) { return x1 * x1 * x2 + offset; };
    for (std::uint64_t j = 0; j < n; ++j) {
        const double a1 = 1 + unitInterval(randomBits(5, j, 0)), a2 = 1 + unitInterval(randomBits(5, j, 1));
        const double b1 = 1 + unitInterval(randomBits(5, j, 2)), b2 = 1 + unitInterval(randomBits(5, j, 3));
        p.fA.push_back(f(a1, a2));
        p.fB.push_back(f(b1, b2));
        p.fAB1.push_back(f(b1, a2));
        p.fAB2.push_back(f(a1, b2));
    }
    return p;
}

struct ProductIndices {
    double s1, s2, t1, t2;
};

// On [1, 2] the means of x, x² and x⁴ are 3/2, 7/3 and 31/5. This gives S1 of about 0.767 and S2
// of about 0.205; the missing 0.028 is the interaction, which both totals include.
ProductIndices exactProduct() {
    const double eg = 7.0 / 3, eg2 = 31.0 / 5, eh = 1.5, eh2 = 7.0 / 3;
    const double vg = eg2 - eg * eg, vh = eh2 - eh * eh, v = eg2 * eh2 - eg * eg * eh * eh;
    return {vg * eh * eh / v, eg * eg * vh / v, 1 - eg * eg * vh / v, 1 - vg * eh * eh / v};
}

class SobolOfProduct : public ::testing::TestWithParam<double> {};

// The offset shifts each output alike, so the exact indices do not depend on it. At 1e9 the
// squares are near 1e18, where neighbouring doubles are 128 apart, against a variance of about
// 2.2.
TEST_P(SobolOfProduct, MatchesTheClosedFormWhateverTheMean) {
    const Product p = sampleProduct(200000, GetParam());
    const ProductIndices exact = exactProduct();
    const auto i1 = sobolIndices(p.fA, p.fB, p.fAB1), i2 = sobolIndices(p.fA, p.fB, p.fAB2);
    ASSERT_TRUE(i1 && i2);
    EXPECT_NEAR(i1->first, exact.s1, 0.01);
    EXPECT_NEAR(i2->first, exact.s2, 0.01);
    EXPECT_NEAR(i1->total, exact.t1, 0.01);
    EXPECT_NEAR(i2->total, exact.t2, 0.01);
    // The interaction: the totals exceed the first-order indices.
    EXPECT_GT(i1->total, i1->first);
}

// A mean 10^9 times the spread: uncentred estimators lose every digit here.
INSTANTIATE_TEST_SUITE_P(Study, SobolOfProduct, ::testing::Values(0.0, 1e9));

// The indices are shares of the variance, so without any variance there is nothing to divide by
// and the result is empty.
TEST(SobolIndices, NoneWithoutSpreadOrRows) {
    const std::vector<double> same(10, 4.0);
    EXPECT_FALSE(sobolIndices(same, same, same));
    EXPECT_FALSE(sobolIndices({}, {}, {}));
}

}  // namespace
}  // namespace vodaris
