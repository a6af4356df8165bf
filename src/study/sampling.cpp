#include "study/sampling.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "study/statistics.h"

namespace vodaris {

std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

std::uint64_t randomBits(std::uint64_t seed, std::uint64_t stream, std::uint64_t draw) {
    // Mixing between the XORs keeps the roles of stream and draw apart; with plain XORs, stream 1
    // draw 2 would equal stream 2 draw 1.
    return splitMix64(splitMix64(splitMix64(seed) ^ stream) ^ draw);
}

// 52 bits and a half: the largest, 1 - 2^-53, is still below 1 as a double.
double unitInterval(std::uint64_t bits) { return (static_cast<double>(bits >> 12) + 0.5) * 0x1p-52; }

double normalQuantile(double p) {
    // Acklam's rational approximations (relative error below 1.2e-9) in the
    // centre and the two tails, then one Halley step on the distribution
    // function, which brings the result to the last bits of a double.
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                   1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                   6.680131188771972e+01, -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                   -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                   3.754408661907416e+00};
    constexpr double low = 0.02425;
    double x;
    if (p < low || p > 1.0 - low) {
        const double q = std::sqrt(-2.0 * std::log(p < low ? p : 1.0 - p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
        if (p > low) x = -x;
    } else {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    }
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
    const double u = e * std::sqrt(2.0 * 3.14159265358979323846) * std::exp(x * x / 2.0);
    return x - u / (1.0 + x * u / 2.0);
}

Change drawChange(const Distribution& law, double u) {
    using Kind = Distribution::Kind;
    const auto relative = [](Ext fraction) { return Change{Change::Kind::Percent, fraction * 100.0L, {}}; };
    switch (law.kind) {
    case Kind::Uniform:
        // For a = 0.2, u = 0.75 gives 0.2 * 0.5 = 0.1, a change of +10 percent.
        if (law.relative) return relative(law.a * (2.0L * u - 1.0L));
        return {Change::Kind::Replace, law.a + (law.b - law.a) * u, {}};
    case Kind::Triangular: {
        const Ext lo = law.a, mode = law.b, hi = law.c;
        // With lo 0, mode 2 and hi 8 the branches meet at u = 0.25; u = 0.0625 gives sqrt(0.0625 *
        // 8 * 2) = 1. The law needs lo < hi, else this divides by zero.
        const Ext v = u < (mode - lo) / (hi - lo) ? lo + std::sqrt(u * (hi - lo) * (mode - lo))
                                                  : hi - std::sqrt((1.0L - u) * (hi - lo) * (hi - mode));
        return {Change::Kind::Replace, v, {}};
    }
    case Kind::Normal: break;
    }
    const Ext z = normalQuantile(u);
    if (law.relative) return relative(law.a * z);
    return {Change::Kind::Add, law.a * z, {}};
}

namespace {

// The order of the indices by their values, ties by index: the same on any
// machine and standard library.
void rankOrder(const std::vector<double>& values, std::vector<std::uint32_t>& order) {
    order.resize(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return values[a] < values[b] || (values[a] == values[b] && a < b);
    });
}

}  // namespace

std::vector<std::uint32_t> correlatedStreams(const Uncertainty& u) {
    const std::size_t n = u.samples, k = u.inputs.size();
    if (u.correlation.empty() || n < 2) return {};
    // Each input's draws in order (its streams by rank) and each row's rank.
    std::vector<std::uint32_t> byRank(n * k), rankOf(n * k), order;
    std::vector<double> values(n);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < n; ++j) values[j] = unitInterval(randomBits(u.seed, j, i));
        rankOrder(values, order);
        for (std::size_t r = 0; r < n; ++r) {
            byRank[i * n + r] = order[r];
            rankOf[i * n + order[r]] = static_cast<std::uint32_t>(r);
        }
    }
    // The van der Waerden scores, centred: every column holds them all once.
    std::vector<double> score(n);
    for (std::size_t r = 0; r < n; ++r)
        score[r] = normalQuantile(static_cast<double>(r + 1) / static_cast<double>(n + 1));
    long double mean = 0.0L;
    for (double s : score) mean += s;
    mean /= static_cast<long double>(n);
    long double spread = 0.0L;
    for (double& s : score) {
        s = static_cast<double>(s - mean);
        spread += static_cast<long double>(s) * s;
    }
    const auto S = [&](std::size_t row, std::size_t input) { return score[rankOf[input * n + row]]; };
    // The scores' own correlation E = Q Q^T and the wanted one P P^T:
    // T = S Q^-T P^T has the wanted correlation.
    std::vector<double> e(k * k);
    for (std::size_t a = 0; a < k; ++a) {
        for (std::size_t b = 0; b <= a; ++b) {
            long double sum = 0.0L;
            for (std::size_t j = 0; j < n; ++j) sum += static_cast<long double>(S(j, a)) * S(j, b);
            e[a * k + b] = e[b * k + a] = static_cast<double>(sum / spread);
        }
    }
    const auto q = choleskyFactor(e, k);
    const auto p = choleskyFactor(scoreCorrelation(u.correlation, k), k);
    if (!q || !p) return {};
    // M = Q^-T P^T, column by column: Q^T M = P^T by back substitution.
    std::vector<double> m(k * k, 0.0);
    for (std::size_t c = 0; c < k; ++c) {
        for (std::size_t r = k; r-- > 0;) {
            long double sum = (*p)[c * k + r];  // (P^T)[r][c]
            for (std::size_t l = r + 1; l < k; ++l) sum -= static_cast<long double>((*q)[l * k + r]) * m[l * k + c];
            m[r * k + c] = static_cast<double>(sum / (*q)[r * k + r]);
        }
    }
    std::vector<std::uint32_t> streams(n * k);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            long double t = 0.0L;
            for (std::size_t l = 0; l < k; ++l) t += static_cast<long double>(S(j, l)) * m[l * k + i];
            values[j] = static_cast<double>(t);
        }
        rankOrder(values, order);
        for (std::size_t r = 0; r < n; ++r) streams[i * n + order[r]] = byRank[i * n + r];
    }
    return streams;
}

}  // namespace vodaris
