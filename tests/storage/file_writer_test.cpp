// What a write keeps, over every writer of the program: two writers of one
// file never share a temporary, a name someone else made in a shared folder
// changes nothing, a device, FIFO or socket stays what it is, links are
// followed only as the kernel would follow them, a replaced file keeps its
// owner, group, mode, ACLs and attributes, and a rename that fails keeps the
// earlier bytes.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "writers.h"

namespace vodaris {
namespace {

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeError;
using test::writeFile;
using test::Writer;

class EveryWriter : public ::testing::TestWithParam<const Writer*> {};

struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Reads all that arrives on `fd` until its writers are gone.
std::string drain(int fd) {
    std::string got;
    char block[65536];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
    return got;
}

// --- Two writers at once --------------------------------------------------

// Two processes write the two versions of one file 300 times each while a
// third reads it: every read finds one whole version, and no write fails.
TEST_P(EveryWriter, TwoWritersAtOnceNeitherFailNorTearTheFile) {
    const Writer& w = *GetParam();
    TempDir dir;
    w.write(dir.path(), 0);
    const std::string target = dir.file(w.fileName);
    const std::string versions[2] = {w.bytes(0), w.bytes(1)};
    pid_t writers[2];
    for (int v = 0; v < 2; ++v) {
        writers[v] = ::fork();
        if (writers[v] == 0) {
            for (int round = 0; round < 300; ++round) {
                try {
                    w.write(dir.path(), v);
                } catch (const CommandError&) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        ASSERT_GT(writers[v], 0);
    }
    int torn = 0, reads = 0;
    int statuses[2] = {-1, -1};
    for (bool running = true; running;) {
        const std::string now = readFile(target);
        ++reads;
        if (now != versions[0] && now != versions[1]) ++torn;
        running = false;
        for (int v = 0; v < 2; ++v) {
            if (statuses[v] == -1 && ::waitpid(writers[v], &statuses[v], WNOHANG) == 0) {
                statuses[v] = -1;
                running = true;
            }
        }
    }
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{w.fileName});
}

// --- A shared folder -----------------------------------------------------

// In a sticky folder that everybody writes into, another user has made the
// names a writer might take for its temporary (the fixed name of earlier
// versions among them, as a link to a file of the writer's): the write goes
// through, the new file is the writer's own with the mode of a plain create,
// and nothing of the other user's is touched or read.
TEST_P(EveryWriter, NamesOthersMadeInASharedFolderChangeNothing) {
    const Writer& w = *GetParam();
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs a second user to play the neighbour";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);  // the other user passes through
    const std::string shared = dir.folder("shared");
    ::chmod(shared.c_str(), 01777);
    const std::string secret = dir.file("secret");
    writeFile(secret, "the writer's own");
    ::chmod(secret.c_str(), 0600);
    const auto planted = test::asOrdinaryUser([&] {
        std::filesystem::create_symlink(secret, shared + "/." + w.fileName + ".part");
        for (int i = 0; i < 50; ++i) {
            writeFile(shared + "/.vodaris-" + std::to_string(::getppid()) + "-" + std::to_string(i) + ".tmp", "x");
        }
        return std::string("planted");
    });
    ASSERT_EQ(planted, "planted");
    const std::set<std::string> others = folderEntries(shared);

    EXPECT_EQ(writeError(w, shared), "(no error)");
    EXPECT_EQ(readFile(shared + "/" + w.fileName), w.bytes(1));
    const struct stat st = lstatOf(shared + "/" + w.fileName);
    EXPECT_EQ(st.st_uid, ::geteuid());
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(readFile(secret), "the writer's own");
    std::set<std::string> after = folderEntries(shared);
    after.erase(w.fileName);
    EXPECT_EQ(after, others);
}

// --- What the target is, is kept -----------------------------------------

// A FIFO gets the bytes as a shell redirect would give them, and stays a FIFO.
TEST_P(EveryWriter, FifoIsWrittenInto) {
    const Writer& w = *GetParam();
    TempDir dir;
    const std::string fifo = dir.file(w.fileName);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(fds[0]);
        const int in = ::open(fifo.c_str(), O_RDONLY);
        const std::string got = drain(in);
        ::write(fds[1], got.data(), got.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    EXPECT_EQ(writeError(w, dir.path()), "(no error)");
    // A FIFO replaced by a file would leave the reader waiting for ever.
    if (!S_ISFIFO(lstatOf(fifo).st_mode)) ::kill(reader, SIGKILL);
    EXPECT_EQ(drain(fds[0]), w.bytes(1));
    ::close(fds[0]);
    ::waitpid(reader, nullptr, 0);
    EXPECT_TRUE(S_ISFIFO(lstatOf(fifo).st_mode));
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{w.fileName});
}

// A link to standard output (as /dev/stdout is) is followed by the kernel to
// the pipe it stands for; the link stays a link.
TEST_P(EveryWriter, LinkToStandardOutputWritesThePipe) {
    const Writer& w = *GetParam();
    TempDir dir;
    const std::string link = dir.file(w.fileName);
    std::filesystem::create_symlink("/proc/self/fd/1", link);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::close(fds[1]);
        ::_exit(writeError(w, dir.path()) == "(no error)" ? 0 : 1);
    }
    ::close(fds[1]);
    EXPECT_EQ(drain(fds[0]), w.bytes(1));
    ::close(fds[0]);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{w.fileName});
}

// A socket cannot be opened for writing: the write fails, as a redirect
// does, and the socket is not replaced by a file.
TEST_P(EveryWriter, SocketIsNeverReplaced) {
    const Writer& w = *GetParam();
    TempDir dir;
    const std::string path = dir.file(w.fileName);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_NE(writeError(w, dir.path()), "(no error)");
    EXPECT_TRUE(S_ISSOCK(lstatOf(path).st_mode));
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{w.fileName});
    ::close(sock);
}

