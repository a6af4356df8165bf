// What a batch cut short leaves: nothing when a signal it can act on ends
// it (Ctrl-C, a kill, the terminal closed); its reports' temporaries,
// private (0600) like every other temporary of the program, when one it
// cannot act on does.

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

struct Cut {
    const char* name;
    int signal;
    bool leavesTemporaries;
};

class VodarisReportCut : public ::testing::TestWithParam<Cut> {};

// A batch waits for the writer of a FIFO among its data files, with the
// reports of the files before it written to named temporaries; the signal
// ends it there.
TEST_P(VodarisReportCut, OnAFifoInput) {
    const Cut& c = GetParam();
    constexpr int kBefore = 100;  // files before the FIFO, enough to hand some on
    TempDir dir;
    std::vector<std::string> args = {kProgram, "-q", "-j", "1", "-d", "r"};
    const std::vector<std::string> files = writeDataFiles("", kBefore, dir.path());
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(::mkfifo(dir.file("fifo.vdr").c_str(), 0600), 0);
    args.push_back("fifo.vdr");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Reports before the FIFO wait in their temporaries.
    std::set<std::string> left;
    for (int i = 0; i < 500 && left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::filesystem::exists(dir.file("r"))) left = folderEntries(dir.file("r"));
    }
    ASSERT_FALSE(left.empty()) << "no temporary before the FIFO";
    ::kill(pid, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    left = folderEntries(dir.file("r"));
    if (!c.leavesTemporaries) {
        EXPECT_TRUE(left.empty()) << left.size() << " left, " << *left.begin();
        return;
    }
    ASSERT_FALSE(left.empty());
    for (const std::string& name : left) {
        EXPECT_EQ(name.rfind(".vodaris-", 0), 0u) << name;
        struct stat st {};
        ASSERT_EQ(::stat((dir.file("r") + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, VodarisReportCut,
                         ::testing::Values(Cut{"interrupt", SIGINT, false}, Cut{"terminate", SIGTERM, false},
                                           Cut{"hangUp", SIGHUP, false}, Cut{"kill", SIGKILL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
