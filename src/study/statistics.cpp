/*
 * Computes quantiles, the mean with its standard deviation, and Sobol indices from samples of
 * model outputs, each function working on its arguments alone.
 */
#include "study/statistics.h"

#include <algorithm>
#include <cmath>

namespace vodaris {

std::optional<double> quantile(std::vector<double> values, double p) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    // For 1, 2, 4, 8 and p = 0.5, h is 1.5 and the result 2 + 0.5 * (4 - 2) = 3.
    const double h = static_cast<double>(values.size() - 1) * p;
    const auto lo = static_cast<std::size_t>(std::floor(h));
    // At p = 1 the position is the last value, which has no next one to interpolate towards.
    if (lo + 1 >= values.size()) return values.back();
    return values[lo] + (h - static_cast<double>(lo)) * (values[lo + 1] - values[lo]);
}

MeanAndSd meanAndSd(std::span<const double> values) {
    // Extended sums: a sample of one value has its mean exactly and no spread.
    MeanAndSd out;
    if (values.empty()) return out;
    long double sum = 0.0L;
    for (double v : values) sum += v;
    out.mean = static_cast<double>(sum / static_cast<long double>(values.size()));
    if (values.size() < 2) return out;
    long double squares = 0.0L;
    for (double v : values) squares += (v - out.mean) * (v - out.mean);
    out.sd = static_cast<double>(std::sqrt(squares / static_cast<long double>(values.size() - 1)));
    return out;
}

std::optional<SobolIndices> sobolIndices(std::span<const double> fA, std::span<const double> fB,
                                         std::span<const double> fABi) {
    const std::size_t n = fA.size();
    // The three samples are paired by row, so their lengths must agree.
    if (n == 0 || fB.size() != n || fABi.size() != n) return std::nullopt;
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) sum += fA[j] + fB[j];
    const double mean = sum / static_cast<double>(2 * n);
    double variance = 0.0, first = 0.0, total = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const double a = fA[j] - mean, b = fB[j] - mean, ab = fABi[j] - mean;
        variance += a * a + b * b;
        // An input without effect leaves fABi equal to fA, so this sum and the next both stay 0.
        first += b * (ab - a);
        total += (a - ab) * (a - ab);
    }
    variance /= static_cast<double>(2 * n);
    // Written as a negation so that a NaN variance is refused too, as well as the zero that would
    // be divided by below.
    if (!(variance > 0.0)) return std::nullopt;
    return SobolIndices{first / static_cast<double>(n) / variance, total / static_cast<double>(2 * n) / variance};
}

}  // namespace vodaris
