// vodaris-report over many data files against its floors, programs that do
// only what the run cannot be without, nothing computed (bench/floor_*.c):
//
//   build/bin/batch_bench [PROGRAM] [LARGEST]
//
// At 1,000, 10,000 and 100,000 data files (LARGEST, 100000 by default, bounds
// them), in rounds that alternate the program and its floors (the median
// time of each, the highest peak memory). Each run has two floors: the fair
// one on every core (floor_parallel.c, at 1, 2, 4, 8 and all threads in the
// same rounds, the best median of them), and the floor on one core:
//   -d OUT --summary S.csv  against floor_parallel_guarantee and
//                           floor_guarantee: every input read, the same
//                           files written with the crash guarantee of a
//                           batch (temporaries closed, one syncfs, renames,
//                           one folder sync, in groups of 1024);
//   --summary S.csv         against floor_parallel_guarantee (every input
//                           read on every core, the table written so) and
//                           floor_read (every input read);
//   -d OUT --no-sync        against floor_parallel_direct and floor_direct:
//                           every input read, the same files written by
//                           temporary and rename with no sync; only when the
//                           program's --help has it;
// and the first of them once more over the files already there. Then one
// data file to standard output, to /dev/null and to a file, against cat of
// its report, the median of 200 runs each.
//
// The floors write the bytes of a run made beforehand by the program (-d
// into a reference folder), and the first round checks that they made the
// same files. The files go to a scratch folder in the working directory, so
// run it from a folder on the disk the program would use (/dev/shm for the
// memory's floor).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_run.h"

namespace {

using namespace bench;

// The bench's helpers, built beside it.
struct Helpers {
    std::string timedRun, guarantee, read, direct, parallelGuarantee, parallelDirect;
};

Helpers helpersBeside(const fs::path& self) {
    const fs::path dir = self.parent_path();
    return {dir / "timed_run",    dir / "floor_guarantee",          dir / "floor_read",
            dir / "floor_direct", dir / "floor_parallel_guarantee", dir / "floor_parallel_direct"};
}

// The threads of the fair floor: 1, 2, 4, 8 and every core.
std::vector<int> floorThreads() {
    const int cores = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    std::vector<int> threads;
    for (int t = 1; t < cores && t <= 8; t *= 2) threads.push_back(t);
    threads.push_back(cores);
    return threads;
}

// `count` data files data/0000000.vdr ..., the example under its own name each.
Args makeDataFiles(const fs::path& work, long count) {
    const std::string example = readAll(VODARIS_SOURCE_DIR "/examples/primjer.vdr");
    const std::string rest = example.substr(example.find("\r\n"));
    fs::create_directories(work / "data");
    Args names;
    for (long i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "data/%07ld.vdr", i);
        std::ofstream(work / name, std::ios::binary) << "Sliv " << i << rest;
        names.push_back(name);
    }
    return names;
}

// The files of `names` in `from`, one after another as the floors read them
// (floor_write.c): name length and size as 4 bytes each, name, bytes.
void writePack(const fs::path& pack, const fs::path& from, const Args& names) {
    std::ofstream out(pack, std::ios::binary);
    for (const std::string& name : names) {
        const std::string bytes = readAll(from / name);
        const std::uint32_t head[2] = {static_cast<std::uint32_t>(name.size()),
                                       static_cast<std::uint32_t>(bytes.size())};
        out.write(reinterpret_cast<const char*>(head), sizeof head);
        out << name << bytes;
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + pack.string());
}

// Throws unless folders `a` and `b` hold the same files with the same bytes.
void checkSameFiles(const fs::path& a, const fs::path& b) {
    std::vector<std::string> names, others;
    for (const auto& e : fs::directory_iterator(a)) names.push_back(e.path().filename());
    for (const auto& e : fs::directory_iterator(b)) others.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    std::sort(others.begin(), others.end());
    if (names != others) throw std::runtime_error(a.string() + " and " + b.string() + " hold other files");
    for (const std::string& name : names) {
        if (readAll(a / name) != readAll(b / name)) throw std::runtime_error(name + " differs from the floor's");
    }
}

// One row: the program, its floor on one core and its fair floor on
// `threads`, each given the folder it writes into.
struct Row {
    const char* name;
    std::function<Args(const std::string&into)> program, floor;
    std::function<Args(const std::string& into, int threads)> fair;
    bool sameFiles;  // the single-core floor makes the program's files (the fair one always does)
};

