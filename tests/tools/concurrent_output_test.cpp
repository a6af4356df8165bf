// Two runs of vodaris-report that write one report at the same moment, 300
// times: each run ends with its report made, and the file is always one of
// the two whole reports.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "report_program.h"

namespace {

pid_t start(const std::string& out, const std::string& input) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(kProgram.c_str(), kProgram.c_str(), "-o", out.c_str(), input.c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}

TEST(VodarisReportAtOnce, TwoRunsOfOneOutputEachMakeTheirReport) {
    TempDir dir;
    const std::string inputs[2] = {kExample, dir.file("other.vdr")};
    // A second watershed whose report differs from the first in its name line.
    std::string other = readFile(inputs[0]);
    other.replace(0, other.find('\r'), "Drugi sliv, dugog naziva");
    writeFile(inputs[1], other);
    const std::string out = dir.file("out.DAT");
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        int status = -1;
        ASSERT_EQ(::waitpid(start(out, inputs[i]), &status, 0) > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        reports[i] = readFile(out);
    }
    ASSERT_NE(reports[0], reports[1]);

    int failed = 0, torn = 0;
    for (int round = 0; round < 300; ++round) {
        const pid_t a = start(out, inputs[0]), b = start(out, inputs[1]);
        for (pid_t pid : {a, b}) {
            int status = -1;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
        const std::string now = readFile(out);
        if (now != reports[0] && now != reports[1]) ++torn;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"other.vdr", "out.DAT"}));
}

}  // namespace
