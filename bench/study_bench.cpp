// What a study costs: the computation alone per evaluation on one core, the
// study's evaluation (a sample drawn, its texts written, the checks and the
// computation) per evaluation on one core, and an uncertainty run of
// 100,000 samples with 10 uncertain inputs, quantiles and Sobol indices
// (1.2 million evaluations) on every core; then a row of the scenarios
// table (20 scenarios of a watershed) against a row of the summary table
// (the checks, the computation and the report's bytes), one core each.
//
//   build/bin/study_bench [SAMPLES] [THREADS]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "calc/rezultati.h"
#include "command/rezultati_command.h"
#include "report/study_tables.h"
#include "report/summary_table.h"
#include "storage/data_file.h"
#include "study/study_run.h"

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

// Work handed out in chunks from one counter to `threads` threads.
ParallelFor pool(unsigned threads) {
    return [threads](std::size_t count, const std::function<void(std::size_t)>& work) {
        std::atomic<std::size_t> next{0};
        constexpr std::size_t kChunk = 1;
        std::vector<std::thread> all;
        for (unsigned t = 0; t < threads; ++t) {
            all.emplace_back([&] {
                for (std::size_t begin; (begin = next.fetch_add(kChunk)) < count;) {
                    for (std::size_t i = begin; i < std::min(count, begin + kChunk); ++i) work(i);
                }
            });
        }
        for (auto& t : all) t.join();
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t samples = argc > 1 ? std::stoul(argv[1]) : 100000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : std::thread::hardware_concurrency();
    WatershedForm form = loadDataFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr", WatershedForm{});
    trimFields(form);
    Study study = parseStudy(kStudy, "bench.toml");
    Uncertainty& u = *study.uncertainty;
    const std::size_t evaluationsPerSample = u.inputs.size() + 2;

    // The computation alone, one core.
    constexpr int kAlone = 200000;
    auto start = std::chrono::steady_clock::now();
    double sink = 0;
    for (int i = 0; i < kAlone; ++i) sink += static_cast<double>(std::get<Computation>(compute(form)).results.Ggod);
    const double alone = seconds(start) / kAlone;

    // The study's evaluation, one core.
    u.samples = 20000;
    start = std::chrono::steady_clock::now();
    sink += runUncertainty(form, u, true, serialFor).outputs[kGgod].mean.value_or(0);
    const double oneCore = seconds(start) / static_cast<double>(u.samples * evaluationsPerSample);

    // The whole run on every core.
    u.samples = samples;
    start = std::chrono::steady_clock::now();
    const UncertaintyResult result = runUncertainty(form, u, true, pool(threads));
    const double all = seconds(start);

    // 1,000 watersheds with 20 scenarios each against their summary rows.
    Study twenty = parseStudy("[[sweep]]\ninputs = [\"to\", \"Hgod\", \"Y\", \"Lv\"]\n"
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

    std::printf("computation alone:         %8.3f us per evaluation\n", alone * 1e6);
    std::printf("study evaluation, 1 core:  %8.3f us per evaluation (%.2fx)\n", oneCore * 1e6, oneCore / alone);
    std::printf("%zu samples x %zu inputs (%zu evaluations) on %u threads: %.3f s\n", samples, u.inputs.size(),
                samples * evaluationsPerSample, threads, all);
    std::printf("scenarios table row:       %8.3f us, summary table row: %.3f us (%zu bytes)\n",
                scenarioRow * 1e6, summaryRow * 1e6, bytes);
    std::printf("Ggod mean %.6g, refused %zu, S1 of %s %.4f (%g)\n", result.outputs[kGgod].mean.value_or(0),
                result.refused, std::string(u.inputs[0].input->symbol).c_str(),
                result.sobol[0][2] ? result.sobol[0][2]->first : -1.0, sink > 0 ? 1.0 : 0.0);
}
