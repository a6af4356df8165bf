// Flushes that fail: this test program's own fsync, fdatasync and syncfs
// stand in front of the C library's (the linker takes the program's
// definition for every call of the core), and fail on demand with EIO. A
// write whose temporary could not be flushed ends with the error and leaves
// the earlier file as it was, with no temporary beside it; one whose folder
// could not be flushed ends with the error too.

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "storage/batch_writer.h"
#include "storage/file_writer.h"
#include "storage/io_error.h"

namespace {

enum class Fault { None, FileSync, FolderSync, FileSystemSync };

std::atomic<Fault> gFault{Fault::None};
std::atomic<int> gCalls{0};   // how many flushes the stand-ins took
std::atomic<int> gFailed{0};  // how many of them the fault failed

bool failsOn(Fault syncOf) {
    ++gCalls;
    if (gFault.load() != syncOf) return false;
    ++gFailed;
    errno = EIO;
    return true;
}

bool isFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

extern "C" int fsync(int fd) {
    if (failsOn(isFolder(fd) ? Fault::FolderSync : Fault::FileSync)) return -1;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    if (failsOn(isFolder(fd) ? Fault::FolderSync : Fault::FileSync)) return -1;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

extern "C" int syncfs(int fd) {
    if (failsOn(Fault::FileSystemSync)) return -1;
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The fault for one test, undone after it.
class Armed {
public:
    explicit Armed(Fault fault) {
        gFailed = 0;
        gFault = fault;
    }
    ~Armed() { gFault = Fault::None; }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

struct FaultCase {
    const char* name;
    Fault fault;
    int files;          // 1: replaceFile; more: one group of the batch writer
    bool keepsEarlier;  // the earlier bytes are still there: the fault came before the rename
};

class SyncFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SyncFault, EndsTheWriteWithTheError) {
    const FaultCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < c.files; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".DAT"));
        writeFile(paths.back(), "earlier " + std::to_string(i));
    }
    const std::set<std::string> before = folderEntries(dir.path());
    std::vector<std::string> errors;
    {
        const Armed armed(c.fault);
        if (c.files == 1) {
            try {
                replaceFile(paths[0], "new");
                errors.push_back("");
            } catch (const CommandError& e) {
                errors.push_back(e.what());
            }
        } else {
            ReplaceBatch batch;
            for (int i = 0; i < c.files; ++i) batch.add(static_cast<std::size_t>(i), paths[i], "new");
            for (const auto& outcome : batch.commit()) errors.push_back(outcome.error);
        }
        EXPECT_GT(gFailed.load(), 0) << "the fault was never met";
    }
    ASSERT_EQ(errors.size(), paths.size());
    for (int i = 0; i < c.files; ++i) {
        EXPECT_EQ(errors[i], ioErrorText(EIO, paths[i])) << i;
        EXPECT_EQ(readFile(paths[i]), c.keepsEarlier ? "earlier " + std::to_string(i) : "new") << i;
    }
    EXPECT_EQ(folderEntries(dir.path()), before);  // no temporary left
}

INSTANTIATE_TEST_SUITE_P(Storage, SyncFault,
                         ::testing::Values(FaultCase{"oneFilesTemporary", Fault::FileSync, 1, true},
                                           FaultCase{"oneFilesFolder", Fault::FolderSync, 1, false},
                                           FaultCase{"fewMembersEachFlushed", Fault::FileSync, 3, true},
                                           FaultCase{"fewMembersFolder", Fault::FolderSync, 3, false},
                                           FaultCase{"manyMembersFileSystem", Fault::FileSystemSync, 16, true},
                                           FaultCase{"manyMembersFolder", Fault::FolderSync, 16, false}),
                         vodaris::test::rowName);

// Unarmed, the stand-ins flush as the C library does, and the writes succeed.
TEST(SyncFault, NoneWhenUnarmed) {
    TempDir dir;
    gCalls = 0;
    gFailed = 0;
    replaceFile(dir.file("a.DAT"), "new");
    EXPECT_EQ(readFile(dir.file("a.DAT")), "new");
    EXPECT_EQ(gCalls.load(), 2);  // the temporary's and the folder's
    EXPECT_EQ(gFailed.load(), 0);
}

}  // namespace
}  // namespace vodaris
