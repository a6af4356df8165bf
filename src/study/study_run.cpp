#include "study/study_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "calc/erosion_category.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "model/units.h"
#include "study/sampling.h"

namespace vodaris {

namespace {

bool computed(const Evaluation& e) { return e.status == Evaluation::Status::Computed; }

// A fraction as a percentage, "1%", as a list entry is written.
std::string percentText(Ext fraction) { return formatNumber(fraction * 100.0L, NumberFormat::list()) + "%"; }

// An input's texts as the data file holds them: a field's text, a list's
// entries; a coefficient's shares apart.
std::string inputText(const WatershedForm& form, const FieldInfo& input) {
    if (input.role != FieldRole::ContourEntry) return form.text(input.number);
    std::string out;
    for (const ContourEntry& e : contourListOf(form, input.number).entries) {
        if (!out.empty()) out += ' ';
        out += e.text;
    }
    return out;
}

std::string sharesText(const Shares& shares, CoefKind kind) {
    std::string out;
    for (int c = 0; c < categoryCount(kind); ++c) {
        if (c > 0) out += ' ';
        out += integerText(shares[static_cast<std::size_t>(c)]);
    }
    return out;
}

// Every input whose texts differ between the two forms, in the form's order:
// "to=13.6; Xa=0.33 (0 0 0 0 0 50 50)", new shares after their coefficient.
std::string changedInputs(const WatershedForm& before, const WatershedForm& after) {
    std::string out;
    for (const FieldInfo* input : studyInputs()) {
        const bool coefficient = input->role == FieldRole::Coefficient;
        const CoefKind kind = coefficient ? coefKindOf(input->number) : CoefKind::Y;
        const bool newShares = coefficient && before.sharesOf(kind) != after.sharesOf(kind);
        const std::string now = inputText(after, *input);
        if (now == inputText(before, *input) && !newShares) continue;
        if (!out.empty()) out += "; ";
        out += input->symbol;
        out += '=';
        out += now;
        if (newShares) out += " (" + sharesText(after.sharesOf(kind), kind) + ")";
    }
    return out;
}

// A changed watershed through the checks and the computation; a change
// that cannot be stored (a list entry beyond the stored real) ends it as an
// error of its own. `changed`, when given, gets what was changed.
Evaluation evaluateChanged(const WatershedForm& form, const std::vector<InputChange>& changes,
                           std::string* changed = nullptr) {
    WatershedForm out = form;
    Evaluation e;
    try {
        applyChanges(out, changes);
        e = evaluate(out);
    } catch (const CommandError& error) {
        e.message = error.text() + ".";
    }
    if (changed) *changed = changedInputs(form, out);
    return e;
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

// The sampled rows: A's inputs are draws 0..k-1 of a row's stream (of the
// stream its pairing gives correlated inputs), B's draws k..2k-1.
Change sampled(const Uncertainty& u, const std::vector<std::uint32_t>& paired, std::uint64_t row, std::size_t input,
               bool fromB) {
    const std::size_t draw = input + (fromB ? u.inputs.size() : 0);
    const std::uint64_t stream = paired.empty() ? row : paired[input * u.samples + row];
    return drawChange(u.inputs[input].distribution, unitInterval(randomBits(u.seed, stream, draw)));
}

// The first uncertain input whose law, alone, has the watershed refused at
// every one of a spread of its quantiles (none at the middle, where a
// relative law changes nothing), with the first refusal: such a law would
// refuse every sample.
std::optional<std::string> refusingLaw(const WatershedForm& form, const Uncertainty& u) {
    constexpr int kProbes = 16;
    for (const UncertainInput& input : u.inputs) {
        std::string first;
        bool every = true;
        for (int p = 0; p < kProbes && every; ++p) {
            const Change draw = drawChange(input.distribution, (p + 0.5) / kProbes);
            const Evaluation e = evaluateChanged(form, {{input.input, draw}});
            every = !computed(e);
            if (p == 0) first = e.message;
        }
        if (every) return "The law of " + std::string(input.input->symbol) + kStudyLawRefusesText + first;
    }
    return std::nullopt;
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
        rows[i].evaluation =
            i == 0 ? evaluate(form) : evaluateChanged(form, study.scenarios[i - 1].changes, &rows[i].changes);
    });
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
        if (!computed(runs[0])) {
            row.status = runs[0].status;
            row.message = runs[0].message;
        } else if (!computed(down) || !computed(up)) {
            const Evaluation& side = computed(down) ? up : down;
            row.status = side.status;
            row.message = std::string("At ") + (&side == &down ? "-" : "+") + percentText(step) + ": " + side.message;
        } else if (!row.value || *row.value == 0.0L) {
            row.message = kStudyZeroInputText;
        }
        const bool usable = row.value && *row.value != 0.0L && computed(runs[0]) && computed(down) && computed(up);
        for (std::size_t o = 0; usable && o < kSensitivityOutputs.size(); ++o) {
            const Ext x0 = studyOutput(runs[0].computation.results, kSensitivityOutputs[o]);
            const Ext lo = studyOutput(down.computation.results, kSensitivityOutputs[o]);
            const Ext hi = studyOutput(up.computation.results, kSensitivityOutputs[o]);
            if (x0 != 0.0L) row.elasticity[o] = (hi - lo) / (2.0L * step * x0);
        }
        if (uncertainty && result) {
            for (std::size_t u = 0; u < uncertainty->inputs.size(); ++u) {
                if (uncertainty->inputs[u].input != inputs[k]) continue;
                if (result->correlated && row.message.empty()) row.message = kStudyCorrelatedSobolText;
                if (u >= result->sobol.size()) continue;
                row.sobol = result->sobol[u];
                row.sobolRows = result->sobolRows;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

namespace {

// The rows of a study go out in parts of a size that depends on the count
// alone, so that the Sobol sums, merged part by part in order, have the
// same bits on any number of threads; at most about 1,024 parts.
std::size_t partSize(std::size_t samples) { return std::max<std::size_t>(64, (samples + 1023) / 1024); }

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

double outputOf(const Evaluation& e, StudyOutput output) {
    return computed(e) ? static_cast<double>(studyOutput(e.computation.results, output)) : kNone;
}

// A sample's outputs, kept while the part runs.
using SensitivityValues = std::array<double, kSensitivityOutputs.size()>;
SensitivityValues sensitivityValues(const Evaluation& e) {
    SensitivityValues out;
    for (std::size_t o = 0; o < out.size(); ++o) out[o] = outputOf(e, kSensitivityOutputs[o]);
    return out;
}

// The computed values of one output in the rows' order, then sorted: its
// mean and spread, then its quantiles.
OutputStatistics statisticsOf(std::vector<double>& values) {
    std::erase_if(values, [](double v) { return std::isnan(v); });
    if (values.empty()) return {};
    const MeanAndSd ms = meanAndSd(values);
    std::sort(values.begin(), values.end());
    return {ms.mean, ms.sd, sortedQuantile(values, 0.05), sortedQuantile(values, 0.5), sortedQuantile(values, 0.95)};
}

}  // namespace

UncertaintyResult runUncertainty(const WatershedForm& form, const Uncertainty& u, bool sobolAsked,
                                 const ParallelFor& parallel) {
    if (auto law = refusingLaw(form, u)) {
        UncertaintyResult refused;
        refused.status = Evaluation::Status::Error;
        refused.message = *law;
        return refused;
    }
    const std::size_t n = u.samples, k = u.inputs.size();
    // The Sobol indices assume independent inputs.
    const std::vector<std::uint32_t> paired = correlatedStreams(u);
    const bool withSobol = sobolAsked && u.correlation.empty();
    // A's outputs by output, NaN for a refused row.
    std::array<std::vector<double>, kStudyOutputs> a;
    for (auto& column : a) column.assign(n, kNone);
    // The Sobol sums of each part, from the baseline's outputs.
    const std::size_t size = partSize(n), parts = (n + size - 1) / size;
    std::vector<std::vector<SobolSums>> sums(withSobol ? parts : 0);
    const Evaluation baseline = evaluate(form);
    SensitivityValues shift = sensitivityValues(baseline);
    for (double& s : shift) s = std::isnan(s) ? 0.0 : s;

    parallel(parts, [&](std::size_t part) {
        Evaluator evaluator(form);
        std::vector<InputChange> rowA(k), rowB(k), mixed(k);
        std::vector<SensitivityValues> fAB(k);
        std::vector<double> column(k);
        if (withSobol) {
            for (double s : shift) sums[part].emplace_back(k, s);
        }
        const std::size_t end = std::min(n, (part + 1) * size);
        for (std::size_t row = part * size; row < end; ++row) {
            for (std::size_t i = 0; i < k; ++i) {
                rowA[i] = {u.inputs[i].input, sampled(u, paired, row, i, false)};
                if (withSobol) rowB[i] = {u.inputs[i].input, sampled(u, paired, row, i, true)};
            }
            const Evaluation& e = evaluator.evaluate(rowA);
            for (int o = 0; o < kStudyOutputs; ++o) a[o][row] = outputOf(e, static_cast<StudyOutput>(o));
            if (!withSobol) continue;
            const SensitivityValues fA = sensitivityValues(e);
            const SensitivityValues fB = sensitivityValues(evaluator.evaluate(rowB));
            bool whole = !std::isnan(fA[0]) && !std::isnan(fB[0]);
            for (std::size_t i = 0; i < k && whole; ++i) {
                mixed = rowA;
                mixed[i] = rowB[i];
                fAB[i] = sensitivityValues(evaluator.evaluate(mixed));
                whole = !std::isnan(fAB[i][0]);
            }
            if (!whole) continue;
            for (std::size_t o = 0; o < kSensitivityOutputs.size(); ++o) {
                for (std::size_t i = 0; i < k; ++i) column[i] = fAB[i][o];
                sums[part][o].add(fA[o], fB[o], column);
            }
        }
    });

    UncertaintyResult result;
    result.samples = n;
    result.correlated = !u.correlation.empty();
    std::array<std::size_t, 5> inCategory{};
    std::optional<std::size_t> firstRefused;
    for (std::size_t row = 0; row < n; ++row) {
        const double z = a[kZ][row];
        if (std::isnan(z)) {
            if (!firstRefused) firstRefused = row;
            ++result.refused;
            continue;
        }
        ++inCategory[erosionCategoryIndex(z)];
    }
    const std::size_t m = n - result.refused;
    for (std::size_t c = 0; c < inCategory.size() && m > 0; ++c) {
        result.categories[c] = static_cast<double>(inCategory[c]) / static_cast<double>(m);
    }
    for (int o = 0; o < kStudyOutputs; ++o) {
        result.outputs[o] = statisticsOf(a[o]);
        a[o] = {};  // its room back before the next output's sort
    }
    if (firstRefused) {
        // What refused the first of them, said with their count and share.
        std::vector<InputChange> row(k);
        for (std::size_t i = 0; i < k; ++i) row[i] = {u.inputs[i].input, sampled(u, paired, *firstRefused, i, false)};
        const double share = static_cast<double>(result.refused) / static_cast<double>(n);
        result.status = result.refused == n     ? Evaluation::Status::Error
                        : share > kRefusedShare ? Evaluation::Status::Refused
                                                : Evaluation::Status::Computed;
        result.message = integerText(static_cast<long>(result.refused)) + " of " + integerText(static_cast<long>(n)) +
                         kStudySamplesRefusedText + formatNumber(share * 100.0, NumberFormat::fixed(2)) +
                         "%), the first by " + evaluateChanged(form, row).message;
    }
    if (!withSobol) return result;
    std::vector<SobolSums> total;
    for (double s : shift) total.emplace_back(k, s);
    for (const auto& part : sums) {
        for (std::size_t o = 0; o < total.size(); ++o) total[o].merge(part[o]);
    }
    result.sobolRows = total[0].rows();
    result.sobol.resize(k);
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t o = 0; o < total.size(); ++o) result.sobol[i][o] = total[o].indices(i);
    }
    return result;
}

double uncertaintyBytes(const Uncertainty& u) {
    // A's five outputs per sample; the Sobol sums are a few per part. The
    // pairing of correlated inputs: three indices per sample and input, and
    // a value, an index and a score per sample while it is made.
    const double samples = static_cast<double>(u.samples);
    const double paired =
        u.correlation.empty() ? 0.0 : samples * (static_cast<double>(u.inputs.size()) * 3.0 * 4.0 + 20.0);
    return samples * static_cast<double>(kStudyOutputs * sizeof(double)) + paired;
}

double scenarioBytes(const Study& study) {
    // A row with its name, changes and message.
    constexpr double kRow = sizeof(ScenarioRow) + 256;
    return (static_cast<double>(study.scenarios.size()) + 1) * kRow;
}

}  // namespace vodaris
