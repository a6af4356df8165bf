// What vodaris-report flushes to the disk and when, in order, under strace:
// a single report's temporary is synced before its rename and its folder
// after; a group of few reports syncs each, a larger one its file system
// once, before any of them is renamed; a long batch goes in two groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report_program.h"

namespace {

// One call of a run, in the order strace saw them begin.
enum class Call {
    MemberSync,      // fsync or fdatasync of a file in the reports' folder
    FileSystemSync,  // syncfs
    FolderSync,      // fsync of the reports' folder
    Rename,          // a rename into the reports' folder
    OtherSync,       // any other flush (sync, sync_file_range, a file elsewhere)
};

const char* nameOf(Call c) {
    switch (c) {
    case Call::MemberSync: return "member";
    case Call::FileSystemSync: return "syncfs";
    case Call::FolderSync: return "folder";
    case Call::Rename: return "rename";
    case Call::OtherSync: return "other";
    }
    return "?";
}

std::string shown(const std::vector<Call>& calls) {
    std::string text;
    for (Call c : calls) text += std::string(text.empty() ? "" : " ") + nameOf(c);
    return text;
}

// A run under strace: its exit status, its flushes and renames in order,
// and strace's log of them.
struct Traced {
    int status = -1;
    std::vector<Call> calls;
    std::string log;
};

// The flushes and renames of a run of the program in `dir` with `args`, the
// reports going to `folder`: strace -y shows each descriptor's path.
Traced traced(const std::string& dir, const std::string& folder, const std::vector<std::string>& args) {
    const std::string log = dir + "/../calls";
    const int status =
        runStraced(dir, "-y -e trace=fsync,fdatasync,syncfs,sync,sync_file_range,rename,renameat,renameat2", args, log);
    Traced t{status, {}, readFile(log)};
    const std::string& lines = t.log;
    for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
        end = std::min(lines.find('\n', at), lines.size());
        std::string_view line(lines.data() + at, end - at);
        // "[PID ]NAME(ARGS) = RESULT", or its start "NAME(ARGS <unfinished ...>"
        // and later "<... NAME resumed>..." for a call that another thread's
        // line cut in the log.
        line.remove_prefix(std::min(line.find_first_not_of("0123456789 "), line.size()));
        const std::size_t open = line.find('(');
        if (line.starts_with("<...") || open == std::string_view::npos) continue;
        const std::string_view call = line.substr(0, open);
        const std::size_t pathAt = line.find('<', open), pathEnd = line.find('>', pathAt);
        const std::string_view path =
            pathEnd != std::string_view::npos ? line.substr(pathAt + 1, pathEnd - pathAt - 1) : std::string_view();
        const bool fileSync = call == "fsync" || call == "fdatasync";
        if (call == "syncfs") {
            t.calls.push_back(Call::FileSystemSync);
        } else if (call.starts_with("rename")) {
            // The new name: "r/NAME" for rename, NAME in the folder of the
            // descriptor before it (strace -y: 3</.../r>) for renameat.
            const std::size_t last = line.rfind('"'), first = line.rfind('"', last - 1);
            const std::size_t dirEnd = line.rfind('>', first), dirAt = line.rfind('<', dirEnd);
            const bool intoFolder = call == "rename" ? line.substr(first + 1, last - first - 1).starts_with("r/")
                                                     : dirEnd != std::string_view::npos &&
                                                           line.substr(dirAt + 1, dirEnd - dirAt - 1) == folder;
            t.calls.push_back(intoFolder ? Call::Rename : Call::OtherSync);
        } else if (fileSync && path == folder) {
            t.calls.push_back(Call::FolderSync);
        } else if (fileSync && path.starts_with(folder + "/")) {
            t.calls.push_back(Call::MemberSync);
        } else {
            t.calls.push_back(Call::OtherSync);
        }
    }
    return t;
}

int count(const std::vector<Call>& calls, Call c) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
}

struct SyncCase {
    const char* name;
    std::vector<std::string> options;  // the reports go to r/
    int files;
    bool older;           // r/ already holds the files' reports
    int memberSyncs;      // one per report of a group under 16
    int fileSystemSyncs;  // one per group of 16 or more
    int folderSyncs;      // one per group
};

