// A write killed at each of its system calls in turn (strace injects the
// kill as the call is entered): a replaced file is always whole, old or new;
// a file rewritten in place is whole, or its earlier bytes are in the copy
// kept beside it or, where its folder takes no new file, in the state folder.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "../support/cases.h"
#include "../support/run_program.h"
#include "../support/scratch.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kWriteOnce = VODARIS_WRITE_ONCE;

// The calls a write makes on files; the others (memory, signals) change
// nothing on disk.
const std::set<std::string> kFileCalls = {
    "openat",    "open",      "read",       "pread64",   "write",      "pwrite64",   "fallocate", "ftruncate",
    "fsync",     "fdatasync", "syncfs",     "close",     "linkat",     "link",       "rename",    "renameat",
    "renameat2", "unlink",    "unlinkat",   "fchmod",    "fchown",     "fsetxattr",  "mkdir",     "mkdirat",
    "lseek",     "fcntl",     "getdents64", "readlink",  "readlinkat", "newfstatat", "fstat",     "lstat",
    "stat",      "statx",     "llistxattr", "lgetxattr", "getrandom",  "kill"};

enum class Setting {
    Replaced,        // a plain file: replaced by a rename
    HardLinked,      // a second name: rewritten in place, the copy beside it
    NoCreateFolder,  // the ordinary user's file in root's folder: in place, the copy in the state folder
};

struct KillCase {
    const char* name;
    Setting setting;
    const char* way;  // of write_once: "file" or "batch"
};

class KilledWrite : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        if (!vodaris::test::haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
        ::chmod(dir_.path().c_str(), 0755);
        folder_ = dir_.folder("work");
        state_ = dir_.folder("state");
        target_ = folder_ + "/sliv.DAT";
        source_ = dir_.file("new");
        writeFile(source_, kNew);
        if (GetParam().setting == Setting::NoCreateFolder) {
            if (!test::runningAsRoot() || !test::ordinaryUser()) GTEST_SKIP() << "needs root and an ordinary user";
            test::giveToOrdinaryUser(state_);
        }
    }

    // The earlier file, as each run finds it.
    void arrange() {
        for (const std::string& name : folderEntries(folder_)) std::filesystem::remove(folder_ + "/" + name);
        std::filesystem::remove_all(state_ + "/vodaris");
        writeFile(target_, kOld);
        if (GetParam().setting == Setting::HardLinked) ::link(target_.c_str(), (folder_ + "/other").c_str());
        if (GetParam().setting == Setting::NoCreateFolder) {
            ::chmod(target_.c_str(), 0666);
            test::giveToOrdinaryUser(target_);
        }
    }

    // write_once under strace with `options`; its exit status.
    int run(const std::string& options) {
        // LeakSanitizer cannot work under strace's ptrace.
        std::string command = "env ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" + state_ + " strace -f -qq " + options +
                              " -- " + kWriteOnce + " " + GetParam().way + " " + target_ + " " + source_ +
                              " 2>/dev/null";
        if (GetParam().setting == Setting::NoCreateFolder) command = "runuser -u nobody -- " + command;
        return std::system(command.c_str());
    }

    // The copies of earlier bytes that stand.
    std::vector<std::string> copies() {
        std::vector<std::string> found;
        for (const std::string& dir : {folder_, state_ + "/vodaris"}) {
            if (!std::filesystem::exists(dir)) continue;
            for (const std::string& name : folderEntries(dir)) {
                if (name.find(".vodaris-old-") != std::string::npos) found.push_back(dir + "/" + name);
            }
        }
        return found;
    }

    const std::string kOld = std::string(300000, 'o');
    const std::string kNew = std::string(120000, 'n');
    TempDir dir_;
    std::string folder_, state_, target_, source_;
};

TEST_P(KilledWrite, AtEachSystemCallKeepsTheEarlierBytes) {
    const KillCase& c = GetParam();
    // The calls of one whole write, by name and count.
    arrange();
    const std::string log = state_ + "/calls";  // where the ordinary user may write
    ASSERT_EQ(run("-o " + log), 0);
    ASSERT_EQ(readFile(target_), kNew);
    ASSERT_TRUE(copies().empty());
    std::map<std::string, int> calls;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        // "PID  call(arguments) = result", the PID padded with blanks.
        const std::size_t at = line.find_first_not_of(' ', line.find(' '));
        if (at == std::string::npos) continue;
        const std::string call = line.substr(at, line.find('(', at) - at);
        if (kFileCalls.count(call)) ++calls[call];
    }
    ASSERT_GT(calls["write"], 0);

    int kills = 0, torn = 0, copied = 0;
    for (const auto& [call, count] : calls) {
        for (int n = 1; n <= count; ++n) {
            arrange();
            const int status =
                run("-o /dev/null -e trace=" + call + " -e inject=" + call + ":signal=KILL:when=" + std::to_string(n));
            if (status == 0) continue;  // the call was not made this time
            ++kills;
            const std::string now = readFile(target_);
            const auto kept = copies();
            for (const std::string& copy : kept) EXPECT_EQ(readFile(copy), kOld) << call << " #" << n;
            if (!kept.empty()) ++copied;
            if (now != kOld && now != kNew) {
                ++torn;
                EXPECT_FALSE(kept.empty()) << "killed at " << call << " #" << n << ": " << now.size()
                                           << " bytes, neither version, and no copy of the earlier ones";
            }
            if (c.setting == Setting::HardLinked) {
                EXPECT_EQ(readFile(folder_ + "/other"), now);
            }
        }
    }
    EXPECT_GT(kills, 20);
    if (c.setting == Setting::Replaced) {
        EXPECT_EQ(torn, 0);
        EXPECT_EQ(copied, 0);
    } else {
        // The kills reached the rewrite itself, where only the copy holds the earlier bytes.
        EXPECT_GT(torn, 0);
    }
    // A whole run afterwards leaves the new bytes and nothing else.
    arrange();
    ASSERT_EQ(run("-o /dev/null"), 0);
    EXPECT_EQ(readFile(target_), kNew);
    EXPECT_TRUE(copies().empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWrite,
                         ::testing::Values(KillCase{"ReplacedFile", Setting::Replaced, "file"},
                                           KillCase{"ReplacedInABatch", Setting::Replaced, "batch"},
                                           KillCase{"HardLinkedFile", Setting::HardLinked, "file"},
                                           KillCase{"HardLinkedInABatch", Setting::HardLinked, "batch"},
                                           KillCase{"FileInNoCreateFolder", Setting::NoCreateFolder, "file"},
                                           KillCase{"NoCreateFolderInABatch", Setting::NoCreateFolder, "batch"}),
                         vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
