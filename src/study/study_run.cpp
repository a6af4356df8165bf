/*
 * Runs a watershed form many times with changed inputs and turns the computed results into
 * comparison rows, elasticities and sample statistics. Each analysis sizes its result slots first,
 * hands the independent evaluations to the caller's ParallelFor, and only then reads the slots
 * serially, so the order in which the work ran does not show in the numbers. Changes go into
 * copies of the form, and a failed evaluation stays in its slot as a gap that the later loops
 * skip. runSensitivity can also take the result of runUncertainty, which must then have been run
 * first on the same Uncertainty.
 */
#include "study/study_run.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "calc/erosion_category.h"
#include "model/units.h"
#include "study/sampling.h"

namespace vodaris {

namespace {

bool computed(const Evaluation& e) { return e.status == Evaluation::Status::Computed; }

// A changed watershed through the checks and the computation; a change
// that cannot be stored (a list entry beyond the stored real) ends it as an
// error of its own.
Evaluation evaluateChanged(const WatershedForm& form, const std::vector<InputChange>& changes) {
    // The changes build up on one copy, so two changes of the same input act one after the other:
    // +10% twice on 2 gives 2.42, not 2.4, before any rounding in storage.
    WatershedForm out = form;
    try {
        for (const InputChange& c : changes) applyChange(out, *c.input, c.change);
    } catch (const CommandError& error) {
        Evaluation e;
        e.message = error.text() + ".";
        return e;
    }
    return evaluate(out);
}

// The factors of Wgod and Ggod with their exponents, in the split's order.
std::array<Ext, kSplitFactors> splitFactors(const Computation& c) {
    const WatershedInput& in = c.input;
    const WatershedResults& r = c.results;
    return {r.T, in.Hgod, in.Y, in.Xa, in.Fi + std::sqrt(r.Isr / 100.0L), in.F, r.Ru};
}
// Index for index with splitFactors: a factor moved there must move here too, or its logarithm
// gets the wrong weight.
constexpr std::array<Ext, kSplitFactors> kSplitExponents = {1.0L, 1.0L, 1.5L, 1.5L, 1.5L, 1.0L, 1.0L};

// Both evaluations must be computed. The baseline compared with itself gives 0 percent where its
// output is not 0, and ln 1 = 0 for each positive factor.
void compare(const Computation& base, ScenarioRow& row) {
    const Computation& c = row.evaluation.computation;
    for (int o = 0; o < kStudyOutputs; ++o) {
        const Ext x0 = studyOutput(base.results, static_cast<StudyOutput>(o));
        const Ext x1 = studyOutput(c.results, static_cast<StudyOutput>(o));
        if (x0 != 0.0L) row.changePct[o] = (x1 - x0) / x0 * 100.0L;
    }
    const auto f0 = splitFactors(base), f1 = splitFactors(c);
    for (int i = 0; i < kSplitFactors; ++i) {
        // Halving Y adds 1.5 * ln 0.5, about -1.04. The logarithm needs a positive ratio, so a
        // factor of 0 leaves its entry empty.
        if (f0[i] > 0.0L && f1[i] > 0.0L) row.split[i] = kSplitExponents[i] * std::log(f1[i] / f0[i]);
    }
}

// The sampled rows: A's inputs are draws 0..k-1 of a row's stream, B's
// draws k..2k-1.
Change sampled(const Uncertainty& u, std::uint64_t row, std::size_t input, bool fromB) {
    // With three inputs, input 1 takes draw 1 for A and draw 4 for B. The value depends only on
    // seed, row and draw, so rows can be sampled in any order.
    const std::size_t draw = input + (fromB ? u.inputs.size() : 0);
    return drawChange(u.inputs[input].distribution, unitInterval(randomBits(u.seed, row, draw)));
}

}  // namespace

void serialFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = 0; i < count; ++i) work(i);
}

Ext studyOutput(const WatershedResults& r, StudyOutput output) {
    switch (output) {
    case kZ: return r.Z;
    case kWgod: return r.Wgod;
    case kGgod: return r.Ggod;
    case kGgodPerKm2: return r.GgodPerKm2;
    case kQmax: return heldToCubicMetresPerSecond(r.Qmax);
    case kStudyOutputs: break;
    }
    return 0.0L;
}

