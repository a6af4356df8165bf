#pragma once
// What the benchmarks that time whole programs share: each program started
// from timed_run, a small static process, so that its time and peak memory
// are its own.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "timed_run.h"

namespace bench {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// Runs `args` in `cwd` through timed_run, standard output into `output`.
inline TimedRun run(const std::string& timedRun, const Args& args, const fs::path& cwd,
                    const std::string& output = "/dev/null") {
    Args all{timedRun, output};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::chdir(cwd.c_str()) != 0 || ::dup2(fds[1], 3) < 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    TimedRun r{};
    const bool got = ::read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !got) throw std::runtime_error("cannot run " + args[0]);
    return r;
}

// run(), and an error unless the program ended with status 0.
inline TimedRun runMade(const std::string& timedRun, const Args& args, const fs::path& cwd,
                        const std::string& output = "/dev/null") {
    const TimedRun r = run(timedRun, args, cwd, output);
    if (r.status != 0) throw std::runtime_error(args[0] + " ended with " + std::to_string(r.status));
    return r;
}

inline std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The runs of one side of a comparison: their times, the highest peak memory.
struct Side {
    std::vector<double> seconds;
    long maxRssKiB = 0;
    void add(const TimedRun& r) {
        seconds.push_back(r.seconds);
        maxRssKiB = std::max(maxRssKiB, r.maxRssKiB);
    }
};

}  // namespace bench