// A character device, also to root, is written into and stays a device: in
// a /dev of the test's own, the writer's file name is the null device.
TEST_P(EveryWriter, DeviceStaysADevice) {
    const Writer& w = *GetParam();
    const std::string name = w.fileName;
    const auto outcome = test::withPrivateDev({{name.c_str(), 1, 3}}, [&] {
        const std::string error = writeError(w, "/dev");
        struct stat st {};
        ::lstat(("/dev/" + name).c_str(), &st);
        return error + (S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3) ? " device" : " replaced") + " " +
               std::to_string(test::folderEntries("/dev").size());
    });
    if (!outcome) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome, "(no error) device 1");
}

// --- Links ---------------------------------------------------------------

// A dangling link has its target created, as a shell redirect does; the link
// stays a link.
TEST_P(EveryWriter, DanglingLinkGetsItsTargetCreated) {
    const Writer& w = *GetParam();
    TempDir dir;
    const std::string elsewhere = dir.folder("elsewhere");
    const std::string work = dir.folder("work");
    std::filesystem::create_symlink("../elsewhere/made", work + "/" + w.fileName);
    EXPECT_EQ(writeError(w, work), "(no error)");
    EXPECT_EQ(readFile(elsewhere + "/made"), w.bytes(1));
    EXPECT_TRUE(std::filesystem::is_symlink(work + "/" + w.fileName));
    EXPECT_EQ(folderEntries(work), std::set<std::string>{w.fileName});
    EXPECT_EQ(folderEntries(elsewhere), std::set<std::string>{"made"});
}

// In a sticky folder everybody writes into, a link is followed only when it
// is the folder owner's or the writer's own: another user's link to the
// writer's file is refused, as the kernel's link protection refuses it.
TEST_P(EveryWriter, OthersLinkInASharedFolderIsRefused) {
    const Writer& w = *GetParam();
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs a second user to own the link";
    TempDir dir;
    const std::string shared = dir.folder("shared");
    ::chmod(shared.c_str(), 01777);
    const std::string victim = dir.file("victim");
    writeFile(victim, "kept");
    const std::string link = shared + "/" + w.fileName;
    std::filesystem::create_symlink(victim, link);
    const auto user = test::ordinaryUser();
    ASSERT_TRUE(user);
    ASSERT_EQ(::lchown(link.c_str(), user->uid, user->gid), 0);

    EXPECT_EQ(writeError(w, shared), "File access denied");
    EXPECT_EQ(readFile(victim), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folderEntries(shared), std::set<std::string>{w.fileName});

    // The folder owner's own link is followed.
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    EXPECT_EQ(writeError(w, shared), "(no error)");
    EXPECT_EQ(readFile(victim), w.bytes(1));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// --- Owner, group, mode, ACLs, attributes -----------------------------------

std::optional<std::string> attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

// An ACL that grants the ordinary user read and write, in the kernel's form.
std::string aclGranting(uid_t uid) {
    const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string e(8, '\0');
        e[0] = static_cast<char>(tag), e[1] = static_cast<char>(tag >> 8);
        e[2] = static_cast<char>(perm), e[3] = static_cast<char>(perm >> 8);
        for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<char>(id >> (8 * i));
        return e;
    };
    constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
    return std::string("\x02\0\0\0", 4) + entry(0x01, 6, kUndefined) + entry(0x02, 6, uid) +
           entry(0x04, 4, kUndefined) + entry(0x10, 6, kUndefined) + entry(0x20, 0, kUndefined);
}

