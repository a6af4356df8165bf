// Faults of the real file system while a data file is saved or REZULT.DAT is
// written: each ends with the system's text, and the file that was there
// before is still whole, with no temporary left beside it. (The full disk and
// the read-only folder cases live with the data file and report tests.)

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/scratch.h"
#include "../support/worked_example.h"
#include "report/report_writer.h"
#include "storage/data_file.h"

namespace vodaris {
namespace {

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

// A large record: every text at its 255 characters, both lists full.
WatershedForm largeForm(char fill) {
    WatershedForm form = test::workedExampleForm();
    for (int field : kFieldNumbers) form.text(field) = std::string(255, fill);
    for (ContourList* list : {&form.liz, &form.f}) {
        list->entries.clear();
        for (int i = 0; i < ContourList::kCapacity; ++i) {
            std::string text = std::to_string(i + 1) + "." + std::string(240, '5');
            list->entries.push_back({text, convertAndStore(text)});
        }
    }
    return form;
}

// The two ways the program replaces a file, each with two different contents
// and the file name it writes in a folder.
struct Writer {
    const char* name;
    std::string fileName;
    std::function<void(const std::string& dir, int version)> write;
    std::function<std::string(int version)> bytes;
};

std::string reportOf(int version) {
    // A report's bytes are whatever the computation gave; size is what matters here.
    return std::string(static_cast<std::size_t>(150000 + 50000 * version), static_cast<char>('a' + version));
}

const Writer kDataFile{"DataFile", "sliv.vdr",
                       [](const std::string& dir, int v) { saveDataFile(dir + "/sliv.vdr", largeForm(v ? 'b' : 'a')); },
                       [](int v) { return dataFileBytes(largeForm(v ? 'b' : 'a')); }};
const Writer kReport{"Report", kReportFileName,
                     [](const std::string& dir, int v) { writeReport(dir + "/", reportOf(v)); }, reportOf};

std::string writeError(const Writer& w, const std::string& dir) {
    try {
        w.write(dir, 1);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "(no error)";
}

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
    const std::set<std::string> before = std::filesystem::exists(folder) ? folderEntries(folder) : std::set<std::string>{};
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
                      FaultCase{"ReportWhereAFolderIs", &kReport, folderInPlaceOfTheFile, "File access denied"}),
    [](const auto& info) { return std::string(info.param.name); });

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
            EXPECT_TRUE(name == w.fileName || name == "." + w.fileName + ".part") << name;
        }
    }
    if (w.fileName == "sliv.vdr") {
        const WatershedForm loaded = loadDataFile(dir.file("sliv.vdr"), WatershedForm{});
        EXPECT_TRUE(loaded == largeForm('a') || loaded == largeForm('b'));
    }
    expectNextSaveIsClean(w, dir.path());
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledSave, ::testing::Values(&kDataFile, &kReport),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace vodaris
