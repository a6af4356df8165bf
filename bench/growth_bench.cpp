// How vodaris-report's time and memory grow, a row per tenfold step of what a
// run is made of, each the median of a few runs of the whole program:
//
//   build/bin/growth_bench [PROGRAM]
//
// - data files: --summary over 1,000, 10,000 and 100,000 of them;
// - contour lines: -d and --summary over 10,000 data files of 3 and of 29
//   contour lines (the lists' limit), the time per file;
// - scenarios: --scenarios of one data file with 10, 100, 1,000 and 10,000
//   scenarios;
// - samples: --uncertainty of one data file with 10,000, 100,000 and
//   1,000,000 samples of five uncertain inputs.
// Each row gives the time per unit and its ratio to the row before: 1 or
// less is linear growth or better. The files go to a scratch folder in the
// working directory.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"

namespace {

using namespace bench;

std::string timedRun;

// The example with `lines` contour lines 10 m apart from 300 m, the bands
// sharing its area, under the name `name`.
std::string exampleWith(int lines, const std::string& name) {
    std::vector<std::string> rows;
    const std::string example = readAll(VODARIS_SOURCE_DIR "/examples/primjer.vdr");
    for (std::size_t at = 0; at < example.size();) {
        const std::size_t end = example.find("\r\n", at);
        rows.push_back(example.substr(at, end - at));
        at = end + 2;
    }
    // The example: name, six numbers, then the two lists (a count, the
    // entries, an empty line), then h0 and dh.
    const std::size_t lizCount = std::stoul(rows[7]);
    const std::size_t fAt = 8 + lizCount + 1, afterLists = fAt + 1 + std::stoul(rows[fAt]) + 1;
    std::vector<std::string> out(rows.begin(), rows.begin() + 7);
    out[0] = name;
    out.push_back(std::to_string(lines));
    for (int i = 0; i < lines; ++i) out.push_back(std::to_string(30 - i));
    out.push_back("");
    out.push_back(std::to_string(lines + 1));
    for (int i = 0; i <= lines; ++i) out.push_back(std::to_string(100.0 / (lines + 1)).substr(0, 6));
    out.push_back("");
    out.push_back("300");
    out.push_back("10");
    out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(afterLists + 2), rows.end());
    std::string text;
    for (const std::string& r : out) text += r + "\r\n";
    return text;
}

Args dataFiles(const fs::path& work, const std::string& folder, long count, int lines) {
    fs::create_directories(work / folder);
    Args names;
    for (long i = 0; i < count; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "%s/%07ld.vdr", folder.c_str(), i);
        std::ofstream(work / name, std::ios::binary) << exampleWith(lines, "Sliv " + std::to_string(i));
        names.push_back(name);
    }
    return names;
}

struct Step {
    long units;
    Args args;
    std::string unit;
};

// The rows of one dimension: each step run `rounds` times, alternating with
// the others.
void rows(const fs::path& work, const char* dimension, const std::vector<Step>& steps, int rounds) {
    std::vector<Side> sides(steps.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::size_t which = (round + k) % steps.size();
            sides[which].add(runMade(timedRun, steps[which].args, work));
            fs::remove_all(work / "out");
            fs::create_directory(work / "out");
        }
    }
    double before = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const double s = median(sides[k].seconds), per = 1e6 * s / static_cast<double>(steps[k].units);
        char ratio[16] = "";
        if (before > 0) std::snprintf(ratio, sizeof ratio, "%.2f", per / before);
        std::printf("%-14s %9ld %-16s %10.3f %12.2f %7s %10ld KiB\n", dimension, steps[k].units, steps[k].unit.c_str(),
                    s, per, ratio, sides[k].maxRssKiB);
        before = per;
    }
}

Args with(Args head, const Args& files) {
    head.insert(head.end(), files.begin(), files.end());
    return head;
}

void writeStudy(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
    timedRun = fs::read_symlink("/proc/self/exe").parent_path() / "timed_run";
    const std::string program = fs::absolute(argc > 1 ? argv[1] : "build/bin/vodaris-report");
    struct rlimit stack {
        64L << 20, 64L << 20
    };  // room for 100,000 names as arguments
    ::setrlimit(RLIMIT_STACK, &stack);
    std::string pattern = (fs::current_path() / "vodaris-growth-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path work = pattern;
    fs::create_directory(work / "out");
    try {
        std::printf("%-14s %9s %-16s %10s %12s %7s %14s\n", "what", "n", "unit", "seconds", "us per unit", "ratio",
                    "peak memory");
        const Args all = dataFiles(work, "data", 100000, 4);
        std::vector<Step> files;
        for (long n = 1000; n <= 100000; n *= 10) {
            files.push_back({n, with({program, "--summary", "out/S.csv"}, Args(all.begin(), all.begin() + n)), "file"});
        }
        rows(work, "data files", files, 3);

        std::vector<Step> lines;
        for (int n : {3, 29}) {
            const Args data = dataFiles(work, "lines" + std::to_string(n), 10000, n);
            lines.push_back(
                {10000, with({program, "-d", "out", "--summary", "out/S.csv"}, data), "file of " + std::to_string(n)});
        }
        rows(work, "contour lines", lines, 3);

        const std::string one = all.front();
        std::vector<Step> scenarios;
        for (long n = 10; n <= 10000; n *= 10) {
            std::string study;
            for (long i = 0; i < n; ++i) {
                study += "[[scenario]]\nname = \"s" + std::to_string(i) + "\"\nHgod = \"+" + std::to_string(i % 100) +
                         "\"\n";
            }
            const std::string name = "scenarios" + std::to_string(n) + ".toml";
            writeStudy(work / name, study);
            scenarios.push_back({n, {program, "--study", name, "--scenarios", "out/sc.csv", one}, "scenario"});
        }
        rows(work, "scenarios", scenarios, 3);

        std::vector<Step> samples;
        for (long n = 10000; n <= 1000000; n *= 10) {
            const std::string name = "samples" + std::to_string(n) + ".toml";
            writeStudy(work / name, "[uncertainty]\nsamples = " + std::to_string(n) +
                                        "\nseed = 1\nHgod = \"±10%\"\nto = \"normal 5%\"\nY = \"0.8..1.2\"\n"
                                        "Xa = \"triangular 0.4 0.5 0.6\"\nFi = \"±10%\"\n");
            samples.push_back({n, {program, "--study", name, "--uncertainty", "out/un.csv", one}, "sample"});
        }
        rows(work, "samples", samples, 3);
    } catch (...) {
        fs::remove_all(work);
        throw;
    }
    fs::remove_all(work);
}
