// The writer against a hostile neighbour and a careless user: links as
// folders and as names in shared folders, a neighbour's files and FIFOs
// there, names swapped while the writer runs, names of the process's own
// descriptors. Each case runs as root and as an ordinary user; the
// neighbour is a user id that no account has.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "../support/cases.h"
#include "../support/run_program.h"
#include "../support/scoped_env.h"
#include "../support/scratch.h"
#include "model/errors.h"
#include "storage/batch_writer.h"
#include "storage/file_target.h"
#include "storage/file_writer.h"
#include "storage/temporary_file.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

constexpr uid_t kNeighbour = 4242;  // a user id that no account has
const std::string kWriteOnce = VODARIS_WRITE_ONCE;

// The error a replacement of `path` ends with, "(no error)" when none.
std::string writeText(const std::string& path, const std::string& bytes) {
    try {
        replaceFile(path, bytes);
    } catch (const CommandError& e) {
        return e.text();
    }
    return "(no error)";
}

// A scratch folder that others pass through, with a shared sticky folder
// "shared" of root's that everybody writes into, and "home", the writer's.
struct Shared {
    TempDir dir;
    std::string shared, home;
    bool ordinary;  // the writer is the ordinary user, not root
    explicit Shared(bool ordinary = false) : ordinary(ordinary) {
        ::chmod(dir.path().c_str(), 0755);
        shared = dir.folder("shared");
        ::chmod(shared.c_str(), 01777);
        home = dir.folder("home");
        ::chmod(home.c_str(), 0777);
    }
    // Makes `path` the neighbour's.
    static void neighbours(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kNeighbour, kNeighbour), 0); }
    // A file of the writer's in its home, which it may write.
    void writersOwn(const std::string& path, const std::string& bytes) const {
        writeFile(path, bytes);
        if (ordinary) test::giveToOrdinaryUser(path);
    }
};

struct HostileCase {
    const char* name;
    // Plants the neighbour's names; the path the writer is given.
    std::function<std::string(const Shared&)> plant;
    const char* text;  // what the write ends with
    // What must hold after it: the files that must keep their bytes.
    std::function<void(const Shared&)> check;
};

void keeps(const std::string& path, const std::string& bytes) { EXPECT_EQ(readFile(path), bytes) << path; }

const HostileCase kHostileCases[] = {
    {"linkAsAFolder",
     [](const Shared& s) {
         s.writersOwn(s.home + "/x.DAT", "the user's own");
         std::filesystem::create_symlink(s.home, s.shared + "/dlink");
         Shared::neighbours(s.shared + "/dlink");
         return s.shared + "/dlink/x.DAT";
     },
     kAccessDeniedText, [](const Shared& s) { keeps(s.home + "/x.DAT", "the user's own"); }},
    {"linkAsAFolderFurtherOn",
     [](const Shared& s) {
         std::filesystem::create_directory(s.home + "/sub");
         std::filesystem::create_symlink(s.home, s.shared + "/dlink");
         Shared::neighbours(s.shared + "/dlink");
         return s.shared + "/dlink/sub/../x.DAT";
     },
     kAccessDeniedText, [](const Shared& s) { EXPECT_FALSE(std::filesystem::exists(s.home + "/x.DAT")); }},
    {"linkAsTheName",
     [](const Shared& s) {
         s.writersOwn(s.home + "/victim", "the user's own");
         std::filesystem::create_symlink(s.home + "/victim", s.shared + "/x.DAT");
         Shared::neighbours(s.shared + "/x.DAT");
         return s.shared + "/x.DAT";
     },
     kAccessDeniedText, [](const Shared& s) { keeps(s.home + "/victim", "the user's own"); }},
    {"neighboursOpenFile",
     [](const Shared& s) {
         writeFile(s.shared + "/t.csv", "the neighbour's");
         ::chmod((s.shared + "/t.csv").c_str(), 0666);
         Shared::neighbours(s.shared + "/t.csv");
         return s.shared + "/t.csv";
     },
     kAccessDeniedText, [](const Shared& s) { keeps(s.shared + "/t.csv", "the neighbour's"); }},
    // Refused at once: never waited for.
    {"neighboursFifo",
     [](const Shared& s) {
         ::mkfifo((s.shared + "/sliv.csvt").c_str(), 0666);
         ::chmod((s.shared + "/sliv.csvt").c_str(), 0666);
         Shared::neighbours(s.shared + "/sliv.csvt");
         return s.shared + "/sliv.csvt";
     },
     kAccessDeniedText, [](const Shared& s) { EXPECT_EQ(folderEntries(s.shared).size(), 1u); }},
};

