// vodaris-report's standard input and output, and the reads that end: no
// input past 1 MiB, a FIFO without a writer stopped by Ctrl-C.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "report_program.h"

namespace {

// --- Standard input and output ------------------------------------------------

// A descriptor to read from, closed with the object.
class Input {
public:
    explicit Input(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    explicit Input(int fd) : fd_(fd) {}
    ~Input() {
        if (fd_ >= 0) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

TEST(VodarisReport, DashReadsStandardInput) {
    TempDir dir;
    for (const auto& args : std::vector<std::vector<std::string>>{{"-"}, {"--", "-"}, {"-o", "-", "-"}}) {
        const Input in(kExample);
        const Outcome o = run(args, dir.path(), kProgram, {}, {}, in.fd());
        EXPECT_EQ(o.status, 0) << args.size();
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, readFile(kGolden));
    }
    const Input in(kExample);
    const Outcome table = run({"--summary", "t.csv", "-"}, dir.path(), kProgram, {}, {}, in.fd());
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))).at(1), "'-,Primjer sliva,report,," + kExampleValues);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"t.csv", "t.csvt"}));
}

TEST(VodarisReport, DashOutputIsStandardOutput) {
    TempDir dir;
    const Outcome o = run({"-o", "-", kExample}, dir.path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, readFile(kGolden));
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

// A name that begins with "-" is an option unless it follows "--".
TEST(VodarisReport, DashNamesFollowDoubleDash) {
    TempDir dir;
    writeFile(dir.file("-x.vdr"), readFile(kExample));
    const Outcome option = run({"-x.vdr"}, dir.path());
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.out, "");
    EXPECT_EQ(option.err.rfind("vodaris-report: ", 0), 0u) << option.err;
    const Outcome file = run({"--", "-x.vdr"}, dir.path());
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, readFile(kGolden));
}

// --- Reads that end -------------------------------------------------------------

// A writer of endless bytes into a pipe, until its reader closes it.
class EndlessPipe {
public:
    EndlessPipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        writer_ = ::fork();
        if (writer_ == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            const std::string block(65536, 'x');
            while (::write(fds[1], block.data(), block.size()) > 0) {
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        read_ = fds[0];
    }
    ~EndlessPipe() {
        if (read_ >= 0) ::close(read_);
        if (writer_ > 0) {
            ::kill(writer_, SIGKILL);
            ::waitpid(writer_, nullptr, 0);
        }
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    int fd() const { return read_; }

private:
    int read_ = -1;
    pid_t writer_ = -1;
};

// No input is read past 1 MiB: a file, standard input from a file or an
// endless pipe, by "-" or by /dev/stdin.
TEST(VodarisReport, NoInputIsReadPastOneMebibyte) {
    TempDir dir;
    std::string big = readFile(kExample);
    big.resize((1u << 20) + 1, ' ');
    writeFile(dir.file("big.vdr"), big);
    const std::string tooLarge = ": File too large (more than 1 MiB).\n";

    const Outcome file = run({"big.vdr"}, dir.path());
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(file.err, "big.vdr" + tooLarge);
    for (const std::string name : {"-", "/dev/stdin"}) {
        {
            const Input in(dir.file("big.vdr"));
            const Outcome o = run({name}, dir.path(), kProgram, {}, {}, in.fd());
            EXPECT_EQ(o.status, 2) << name;
            EXPECT_EQ(o.err, name + tooLarge);
        }
        const EndlessPipe pipe;
        ASSERT_GE(pipe.fd(), 0);
        const Outcome o = run({"-d", "r", "--summary", "t.csv", name}, dir.path(), kProgram, {}, {}, pipe.fd());
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_EQ(o.err, name + tooLarge);
        const std::string row = (name == "-" ? "'-" : name) + ",,error,File too large (more than 1 MiB).";
        EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))).at(1), row + kNoValues);
    }
    // Exactly 1 MiB is still read.
    big.resize(1u << 20);
    writeFile(dir.file("big.vdr"), big);
    EXPECT_EQ(run({"big.vdr"}, dir.path()).status, 0);
    // No temporary copy of a pipe anywhere in the folder.
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"big.vdr", "r", "t.csv", "t.csvt"}));
    EXPECT_TRUE(folderEntries(dir.file("r")).empty());
}

// A FIFO that nobody writes keeps the batch waiting, as cat would; Ctrl-C
// then stops it and leaves nothing behind.
TEST(VodarisReport, BatchWaitingOnAFifoStopsOnInterrupt) {
    TempDir dir;
    dir.folder("r");
    writeFile(dir.file("x.vdr"), readFile(kExample));
    ASSERT_EQ(::mkfifo(dir.file("f.vdr").c_str(), 0600), 0);
    for (const int signal : {SIGINT, SIGTERM}) {
        const auto before = tree(dir.path());
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (::chdir(dir.path().c_str()) != 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
                ::_exit(126);
            }
            ::execl(kProgram.c_str(), kProgram.c_str(), "-d", "r", "--summary", "t.csv", "x.vdr", "f.vdr",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int wstatus = 0;
        EXPECT_EQ(::waitpid(pid, &wstatus, WNOHANG), 0) << "the batch did not wait for the FIFO's writer";
        ::kill(pid, signal);
        // A batch that outlives the signal must not hang the suite.
        pid_t ended = 0;
        for (int tries = 0; tries < 100 && (ended = ::waitpid(pid, &wstatus, WNOHANG)) == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (ended != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            ADD_FAILURE() << "the batch went on after signal " << signal;
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) << wstatus;
        EXPECT_EQ(tree(dir.path()), before) << signal;
    }
}

}  // namespace
