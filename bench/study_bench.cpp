// What a study costs, against its floors, in one run:
// - a study's evaluation (the sample drawn, its values held, the checks and
//   the computation) per evaluation on one core, against one call of the
//   computation alone (the data file's texts converted, the checks and the
//   22 quantities), in rounds that alternate the two: the best of each and
//   their ratio (goal 1.3x), and the allocations per evaluation (goal 0);
// - an uncertainty run of SAMPLES samples with 10 uncertain inputs, its
//   quantiles and Sobol indices (samples x 12 evaluations) on every core,
//   and the peak memory it adds per sample, against the five outputs per
//   sample that exact quantiles need (40 bytes; goal 48);
// - a row of the scenarios table (20 scenarios of a watershed) against a
//   row of the summary table (the checks, the computation and the report's
//   bytes), one core each.
//
//   build/bin/study_bench [SAMPLES] [THREADS]      (1,000,000 and every core unless told)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "batch/study_batch.h"
#include "calc/rezultati.h"
#include "command/rezultati_command.h"
#include "report/study_tables.h"
#include "report/summary_table.h"
#include "storage/data_file.h"
#include "study/sampling.h"
#include "study/study_run.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every allocation of the program counted, so that the evaluations' can be told.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vodaris;

const char* const kStudy = R"(
[uncertainty]
samples = 1
seed = 1
Hgod = "+-10%"
to = "normal 5%"
Y = "0.8..1.2"
Xa = "triangular 0.3 0.5 0.6"
Fi = "+-10%"
O = "+-5%"
Lv = "+-5%"
hb = "+-10%"
Liz = "+-5%"
f = "+-5%"
)";

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
std::size_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stoul(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

// The peak resident memory from now on: the kernel's high-water mark set
// back to what the process holds now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
    const std::size_t samples = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const unsigned threads =
        argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : std::thread::hardware_concurrency();
    WatershedForm form = loadDataFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr", WatershedForm{});
    trimFields(form);
    Study study = parseStudy(kStudy, "bench.toml");
    Uncertainty& u = *study.uncertainty;
    const std::size_t evaluationsPerSample = u.inputs.size() + 2;

    // The evaluation against the computation alone, one core, alternated.
    constexpr int kAlone = 50000, kRounds = 7;
    u.samples = 5000;
    const double evaluations = static_cast<double>(u.samples * evaluationsPerSample);
    double alone = 1e9, oneCore = 1e9, sink = 0;
    std::size_t allocated = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kAlone; ++i) sink += static_cast<double>(std::get<Computation>(compute(form)).results.Ggod);
        alone = std::min(alone, seconds(start) / kAlone);
        const std::size_t before = allocations.load();
        start = std::chrono::steady_clock::now();
        sink += runUncertainty(form, u, true, serialFor).outputs[kGgod].mean.value_or(0);
        oneCore = std::min(oneCore, seconds(start) / evaluations);
        allocated = allocations.load() - before;
    }

    // One evaluator's evaluations of A's rows, and the held form's computation alone.
    Evaluator evaluator(form);
    std::vector<InputChange> row(u.inputs.size());
    const auto drawRow = [&](std::uint64_t j) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = {u.inputs[i].input, drawChange(u.inputs[i].distribution, unitInterval(randomBits(u.seed, j, i)))};
        }
    };
    drawRow(0);
    evaluator.evaluate(row);
    constexpr int kEvaluations = 100000;
    const std::size_t beforeEvaluations = allocations.load();
    for (int j = 1; j <= kEvaluations; ++j) {
        drawRow(static_cast<std::uint64_t>(j));
        sink += static_cast<double>(evaluator.evaluate(row).computation.results.Ggod);
    }
    const std::size_t evaluatorAllocations = allocations.load() - beforeEvaluations;
    HeldForm heldForm;
    holdForm(form, heldForm);
    Computation computation;
    double heldAlone = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kAlone; ++i) {
            checkAndCompute(heldForm, computation);
            sink += static_cast<double>(computation.results.Ggod);
        }
        heldAlone = std::min(heldAlone, seconds(start) / kAlone);
    }

    // The whole run on every core, and the memory it adds.
    u.samples = samples;
    const std::size_t held = statusBytes("VmRSS");
    resetPeak();
    auto start = std::chrono::steady_clock::now();
    const UncertaintyResult result = runUncertainty(form, u, true, studyPool(threads));
    const double all = seconds(start);
    const std::size_t peak = statusBytes("VmHWM");
    const double perSample = static_cast<double>(peak > held ? peak - held : 0) / static_cast<double>(samples);

    // 1,000 watersheds with 20 scenarios each against their summary rows.
    Study twenty = parseStudy(
        "[[sweep]]\ninputs = [\"to\", \"Hgod\", \"Y\", \"Lv\"]\n"
        "steps = [\"-10%\", \"-5%\", \"+5%\", \"+10%\", \"+15%\"]\n",
        "twenty.toml");
    constexpr int kWatersheds = 1000;
    std::size_t bytes = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWatersheds; ++i) {
        for (const ScenarioRow& row : runScenarios(form, twenty, serialFor)) {
            bytes += scenarioRowText("a.vdr", "n", row).size();
        }
    }
    const double scenarioRow = seconds(start) / (kWatersheds * (twenty.scenarios.size() + 1));
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWatersheds * 21; ++i) {
        const auto report = std::get<Report>(rezultati(TrimmedForm(form)));
        bytes += summaryRowText({"a.vdr", "n", SummaryStatus::Report, "", &report.computation.results}).size();
    }
    const double summaryRow = seconds(start) / (kWatersheds * 21);

    std::printf("| measure | program | floor | ratio | goal |\n|---|---|---|---|---|\n");
    std::printf(
        "| study evaluation, 1 core (best of %d rounds) | %.3f us | computation alone %.3f us | %.2fx | 1.3x |\n",
        kRounds, oneCore * 1e6, alone * 1e6, oneCore / alone);
    std::printf("| the checks and the computation of the held form alone | %.3f us | | | |\n", heldAlone * 1e6);
    std::printf("| allocations in %d evaluations of one evaluator | %zu | | | 0 |\n", kEvaluations,
                evaluatorAllocations);
    std::printf("| allocations of a study's evaluations, its parts' set-up included | %.4f per evaluation | | | |\n",
                static_cast<double>(allocated) / evaluations);
    std::printf("| %zu samples x %zu inputs (%zu evaluations), %u threads | %.3f s | | | |\n", samples, u.inputs.size(),
                samples * evaluationsPerSample, threads, all);
    std::printf(
        "| peak memory of the run | %.1f MiB, %.1f bytes a sample | five outputs, 40 bytes a sample | %.2fx | "
        "48 bytes |\n",
        static_cast<double>(peak > held ? peak - held : 0) / (1024.0 * 1024.0), perSample, perSample / 40.0);
    std::printf("| scenarios table row | %.3f us | summary table row %.3f us | %.2fx | |\n", scenarioRow * 1e6,
                summaryRow * 1e6, scenarioRow / summaryRow);
    std::printf("\nGgod mean %.6g, refused %zu, S1 of Ggod for %s %.4f (%zu bytes, %g)\n",
                result.outputs[kGgod].mean.value_or(0), result.refused, std::string(u.inputs[0].input->symbol).c_str(),
                result.sobol[0][2] ? result.sobol[0][2]->first : -1.0, bytes, sink > 0 ? 1.0 : 0.0);
}