class Hostile : public ::testing::TestWithParam<std::tuple<HostileCase, bool>> {};

// As root and as the ordinary user, in a child that an alarm ends should the
// write wait for ever.
TEST_P(Hostile, NothingOfTheUsersOrTheNeighboursIsWritten) {
    const auto& [c, ordinary] = GetParam();
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root to play the neighbour";
    const auto user = test::ordinaryUser();
    if (ordinary && !user) GTEST_SKIP() << "no ordinary user to act as";
    const Shared s(ordinary);
    if (ordinary) test::giveToOrdinaryUser(s.home);
    const std::string path = c.plant(s);
    const auto text = test::inChild(
        [&] {
            ::alarm(10);
            return !ordinary || (::setgroups(0, nullptr) == 0 && ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0);
        },
        [&] { return writeText(path, "new bytes"); }, "(the writer's child failed)");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.text);
    c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Writer, Hostile, ::testing::Combine(::testing::ValuesIn(kHostileCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "AsTheUser" : "AsRoot");
                         });

// The user's own link in a shared folder, and the folder owner's, are
// followed as the kernel follows them.
TEST(HostileTargets, OwnLinksInASharedFolderAreFollowed) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root to own the shared folder";
    const Shared s;
    std::filesystem::create_symlink(s.home, s.shared + "/mine");
    EXPECT_EQ(writeText(s.shared + "/mine/x.DAT", "through my link"), "(no error)");
    EXPECT_EQ(readFile(s.home + "/x.DAT"), "through my link");
    std::filesystem::create_symlink(s.home + "/y.DAT", s.shared + "/y.DAT");
    EXPECT_EQ(writeText(s.shared + "/y.DAT", "dangling, mine"), "(no error)");
    EXPECT_EQ(readFile(s.home + "/y.DAT"), "dangling, mine");
}

// A neighbour swaps a FIFO and a link to the user's file at one name while
// root writes it a thousand times: the user's file never gets a byte.
TEST(HostileTargets, FifoSwappedForALinkInALoop) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root to play the neighbour";
    const Shared s;
    const std::string victim = s.home + "/victim", name = s.shared + "/x.DAT";
    writeFile(victim, "the user's own");
    ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
    Shared::neighbours(name);
    std::atomic<bool> done = false;
    std::thread neighbour([&] {
        for (int i = 0; !done; ++i) {
            const std::string fifo = s.shared + "/.f", link = s.shared + "/.l";
            ::unlink(fifo.c_str());
            ::unlink(link.c_str());
            ::mkfifo(fifo.c_str(), 0666);
            ::lchown(fifo.c_str(), kNeighbour, kNeighbour);
            ::rename(fifo.c_str(), name.c_str());
            ::symlink(victim.c_str(), link.c_str());
            ::lchown(link.c_str(), kNeighbour, kNeighbour);
            ::rename(link.c_str(), name.c_str());
        }
    });
    int written = 0;
    for (int run = 0; run < 1000; ++run) {
        if (writeText(name, "root's report") == "(no error)") ++written;
    }
    done = true;
    neighbour.join();
    EXPECT_EQ(written, 0);
    EXPECT_EQ(readFile(victim), "the user's own");
}

// A name of one of the process's descriptors is written into that
// descriptor, where it stands, as "-o -" writes standard output: text before
// and after it stays, and no file is replaced.
TEST(HostileTargets, NamesOfOwnDescriptorsAreWrittenInto) {
    for (const char* folder : {"/proc/self/fd/", "/dev/fd/"}) {
        TempDir dir;
        const std::string out = dir.file("out.txt");
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "HEADER\n", 7), 7);
        struct stat before {};
        ::fstat(fd, &before);
        EXPECT_EQ(writeText(folder + std::to_string(fd), "report\n"), "(no error)") << folder;
        ASSERT_EQ(::write(fd, "FOOTER\n", 7), 7);
        ::close(fd);
        EXPECT_EQ(readFile(out), "HEADER\nreport\nFOOTER\n") << folder;
        struct stat after {};
        ::stat(out.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"out.txt"});
    }
    // A pipe too.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    EXPECT_EQ(writeText("/proc/self/fd/" + std::to_string(fds[1]), "into the pipe"), "(no error)");
    ::close(fds[1]);
    char got[32] = {};
    EXPECT_EQ(::read(fds[0], got, sizeof got), 13);
    EXPECT_EQ(std::string(got), "into the pipe");
    ::close(fds[0]);
}

