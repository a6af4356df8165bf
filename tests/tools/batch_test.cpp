// vodaris-report over many data files: a long batch keeps each outcome with
// its file, the progress line on a terminal, and a batch killed at any moment.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "report_program.h"

namespace {

// A batch longer than the windows the program reads ahead and commits in:
// every line, row and report still belongs to its own file, in the files' order.
TEST(VodarisReport, LongBatchKeepsEachOutcomeWithItsFile) {
    TempDir dir;
    dir.folder("r");
    const std::string refused = readFile(kHmaxAtContour);
    std::vector<std::string> args{"-d", "r", "--summary", "t.csv"};
    std::vector<std::string> rows{kHeader};
    std::string err;
    std::set<std::string> reports;
    for (int i = 0; i < 1100; ++i) {
        const std::string n = std::to_string(i), file = n + ".vdr";
        args.push_back(file);
        if (i % 7 == 3) {
            rows.push_back(file + ",,error,File not found." + kNoValues);
            err += file + ": File not found.\n";
        } else if (i % 7 == 5) {
            writeFile(dir.file(file), refused);
            rows.push_back(file + ",Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues);
            err += file + ": Edit27: Najvisa kota u slivu\n";
        } else {
            writeFile(dir.file(file), exampleNamed("Sliv " + n));
            rows.push_back(file + ",Sliv " + n + ",report,," + kExampleValues);
            reports.insert(n + ".DAT");
        }
    }
    const Outcome o = run(args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, err);
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))), rows);
    EXPECT_EQ(folderEntries(dir.path() + "/r"), reports);
    EXPECT_EQ(readFile(dir.file("r/1099.DAT")).substr(0, 26), "Naziv sliva: Sliv 1099\r\n\r\n");
}

// --- Progress ----------------------------------------------------------------

// Runs the program with its standard error (and output) on a new terminal;
// everything the terminal received.
Outcome runOnTerminal(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome o;
    if (pid < 0) return o;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            o.err.append(buf, static_cast<std::size_t>(n));
        } else if (!(n < 0 && errno == EINTR)) {
            break;  // EIO once the program has gone
        }
    }
    ::close(master);
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    return o;
}

struct ProgressCase {
    const char* name;
    std::vector<std::string> options;  // before the files; DIR stands for a scratch folder
    int examples;                      // copies of the example, then a refused and a missing file when more than one
    bool shown;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, OneLineOnATerminal) {
    const auto& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.options;
    for (auto& a : args) {
        if (auto at = a.find("DIR"); at != std::string::npos) a.replace(at, 3, dir.path());
    }
    for (int i = 0; i < c.examples; ++i) args.push_back(kExample);
    if (c.examples > 1) {
        args.push_back(kHmaxAtContour);
        args.push_back(dir.file("nema.vdr"));
    }
    const Outcome o = runOnTerminal(args);
    EXPECT_EQ(o.status, c.examples > 1 ? 2 : 0);
    const std::string total = std::to_string(c.examples + 2);
    if (c.shown) {
        EXPECT_NE(o.err.find("\r\x1b[K" + total + "/" + total + " files, 1 refused, 1 failed, 0:"), std::string::npos)
            << o.err;
        EXPECT_EQ(o.err.substr(o.err.size() - 2), "\r\n");
        // A message passes above the progress line, which is cleared first.
        EXPECT_NE(o.err.find("\r\x1b[K" + kHmaxAtContour + ": Edit27: Najvisa kota u slivu\r\n"), std::string::npos)
            << o.err;
    } else {
        EXPECT_EQ(o.err.find("files, "), std::string::npos) << o.err;
    }
}

// 1,100 files make more than one group, so the progress line stands before the
// refused file's message comes.
INSTANTIATE_TEST_SUITE_P(
    VodarisReport, Progress,
    ::testing::Values(ProgressCase{"table", {"--summary", "DIR/t.csv"}, 1100, true},
                      ProgressCase{"tableAndFolder", {"--summary", "DIR/t.csv", "-d", "DIR"}, 1100, true},
                      ProgressCase{"quiet", {"-q", "--summary", "DIR/t.csv"}, 1100, false},
                      ProgressCase{"quietLong", {"--quiet", "-d", "DIR"}, 2, false},
                      ProgressCase{"oneFile", {"-d", "DIR"}, 1, false},
                      ProgressCase{"sensitivity", {"--sensitivity", "DIR/s.csv"}, 40, true},
                      ProgressCase{"studyOnOneThread", {"-j", "1", "--sensitivity", "DIR/s.csv"}, 40, true},
                      ProgressCase{"page", {"--html", "DIR/p.html"}, 40, true},
                      ProgressCase{"quietStudy", {"-q", "--sensitivity", "DIR/s.csv"}, 40, false}),
    vodaris::test::rowName);

