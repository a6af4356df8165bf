/*
 * Checks the random draws of a study, from the bit generator up to correlated samples. randomBits
 * makes 64 bits from a seed, a stream and a draw number, unitInterval maps them between 0 and 1,
 * and drawChange puts that number through a law's quantile to get a Change. correlatedStreams then
 * ties inputs together by choosing which stream each sample uses, leaving the draws themselves
 * alone. The bits depend on those three numbers only, so the statistical tests see the same draws
 * on every run.
 */
#include "study/sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "../support/cases.h"
#include "study/statistics.h"

namespace vodaris {
namespace {

using test::PrintTo;

TEST(SplitMix64, IsThePublishedGenerator) {
    // The first outputs of SplitMix64 from state 0 (state += golden ratio, then the mix).
    EXPECT_EQ(splitMix64(0), 0xE220A8397B1DCDAFULL);
    // The function adds the increment itself and keeps no state, so the second output is reached
    // by passing the state after one step, which is the increment.
    EXPECT_EQ(splitMix64(0x9E3779B97F4A7C15ULL), 0x6E789E6AA1B965F4ULL);
}

TEST(RandomBits, OwnStreamsPerSeedAndSampleAndDraw) {
    std::set<std::uint64_t> seen;
    for (std::uint64_t seed : {0u, 1u}) {
        for (std::uint64_t stream = 0; stream < 50; ++stream) {
            for (std::uint64_t draw = 0; draw < 20; ++draw) seen.insert(randomBits(seed, stream, draw));
        }
    }
    // A set drops duplicates, so any two equal outputs among the 2000 combinations would make it
    // smaller.
    EXPECT_EQ(seen.size(), 2u * 50u * 20u);
    EXPECT_EQ(randomBits(7, 3, 2), randomBits(7, 3, 2));
}

TEST(UnitInterval, StaysInsideAndIsEvenlySpread) {
    // All bits clear and all bits set are the extremes. Both ends must stay out, because a normal
    // quantile is infinite at 0 and at 1.
    EXPECT_GT(unitInterval(0), 0.0);
    EXPECT_LT(unitInterval(~0ULL), 1.0);
    // Ten bins of 100000 draws: each within 4 standard deviations of 10000.
    std::vector<int> bins(10);
    for (std::uint64_t j = 0; j < 100000; ++j) ++bins[static_cast<std::size_t>(unitInterval(randomBits(1, j, 0)) * 10)];
    // A bin's count has variance 100000 * 0.1 * 0.9 = 9000, so the limit is about 379 either way.
    for (int b : bins) EXPECT_NEAR(b, 10000, 4 * std::sqrt(9000.0));
}

TEST(NormalQuantile, InvertsTheDistributionFunction) {
    for (double p : {1e-300, 1e-12, 1e-6, 0.001, 0.02425, 0.025, 0.1, 0.3, 0.5, 0.7, 0.9, 0.975, 0.999, 1 - 1e-9}) {
        const double x = normalQuantile(p);
        // erfc keeps its relative precision in the far lower tail, where 1 + erf would cancel to
        // 0. The check below takes the ratio for the same reason: near 1e-300 an absolute
        // tolerance would accept anything.
        const double back = 0.5 * std::erfc(-x / std::sqrt(2.0));
        EXPECT_NEAR(back / p, 1.0, 1e-13) << p;
        // 1 - p is exact from 0.001 on.
        if (p >= 0.001 && p < 0.5) {
            EXPECT_NEAR(normalQuantile(1.0 - p), -x, 1e-13 * std::fabs(x)) << p;
        }
    }
    EXPECT_EQ(normalQuantile(0.5), 0.0);
    EXPECT_NEAR(normalQuantile(0.975), 1.959963984540054, 1e-14);
    EXPECT_NEAR(normalQuantile(0.05), -1.6448536269514722, 1e-14);
}

struct LawCase {
    const char* name;
    const char* law;
    double u;
    Change::Kind kind;
    Ext amount;
};

class DrawChange : public ::testing::TestWithParam<LawCase> {};

TEST_P(DrawChange, IsTheLawsQuantile) {
    const Change c = drawChange(*parseDistribution(GetParam().law), GetParam().u);
    EXPECT_EQ(c.kind, GetParam().kind);
    EXPECT_NEAR(static_cast<double>(c.amount), static_cast<double>(GetParam().amount), 1e-12);
}

// The expected amounts are the quantiles by hand: "+-10%" at 0.75 is -10 + 0.75 * 20 = 5, and
// "0.8..1.2" at 0.25 is 0.8 + 0.25 * 0.4 = 0.9. The way a law is written also fixes the kind:
// relative laws give Percent, ranges and triangles Replace, an absolute normal Add.
INSTANTIATE_TEST_SUITE_P(
    Study, DrawChange,
    ::testing::Values(LawCase{"UniformRelativeLow", "+-10%", 0.0, Change::Kind::Percent, -10},
                      LawCase{"UniformRelativeUp", "+-10%", 0.75, Change::Kind::Percent, 5},
                      LawCase{"UniformRange", "0.8..1.2", 0.25, Change::Kind::Replace, 0.9},
                      // F(mode) = (mode - min) / (max - min) = 1/3.
                      LawCase{"TriangularMode", "triangular 0.3 0.4 0.6", 1.0 / 3.0, Change::Kind::Replace, 0.4},
                      LawCase{"TriangularAboveMode", "triangular 0.3 0.4 0.6", 0.5, Change::Kind::Replace,
                              0.6 - std::sqrt(0.5 * 0.3 * 0.2)},
                      LawCase{"TriangularBelowMode", "triangular 0.3 0.4 0.6", 0.1, Change::Kind::Replace,
                              0.3 + std::sqrt(0.1 * 0.3 * 0.1)},
                      LawCase{"NormalRelative", "normal 5%", 0.975, Change::Kind::Percent, 5 * 1.959963984540054},
                      LawCase{"NormalAbsolute", "normal 0.2", 0.05, Change::Kind::Add, -0.2 * 1.6448536269514722}),
    vodaris::test::rowName);

TEST(DrawChange, TriangularDrawsHaveTheLawsMeanAndSpread) {
    const Distribution law = *parseDistribution("triangular 0.3 0.4 0.6");
    std::vector<double> v;
    for (std::uint64_t j = 0; j < 200000; ++j) {
        v.push_back(static_cast<double>(drawChange(law, unitInterval(randomBits(3, j, 0))).amount));
    }
    const MeanAndSd ms = meanAndSd(v);
    // Mean (a + b + c) / 3; variance (a² + b² + c² - ab - ac - bc) / 18.
    EXPECT_NEAR(ms.mean, 1.3 / 3, 1e-3);
    // The variance is 0.07 / 18, a deviation of about 0.0624. Over 200000 draws the mean's own
    // error is near 0.00014, well inside the tolerance.
    EXPECT_NEAR(ms.sd, std::sqrt((0.09 + 0.16 + 0.36 - 0.12 - 0.18 - 0.24) / 18), 1e-3);
}

// Spearman's rank correlation of two columns.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    // Sorts the indices by value, then inverts that order: 0.7, 0.1, 0.4 gives the order 1, 2, 0
    // and the ranks 2, 0, 1. Equal values get different ranks, not a shared average.
    const auto ranks = [](const std::vector<double>& v) {
        std::vector<std::size_t> order(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
        std::vector<double> r(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) r[order[i]] = static_cast<double>(i);
        return r;
    };
    const std::vector<double> rx = ranks(x), ry = ranks(y);
    const double n = static_cast<double>(x.size()), mean = (n - 1) / 2;
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
    }
    // Both rank columns are permutations of 0 to n - 1 and so have the same sum of squares, which
    // lets sxx stand for the usual root of the product. At least two values are needed, or this is
    // 0 / 0.
    return sxy / sxx;
}

// Three inputs, two pairs correlated: each input keeps its own draws (a
// permutation of its streams), and the pairs' rank correlations come out.
TEST(CorrelatedStreams, PairTheSameDrawsToTheRankCorrelations) {
    Uncertainty u;
    u.samples = 20000;
    u.seed = 4;
    const Distribution law{Distribution::Kind::Uniform, true, 0.1L};
    u.inputs = {{studyInput("to"), law}, {studyInput("Hgod"), law}, {studyInput("Y"), law}};
    // Row by row in the order of u.inputs: to with Hgod -0.6, Hgod with Y 0.3, to with Y 0.
    u.correlation = {1, -0.6, 0, -0.6, 1, 0.3, 0, 0.3, 1};
    const std::vector<std::uint32_t> streams = correlatedStreams(u);
    ASSERT_EQ(streams.size(), 3u * 20000u);
    std::array<std::vector<double>, 3> draws;
    for (std::size_t i = 0; i < 3; ++i) {
        // The streams of one input lie together, so entry i * samples + j is the stream that input
        // i uses in sample j.
        std::vector<std::uint32_t> column(streams.begin() + static_cast<std::ptrdiff_t>(i * u.samples),
                                          streams.begin() + static_cast<std::ptrdiff_t>((i + 1) * u.samples));
        for (std::uint32_t s : column) draws[i].push_back(unitInterval(randomBits(u.seed, s, i)));
        // Sorting must wait until the draws are taken, as it destroys the pairing between inputs.
        // Sorted, the column has to read 0, 1, 2 and so on, with no stream lost or used twice.
        std::sort(column.begin(), column.end());
        for (std::uint32_t j = 0; j < u.samples; ++j) ASSERT_EQ(column[j], j) << "input " << i;
    }
    EXPECT_NEAR(rankCorrelation(draws[0], draws[1]), -0.6, 0.02);
    EXPECT_NEAR(rankCorrelation(draws[1], draws[2]), 0.3, 0.02);
    EXPECT_NEAR(rankCorrelation(draws[0], draws[2]), 0.0, 0.02);
    // Independent inputs keep their own streams.
    u.correlation.clear();
    EXPECT_TRUE(correlatedStreams(u).empty());
}

TEST(CholeskyFactor, FactorsAPositiveDefiniteMatrixOnly) {
    // The matrix is given row by row, and the factor is lower triangular: rows (2, 0) and (1, 2)
    // multiply back to 4, 2, 2 and 1 + 4 = 5.
    const auto l = choleskyFactor({4, 2, 2, 5}, 2);
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, (std::vector<double>{2, 0, 1, 2}));
    EXPECT_FALSE(choleskyFactor({1, 1, 1, 1}, 2));  // singular
    // Each pair alone would be possible, but not all three: two inputs that both follow the first
    // closely cannot oppose each other. The last pivot comes out at about -15.2.
    EXPECT_FALSE(choleskyFactor({1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1}, 3));
}

}  // namespace
}  // namespace vodaris
