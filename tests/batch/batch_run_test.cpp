// The batch road of vodaris-report on any number of threads and in groups
// of any size: the same lines, rows and reports, in the files' order, as one
// thread in one group gives them, and a report that fails in its group's
// commit named in its own place while the next group is written.

#include "batch/batch_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "storage/io_error.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::exampleNamed;
using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kRefused = VODARIS_SOURCE_DIR "/tests/tools/fixtures/hmax_at_contour.vdr";

// What a run leaves: its status, standard error, the table and every report.
struct Left {
    std::string status, err, table;
    std::map<std::string, std::string> reports;
};

// Runs the batch in a child process (whose standard error goes to a file),
// once `become` has made it what the test needs; what it left in `dir`.
Left runIn(
    const TempDir& dir, const Outputs& outputs, const std::vector<std::string>& files, const BatchPace& pace,
    const std::function<bool()>& become = [] { return true; }) {
    const std::string err = dir.file("stderr");
    const auto status = test::inChild(
        become,
        [&] {
            std::vector<const char*> names;
            for (const std::string& f : files) names.push_back(f.c_str());
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return std::string("no standard error");
            const RunStatus s = runReports(outputs, names, pace);
            std::fflush(stderr);
            return std::to_string(s);
        },
        "the run failed");
    Left left{status.value_or("not run"), readFile(err), {}, {}};
    std::filesystem::remove(err);
    if (!outputs.table.empty()) left.table = readFile(outputs.table);
    if (!outputs.dir.empty()) {
        for (const std::string& name : folderEntries(outputs.dir)) {
            const std::string path = outputs.dir + "/" + name;
            left.reports[name] = std::filesystem::is_regular_file(path) ? readFile(path) : "(no file)";
        }
    }
    return left;
}

// Reports, refusals, files that cannot be read, a report that cannot be
// written (a folder stands where it goes) and a data file named twice, each
// kind more than once, so that every group size cuts them differently.
std::vector<std::string> mixedFiles(const TempDir& dir) {
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        const std::string file = dir.file(std::to_string(i) + ".vdr");
        if (i % 7 == 3) {
            files.push_back(dir.file("missing" + std::to_string(i) + ".vdr"));
            continue;
        }
        writeFile(file, i % 5 == 4 ? readFile(kRefused) : exampleNamed("Sliv " + std::to_string(i)));
        files.push_back(file);
        if (i % 13 == 1) files.push_back(file);
    }
    writeFile(dir.file("blocked.vdr"), exampleNamed("Blocked"));
    files.insert(files.begin() + 17, dir.file("blocked.vdr"));
    return files;
}

struct ShapeCase {
    const char* name;
    bool reports, table;
    unsigned threads;
    std::size_t group;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// Every shape gives the bytes of one thread committing one group.
TEST_P(Shapes, SameOutputAsOneThreadInOneGroup) {
    const ShapeCase& c = GetParam();
    TempDir data;
    const std::vector<std::string> files = mixedFiles(data);
    const auto outputsIn = [&](const TempDir& dir) {
        Outputs o;
        if (c.reports) {
            o.dir = dir.folder("r");
            dir.folder("r/blocked.DAT");
        }
        if (c.table) o.table = dir.file("t.csv");
        return o;
    };
    TempDir first, second;
    const Left reference = runIn(first, outputsIn(first), files, {.threads = 1, .group = 100000});
    const Left shaped = runIn(second, outputsIn(second), files, {.threads = c.threads, .group = c.group});

    // The reference itself: a line for each file without a report, a row for each file.
    EXPECT_EQ(reference.status, "2");
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(reference.err, "File not found."), 6u);
    EXPECT_EQ(count(reference.err, "Edit27:"), 8u);
    EXPECT_EQ(count(reference.err, "blocked.DAT: "), c.reports ? 1u : 0u);
    if (c.table) {
        EXPECT_EQ(count(reference.table, "\r\n"), files.size() + 1);
    }
    if (c.reports) {
        EXPECT_EQ(reference.reports.size(), 28u);  // 27 reports and the folder in the way
    }

