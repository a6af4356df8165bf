// The rewrite of a file where it stands: two writers at once, a copy of the
// earlier bytes that would not fit, a sparse file, a state folder that is
// not the user's; and what a new file takes from a folder's default ACL.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/run_program.h"
#include "../support/scoped_env.h"
#include "../support/scratch.h"
#include "model/errors.h"
#include "storage/batch_writer.h"
#include "storage/file_writer.h"

namespace vodaris {
namespace {

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kWriteOnce = VODARIS_WRITE_ONCE;

std::string writeText(const std::string& path, const std::string& bytes) {
    try {
        replaceFile(path, bytes);
    } catch (const CommandError& e) {
        return e.text();
    }
    return "(no error)";
}

// The names in `dir` of copies of earlier bytes.
std::vector<std::string> copiesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : folderEntries(dir)) {
        if (name.find(".vodaris-old-") != std::string::npos) found.push_back(dir + "/" + name);
    }
    return found;
}

// Two writers of one file with two names, the first held up inside its
// rewrite: the file ends as one of the two whole reports, every time.
TEST(InPlaceRewrite, TwoWritersOfAHardLinkLeaveOneWholeReport) {
    if (!test::haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    const std::string longer(300000, 'a'), shorter(100000, 'b');
    writeFile(dir.file("long"), longer);
    writeFile(dir.file("short"), shorter);
    for (int run = 0; run < 10; ++run) {
        writeFile(dir.file("f"), std::string(200000, 'o'));
        std::filesystem::remove(dir.file("g"));
        std::filesystem::create_hard_link(dir.file("f"), dir.file("g"));
        const std::string command =
            "cd " + dir.path() +
            " && (env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=ftruncate "
            "-e inject=ftruncate:delay_enter=50000 " +
            kWriteOnce + " file f long & sleep 0.02; " + kWriteOnce + " file g short; wait)";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string now = readFile(dir.file("f"));
        EXPECT_TRUE(now == longer || now == shorter) << "run " << run << ": " << now.size() << " bytes";
        EXPECT_EQ(readFile(dir.file("g")), now);
        EXPECT_TRUE(copiesIn(dir.path()).empty());
    }
}

// Room for the copy is looked for before anything is rewritten: a copy that
// would not fit, beside the file or in the state folder, refuses the write.
TEST(InPlaceRewrite, CopyThatWouldNotFitIsRefused) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root to mount a small file system";
    TempDir dir;
    const std::string fs = dir.folder("fs");
    const auto mount = test::ScopedMount::tmpfs(fs, 8 << 20);
    if (!mount.ok()) GTEST_SKIP() << mount.reason();
    const std::string earlier(5 << 20, 'e');
    writeFile(fs + "/f", earlier);
    ASSERT_EQ(::link((fs + "/f").c_str(), (fs + "/g").c_str()), 0);
    const test::ScopedEnv state("XDG_STATE_HOME", fs.c_str());
    EXPECT_EQ(writeText(fs + "/f", "new"), kDiskFullText);
    EXPECT_EQ(readFile(fs + "/f"), earlier);
    EXPECT_TRUE(copiesIn(fs).empty());
}

