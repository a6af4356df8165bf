#pragma once
// Statistics of a sample of model outputs.

#include <optional>
#include <span>
#include <vector>

namespace vodaris {

// The p-quantile of a sample by linear interpolation between order
// statistics (Hyndman and Fan's definition 7, that of R and spreadsheets):
// with the values sorted x[0..n-1] and h = (n - 1) p, x[floor h] plus the
// fraction of h times the step to the next one. nullopt for no values.
std::optional<double> quantile(std::vector<double> values, double p);
// The same of values sorted already.
std::optional<double> sortedQuantile(std::span<const double> sorted, double p);

struct MeanAndSd {
    double mean = 0.0;
    double sd = 0.0;  // with the divisor n - 1; 0 for one value
};
MeanAndSd meanAndSd(std::span<const double> values);

// Sobol indices of uncertain inputs from the outputs of the sample matrices
// A and B and of A with one input's column taken from B. S1 by Saltelli
// (2010): mean(fB (fABi - fA)) / V; ST by Jansen (1999): mean((fA - fABi)^2)
// / 2V, with V the variance of A and B together, all on outputs centred on
// the mean of A and B, so that the estimators keep their digits when the
// mean is large against the spread. nullopt for no spread.
struct SobolIndices {
    double first = 0.0;
    double total = 0.0;
};

// The sums of the estimators, kept as rows come so that no output needs to
// be kept: the outputs are taken from a shift near their mean (the
// baseline's output), and the centring on the mean is done on the sums
// (b - mean)(ab - a) = (b - shift)(ab - a) - (mean - shift)(ab - a). Sums
// of parts merged in a fixed order give the same bits on any threads.
class SobolSums {
public:
    SobolSums(std::size_t inputs, double shift);
    // One row whose every evaluation was computed: fAB[i] for input i.
    void add(double fA, double fB, std::span<const double> fAB);
    // The rows of `later` after these.
    void merge(const SobolSums& later);
    std::size_t rows() const { return rows_; }
    std::optional<SobolIndices> indices(std::size_t input) const;

private:
    double shift_;
    std::size_t rows_ = 0;
    long double sumA_ = 0.0L, sumB_ = 0.0L, squares_ = 0.0L;
    std::vector<long double> first_, change_, total_;  // per input
};

// The indices of one input from whole columns, centred on their mean.
std::optional<SobolIndices> sobolIndices(std::span<const double> fA, std::span<const double> fB,
                                         std::span<const double> fABi);

// The Cholesky factor L (lower, row by row) of a symmetric matrix of size
// n, A = L L^T; nullopt when the matrix is not positive definite.
std::optional<std::vector<double>> choleskyFactor(const std::vector<double>& matrix, std::size_t n);

// The correlation of normal scores that gives them a rank correlation r
// (Pearson, 1907): 2 sin(pi r / 6), elementwise off the diagonal.
std::vector<double> scoreCorrelation(const std::vector<double>& rankCorrelation, std::size_t n);

}  // namespace vodaris