class SyncCalls : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncCalls, ExactlyAndInOrder) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    const SyncCase& c = GetParam();
    TempDir data, scratch;
    const std::string out = scratch.folder("out");
    const std::string reports = std::filesystem::canonical(out).string() + "/r";
    std::filesystem::create_directory(reports);
    std::vector<std::string> args = c.options;
    const std::vector<std::string> files = writeDataFiles(data.path() + "/", c.files);
    args.insert(args.end(), files.begin(), files.end());
    for (int i = 0; c.older && i < c.files; ++i) writeFile(reports + "/" + std::to_string(i) + ".DAT", "older");
    const Traced t = traced(out, reports, args);
    const std::vector<Call>& calls = t.calls;
    // The log, where it is short enough to read.
    const std::string log = t.log.size() < 4000 ? t.log : shown(calls);
    ASSERT_EQ(t.status, 0) << log;
    EXPECT_EQ(count(calls, Call::MemberSync), c.memberSyncs) << log;
    EXPECT_EQ(count(calls, Call::FileSystemSync), c.fileSystemSyncs) << log;
    EXPECT_EQ(count(calls, Call::FolderSync), c.folderSyncs) << log;
    EXPECT_EQ(count(calls, Call::Rename), c.files) << log;
    EXPECT_EQ(count(calls, Call::OtherSync), 0) << log;
    // Every report is renamed after the sync that covers its temporary, and
    // the folder is synced after the last rename.
    int renamed = 0, memberSyncs = 0, fileSystemSyncs = 0;
    for (Call call : calls) {
        if (call == Call::MemberSync) ++memberSyncs;
        if (call == Call::FileSystemSync) ++fileSystemSyncs;
        if (call != Call::Rename) continue;
        ++renamed;
        if (c.memberSyncs > 0) {
            EXPECT_GE(memberSyncs, renamed) << log;
        } else {
            EXPECT_GE(fileSystemSyncs, 1) << log;
        }
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), Call::FolderSync) << log;
    // A single report's calls, exactly.
    if (c.files == 1) {
        EXPECT_EQ(shown(calls), "member rename folder");
    }
    EXPECT_EQ(folderEntries(reports).size(), static_cast<std::size_t>(c.files));
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, SyncCalls,
                         ::testing::Values(SyncCase{"oneReport", {"-o", "r/0.DAT"}, 1, false, 1, 0, 1},
                                           SyncCase{"oneReportOverAnOlder", {"-o", "r/0.DAT"}, 1, true, 1, 0, 1},
                                           SyncCase{"oneReportIntoAFolder", {"-d", "r"}, 1, false, 1, 0, 1},
                                           SyncCase{"fifteenReportsEachSynced", {"-d", "r"}, 15, true, 15, 0, 1},
                                           SyncCase{"sixteenReportsByTheirFileSystem", {"-d", "r"}, 16, true, 0, 1, 1},
                                           SyncCase{"fifteenOnOneThread", {"-d", "r", "-j", "1"}, 15, false, 15, 0, 1},
                                           SyncCase{"oneGroupBelowTheCut", {"-d", "r"}, 511, false, 0, 1, 1},
                                           SyncCase{"twoGroupsFromTheCut", {"-d", "r"}, 512, false, 0, 2, 2}),
                         vodaris::test::rowName);

// A long table is sent on to the disk as it grows, whole pages at a time and
// each page once: a page that went while the table was still filling it
// would have to wait for that write before it could go again.
TEST(TableWriteback, WholePagesEachOnce) {
    if (!haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    TempDir data, scratch;
    const std::string out = scratch.folder("out");
    std::vector<std::string> args = {"--summary", "S.csv"};
    const std::vector<std::string> files = writeDataFiles(data.path() + "/", 400);
    args.insert(args.end(), files.begin(), files.end());
    const std::string log = out + "/../calls";
    ASSERT_EQ(runStraced(out, "-e trace=sync_file_range", args, log), 0);
    const std::string calls = readFile(log);
    long next = 0;
    int seen = 0;
    for (std::size_t at = calls.find("sync_file_range("); at != std::string::npos;
         at = calls.find("sync_file_range(", at + 1)) {
        long fd = 0, offset = 0, bytes = 0;
        ASSERT_EQ(std::sscanf(calls.c_str() + at, "sync_file_range(%ld, %ld, %ld,", &fd, &offset, &bytes), 3) << calls;
        EXPECT_EQ(offset, next) << calls;
        EXPECT_GT(bytes, 0) << calls;
        EXPECT_EQ((offset + bytes) % 4096, 0) << calls;
        next = offset + bytes;
        ++seen;
    }
    // The table of 400 rows holds more than two times 64 KiB.
    EXPECT_GE(seen, 2) << calls;
    EXPECT_LE(next, static_cast<long>(std::filesystem::file_size(out + "/S.csv")));
}

}  // namespace
