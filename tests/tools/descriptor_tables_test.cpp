// Which threads of vodaris-report get a table of descriptors of their own,
// under strace: with the summary table alone the threads that read the data
// files do, never the one that writes the table; a batch that writes reports
// shares one table on every thread, as its temporaries are written on one
// thread and committed on another, and so reads on 6 threads at most unless
// -j says.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "report_program.h"

namespace {

constexpr int kFiles = 600;

// The unshare calls of a run, and those of its first thread.
struct Unshares {
    int all = 0, first = 0;
};

Unshares unsharesOf(const std::string& log) {
    Unshares u;
    std::string first;
    for (std::size_t at = 0, end; at < log.size(); at = end + 1) {
        end = std::min(log.find('\n', at), log.size());
        const std::string_view line(log.data() + at, end - at);
        const std::string_view pid = line.substr(0, line.find(' '));
        if (first.empty()) first = pid;
        if (line.find("unshare(CLONE_FILES") == std::string_view::npos) continue;
        ++u.all;
        if (pid == first) ++u.first;
    }
    return u;
}

struct TableCase {
    const char* name;
    std::vector<std::string> options;
    bool own;      // the reading threads get tables of their own
    bool several;  // on several threads whatever the machine (-j)
};

class DescriptorTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(DescriptorTables, OnlyTheReadingThreads) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    const TableCase& c = GetParam();
    TempDir dir;
    dir.folder("d");
    const std::vector<std::string> files = writeDataFiles("d/", kFiles, dir.path());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--summary", "t.csv"});
    args.insert(args.end(), files.begin(), files.end());
    const std::string log = dir.file("calls");
    ASSERT_EQ(runStraced(dir.path(), "-e trace=execve,unshare", args, log), 0);
    const Unshares u = unsharesOf(readFile(log));
    EXPECT_EQ(u.first, 0);
    if (!c.own) {
        EXPECT_EQ(u.all, 0);
    } else if (c.several || std::thread::hardware_concurrency() > 1) {
        EXPECT_GE(u.all, 1);
    }
    // The same table as on one thread.
    std::vector<std::string> one{"-j", "1", "--summary", "one.csv"};
    one.insert(one.end(), files.begin(), files.end());
    ASSERT_EQ(run(one, dir.path()).status, 0);
    EXPECT_EQ(readFile(dir.file("t.csv")), readFile(dir.file("one.csv")));
}

// The threads that open the data files of a batch that writes reports, on
// the default pool: one per core, no more than 6.
TEST(VodarisReportThreads, ABatchOfReportsReadsOnSixThreadsAtMost) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    constexpr int kMany = 2000;  // enough for every thread of the pool to take some
    TempDir dir;
    dir.folder("d");
    std::vector<std::string> args{"-d", "out"};
    const std::vector<std::string> files = writeDataFiles("d/", kMany, dir.path());
    args.insert(args.end(), files.begin(), files.end());
    const std::string log = dir.file("calls");
    ASSERT_EQ(runStraced(dir.path(), "-e trace=openat", args, log), 0);
    const std::string calls = readFile(log);
    std::set<std::string> readers;
    for (std::size_t at = 0, end; at < calls.size(); at = end + 1) {
        end = std::min(calls.find('\n', at), calls.size());
        const std::string_view line(calls.data() + at, end - at);
        if (line.find("\"d/") != std::string_view::npos) readers.emplace(line.substr(0, line.find(' ')));
    }
    EXPECT_LE(readers.size(), 6u);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GE(readers.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, DescriptorTables,
                         ::testing::Values(TableCase{"summaryAlone", {}, true, false},
                                           TableCase{"summaryOnFourThreads", {"-j", "4"}, true, true},
                                           TableCase{"besideReports", {"-d", "out"}, false, false},
                                           TableCase{
                                               "besideReportsOnFourThreads", {"-j", "4", "-d", "out"}, false, true}),
                         vodaris::test::rowName);

}  // namespace