    const auto replaced = [&](std::string text) {
        for (auto at = text.find(second.path()); at != std::string::npos; at = text.find(second.path(), at)) {
            text.replace(at, second.path().size(), first.path());
        }
        return text;
    };
    EXPECT_EQ(shaped.status, reference.status);
    EXPECT_EQ(replaced(shaped.err), reference.err);
    EXPECT_EQ(replaced(shaped.table), reference.table);
    EXPECT_EQ(shaped.reports, reference.reports);
}

INSTANTIATE_TEST_SUITE_P(BatchRun, Shapes,
                         ::testing::Values(ShapeCase{"reportsAndTableOneThreadGroupsOfOne", true, true, 1, 1},
                                           ShapeCase{"reportsAndTableManyThreadsGroupsOfThree", true, true, 8, 3},
                                           ShapeCase{"reportsAndTableManyThreadsGroupsOfSixteen", true, true, 15, 16},
                                           ShapeCase{"reportsAndTableTwoThreadsGroupsOfSeventeen", true, true, 2, 17},
                                           ShapeCase{"reportsOnlyManyThreadsGroupsOfFive", true, false, 6, 5},
                                           ShapeCase{"tableOnlyOneThreadGroupsOfTwo", false, true, 1, 2},
                                           ShapeCase{"tableOnlyManyThreadsGroupsOfSeven", false, true, 12, 7}),
                         vodaris::test::rowName);

// A report whose rename fails (a mount stands on it) in the third group of
// four: its line and row come in its own place, the files after it are
// written, and the report keeps the bytes of what is mounted there.
TEST(BatchRun, CommitFailureStaysWithItsFileInOrder) {
    TempDir dir;
    const std::string reports = dir.folder("r"), table = dir.file("t.csv");
    std::vector<std::string> files;
    for (int i = 0; i < 14; ++i) {
        files.push_back(dir.file(std::to_string(i) + ".vdr"));
        writeFile(files.back(), exampleNamed("Sliv " + std::to_string(i)));
    }
    writeFile(reports + "/9.DAT", "older");
    writeFile(dir.file("mounted"), "mounted");
    const auto privateMount = [&] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(dir.file("mounted").c_str(), (reports + "/9.DAT").c_str(), nullptr, MS_BIND, nullptr) == 0;
    };
    const Left left =
        runIn(dir, {.out = {}, .dir = reports, .table = table}, files, {.threads = 3, .group = 4}, privateMount);
    if (left.status == "not run") GTEST_SKIP() << "no private mount namespace here";

    const std::string failed = reports + "/9.DAT";
    EXPECT_EQ(left.status, "2");
    EXPECT_EQ(left.err, failed + ": " + ioErrorText(EBUSY, failed) + ".\n");
    const auto rows = left.table.substr(left.table.find("\r\n") + 2);
    std::vector<std::string> statuses;
    for (std::size_t at = 0; at < rows.size(); at = rows.find("\r\n", at) + 2) {
        const std::string row = rows.substr(at, rows.find("\r\n", at) - at);
        const bool report = row.find(",report,") != std::string::npos;
        statuses.push_back(row.substr(0, row.find(',')) + (report ? " report" : " error"));
    }
    ASSERT_EQ(statuses.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(statuses[i], files[i] + (i == 9 ? " error" : " report"));
    EXPECT_NE(left.table.find(",error," + failed + ": " + ioErrorText(EBUSY, failed) + ".,"), std::string::npos);
    EXPECT_EQ(left.reports.at("9.DAT"), "older");  // outside the child's mounts
    EXPECT_EQ(left.reports.at("13.DAT").substr(0, 24), "Naziv sliva: Sliv 13\r\n\r\n");
    EXPECT_EQ(left.reports.size(), 14u);
}

}  // namespace
}  // namespace vodaris
