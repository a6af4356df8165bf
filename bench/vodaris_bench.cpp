// What one "&Rezultati" costs: the checks, the computation and the report's
// bytes on their own, and the whole command with REZULT.DAT replaced safely
// (temporary file, fsync, rename) against a plain truncating rewrite of the
// same bytes. The files go to a scratch folder in the working directory, so
// run it from a folder on the disk the program would use.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "command/rezultati_command.h"
#include "model/number_text.h"
#include "storage/data_file.h"

namespace {

using namespace vodaris;

const WatershedForm& example() {
    static const WatershedForm form = loadDataFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr", WatershedForm{});
    return form;
}

std::string reportOf(WatershedForm form) {
    auto outcome = rezultati(TrimmedForm(std::move(form)));
    if (!std::holds_alternative<Report>(outcome)) throw std::runtime_error("the example was refused");
    return std::get<Report>(std::move(outcome)).bytes;
}

// A scratch program folder, removed at the end of the benchmark.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::current_path() / "vodaris-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern + "/";
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

void checksComputationAndReport(benchmark::State& state) {
    for (auto _ : state) {
        std::string bytes = reportOf(example());
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(checksComputationAndReport);

void wholeCommandWithWriteReport(benchmark::State& state) {
    ScratchFolder dir;
    for (auto _ : state) writeReportFile(reportPath(dir.path), reportOf(example()));
}
BENCHMARK(wholeCommandWithWriteReport)->UseRealTime();

bool plainWrite(const std::string& path, int flags, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | flags, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// The same bytes to a new file each time: open, write, close, nothing more.
void wholeCommandWithPlainWriteToNewFile(benchmark::State& state) {
    ScratchFolder dir;
    long n = 0;
    for (auto _ : state) {
        if (!plainWrite(dir.path + std::to_string(n++), O_EXCL, reportOf(example()))) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
}
BENCHMARK(wholeCommandWithPlainWriteToNewFile)->UseRealTime();

// Create or truncate one file and write it: the rewrite that loses the earlier
// report when it fails half-way.
void wholeCommandWithPlainRewrite(benchmark::State& state) {
    ScratchFolder dir;
    const std::string path = reportPath(dir.path);
    for (auto _ : state) {
        if (!plainWrite(path, O_TRUNC, reportOf(example()))) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
}
BENCHMARK(wholeCommandWithPlainRewrite)->UseRealTime();

// Values over the decades of a report's quantities, 1.2 * 10^-4 to 3.7 * 10^5,
// as computed (for storing) and as stored (for the texts).
std::vector<Ext> reportValues(bool stored) {
    std::vector<Ext> values;
    Ext x = 0.000123456789L;
    for (int i = 0; i < 64; ++i, x *= 1.4142135623730950488L) values.push_back(stored ? Real48::store(x).value() : x);
    return values;
}

void formatNumberOf(benchmark::State& state, NumberFormat format) {
    const std::vector<Ext> values = reportValues(true);
    for (auto _ : state) {
        for (const Ext v : values) benchmark::DoNotOptimize(formatNumber(v, format));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK_CAPTURE(formatNumberOf, fixed2, NumberFormat::fixed(2));
BENCHMARK_CAPTURE(formatNumberOf, list, NumberFormat::list());
BENCHMARK_CAPTURE(formatNumberOf, coefficient, NumberFormat::coefficient());
BENCHMARK_CAPTURE(formatNumberOf, full, NumberFormat::full());

void roundedUnitsOf(benchmark::State& state) {
    const std::vector<Ext> values = reportValues(true);
    for (auto _ : state) {
        for (const Ext v : values) benchmark::DoNotOptimize(roundedUnits(v, 11, 2));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(roundedUnitsOf);

void storeReal48(benchmark::State& state) {
    const std::vector<Ext> values = reportValues(false);
    for (auto _ : state) {
        for (const Ext v : values) benchmark::DoNotOptimize(Real48::store(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(storeReal48);

}  // namespace

BENCHMARK_MAIN();
