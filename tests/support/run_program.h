#pragma once
// Runs a built program as a user runs it, and gives back its exit status,
// its standard output and its standard error.

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scratch.h"

namespace vodaris::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `program` with `args` in the folder `cwd` (the test's own when empty),
// its standard output going to `outPath` (then not read back) when one is
// given, with the environment's `env` entries (NAME=VALUE) set and its
// standard input from `in` when it is an open descriptor.
inline Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd = {},
                          std::string outPath = {}, const std::vector<std::string>& env = {}, int in = -1) {
    TempDir io;
    const bool readOut = outPath.empty();
    if (readOut) outPath = io.file("stdout");
    const std::string errPath = io.file("stderr");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (in >= 0 && ::dup2(in, 0) < 0) ::_exit(126);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome o;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return o;
    o.status = WEXITSTATUS(wstatus);
    if (readOut) o.out = readFile(outPath);
    o.err = readFile(errPath);
    return o;
}

// Runs `program` with `args` on a pseudo-terminal that is its standard
// output and error, and gives back what it wrote there (in `out`) and its
// exit status. Where `raw`, the terminal passes the bytes as they are,
// without a CR before each LF.
inline Outcome runOnTerminal(const std::string& program, const std::vector<std::string>& args, bool raw = false) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fd = -1;
    const pid_t pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (raw) {
            termios settings{};
            ::tcgetattr(STDOUT_FILENO, &settings);
            settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            ::tcsetattr(STDOUT_FILENO, TCSANOW, &settings);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome o;
    if (pid < 0) return o;
    char block[4096];
    // A terminal's master reports EIO once the child has gone.
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) o.out.append(block, static_cast<std::size_t>(n));
    ::close(fd);
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    return o;
}

// Whether `name` is a program on the PATH: a test that needs a tool the
// machine may lack skips without it.
inline bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace vodaris::test