// The fair floor's sides, one per thread count, and the best of them.
struct Fair {
    std::vector<Side> sides;
    std::size_t best() const {
        std::size_t b = 0;
        for (std::size_t i = 1; i < sides.size(); ++i) {
            if (median(sides[i].seconds) < median(sides[b].seconds)) b = i;
        }
        return b;
    }
};

void printRow(const char* name, long files, const Side& program, const Fair& fair, const std::vector<int>& threads,
              const Side& floor) {
    const double p = median(program.seconds), f = median(floor.seconds);
    const std::size_t b = fair.best();
    const double q = median(fair.sides[b].seconds);
    std::printf("%8ld  %-24s %10.3f %10.3f %4d %7.2f %10.3f %7.2f %9.1f %9ld KiB %9ld KiB\n", files, name, p, q,
                threads[b], p / q, f, p / f, 1e6 * p / files, program.maxRssKiB, fair.sides[b].maxRssKiB);
}

// The rows at `count` files; the first row's program and floor run once more
// over the files their first round made.
void batchRows(const Helpers& helpers, const std::string& program, bool noSync, const fs::path& work, const Args& data,
               long count) {
    const Args inputs(data.begin(), data.begin() + count);
    const auto with = [&inputs](Args head) {
        head.insert(head.end(), inputs.begin(), inputs.end());
        return head;
    };
    // The reference run, and its files as the floors read them.
    const std::string tag = std::to_string(count);
    const fs::path ref = work / ("reference" + tag);
    fs::create_directory(ref);
    runMade(helpers.timedRun, with({program, "-d", ref.string(), "--summary", (ref / "S.csv").string()}), work);
    Args reports, summary;
    for (const std::string& input : inputs) reports.push_back(fs::path(input).stem().string() + ".DAT");
    for (const char* name : {"S.csv", "S.csvt"}) {
        if (fs::exists(ref / name)) summary.push_back(name);
    }
    const std::string reportPack = "reports" + tag + ".pack", summaryPack = "summary" + tag + ".pack";
    writePack(work / reportPack, ref, reports);
    writePack(work / summaryPack, ref, summary);
    fs::remove_all(ref);

    const auto parallel = [&](const std::string& floor, Args packs) {
        return [&, floor, packs](const std::string& into, int threads) {
            Args head{floor, std::to_string(threads), into};
            head.insert(head.end(), packs.begin(), packs.end());
            head.push_back("--");
            return with(head);
        };
    };
    std::vector<Row> rows{
        {"-d OUT --summary S.csv",
         [&](const std::string& into) {
             return with({program, "-d", into, "--summary", into + "/S.csv"});
         },
         [&](const std::string& into) {
             return with({helpers.guarantee, into, reportPack, summaryPack, "--"});
         },
         parallel(helpers.parallelGuarantee, {reportPack, summaryPack}), true},
        {"--summary S.csv",
         [&](const std::string& into) {
             return with({program, "--summary", into + "/S.csv"});
         },
         [&](const std::string&) { return with({helpers.read}); }, parallel(helpers.parallelGuarantee, {summaryPack}),
         false},
    };
    if (noSync) {
        rows.push_back({"-d OUT --no-sync",
                        [&](const std::string& into) {
                            return with({program, "-d", into, "--no-sync"});
                        },
                        [&](const std::string& into) {
                            return with({helpers.direct, into, reportPack, "--"});
                        },
                        parallel(helpers.parallelDirect, {reportPack}), true});
    }
    const std::vector<int> threads = floorThreads();
    const int rounds = count <= 1000 ? 9 : count <= 10000 ? 5 : 3;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Run 0 the program, 1 its floor on one core, 2 + i the fair floor on threads[i].
        const std::size_t runs = 2 + threads.size();
        const auto argsOf = [&](std::size_t which, const std::string& into) {
            return which == 0 ? row.program(into) : which == 1 ? row.floor(into) : row.fair(into, threads[which - 2]);
        };
        const auto intoOf = [](std::size_t which) {
            return which == 0 ? std::string("program") : which == 1 ? "floor" : "fair" + std::to_string(which);
        };
        std::vector<Side> sides(runs), again(runs);
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t k = 0; k < runs; ++k) {
                const std::size_t which = (round + k) % runs;
                fs::create_directory(work / intoOf(which));
                sides[which].add(runMade(helpers.timedRun, argsOf(which, intoOf(which)), work));
            }
            if (round == 0) {
                if (row.sameFiles) checkSameFiles(work / "program", work / "floor");
                for (std::size_t which = 2; which < runs; ++which)
                    checkSameFiles(work / "program", work / intoOf(which));
            }
            if (round == 0 && r == 0) {
                for (std::size_t which = 0; which < runs; ++which) {
                    again[which].add(runMade(helpers.timedRun, argsOf(which, intoOf(which)), work));
                }
            }
            for (std::size_t which = 0; which < runs; ++which) fs::remove_all(work / intoOf(which));
        }
        const auto fairOf = [](const std::vector<Side>& all) { return Fair{{all.begin() + 2, all.end()}}; };
        printRow(row.name, count, sides[0], fairOf(sides), threads, sides[1]);
        if (r == 0) printRow("again, over them", count, again[0], fairOf(again), threads, again[1]);
    }
    if (!noSync) std::printf("%8ld  %-24s (the program has no --no-sync)\n", count, "-d OUT --no-sync");
    // The names alone, as the program's arguments, take count x 25 bytes:
    // 17 of text and the pointer to it, which the program cannot give back.
    std::printf("%8ld  %-24s %9ld KiB of the peak memory above\n", count, "the names as arguments", count * 25 / 1024);
    fs::remove(work / reportPack);
    fs::remove(work / summaryPack);
}