// A sparse file's copy takes its data, not its holes: a file of 4 GiB with
// 1 MiB of data fits a file system of 16 MiB. A rewrite that fails after the
// copy (an error injected into claiming room for the new bytes) leaves it.
TEST(InPlaceRewrite, SparseFileIsCopiedWithItsHoles) {
    if (!test::runningAsRoot()) GTEST_SKIP() << "needs root to mount a small file system";
    if (!test::haveProgram("strace")) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    const std::string fs = dir.folder("fs");
    const auto mount = test::ScopedMount::tmpfs(fs, 16 << 20);
    if (!mount.ok()) GTEST_SKIP() << mount.reason();
    const std::string data(1 << 20, 'd');
    writeFile(fs + "/f", data);
    ASSERT_EQ(::truncate((fs + "/f").c_str(), off_t{4} << 30), 0);
    ASSERT_EQ(::link((fs + "/f").c_str(), (fs + "/g").c_str()), 0);
    writeFile(dir.file("new"), "a 552-byte table, say");
    const std::string command = "env ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME=" + dir.file("state") +
                                " strace -f -qq -o /dev/null -e trace=fallocate -e inject=fallocate:error=EIO " +
                                kWriteOnce + " file " + fs + "/f " + dir.file("new") + " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::vector<std::string> copies = copiesIn(fs);
    ASSERT_EQ(copies.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(copies[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t{4} << 30);
    EXPECT_LE(st.st_blocks * 512, 2 << 20);
    const int fd = ::open(copies[0].c_str(), O_RDONLY | O_CLOEXEC);
    std::string head(data.size(), '\0');
    EXPECT_EQ(::pread(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ::close(fd);
    EXPECT_EQ(head, data);
    // Without the fault the rewrite goes through and takes the copy away.
    std::filesystem::remove(copies[0]);
    EXPECT_EQ(writeText(fs + "/f", "new"), "(no error)");
    EXPECT_EQ(readFile(fs + "/g"), "new");
    EXPECT_TRUE(copiesIn(fs).empty());
}

// The user's file in a folder that takes no new file, with the state folder
// a link that a neighbour planted to a folder of theirs: the copy is not put
// there, and without a place for it nothing is rewritten.
TEST(InPlaceRewrite, StateFolderThatIsNotTheUsersIsNotUsed) {
    if (!test::runningAsRoot() || !test::ordinaryUser()) GTEST_SKIP() << "needs root and an ordinary user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string work = dir.folder("work"), state = dir.folder("state"), theirs = dir.folder("theirs");
    ::chmod(theirs.c_str(), 0777);
    test::giveToOrdinaryUser(state);
    std::filesystem::create_symlink(theirs, state + "/vodaris");
    writeFile(work + "/sliv.DAT", "earlier");
    ::chmod((work + "/sliv.DAT").c_str(), 0644);
    test::giveToOrdinaryUser(work + "/sliv.DAT");
    ::chmod(work.c_str(), 0555);
    const auto text = test::asOrdinaryUser([&] {
        const test::ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
        return writeText(work + "/sliv.DAT", "new");
    });
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, kAccessDeniedText);
    EXPECT_EQ(readFile(work + "/sliv.DAT"), "earlier");
    EXPECT_TRUE(folderEntries(theirs).empty());
}

// A default ACL in the binary form of the kernel: the owner's, the group's
// and the mask's rwx, r-x for the others.
std::string defaultAcl() {
    const auto entry = [](std::uint16_t tag, std::uint16_t perm) {
        std::string e(8, '\0');
        const std::uint32_t id = 0xFFFFFFFFu;
        std::memcpy(e.data(), &tag, 2);
        std::memcpy(e.data() + 2, &perm, 2);
        std::memcpy(e.data() + 4, &id, 4);
        return e;
    };
    const std::uint32_t version = 2;
    std::string acl(4, '\0');
    std::memcpy(acl.data(), &version, 4);
    return acl + entry(0x01, 7) + entry(0x04, 7) + entry(0x10, 7) + entry(0x20, 5);
}

std::optional<std::string> accessAcl(const std::string& path) {
    std::string value(256, '\0');
    const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

// A new file in a folder with a default ACL gets what a plain create gives
// it there: the same mode and the same access ACL, written alone or as a
// member of a group.
TEST(NewFile, TakesTheFoldersDefaultAclAsAPlainCreate) {
    TempDir dir;
    const std::string folder = dir.folder("acl");
    const std::string acl = defaultAcl();
    if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    }
    const mode_t mask = ::umask(077);  // a default ACL overrides the umask
    const int fd = ::open((folder + "/plain").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ::close(fd);
    const std::string written = writeText(folder + "/new", "bytes");
    // Enough members that the group is synced as one, not each on its own.
    constexpr std::size_t kMembers = 16;
    ReplaceBatch batch;
    for (std::size_t i = 0; i < kMembers; ++i) batch.add(i, folder + "/member" + std::to_string(i), "bytes");
    const std::vector<ReplaceBatch::Outcome> outcomes = batch.commit();
    ::umask(mask);
    EXPECT_EQ(written, "(no error)");
    ASSERT_EQ(outcomes.size(), kMembers);
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome.error, "") << outcome.id;
    struct stat plain {
    }, made{};
    ASSERT_EQ(::stat((folder + "/plain").c_str(), &plain), 0);
    ASSERT_EQ(::stat((folder + "/new").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, plain.st_mode & 07777);
    EXPECT_EQ(accessAcl(folder + "/new"), accessAcl(folder + "/plain"));
    for (std::size_t i = 0; i < kMembers; ++i) {
        const std::string member = folder + "/member" + std::to_string(i);
        struct stat st {};
        ASSERT_EQ(::stat(member.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, plain.st_mode & 07777) << member;
        EXPECT_EQ(accessAcl(member), accessAcl(folder + "/plain")) << member;
    }
}

}  // namespace
}  // namespace vodaris