// Standard error on a pipe gets the messages and nothing else.
TEST(VodarisReport, NoProgressOnAPipe) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string args[] = {kProgram, "-d", dir.path(), kExample, kHmaxAtContour, kExample};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::execl(kProgram.c_str(), args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(), args[4].c_str(),
                args[5].c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
    EXPECT_EQ(err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
}

// --- A batch killed at any moment --------------------------------------------

struct KilledCase {
    const char* name;
    std::vector<std::string> options;  // besides -d
};

class KilledBatch : public ::testing::TestWithParam<KilledCase> {};

// Reports replaced in groups into a folder of older reports, a group's
// commit running while the next group is written: however the run is cut
// short, every report is whole, with its older bytes or its new ones (most
// cuts fall between groups, some among the renames of one), and the next
// run leaves nothing but the reports. Without the flushes too: a kill is no
// power cut.
TEST_P(KilledBatch, AtRandomMomentsLeavesWholeReports) {
    constexpr int kFiles = 1500;  // two groups
    TempDir dir;
    const std::string data = dir.folder("data"), reports = dir.folder("reports");
    std::vector<std::string> args = {kProgram, "-d", reports};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    std::vector<std::string> older, newer;
    std::set<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        const std::string n = std::to_string(1000 + i);
        writeFile(data + "/" + n + ".vdr", exampleNamed("Sliv " + n));
        args.push_back(data + "/" + n + ".vdr");
        older.push_back("older report " + n + std::string(static_cast<std::size_t>(i) * 7, '.') + "\r\n");
        newer.push_back(goldenNamed("Sliv " + n));
        names.insert(n + ".DAT");
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(kProgram.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    };
    const auto restoreOlder = [&] {
        for (int i = 0; i < kFiles; ++i) writeFile(reports + "/" + std::to_string(1000 + i) + ".DAT", older[i]);
    };

    // How long a whole run takes here.
    restoreOlder();
    const auto t0 = std::chrono::steady_clock::now();
    int wstatus = 0;
    ASSERT_EQ(::waitpid(start(), &wstatus, 0) > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int cutMidway = 0;
    for (int round = 0; round < 10; ++round) {
        restoreOlder();
        const pid_t pid = start();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
        int olderCount = 0, newerCount = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string bytes = readFile(reports + "/" + std::to_string(1000 + i) + ".DAT");
            if (bytes == older[i]) {
                ++olderCount;
            } else if (bytes == newer[i]) {
                ++newerCount;
            } else {
                ADD_FAILURE() << "round " << round << ": report " << i << " is neither whole old nor whole new";
            }
        }
        if (olderCount > 0 && newerCount > 0) ++cutMidway;
        // What a cut leaves besides the reports: at most named temporaries of
        // the killed runs, which the last, whole run removes.
        for (const auto& name : folderEntries(reports)) {
            if (names.count(name)) continue;
            EXPECT_TRUE(name.rfind(".vodaris-", 0) == 0 && name.size() > 4 &&
                        name.compare(name.size() - 4, 4, ".tmp") == 0)
                << name;
        }
    }
    EXPECT_GT(cutMidway, 0) << "no kill landed inside the batch";

    ASSERT_EQ(::waitpid(start(), &wstatus, 0) > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, 0);
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(readFile(reports + "/" + std::to_string(1000 + i) + ".DAT"), newer[i]);
    EXPECT_EQ(folderEntries(reports), names);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, KilledBatch,
                         ::testing::Values(KilledCase{"onEveryCore", {}}, KilledCase{"onOneThread", {"-j", "1"}},
                                           KilledCase{"withoutFlushes", {"--no-sync"}}),
                         vodaris::test::rowName);

}  // namespace
