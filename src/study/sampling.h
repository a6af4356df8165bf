#pragma once
// The program's own random numbers and laws, so that a study gives the same
// bytes on any machine, with any standard library and any number of threads.

#include <cstdint>
#include <vector>

#include "study/study_file.h"

namespace vodaris {

// The SplitMix64 output function: a bijection of 64-bit words whose output
// bits pass the usual tests.
std::uint64_t splitMix64(std::uint64_t x);

// A counter-based generator: the draw-th number of the stream-th stream of a
// seed, with no state, so each sample index owns its stream whatever thread
// evaluates it.
std::uint64_t randomBits(std::uint64_t seed, std::uint64_t stream, std::uint64_t draw);

// The top 52 bits as a number strictly between 0 and 1.
double unitInterval(std::uint64_t bits);

// The quantile function of the standard normal law (the inverse of its
// distribution function), 0 < p < 1.
double normalQuantile(double p);

// The change of an input for a uniform number u in (0, 1) by the law's
// quantile function: a relative law changes the value by a percentage, an
// absolute normal law adds to it, the other absolute laws replace it (a
// contour list takes only the first two, as one factor for every entry).
Change drawChange(const Distribution& law, double u);

// The pairing of correlated inputs' draws (Iman and Conover, 1982): each
// input keeps its own draws of the sample matrix A (draw i of streams 0 to
// n - 1 for input i), paired anew so that their rank correlations come near
// the study's. Normal scores of each input's ranks are correlated by the
// Cholesky factors of their own correlation and of the wanted one, and each
// input's draws are put in the order of its column's ranks. Row j takes for
// input i the draw of stream result[i * n + j]. Empty for independent inputs.
std::vector<std::uint32_t> correlatedStreams(const Uncertainty& uncertainty);

}  // namespace vodaris