std::vector<ScenarioRow> runScenarios(const WatershedForm& form, const Study& study, const ParallelFor& parallel) {
    std::vector<ScenarioRow> rows(study.scenarios.size() + 1);
    rows[0].scenario = "baseline";
    for (std::size_t i = 0; i < study.scenarios.size(); ++i) rows[i + 1].scenario = study.scenarios[i].name;
    parallel(rows.size(), [&](std::size_t i) {
        rows[i].evaluation = i == 0 ? evaluate(form) : evaluateChanged(form, study.scenarios[i - 1].changes);
    });
    // The comparison waits for the whole parallel run because every row reads row 0. Without a
    // computed baseline the rows keep their evaluations but get no changes or split.
    if (!computed(rows[0].evaluation)) return rows;
    for (ScenarioRow& row : rows) {
        if (computed(row.evaluation)) compare(rows[0].evaluation.computation, row);
    }
    return rows;
}

std::vector<SensitivityRow> runSensitivity(const WatershedForm& form, Ext step, const Uncertainty* uncertainty,
                                           const UncertaintyResult* result, const ParallelFor& parallel) {
    const auto& inputs = studyInputs();
    // Slot 0 the baseline, then each input down and up by the step.
    std::vector<Evaluation> runs(2 * inputs.size() + 1);
    parallel(runs.size(), [&](std::size_t i) {
        if (i == 0) {
            runs[0] = evaluate(form);
            return;
        }
        // Slots 3 and 4 both give input 1; the odd slot is the step down and the even one the step
        // up.
        const FieldInfo& input = *inputs[(i - 1) / 2];
        const Ext pct = (i % 2 == 1 ? -step : step) * 100.0L;
        runs[i] = evaluateChanged(form, {{&input, {Change::Kind::Percent, pct, {}}}});
    });
    std::vector<SensitivityRow> rows;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        SensitivityRow row;
        row.input = inputs[k];
        row.value = inputValue(form, *inputs[k]);
        const Evaluation &down = runs[2 * k + 1], &up = runs[2 * k + 2];
        // A percentage change leaves a value of 0 where it was, so the two sides would show no
        // effect of the input.
        const bool usable = row.value && *row.value != 0.0L && computed(runs[0]) && computed(down) && computed(up);
        constexpr std::array<StudyOutput, 4> outputs = {kZ, kWgod, kGgod, kQmax};
        for (std::size_t o = 0; usable && o < outputs.size(); ++o) {
            const Ext x0 = studyOutput(runs[0].computation.results, outputs[o]);
            const Ext lo = studyOutput(down.computation.results, outputs[o]);
            const Ext hi = studyOutput(up.computation.results, outputs[o]);
            // Central difference, which needs a step other than 0: with x0 = 10, lo = 9.85, hi =
            // 10.15 and a step of 0.01 it gives 0.3 / 0.2 = 1.5.
            if (x0 != 0.0L) row.elasticity[o] = (hi - lo) / (2.0L * step * x0);
        }
        if (uncertainty && result) {
            for (std::size_t u = 0; u < uncertainty->inputs.size(); ++u) {
                // Inputs are matched by the address of their FieldInfo, and sobol[u] belongs to
                // uncertainty->inputs[u], so both arguments must describe the same run.
                if (uncertainty->inputs[u].input != inputs[k] || !result->sobol[u]) continue;
                row.firstOrder = result->sobol[u]->first;
                row.total = result->sobol[u]->total;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

UncertaintyResult runUncertainty(const WatershedForm& form, const Uncertainty& u, const ParallelFor& parallel) {
    const std::size_t n = u.samples, k = u.inputs.size();
    // Per row: A's outputs, B's Ggod, and Ggod of A with column i from B;
    // NaN stands for a refused evaluation.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::array<double, kStudyOutputs>> a(n);
    // Row j holds its k mixed results side by side from j * k; with k = 3, row 2 and input 1 use
    // slot 7.
    std::vector<double> b(n, kNone), ab(n * k, kNone);
    const auto ggod = [](const Evaluation& e) {
        return computed(e) ? static_cast<double>(e.computation.results.Ggod) : kNone;
    };
    // A row's two forms are written once; A with one input of B takes that
    // input's texts from B's form.
    parallel(n, [&](std::size_t row) {
        // The array starts as zeros, which would pass for computed outputs if the row returned
        // early.
        a[row].fill(kNone);
        WatershedForm formA = form, formB = form;
        try {
            for (std::size_t i = 0; i < k; ++i) {
                applyChange(formA, *u.inputs[i].input, sampled(u, row, i, false));
                applyChange(formB, *u.inputs[i].input, sampled(u, row, i, true));
            }
        } catch (const CommandError&) {
            return;  // a draw that cannot be stored: the row is refused
        }
        const Evaluation e = evaluate(formA);
        for (int o = 0; o < kStudyOutputs; ++o) {
            a[row][o] = computed(e) ? static_cast<double>(studyOutput(e.computation.results, static_cast<StudyOutput>(o)))
                                    : kNone;
        }
        b[row] = ggod(evaluate(formB));
        for (std::size_t i = 0; i < k; ++i) {
            // Starting again from A for each input keeps exactly one input from B in the form.
            WatershedForm mixed = formA;
            copyInput(mixed, formB, *u.inputs[i].input);
            ab[row * k + i] = ggod(evaluate(mixed));
        }
    });

    UncertaintyResult result;
    result.samples = n;
    std::array<std::vector<double>, kStudyOutputs> values;
    std::array<std::size_t, 5> inCategory{};
    for (std::size_t j = 0; j < n; ++j) {
        // A row's outputs are set to NaN together, so Z stands for the whole row.
        if (std::isnan(a[j][kZ])) {
            ++result.refused;
            continue;
        }
        for (int o = 0; o < kStudyOutputs; ++o) values[o].push_back(a[j][o]);
        const std::string_view numeral = erosionCategory(a[j][kZ]).numeral;
        static constexpr std::array<std::string_view, 5> kNumerals = {"I", "II", "III", "IV", "V"};
        for (std::size_t c = 0; c < kNumerals.size(); ++c) inCategory[c] += numeral == kNumerals[c];
    }
    // Shares and statistics are taken over the computed rows: of 100 samples with 4 refused, m is
    // 96. With m = 0 the results stay empty instead of dividing by zero.
    const std::size_t m = values[kZ].size();
    for (int o = 0; o < kStudyOutputs && m > 0; ++o) {
        const MeanAndSd ms = meanAndSd(values[o]);
        result.outputs[o] = {ms.mean, ms.sd, quantile(values[o], 0.05), quantile(values[o], 0.5),
                             quantile(values[o], 0.95)};
    }
    for (std::size_t c = 0; c < inCategory.size() && m > 0; ++c) {
        result.categories[c] = static_cast<double>(inCategory[c]) / static_cast<double>(m);
    }
    // The rows whose every evaluation was computed.
    std::vector<double> fA, fB;
    std::vector<std::vector<double>> fAB(k);
    for (std::size_t j = 0; j < n; ++j) {
        // One gap drops the row from all the vectors, which keeps fA, fB and each fAB[i] aligned
        // by index. Such a row still counts in the statistics above if A itself was computed.
        bool whole = !std::isnan(a[j][kGgod]) && !std::isnan(b[j]);
        for (std::size_t i = 0; i < k; ++i) whole = whole && !std::isnan(ab[j * k + i]);
        if (!whole) continue;
        fA.push_back(a[j][kGgod]);
        fB.push_back(b[j]);
        for (std::size_t i = 0; i < k; ++i) fAB[i].push_back(ab[j * k + i]);
    }
    // One entry is pushed per input even when it holds no indices, so runSensitivity can index
    // sobol by input.
    for (std::size_t i = 0; i < k; ++i) result.sobol.push_back(sobolIndices(fA, fB, fAB[i]));
    return result;
}

}  // namespace vodaris
