// Faults of the real file system while a data file is saved, REZULT.DAT is
// written or a report of a batch is replaced: each ends with the system's
// text, and the file that was there before is still whole, with no temporary
// left beside it. (The full disk and the read-only folder cases live with the
// data file and report tests.) And the files that are rewritten in place: in
// a folder that takes no new file, and with other hard links.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/cases.h"
#include "../support/scoped_env.h"
#include "../support/scratch.h"
#include "storage/data_file.h"
#include "writers.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::kBatch;
using test::kDataFile;
using test::kReport;
using test::largeForm;
using test::readFile;
using test::TempDir;
using test::writeError;
using test::writeFile;
using test::Writer;

// --- A failing write keeps the earlier file ---------------------------------

// What stands in the folder before the write, and the text the write ends with.
// `arrange` gives the folder to write into; a read-only mount it makes lives
// in `held` until the case ends.
using Arrange = std::function<std::string(TempDir&, const Writer&, std::optional<test::ReadOnly>& held)>;

struct FaultCase {
    const char* name;
    const Writer* writer;
    Arrange arrange;
    const char* text;
};

class SaveFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SaveFault, EndsWithTheSystemsTextAndKeepsTheEarlierFile) {
    const FaultCase& c = GetParam();
    TempDir dir;
    std::optional<test::ReadOnly> held;
    const std::string folder = c.arrange(dir, *c.writer, held);
    if (held && !held->ok()) GTEST_SKIP() << held->reason();
    const std::set<std::string> before =
        std::filesystem::exists(folder) ? folderEntries(folder) : std::set<std::string>{};
    const std::string target = folder + "/" + c.writer->fileName;
    const std::string earlier = std::filesystem::is_regular_file(target) ? readFile(target) : "";

    EXPECT_EQ(writeError(*c.writer, folder), c.text);
    if (!earlier.empty()) {
        EXPECT_EQ(readFile(target), earlier);
    }
    if (std::filesystem::exists(folder)) {
        EXPECT_EQ(folderEntries(folder), before);
    }
}

std::string readOnlyEarlierFile(TempDir& dir, const Writer& w, std::optional<test::ReadOnly>& held) {
    w.write(dir.path(), 0);
    held.emplace(dir.file(w.fileName));
    return dir.path();
}

std::string missingFolder(TempDir& dir, const Writer&, std::optional<test::ReadOnly>&) {
    return dir.file("no/such/folder");
}

std::string folderInPlaceOfTheFile(TempDir& dir, const Writer& w, std::optional<test::ReadOnly>&) {
    dir.folder(w.fileName);
    return dir.path();
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SaveFault,
    ::testing::Values(FaultCase{"DataFileReadOnly", &kDataFile, readOnlyEarlierFile, "File access denied"},
                      FaultCase{"ReportInMissingFolder", &kReport, missingFolder, "Invalid filename"},
                      FaultCase{"ReportWhereAFolderIs", &kReport, folderInPlaceOfTheFile, "File access denied"},
                      FaultCase{"BatchReadOnly", &kBatch, readOnlyEarlierFile, "File access denied"},
                      FaultCase{"BatchInMissingFolder", &kBatch, missingFolder, "Invalid filename"},
                      FaultCase{"BatchWhereAFolderIs", &kBatch, folderInPlaceOfTheFile, "File access denied"}),
    vodaris::test::rowName);

// The text of the error that `work` ends with.
std::string errorText(const std::exception_ptr& error) {
    if (!error) return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const CommandError& e) {
        return e.what();
    }
}

