#pragma once
// The three analyses of a study on one watershed: scenarios against the
// baseline with the exact split of the change, elasticities with Sobol
// indices, and the uncertainty of the results. Each is handed a way to run
// its independent evaluations (serially or on a pool of threads) and
// returns values that do not depend on it.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "study/evaluation.h"
#include "study/statistics.h"
#include "study/study_file.h"

namespace vodaris {

// Runs work(i) for every i in [0, count), in any order and on any threads;
// work writes only its own slot.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;
void serialFor(std::size_t count, const std::function<void(std::size_t)>& work);

// The outputs a study follows, in the tables' order.
enum StudyOutput { kZ, kWgod, kGgod, kGgodPerKm2, kQmax, kStudyOutputs };
inline constexpr std::array<const char*, kStudyOutputs> kStudyOutputNames = {"Z", "Wgod", "Ggod", "Ggod/km2", "Qmax"};
// In the units of the report and the summary table: Qmax in m3/s.
Ext studyOutput(const WatershedResults& results, StudyOutput output);
// The outputs of the sensitivity table: their elasticities and Sobol indices.
inline constexpr std::array<StudyOutput, 4> kSensitivityOutputs = {kZ, kWgod, kGgod, kQmax};
using SensitivitySobol = std::array<std::optional<SobolIndices>, kSensitivityOutputs.size()>;

// The factors of the change of Wgod and Ggod: ln(X1/X0) times the exponent
// of X in the formula. The first six add up to ln(Wgod1/Wgod0), all seven to
// ln(Ggod1/Ggod0).
enum SplitFactor { kLnT, kLnHgod, kLnY, kLnXa, kLnFiIsr, kLnF, kLnRu, kSplitFactors };
inline constexpr std::array<const char*, kSplitFactors> kSplitNames = {"lnT",     "lnHgod", "lnY", "lnXa",
                                                                       "lnFiIsr", "lnF",    "lnRu"};

struct ScenarioRow {
    std::string scenario;  // "baseline" first
    // Every input the scenario changed with its texts as the data file gets
    // them: "to=13.6; Hgod=788"; empty for the baseline.
    std::string changes;
    Evaluation evaluation;
    // Change from the baseline in percent; empty unless both are computed and
    // the baseline's value is not 0.
    std::array<std::optional<Ext>, kStudyOutputs> changePct{};
    // Empty unless both are computed and the factor is positive on both sides.
    std::array<std::optional<Ext>, kSplitFactors> split{};
};

// The baseline and every scenario of the study, on a trimmed form.
std::vector<ScenarioRow> runScenarios(const WatershedForm& form, const Study& study, const ParallelFor& parallel);

struct SensitivityRow {
    const FieldInfo* input = nullptr;
    // Computed when every elasticity could be formed; else why not: the
    // baseline's or a side's refusal or error, or an input of 0.
    Evaluation::Status status = Evaluation::Status::Computed;
    std::string message;
    std::optional<Ext> value;  // inputValue() of the data file
    // Elasticities of Z, Wgod, Ggod, Qmax: (X(v(1+h)) - X(v(1-h))) / (2h X(v)).
    // Empty when the input or the output is 0 or a check refuses a side.
    std::array<std::optional<Ext>, kSensitivityOutputs.size()> elasticity{};
    SensitivitySobol sobol{};              // of the uncertain inputs, when the study asks for them
    std::optional<std::size_t> sobolRows;  // the samples they were formed from
};

// The uncertainty of the results: `samples` rows of the sample matrix A
// (each input drawn by its law, stream j for row j, or as correlated inputs
// are paired) and, when the Sobol indices are asked for and the inputs are
// independent, of B and of A with one column from B per input: samples x
// (inputs + 2) evaluations. The statistics are those of the rows
// of A. Memory: the five outputs of each row of A, and sums for the rest.
struct OutputStatistics {
    std::optional<double> mean, sd, p05, p50, p95;  // empty with no computed row
};
struct UncertaintyResult {
    // Computed when at most kRefusedShare of the samples were refused,
    // Refused above it, Error when a law refuses every draw or no sample was
    // computed; the message says how many were refused and by what.
    Evaluation::Status status = Evaluation::Status::Computed;
    std::string message;
    std::size_t samples = 0;  // 0 when the data file was not sampled
    std::size_t refused = 0;  // rows of A refused by a check or ended by an error
    std::array<OutputStatistics, kStudyOutputs> outputs{};
    // The shares of the rows of A in the erosion categories I to V.
    std::array<std::optional<double>, 5> categories{};
    // Per uncertain input in the order of the study, over the rows whose
    // every evaluation was computed (sobolRows of them); empty when the
    // indices were not asked for.
    std::vector<SensitivitySobol> sobol;
    std::size_t sobolRows = 0;
    bool correlated = false;  // then no Sobol indices: they assume independent inputs
};

// The share of refused samples above which a data file's uncertainty is
// flagged refused.
inline constexpr double kRefusedShare = 0.01;

UncertaintyResult runUncertainty(const WatershedForm& form, const Uncertainty& uncertainty, bool withSobol,
                                 const ParallelFor& parallel);

// The memory runUncertainty holds at once, in bytes, so that a study too
// large for the machine is refused before it starts.
double uncertaintyBytes(const Uncertainty& uncertainty);
// The memory of runScenarios' rows.
double scenarioBytes(const Study& study);

// One row per study input (studyInputs()), with the Sobol indices of the
// uncertain inputs when an uncertainty result is given.
std::vector<SensitivityRow> runSensitivity(const WatershedForm& form, Ext step, const Uncertainty* uncertainty,
                                           const UncertaintyResult* result, const ParallelFor& parallel);

}  // namespace vodaris
