// What vodaris-report flushes to the disk, counted under strace: one sync of
// the file system per group of reports, and with --no-sync (throwaway
// output, every file still replaced whole) nothing; and no system call per
// report that its names need.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// A run under strace in `dir`: its exit status and its calls that flush, by name.
struct Traced {
    int status = -1;
    std::map<std::string, int> calls;
    int flushes() const {
        int n = 0;
        for (const auto& [name, count] : calls) n += count;
        return n;
    }
};

Traced traced(const std::string& dir, const std::vector<std::string>& args, const std::string& log) {
    Traced t{runStraced(dir, "-e trace=syncfs,fsync,fdatasync,sync,sync_file_range", args, log), {}};
    const std::string calls = readFile(log);
    for (const char* name : {"syncfs", "fsync", "fdatasync", "sync", "sync_file_range"}) {
        const std::string call = std::string(name) + "(";
        for (auto at = calls.find(call); at != std::string::npos; at = calls.find(call, at + 1)) {
            if (at == 0 || calls[at - 1] == ' ') ++t.calls[name];
        }
    }
    return t;
}

struct NoSyncCase {
    const char* name;
    std::vector<std::string> options;  // run in a scratch folder that holds r/ with older reports
    int files;
};

class NoSync : public ::testing::TestWithParam<NoSyncCase> {
protected:
    // The data files, and in `dir` the folder r/ of older reports, one of
    // them with a second name (rewritten in place, not renamed).
    std::vector<std::string> arrange(const TempDir& dir) {
        const std::string reports = dir.folder("r");
        std::vector<std::string> files;
        for (int i = 0; i < GetParam().files; ++i) {
            files.push_back(data_.file(std::to_string(i) + ".vdr"));
            if (i % 3 == 0) writeFile(reports + "/" + std::to_string(i) + ".DAT", "older");
        }
        writeFile(reports + "/1.DAT", "older");
        ::link((reports + "/1.DAT").c_str(), dir.file("second name").c_str());
        return files;
    }

    void SetUp() override {
        if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
        writeDataFiles(data_.path() + "/", GetParam().files);
    }

    TempDir data_, log_;
};

// The same files, byte for byte, as a synced run makes, the hard link kept,
// and not one flush, where the synced run flushes.
TEST_P(NoSync, SameFilesWithoutAFlush) {
    const NoSyncCase& c = GetParam();
    TempDir synced, cached;
    std::vector<std::string> args = c.options;
    for (const std::string& f : arrange(synced)) args.push_back(f);
    const Traced flushed = traced(synced.path(), args, log_.file("calls"));
    args.insert(args.begin(), "--no-sync");
    arrange(cached);
    const Traced unflushed = traced(cached.path(), args, log_.file("calls"));

    EXPECT_EQ(flushed.status, 0);
    EXPECT_EQ(unflushed.status, 0);
    EXPECT_GT(flushed.flushes(), 0);
    EXPECT_EQ(unflushed.flushes(), 0);
    const auto made = tree(cached.path());
    EXPECT_EQ(made, tree(synced.path()));
    EXPECT_EQ(made.at("second name"), made.at("r/1.DAT"));  // rewritten where it stands
    EXPECT_NE(made.at("r/1.DAT"), "older");
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, NoSync,
                         ::testing::Values(NoSyncCase{"reportsInGroups", {"-d", "r"}, 40},
                                           NoSyncCase{"reportsAndTable", {"-d", "r", "--summary", "t.csv"}, 40},
                                           NoSyncCase{"fewReportsFlushedEach", {"-d", "r", "-j", "1"}, 5},
                                           NoSyncCase{"oneReport", {"-o", "r/1.DAT"}, 1}),
                         vodaris::test::rowName);

struct GroupCase {
    const char* name;
    int files;
    int syncs;  // of the file system: one per group
};

class GroupSyncs : public ::testing::TestWithParam<GroupCase> {};

// One sync of the file system per group of reports: a batch of a few hundred
// files or more is cut in two at least, so that the first half is committed
// while the second is written; a longer one goes in groups of 1,024.
TEST_P(GroupSyncs, OnePerGroup) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    const GroupCase& c = GetParam();
    TempDir data, out, log;
    std::vector<std::string> args{"-d", out.folder("r")};
    const std::vector<std::string> files = writeDataFiles(data.path() + "/", c.files);
    args.insert(args.end(), files.begin(), files.end());
    Traced t = traced(out.path(), args, log.file("calls"));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.calls["syncfs"], c.syncs);
    EXPECT_EQ(folderEntries(out.file("r")).size(), static_cast<std::size_t>(c.files));
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, GroupSyncs,
                         ::testing::Values(GroupCase{"belowTheCut", 300, 1}, GroupCase{"cutInTwo", 600, 2},
                                           GroupCase{"twoFullGroupsAndTheRest", 2100, 3}),
                         vodaris::test::rowName);

// The temporaries' random names and the PID in them cost a batch a few
// system calls, not one per report (strace -c counts every call by name).
TEST(VodarisReportCalls, NamesOfTheTemporariesCostNoCallPerReport) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    constexpr int kFiles = 300;
    TempDir data, out, log;
    std::vector<std::string> args{"-d", "r"};
    const std::vector<std::string> files = writeDataFiles(data.path() + "/", kFiles);
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(runStraced(out.path(), "-c", args, log.file("calls")), 0);
    ASSERT_EQ(folderEntries(out.file("r")).size(), static_cast<std::size_t>(kFiles));
    // A row of the summary: % time, seconds, usecs/call, calls, [errors,] name.
    std::map<std::string, long> calls;
    const std::string table = readFile(log.file("calls"));
    for (std::size_t at = 0, end; at < table.size(); at = end + 1) {
        end = std::min(table.find('\n', at), table.size());
        std::vector<std::string> words;
        for (std::size_t w = at; w < end;) {
            const std::size_t first = table.find_first_not_of(' ', w);
            if (first >= end) break;
            const std::size_t last = std::min(table.find(' ', first), end);
            words.push_back(table.substr(first, last - first));
            w = last;
        }
        if (words.size() >= 5 && words[0].find('.') != std::string::npos) calls[words.back()] = std::stol(words[3]);
    }
    ASSERT_GT(calls["rename"] + calls["renameat"] + calls["renameat2"], kFiles - 1) << table;  // the table was read
    EXPECT_LT(calls["getrandom"], kFiles / 10) << table;
    EXPECT_LT(calls["getpid"], kFiles / 10) << table;
}

TEST(VodarisReportNoSync, HelpSaysWhatAPowerCutDoes) {
    const auto o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    // The option's text as one line: the help wraps it within 80 columns.
    std::string help;
    for (char c : o.out.substr(o.out.find("--no-sync"))) {
        if (c == '\n' || c == ' ') {
            if (!help.empty() && help.back() != ' ') help += ' ';
        } else {
            help += c;
        }
    }
    EXPECT_NE(help.find("replaced whole"), std::string::npos) << help;
    EXPECT_NE(help.find("power cut may lose them"), std::string::npos) << help;
}

TEST(VodarisReportNoSync, RefusedBesideAStudyOrAPage) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-sync", "--html", dir.file("s.html"), kExample},
          std::vector<std::string>{"--no-sync", "--sensitivity", dir.file("s.csv"), kExample}}) {
        const auto o = run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err,
                  "vodaris-report: --no-sync goes with -o, -d, --summary, --write-vdr and --inputs-table only\n"
                  "Try 'vodaris-report --help'.\n");
    }
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

}  // namespace
