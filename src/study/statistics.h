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

struct MeanAndSd {
    double mean = 0.0;
    double sd = 0.0;  // with the divisor n - 1; 0 for one value
};
MeanAndSd meanAndSd(std::span<const double> values);

// Sobol indices of one input from the outputs of the sample matrices A and
// B and of A with the input's column taken from B. The outputs are centred
// on the mean of A and B first, so that the estimators keep their digits
// when the mean is large against the spread. S1 by Saltelli (2010):
// mean(fB (fABi - fA)) / V; ST by Jansen (1999): mean((fA - fABi)^2) / 2V,
// with V the variance of A and B together. nullopt for no spread.
struct SobolIndices {
    double first = 0.0;
    double total = 0.0;
};
std::optional<SobolIndices> sobolIndices(std::span<const double> fA, std::span<const double> fB,
                                         std::span<const double> fABi);

}  // namespace vodaris
