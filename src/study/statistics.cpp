/*
 * Reduces samples of model outputs to quantiles, mean and spread, and Sobol indices, and supplies
 * the matrix steps behind correlated draws. A SobolSums is fed rows by add, joined with others by
 * merge and read by indices. Its sums are measured from the shift given at construction, so
 * objects that are merged must share that shift and the number of inputs.
 */
#include "study/statistics.h"

#include <algorithm>
#include <cmath>

namespace vodaris {

std::optional<double> quantile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return sortedQuantile(values, p);
}

std::optional<double> sortedQuantile(std::span<const double> values, double p) {
    if (values.empty()) return std::nullopt;
    // p must lie in 0 to 1, since a negative h has no index. For 10, 20, 40 and p = 0.75, h is 1.5
    // and the result 20 + 0.5 * 20 = 30.
    const double h = static_cast<double>(values.size() - 1) * p;
    const auto lo = static_cast<std::size_t>(std::floor(h));
    // At p = 1, or with a single value, there is no next value to step to.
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

SobolSums::SobolSums(std::size_t inputs, double shift)
    : shift_(shift), first_(inputs, 0.0L), change_(inputs, 0.0L), total_(inputs, 0.0L) {}

void SobolSums::add(double fA, double fB, std::span<const double> fAB) {
    const long double a = static_cast<long double>(fA) - shift_, b = static_cast<long double>(fB) - shift_;
    ++rows_;
    sumA_ += a;
    sumB_ += b;
    squares_ += a * a + b * b;
    for (std::size_t i = 0; i < first_.size(); ++i) {
        // The shift cancels in a difference of two outputs, so the raw ones serve.
        const long double d = static_cast<long double>(fAB[i]) - fA;
        // b is measured from the shift, not the mean; change_ keeps the sum of d so that indices
        // can correct for this.
        first_[i] += b * d;
        change_[i] += d;
        total_[i] += d * d;
    }
}

void SobolSums::merge(const SobolSums& later) {
    rows_ += later.rows_;
    sumA_ += later.sumA_;
    sumB_ += later.sumB_;
    squares_ += later.squares_;
    for (std::size_t i = 0; i < first_.size(); ++i) {
        first_[i] += later.first_[i];
        change_[i] += later.change_[i];
        total_[i] += later.total_[i];
    }
}

std::optional<SobolIndices> SobolSums::indices(std::size_t input) const {
    if (rows_ == 0) return std::nullopt;
    const long double n = static_cast<long double>(rows_);
    const long double mean = (sumA_ + sumB_) / (2.0L * n);  // from the shift
    const long double spread = squares_ / (2.0L * n);
    const long double variance = spread - mean * mean;
    // What is left of the spread after the rounding of the sums is none.
    if (!(variance > 1e-15L * spread)) return std::nullopt;
    // With one input, shift 0 and rows (fA, fB) = (0,0), (0,2), (2,0), (2,2) where fAB = fB, the
    // mean is 1, the spread 2 and the variance 1, so first = 4 / 4 and total = 8 / 8 are both 1.
    const long double first = (first_[input] - mean * change_[input]) / n / variance;
    const long double total = total_[input] / (2.0L * n) / variance;
    return SobolIndices{static_cast<double>(first), static_cast<double>(total)};
}

std::optional<SobolIndices> sobolIndices(std::span<const double> fA, std::span<const double> fB,
                                         std::span<const double> fABi) {
    const std::size_t n = fA.size();
    if (n == 0 || fB.size() != n || fABi.size() != n) return std::nullopt;
    long double sum = 0.0L;
    for (std::size_t j = 0; j < n; ++j) sum += static_cast<long double>(fA[j]) + fB[j];
    SobolSums sums(1, static_cast<double>(sum / static_cast<long double>(2 * n)));
    for (std::size_t j = 0; j < n; ++j) sums.add(fA[j], fB[j], fABi.subspan(j, 1));
    return sums.indices(0);
}

std::optional<std::vector<double>> choleskyFactor(const std::vector<double>& a, std::size_t n) {
    std::vector<double> l(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            long double sum = a[i * n + j];
            // Row i needs the finished rows above it, whose diagonal entries have passed the pivot
            // test, so the division below is by a positive number.
            for (std::size_t m = 0; m < j; ++m) sum -= static_cast<long double>(l[i * n + m]) * l[j * n + m];
            if (i == j) {
                // A pivot this small leaves the matrix as good as singular.
                if (!(sum > 1e-12L)) return std::nullopt;
                l[i * n + i] = static_cast<double>(std::sqrt(sum));
            } else {
                l[i * n + j] = static_cast<double>(sum / l[j * n + j]);
            }
        }
    }
    return l;
}

std::vector<double> scoreCorrelation(const std::vector<double>& r, std::size_t n) {
    std::vector<double> out = r;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            // 0.5 becomes 2 sin(pi / 12), about 0.518, while 0 and 1 stay as they are.
            if (i != j) out[i * n + j] = 2.0 * std::sin(3.14159265358979323846 * r[i * n + j] / 6.0);
        }
    }
    return out;
}

}  // namespace vodaris