// Root replaces another user's file: it keeps that user as owner, its group,
// its mode, its ACL and its extended attributes.
TEST_P(EveryWriter, ReplacedFileKeepsOwnerModeAclAndAttributes) {
    const Writer& w = *GetParam();
    if (!test::runningAsRoot()) GTEST_SKIP() << "only root can give a file to another user";
    const auto user = test::ordinaryUser();
    ASSERT_TRUE(user);
    TempDir dir;
    w.write(dir.path(), 0);
    const std::string target = dir.file(w.fileName);
    ASSERT_EQ(::chown(target.c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    if (::lsetxattr(target.c_str(), "user.vodaris.source", "survey 2026", 11, 0) != 0) {
        GTEST_SKIP() << "no extended attributes here";
    }
    const std::string acl = aclGranting(user->uid);
    ASSERT_EQ(::lsetxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    const struct stat before = lstatOf(target);

    EXPECT_EQ(writeError(w, dir.path()), "(no error)");
    EXPECT_EQ(readFile(target), w.bytes(1));
    const struct stat after = lstatOf(target);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(attribute(target, "user.vodaris.source"), "survey 2026");
    EXPECT_EQ(attribute(target, "system.posix_acl_access"), acl);
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{w.fileName});
}

// An ordinary user may write root's file but could not give a new one root
// as owner: the file is rewritten in place, owner and all, and no copy is
// left once the new bytes are on disk.
TEST_P(EveryWriter, OthersFileIsRewrittenInPlace) {
    const Writer& w = *GetParam();
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root's file and a second user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string work = dir.folder("work");
    test::giveToOrdinaryUser(work);
    w.write(work, 0);
    const std::string target = work + "/" + w.fileName;
    ::chmod(target.c_str(), 0666);
    const struct stat before = lstatOf(target);

    const auto text = test::asOrdinaryUser([&] { return writeError(w, work); });
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "(no error)");
    EXPECT_EQ(readFile(target), w.bytes(1));
    const struct stat after = lstatOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(folderEntries(work), std::set<std::string>{w.fileName});
}

// --- A rename that fails -----------------------------------------------------

// A file mounted over the target: the rename cannot replace a mount point.
// The write reports the system's error, leaves no temporary, and the bytes
// under the mount are the earlier ones.
TEST_P(EveryWriter, FailedRenameKeepsTheEarlierBytes) {
    const Writer& w = *GetParam();
    TempDir dir;
    w.write(dir.path(), 0);
    const std::string target = dir.file(w.fileName);
    const std::string cover = dir.file("cover");
    writeFile(cover, w.bytes(0));
    std::optional<test::ScopedMount> mount;
    {
        auto m = test::ScopedMount::bind(cover, target);
        if (!m.ok()) GTEST_SKIP() << m.reason();
        mount.emplace(std::move(m));
    }
    EXPECT_EQ(writeError(w, dir.path()), "Device or resource busy");
    mount.reset();
    EXPECT_EQ(readFile(target), w.bytes(0));
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"cover", w.fileName}));
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::ValuesIn(test::kWriters), test::rowName);

// A report name of 255 bytes, the longest a folder takes, still has room for
// its temporary.
TEST(FileWriter, LongestNameIsWritten) {
    TempDir dir;
    const std::string target = dir.file(std::string(251, 'r') + ".DAT");
    replaceFile(target, "report");
    EXPECT_EQ(readFile(target), "report");
    ReplaceBatch batch;
    batch.add(0, target, "again");
    EXPECT_EQ(batch.commit().at(0).error, "");
    EXPECT_EQ(readFile(target), "again");
    EXPECT_EQ(folderEntries(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace vodaris