template <class Work>
std::exception_ptr attempt(Work work) {
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// With every file descriptor in use nothing can be opened: the save, the
// report and the load each end with "Too many open files" and change nothing.
TEST(SaveFaults, TooManyOpenFiles) {
    TempDir dir;
    kDataFile.write(dir.path(), 0);
    kReport.write(dir.path(), 0);
    const std::set<std::string> before = folderEntries(dir.path());

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{64, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    const int err = errno;
    // Nothing but the attempts runs until the descriptors are back: the
    // sanitizers' own checks need one.
    const auto save = attempt([&] { kDataFile.write(dir.path(), 1); });
    const auto report = attempt([&] { kReport.write(dir.path(), 1); });
    const auto load = attempt([&] { loadDataFile(dir.file("sliv.vdr"), WatershedForm{}); });
    for (int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    ASSERT_EQ(err, EMFILE);
    EXPECT_EQ(errorText(save), "Too many open files");
    EXPECT_EQ(errorText(report), "Too many open files");
    EXPECT_EQ(errorText(load), "Too many open files");
    EXPECT_EQ(readFile(dir.file("sliv.vdr")), kDataFile.bytes(0));
    EXPECT_EQ(readFile(dir.file(kReportFileName)), kReport.bytes(0));
    EXPECT_EQ(folderEntries(dir.path()), before);
}

// --- Rewritten in place -----------------------------------------------------

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Sets a folder's permission bits for the object's lifetime.
class FolderMode {
public:
    FolderMode(std::string path, mode_t mode) : path_(std::move(path)), earlier_(statOf(path_).st_mode & 07777) {
        ::chmod(path_.c_str(), mode);
    }
    ~FolderMode() { ::chmod(path_.c_str(), earlier_); }
    FolderMode(const FolderMode&) = delete;
    FolderMode& operator=(const FolderMode&) = delete;

private:
    std::string path_;
    mode_t earlier_;
};

// A folder with the writer's file in it, the ordinary user's (writable or
// not). `noCreate`: the user may not make a new file in the folder; otherwise
// the folder is the user's and the file has a second name, "other", beside it.
// `stateFolder`: the user has a state folder for the copy of the earlier
// bytes; without one, and without room beside the file, nothing is rewritten.
struct InPlaceCase {
    const char* name;
    const Writer* writer;
    bool noCreate;
    bool fileWritable;
    const char* text;  // what the write ends with
    bool stateFolder = true;
};

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlace, KeepsTheFileItsNamesAndItsRights) {
    const InPlaceCase& c = GetParam();
    const Writer& w = *c.writer;
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);  // the ordinary user passes through
    const std::string folder = dir.folder("work");
    const std::string target = folder + "/" + w.fileName;
    // Longer than the new bytes: a rewrite must also cut the file short.
    const std::string earlier = w.bytes(0) + std::string(100000, 'z');
    writeFile(target, earlier);
    ::chmod(target.c_str(), c.fileWritable ? 0640 : 0440);
    test::giveToOrdinaryUser(target);
    if (!c.noCreate) {
        ASSERT_EQ(::link(target.c_str(), (folder + "/other").c_str()), 0);
        test::giveToOrdinaryUser(folder);
    }
    // A folder of root's (or of the user's own, read-only) takes no file from the user.
    const FolderMode mode(folder, c.noCreate ? 0555 : 0755);
    const std::set<std::string> entries = folderEntries(folder);
    const struct stat before = statOf(target);
    const std::string state = dir.folder("state");
    test::giveToOrdinaryUser(state);

    const auto text = test::asOrdinaryUser([&] {
        const test::ScopedEnv xdg("XDG_STATE_HOME", c.stateFolder ? state.c_str() : nullptr);
        const test::ScopedEnv home("HOME", c.stateFolder ? state.c_str() : "/nonexistent");
        return writeError(w, folder);
    });
    if (!text) GTEST_SKIP() << "no ordinary user to act as";
    EXPECT_EQ(*text, c.text);

    const std::string expected = std::string(c.text) == "(no error)" ? w.bytes(1) : earlier;
    EXPECT_EQ(readFile(target), expected);
    if (!c.noCreate) {
        EXPECT_EQ(readFile(folder + "/other"), expected);
    }
    const struct stat after = statOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(folderEntries(folder), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, InPlace,
    ::testing::Values(InPlaceCase{"DataFileInNoCreateFolder", &kDataFile, true, true, "(no error)"},
                      InPlaceCase{"ReportInNoCreateFolder", &kReport, true, true, "(no error)"},
                      InPlaceCase{"DataFileWithHardLink", &kDataFile, false, true, "(no error)"},
                      InPlaceCase{"ReportWithHardLink", &kReport, false, true, "(no error)"},
                      InPlaceCase{"ReadOnlyDataFileInNoCreateFolder", &kDataFile, true, false, "File access denied"},
                      InPlaceCase{"ReadOnlyReportWithHardLink", &kReport, false, false, "File access denied"},
                      InPlaceCase{"BatchInNoCreateFolder", &kBatch, true, true, "(no error)"},
                      InPlaceCase{"BatchWithHardLink", &kBatch, false, true, "(no error)"},
                      InPlaceCase{"ReadOnlyBatchInNoCreateFolder", &kBatch, true, false, "File access denied"},
                      InPlaceCase{"ReportWithoutACopyPlace", &kReport, true, true, "File access denied", false},
                      InPlaceCase{"BatchWithoutACopyPlace", &kBatch, true, true, "File access denied", false}),
    vodaris::test::rowName);

// A new file needs the folder: the user's save into a folder that takes no
// new file is refused and leaves nothing there.
TEST(InPlaceSave, NewFileInNoCreateFolderIsAccessDenied) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.folder("work");
    const FolderMode mode(folder, 0555);
    for (const Writer* w : {&kDataFile, &kReport, &kBatch}) {
        const auto text = test::asOrdinaryUser([&] { return writeError(*w, folder); });
        if (!text) GTEST_SKIP() << "no ordinary user to act as";
        EXPECT_EQ(*text, "File access denied") << w->name;
    }
    EXPECT_TRUE(folderEntries(folder).empty());
}

// In place there is no earlier file to fall back on: room for the new bytes
// is claimed first, so a full disk refuses the write before it starts.
TEST(InPlaceSave, FullDiskKeepsAHardLinkedFileWhole) {
    TempDir dir;
    const std::string mountPoint = dir.folder("disk");
    auto disk = test::ScopedMount::tmpfs(mountPoint, 512 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.reason();
    for (const Writer* w : {&kDataFile, &kReport, &kBatch}) {
        const std::string target = mountPoint + "/" + w->fileName;
        writeFile(target, "earlier\r\n");
        ASSERT_EQ(::link(target.c_str(), (mountPoint + "/other").c_str()), 0);
        test::fillFileSystem(mountPoint);

        EXPECT_EQ(writeError(*w, mountPoint), "Disk full") << w->name;
        EXPECT_EQ(readFile(target), "earlier\r\n") << w->name;
        EXPECT_EQ(folderEntries(mountPoint), (std::set<std::string>{"filler", "other", w->fileName})) << w->name;
        for (const std::string& name : folderEntries(mountPoint)) ::unlink((mountPoint + "/" + name).c_str());
    }
}

// --- A process killed while it saves ----------------------------------------

class KilledSave : public ::testing::TestWithParam<const Writer*> {
protected:
    // Forks a child that runs `work` and never returns from it.
    template <class Work>
    static pid_t spawn(Work work) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            try {
                work();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        return pid;
    }

    static int waitFor(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    // The next save writes the new file and leaves nothing else behind.
    void expectNextSaveIsClean(const Writer& w, const std::string& dir) {
        w.write(dir, 1);
        EXPECT_EQ(readFile(dir + "/" + w.fileName), w.bytes(1));
        EXPECT_EQ(folderEntries(dir), std::set<std::string>{w.fileName});
    }
};

// The file grows past the process's file size limit in the middle of the
// write: the kernel kills the process there, with the temporary half written.
TEST_P(KilledSave, KilledInTheMiddleOfTheWriteKeepsTheEarlierFile) {
    const Writer& w = *GetParam();
    TempDir dir;
    w.write(dir.path(), 0);

    const pid_t pid = spawn([&] {
        const rlimit small{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        w.write(dir.path(), 1);
    });
    ASSERT_GT(pid, 0);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(readFile(dir.file(w.fileName)), w.bytes(0));
    expectNextSaveIsClean(w, dir.path());
}

// A child saves the two versions in turn and is killed at random moments:
// the file is always one whole version, never a mixture or a part.
TEST_P(KilledSave, KilledAtAnyMomentLeavesAWholeFile) {
    const Writer& w = *GetParam();
    TempDir dir;
    w.write(dir.path(), 0);
    const std::string versions[2] = {w.bytes(0), w.bytes(1)};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delayMicros(0, 20000);

    for (int round = 0; round < 25; ++round) {
        const pid_t pid = spawn([&] {
            for (int v = 1;; v = 1 - v) w.write(dir.path(), v);
        });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << ", status " << status;

        const std::string now = readFile(dir.file(w.fileName));
        EXPECT_TRUE(now == versions[0] || now == versions[1])
            << "round " << round << ": " << now.size() << " bytes, neither version";
        for (const std::string& name : folderEntries(dir.path())) {
            // A named temporary stands only between its naming and its rename.
            EXPECT_TRUE(name == w.fileName || (name.rfind(".vodaris-", 0) == 0 && name.size() > 4 &&
                                               name.compare(name.size() - 4, 4, ".tmp") == 0))
                << name;
        }
    }
    if (w.fileName == "sliv.vdr") {
        const WatershedForm loaded = loadDataFile(dir.file("sliv.vdr"), WatershedForm{});
        EXPECT_TRUE(loaded == largeForm('a') || loaded == largeForm('b'));
    }
    expectNextSaveIsClean(w, dir.path());
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledSave, ::testing::Values(&kDataFile, &kReport, &kBatch), vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