// One data file to standard output against cat of its report, to /dev/null
// and to a file, the runs of all four interleaved.
void oneFileRows(const Helpers& helpers, const std::string& program, const fs::path& work, const std::string& input) {
    const fs::path ref = work / "one";
    fs::create_directory(ref);
    runMade(helpers.timedRun, {program, "-d", ref.string(), input}, work);
    const std::string report = (ref / (fs::path(input).stem().string() + ".DAT")).string();
    const std::string toFile = (work / "one.out").string();
    runMade(helpers.timedRun, {program, input}, work, toFile);
    if (readAll(toFile) != readAll(report)) throw std::runtime_error("the report on standard output differs from -d's");

    const Args programArgs{program, input}, catArgs{"/bin/cat", report};
    const char* outputs[2] = {"/dev/null", toFile.c_str()};
    Side sides[2][2];  // [output][0 the program, 1 cat]
    constexpr int kRuns = 200;
    for (int i = 0; i < kRuns; ++i) {
        for (int k = 0; k < 4; ++k) {
            const int which = (i + k) % 2, output = k / 2;
            sides[output][which].add(
                runMade(helpers.timedRun, which == 0 ? programArgs : catArgs, work, outputs[output]));
        }
    }
    std::printf("\nOne data file to standard output, median of %d runs each:\n", kRuns);
    std::printf("  %-12s %16s %12s %7s %16s %12s\n", "", "vodaris-report", "cat", "ratio", "its peak memory", "cat's");
    const char* names[2] = {"/dev/null", "a file"};
    for (int output = 0; output < 2; ++output) {
        const double p = median(sides[output][0].seconds), c = median(sides[output][1].seconds);
        std::printf("  %-12s %13.0f us %9.0f us %7.2f %12ld KiB %8ld KiB\n", names[output], 1e6 * p, 1e6 * c, p / c,
                    sides[output][0].maxRssKiB, sides[output][1].maxRssKiB);
    }
    fs::remove_all(ref);
}

}  // namespace

int main(int argc, char** argv) {
    const Helpers helpers = helpersBeside(fs::read_symlink("/proc/self/exe"));
    const std::string program = fs::absolute(argc > 1 ? argv[1] : "build/bin/vodaris-report");
    const long largest = argc > 2 ? std::atol(argv[2]) : 100000;
    // 100,000 names need more room for arguments than the default 2 MB.
    struct rlimit stack {
        64L << 20, 64L << 20
    };
    ::setrlimit(RLIMIT_STACK, &stack);

    std::string pattern = (fs::current_path() / "vodaris-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path work = pattern;
    try {
        const Args data = makeDataFiles(work, std::max(largest, 1L));
        const std::string help = (work / "help.txt").string();
        run(helpers.timedRun, {program, "--help"}, work, help);
        const bool noSync = readAll(help).find("--no-sync") != std::string::npos;

        std::printf("%8s  %-24s %10s %10s %4s %7s %10s %7s %9s %13s %13s\n", "files", "run", "program s", "fair s",
                    "thr", "ratio", "1-core s", "ratio", "us/file", "peak memory", "fair floor's");
        for (long count = 1000; count <= largest; count *= 10) batchRows(helpers, program, noSync, work, data, count);
        oneFileRows(helpers, program, work, data.front());
    } catch (...) {
        fs::remove_all(work);
        throw;
    }
    fs::remove_all(work);
}
