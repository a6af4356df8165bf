// The looks of vodaris-report's check of a run's files, counted under
// strace: into a folder that does not exist no report name is looked at but
// the first; over older reports each report and each data file is looked at
// once (on several threads); an output that is an input is refused all the
// same.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report_program.h"

namespace {

// More data files than one thread of the check takes.
constexpr int kFiles = 600;

// Where the reports go: a folder that is not there, an empty one, or one
// that holds the reports of the data files.
enum class Folder { Missing, Empty, Older };

// The data files d/0.vdr ... in a scratch folder, and the folder out/.
struct Batch {
    TempDir dir;
    std::vector<std::string> files;
    explicit Batch(Folder out) {
        dir.folder("d");
        if (out == Folder::Empty) dir.folder("out");
        files = writeDataFiles("d/", kFiles, dir.path());
        if (out == Folder::Older) {
            std::vector<std::string> args{"-d", "out"};
            args.insert(args.end(), files.begin(), files.end());
            if (run(args, dir.path()).status != 0) throw std::runtime_error("the older reports were not made");
        }
    }
};

// The calls in strace's log that name a path beginning with `prefix`, but
// the program's start, whose arguments name them all.
int callsNaming(const std::string& log, std::string_view prefix) {
    int calls = 0;
    const std::string quoted = "\"" + std::string(prefix);
    for (std::size_t at = 0, end; at < log.size(); at = end + 1) {
        end = std::min(log.find('\n', at), log.size());
        const std::string_view line(log.data() + at, end - at);
        if (line.find(quoted) != std::string_view::npos && line.find("execve(") == std::string_view::npos) ++calls;
    }
    return calls;
}

struct CallCase {
    const char* name;
    Folder folder;
    std::string dir;    // of -d: out, or a folder in the missing out
    int reportLooks;    // the most calls that name a report
    int dataFileLooks;  // the calls that name a data file
};

class CheckCalls : public ::testing::TestWithParam<CallCase> {};

// The run is refused for its table's name, after the whole check and before
// anything is written: the calls logged are those of the check.
TEST_P(CheckCalls, LooksAtEachNameOnceAtMost) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    const CallCase& c = GetParam();
    const Batch batch(c.folder);
    const std::string log = batch.dir.file("calls");
    std::vector<std::string> args{"-d", c.dir, "--summary", "t.vdr"};
    args.insert(args.end(), batch.files.begin(), batch.files.end());
    EXPECT_EQ(runStraced(batch.dir.path(), "-e trace=%file", args, log), 2);
    EXPECT_EQ(std::filesystem::exists(batch.dir.file("out")), c.folder != Folder::Missing);
    const std::string calls = readFile(log);
    EXPECT_LE(callsNaming(calls, c.dir + "/"), c.reportLooks);
    EXPECT_EQ(callsNaming(calls, "d/"), c.dataFileLooks);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, CheckCalls,
                         ::testing::Values(
                             // The first report's name, then none: nothing can be in a folder that is not there.
                             CallCase{"intoANewFolder", Folder::Missing, "out/reports", 1, 0},
                             // The first report's name and the second's, then the folder's listing tells.
                             CallCase{"intoAnEmptyFolder", Folder::Empty, "out", 2, 0},
                             // Each report is looked at, and then each data file, to find one among them.
                             CallCase{"overOlderReports", Folder::Older, "out", kFiles, kFiles}),
                         vodaris::test::rowName);

// Over older reports, where the looks are taken on several threads, a report
// that is a data file by a hard link or a symbolic link is refused, in the
// outputs' order, and nothing is written.
TEST(CheckCalls, RefusesAnInputAmongOlderReports) {
    const Batch batch(Folder::Older);
    const std::string out = batch.dir.file("out");
    std::filesystem::remove(out + "/300.DAT");
    std::filesystem::create_hard_link(batch.dir.file("d/7.vdr"), out + "/300.DAT");
    std::filesystem::remove(out + "/500.DAT");
    std::filesystem::create_symlink("../d/9.vdr", out + "/500.DAT");
    const auto before = tree(batch.dir.path());
    std::vector<std::string> args{"-d", "out"};
    args.insert(args.end(), batch.files.begin(), batch.files.end());
    const Outcome o = run(args, batch.dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "out/300.DAT: Same file as the data file d/7.vdr.\n"
              "out/500.DAT: Same file as the data file d/9.vdr.\n");
    EXPECT_EQ(tree(batch.dir.path()), before);
}

}  // namespace