// A group's temporaries stay private while the group waits for its commit,
// so that one a cut run leaves is 0600 like every other.
TEST(HostileTargets, GroupTemporariesArePrivateUntilTheirCommit) {
    TempDir dir;
    const test::ScopedEnv none("XDG_STATE_HOME", nullptr);
    ReplaceBatch batch;
    batch.add(0, dir.file("a.DAT"), "a");
    batch.add(1, dir.file("b.DAT"), "b");
    const std::set<std::string> names = folderEntries(dir.path());
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(batch.commit().size(), 2u);
    struct stat st {};
    ::stat(dir.file("a.DAT").c_str(), &st);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A group's temporary takes its mode by its name only in a folder where no
// one else can put another file under that name: the user's own, which
// neither its group nor others may write.
struct ByName {
    const char* name;
    mode_t folderMode;
    bool neighbours;  // the folder is the neighbour's
    bool byName;
};

class TakenByName : public ::testing::TestWithParam<ByName> {};

TEST_P(TakenByName, OnlyInTheUsersOwnFolder) {
    const ByName& c = GetParam();
    if (c.neighbours && !test::runningAsRoot()) GTEST_SKIP() << "needs root to give the folder away";
    TempDir dir;
    const std::string folder = dir.file("f");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    if (c.neighbours) {
        ASSERT_EQ(::chown(folder.c_str(), 54321, 54321), 0);
    }
    const int fd = ::open((folder + "/t").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const Target target = openTarget(folder + "/x");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(takeAttributesByName(*target.folder, "t", nullptr), c.byName ? 0 : -1);
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.byName ? 0666 & ~mask : 0600);
}

INSTANTIATE_TEST_SUITE_P(Folders, TakenByName,
                         ::testing::Values(ByName{"own", 0755, false, true}, ByName{"ownPrivate", 0700, false, true},
                                           ByName{"groupWrites", 0775, false, false},
                                           ByName{"othersWrite", 0757, false, false},
                                           ByName{"sharedSticky", 01777, false, false},
                                           ByName{"neighbours", 0755, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A live writer's temporary is not removed by a writer in another PID
// namespace, where that writer's PID names no process.
TEST(HostileTargets, TemporaryOfAWriterInAnotherPidNamespaceStays) {
    if (!test::runningAsRoot() || !test::haveProgram("unshare")) GTEST_SKIP() << "needs root and unshare";
    TempDir dir;
    const std::string live = dir.file(temporaryPrefix() + "12345678" + std::string(kTemporarySuffix));
    writeFile(live, "a live batch's report");
    writeFile(dir.file("new"), "report");
    const std::string command = "unshare -p -f --mount-proc " + kWriteOnce + " file " + dir.file("x.DAT") + " " +
                                dir.file("new") + " 2>/dev/null";
    const int status = std::system(command.c_str());
    if (WEXITSTATUS(status) != 0) GTEST_SKIP() << "no new PID namespace here";
    EXPECT_EQ(readFile(dir.file("x.DAT")), "report");
    EXPECT_EQ(readFile(live), "a live batch's report");
}

// A temporary left in this namespace by a writer that is gone is removed.
class LeftByAGoneWriter : public ::testing::TestWithParam<bool> {};

// By the next write into its folder: a file alone, or a group's first.
TEST_P(LeftByAGoneWriter, TemporaryIsRemoved) {
    const bool group = GetParam();
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's own prefix: its PID, which is gone once it has ended.
        const std::string name = temporaryPrefix() + "12345678" + std::string(kTemporarySuffix);
        writeFile(dir.file(name), "left");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(folderEntries(dir.path()).size(), 1u);
    if (group) {
        ReplaceBatch batch;
        batch.add(0, dir.file("x.DAT"), "report");
        const auto outcomes = batch.commit();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].error, "");
    } else {
        EXPECT_EQ(writeText(dir.file("x.DAT"), "report"), "(no error)");
    }
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"x.DAT"});
}

INSTANTIATE_TEST_SUITE_P(Writers, LeftByAGoneWriter, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "group" : "alone"; });

}  // namespace
}  // namespace vodaris
