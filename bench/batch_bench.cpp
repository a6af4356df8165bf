// A batch of vodaris-report -d at the disk's speed: side by side in one run,
// the reports of 1,000 data files against copying the same 1,000 report files
// into a folder with cp, then -d over 1,000, 10,000 and 100,000 files with the
// time per file and the peak resident memory of each run.
//
//   build/bin/batch_bench [PROGRAM] [LARGEST]
//
// The files go to a scratch folder in the working directory, so run it from
// a folder on the disk the program would use. LARGEST (100000 by default)
// bounds the sizes tried.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds;
    long maxRssKiB;
    int status;
};

// Runs `argv` (null-terminated) and waits for it, with its output thrown away.
Run runDirect(char** argv) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execvp(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error(std::string("cannot run ") + argv[0]);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Runs `args` in `cwd`. The peak memory of a child counts the pages it shares
// with its parent before exec, so the program is started from a fresh copy
// of this one ("--spawn"), whose memory is only its arguments, and that copy
// reports what it saw.
Run run(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> spawn{"/proc/self/exe", "--spawn"};
    spawn.insert(spawn.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const auto& a : spawn) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::chdir(cwd.c_str()) != 0 || ::dup2(fds[1], 3) < 0) ::_exit(126);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    Run r{};
    const bool got = ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !got) throw std::runtime_error("cannot run " + args[0]);
    return r;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `count` data files data/0000001.vdr ..., the example under its own name each.
std::vector<std::string> makeDataFiles(const fs::path& work, long count) {
    const std::string example = readAll(VODARIS_SOURCE_DIR "/examples/primjer.vdr");
    const std::string rest = example.substr(example.find("\r\n"));
    fs::create_directories(work / "data");
    std::vector<std::string> names;
    for (long i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "data/%07ld.vdr", i);
        std::ofstream(work / name, std::ios::binary) << "Sliv " << i << rest;
        names.push_back(name);
    }
    return names;
}

Run reports(const std::string& program, const fs::path& work, const std::vector<std::string>& data, long count,
            const std::string& into) {
    std::vector<std::string> args{program, "-d", into};
    args.insert(args.end(), data.begin(), data.begin() + count);
    const Run r = run(args, work);
    if (r.status != 0) throw std::runtime_error("vodaris-report ended with " + std::to_string(r.status));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--spawn") {
        const Run r = runDirect(argv + 2);
        return ::write(3, &r, sizeof r) == static_cast<ssize_t>(sizeof r) ? 0 : 1;
    }
    const std::string program = fs::absolute(argc > 1 ? argv[1] : "build/bin/vodaris-report");
    const long largest = argc > 2 ? std::atol(argv[2]) : 100000;
    // 100,000 names need more room for arguments than the default 2 MB.
    struct rlimit stack {64L << 20, 64L << 20};
    ::setrlimit(RLIMIT_STACK, &stack);

    std::string pattern = (fs::current_path() / "vodaris-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path work = pattern;
    try {
        const std::vector<std::string> data = makeDataFiles(work, largest);

        // Side by side: the same 1,000 reports made by -d and copied by cp,
        // each into a new folder; five rounds, the best of each.
        const long n = std::min(1000L, largest);
        double best = 1e9, bestCopy = 1e9;
        for (int round = 0; round < 5; ++round) {
            const std::string made = "made" + std::to_string(round), copied = "copied" + std::to_string(round);
            fs::create_directory(work / made);
            fs::create_directory(work / copied);
            best = std::min(best, reports(program, work, data, n, made).seconds);
            std::vector<std::string> cp{"cp", "--"};
            for (const auto& e : fs::directory_iterator(work / made)) cp.push_back(e.path().string());
            cp.push_back(copied);
            bestCopy = std::min(bestCopy, run(cp, work).seconds);
        }
        std::printf("%ld files: -d %.3f s, cp of the reports %.3f s, ratio %.2f\n", n, best, bestCopy,
                    best / bestCopy);

        // Growth: into a new folder each, and again over the reports already there.
        // The names alone, as the program's arguments, take count x 25 bytes:
        // 17 of text and the pointer to it, which the program cannot give back.
        std::printf("%8s %10s %12s %12s %12s %10s\n", "files", "seconds", "us per file", "max RSS", "of it names",
                    "again, s");
        for (long count = 1000; count <= largest; count *= 10) {
            const std::string into = "growth" + std::to_string(count);
            fs::create_directory(work / into);
            const Run r = reports(program, work, data, count, into);
            const Run again = reports(program, work, data, count, into);
            std::printf("%8ld %10.3f %12.1f %8ld KiB %8ld KiB %10.3f\n", count, r.seconds, 1e6 * r.seconds / count,
                        r.maxRssKiB, count * 25 / 1024, again.seconds);
        }
    } catch (...) {
        fs::remove_all(work);
        throw;
    }
    fs::remove_all(work);
}
