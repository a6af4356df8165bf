// The group writer of many reports: every file replaced whole, each folder
// left without temporaries, and the failures of one file kept to that file.

#include "storage/batch_writer.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/cases.h"
#include "../support/scratch.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

std::string bytesOf(int i) {
    return "report " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 100, 'x');
}

// Groups of a few files flush each; a larger one syncs its file system once.
struct GroupCase {
    const char* name;
    std::size_t groupSize;
    int files;
};

class Groups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Groups, ReplaceEveryFileOfSeveralFolders) {
    const GroupCase& c = GetParam();
    TempDir dir;
    const std::string a = dir.folder("a"), b = dir.folder("b");
    writeFile(a + "/0.DAT", "older");
    ::chmod((a + "/0.DAT").c_str(), 0600);
    writeFile(b + "/1.DAT", "older");

    ReplaceBatch batch(c.groupSize);
    std::set<std::string> inA, inB;
    for (int i = 0; i < c.files; ++i) {
        const std::string& folder = i % 2 ? b : a;
        (i % 2 ? inB : inA).insert(std::to_string(i) + ".DAT");
        batch.add(static_cast<std::size_t>(i), folder + "/" + std::to_string(i) + ".DAT", bytesOf(i));
    }
    const auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(c.files));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].id, i);
        EXPECT_EQ(outcomes[i].error, "");
        EXPECT_EQ(readFile((i % 2 ? b : a) + "/" + std::to_string(i) + ".DAT"), bytesOf(static_cast<int>(i)));
    }
    EXPECT_EQ(folderEntries(a), inA);
    EXPECT_EQ(folderEntries(b), inB);
    struct stat st {};
    ASSERT_EQ(::stat((a + "/0.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(batch.commit().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ReplaceBatch, Groups,
                         ::testing::Values(GroupCase{"groupsOfThree", 3, 10}, GroupCase{"oneLargeGroup", 100, 40},
                                           GroupCase{"largeGroupsAndASmallLast", 20, 45}),
                         vodaris::test::rowName);

// The outcomes of a commit are handed out once it ends, the oldest first,
// while the later ones go on: each call gives whole groups, in order.
TEST(ReplaceBatch, OutcomesOfEachCommitAsItEnds) {
    TempDir dir;
    ReplaceBatch batch(3);
    for (int i = 0; i < 10; ++i) {
        batch.add(static_cast<std::size_t>(i), dir.file(std::to_string(i) + ".DAT"), bytesOf(i));
        if (i % 3 == 2) batch.startCommit();
    }
    batch.startCommit();
    std::size_t next = 0;
    while (batch.committing()) {
        const auto outcomes = batch.awaitOldest();
        ASSERT_FALSE(outcomes.empty());
        EXPECT_TRUE(outcomes.size() % 3 == 0 || next + outcomes.size() == 10) << outcomes.size();
        for (const auto& outcome : outcomes) {
            EXPECT_EQ(outcome.id, next);
            EXPECT_EQ(outcome.error, "");
            EXPECT_EQ(readFile(dir.file(std::to_string(next) + ".DAT")), bytesOf(static_cast<int>(next)));
            ++next;
        }
    }
    EXPECT_EQ(next, 10u);
    EXPECT_TRUE(batch.awaitOldest().empty());
}

// Two names of one file in one group would share its temporary: the second
// waits for the group before it, and the last bytes stand.
TEST(ReplaceBatch, OneTargetTwiceInAGroup) {
    TempDir dir;
    const std::string target = dir.file("x.DAT"), link = dir.file("y.DAT");
    writeFile(target, "older");
    std::filesystem::create_symlink("x.DAT", link);

    ReplaceBatch batch;
    batch.add(0, target, "first");
    batch.add(1, target, "second");
    batch.add(2, link, "third");
    for (const auto& outcome : batch.commit()) EXPECT_EQ(outcome.error, "") << outcome.id;
    EXPECT_EQ(readFile(target), "third");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"x.DAT", "y.DAT"}));
}

// The batch looks at its folder once: a report whose name was free then is
// taken for new without a look of its own, and one that appears meanwhile
// under such a name is not replaced unseen; a new name written twice still
// gets the later bytes.
TEST(ReplaceBatch, ANameTakenMeanwhileIsNotReplacedUnseen) {
    TempDir dir;
    writeFile(dir.file("old.DAT"), "older");
    ReplaceBatch batch;
    batch.add(0, dir.file("a.DAT"), "a");
    writeFile(dir.file("b.DAT"), "the neighbour's");
    batch.add(1, dir.file("b.DAT"), "b");
    batch.add(2, dir.file("old.DAT"), "newer");
    batch.add(3, dir.file("c.DAT"), "first");
    batch.add(4, dir.file("c.DAT"), "second");
    const auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 5u);
    for (std::size_t i : {0, 2, 3, 4}) EXPECT_EQ(outcomes[i].error, "") << i;
    EXPECT_NE(outcomes[1].error, "");
    EXPECT_EQ(readFile(dir.file("b.DAT")), "the neighbour's");
    EXPECT_EQ(readFile(dir.file("a.DAT")), "a");
    EXPECT_EQ(readFile(dir.file("old.DAT")), "newer");
    EXPECT_EQ(readFile(dir.file("c.DAT")), "second");
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.DAT", "b.DAT", "c.DAT", "old.DAT"}));
}

// Files staged on other threads ahead of their turn, in any order, are
// committed in the order they are added: a name written twice gets the bytes
// added last, whichever was staged first, and one that appears meanwhile is
// still not replaced unseen.
TEST(ReplaceBatch, StagedOutOfOrderCommitsInTheAddedOrder) {
    TempDir dir;
    ReplaceBatch batch(4);
    std::optional<ReplaceBatch::Staged> later, earlier, other, neighbours;
    std::thread([&] {
        later.emplace(batch.stage(dir.file("c.DAT"), "second", 0));
        neighbours.emplace(batch.stage(dir.file("b.DAT"), "b", 0));
    }).join();
    writeFile(dir.file("b.DAT"), "the neighbour's");
    std::thread([&] {
        other.emplace(batch.stage(dir.file("a.DAT"), "a", 0));
        earlier.emplace(batch.stage(dir.file("c.DAT"), "first", 0));
    }).join();
    batch.add(0, std::move(*earlier));
    batch.add(1, std::move(*neighbours));
    batch.add(2, std::move(*later));
    batch.add(3, std::move(*other));
    const auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 4u);
    for (std::size_t i : {0, 2, 3}) EXPECT_EQ(outcomes[i].error, "") << i;
    EXPECT_NE(outcomes[1].error, "");
    EXPECT_EQ(readFile(dir.file("c.DAT")), "second");
    EXPECT_EQ(readFile(dir.file("b.DAT")), "the neighbour's");
    EXPECT_EQ(readFile(dir.file("a.DAT")), "a");
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.DAT", "b.DAT", "c.DAT"}));
}

// Staged files that are never added leave no temporary.
TEST(ReplaceBatch, StagedFilesNotAddedLeaveNothing) {
    TempDir dir;
    writeFile(dir.file("x.DAT"), "older");
    {
        ReplaceBatch batch;
        const ReplaceBatch::Staged a = batch.stage(dir.file("x.DAT"), "newer", 0);
        const ReplaceBatch::Staged b = batch.stage(dir.file("y.DAT"), "new", 3);
        EXPECT_EQ(folderEntries(dir.path()).size(), 3u);
    }
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"x.DAT"});
    EXPECT_EQ(readFile(dir.file("x.DAT")), "older");
}

TEST(ReplaceBatch, AFailureStaysWithItsFile) {
    TempDir dir;
    const std::string kept = dir.file("kept.DAT");
    writeFile(kept, "older");
    test::ReadOnly readOnly(kept);
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.reason();

    ReplaceBatch batch;
    batch.add(0, dir.file("a.DAT"), "a");
    batch.add(1, dir.file("no/such/folder/b.DAT"), "b");
    batch.add(2, kept, "c");
    batch.add(3, dir.file("d.DAT"), "d");
    const auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].error, "");
    EXPECT_EQ(outcomes[1].error, "Invalid filename");
    EXPECT_EQ(outcomes[2].error, "File access denied");
    EXPECT_EQ(outcomes[3].error, "");
    EXPECT_EQ(readFile(kept), "older");
    EXPECT_EQ(readFile(dir.file("d.DAT")), "d");
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.DAT", "d.DAT", "kept.DAT"}));
}

// The older files of a group synced as one keep what each had: its mode,
// its access ACL, its group; in a folder of the user's own and in a
// setgid folder, which passes its group on to new files.
TEST(ReplaceBatch, AGroupKeepsWhatEachOlderFileHad) {
    // An access ACL in the kernel's binary form: rw- for the owner, a named
    // user and the mask, r-- for the group and others.
    const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string e(8, '\0');
        std::memcpy(e.data(), &tag, 2);
        std::memcpy(e.data() + 2, &perm, 2);
        std::memcpy(e.data() + 4, &id, 4);
        return e;
    };
    const std::uint32_t version = 2, none = 0xFFFFFFFFu;
    std::string acl(4, '\0');
    std::memcpy(acl.data(), &version, 4);
    acl += entry(0x01, 6, none) + entry(0x02, 6, 54321) + entry(0x04, 4, none) + entry(0x10, 6, none) +
           entry(0x20, 4, none);
    for (const bool setgid : {false, true}) {
        TempDir dir;
        const std::string folder = dir.folder("r");
        if (setgid) {
            ASSERT_EQ(::chmod(folder.c_str(), 02755), 0);
        }
        constexpr int kFiles = 20;  // a group synced as one
        const auto name = [&](int i) { return folder + "/" + std::to_string(i) + ".DAT"; };
        for (int i = 0; i < kFiles; ++i) {
            writeFile(name(i), "older");
            ASSERT_EQ(::chmod(name(i).c_str(), i % 2 ? 0640 : 0604), 0);
        }
        const bool acls = ::setxattr(name(1).c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
        if (test::runningAsRoot()) {
            ASSERT_EQ(::chown(name(2).c_str(), 0, 54321), 0);
        }
        std::vector<struct stat> before(kFiles);
        for (int i = 0; i < kFiles; ++i) ASSERT_EQ(::stat(name(i).c_str(), &before[i]), 0);

        ReplaceBatch batch;
        for (int i = 0; i < kFiles; ++i) batch.add(i, name(i), "newer");
        for (const auto& outcome : batch.commit()) EXPECT_EQ(outcome.error, "") << outcome.id;
        for (int i = 0; i < kFiles; ++i) {
            struct stat after {};
            ASSERT_EQ(::stat(name(i).c_str(), &after), 0);
            EXPECT_EQ(readFile(name(i)), "newer");
            EXPECT_NE(after.st_ino, before[i].st_ino) << i << ": replaced, not rewritten";
            EXPECT_EQ(after.st_mode & 07777, before[i].st_mode & 07777) << i << (setgid ? " setgid" : "");
            EXPECT_EQ(after.st_uid, before[i].st_uid) << i;
            EXPECT_EQ(after.st_gid, before[i].st_gid) << i;
        }
        if (acls) {
            std::string got(256, '\0');
            const ssize_t n = ::getxattr(name(1).c_str(), "system.posix_acl_access", got.data(), got.size());
            got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            EXPECT_EQ(got, acl);
        }
    }
}

// A file with further names goes the single-file way of replaceFile.
TEST(ReplaceBatch, HardLinkedTargetIsReplacedOnItsOwn) {
    TempDir dir;
    const std::string target = dir.file("x.DAT");
    writeFile(target, "older");
    ASSERT_EQ(::link(target.c_str(), dir.file("other").c_str()), 0);

    ReplaceBatch batch;
    batch.add(0, target, "new");
    batch.add(1, dir.file("y.DAT"), "y");
    const auto outcomes = batch.commit();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].error, "");
    EXPECT_EQ(outcomes[1].error, "");
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"other", "x.DAT", "y.DAT"}));
}

// A started commit runs on its own while the next group fills: its outcomes
// come without waiting, the later group's at the commit, each in its order,
// and a target named in both groups gets the later bytes.
TEST(ReplaceBatch, GroupCommitsWhileTheNextFills) {
    TempDir dir;
    ReplaceBatch batch(100);
    const auto add = [&](int i) {
        batch.add(static_cast<std::size_t>(i), dir.file(std::to_string(i % 40) + ".DAT"), bytesOf(i));
    };
    for (int i = 0; i < 30; ++i) add(i);
    batch.startCommit();
    for (int i = 30; i < 50; ++i) add(i);
    std::vector<ReplaceBatch::Outcome> first;
    for (int tries = 0; tries < 1000 && first.empty(); ++tries) {
        first = batch.settled();
        if (first.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(batch.waiting(), 20u);  // the second group still waits for its commit
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].id, i);
        EXPECT_EQ(first[i].error, "");
    }
    const auto second = batch.commit();
    ASSERT_EQ(second.size(), 20u);
    for (std::size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i].id, 30 + i);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(readFile(dir.file(std::to_string(i) + ".DAT")), bytesOf(i < 10 ? i + 40 : i)) << i;
    }
    EXPECT_EQ(folderEntries(dir.path()).size(), 40u);
}

// A batch that never commits changes no target and leaves no temporary.
TEST(ReplaceBatch, UncommittedGroupLeavesTheTargets) {
    TempDir dir;
    writeFile(dir.file("a.DAT"), "older");
    {
        ReplaceBatch batch;
        batch.add(0, dir.file("a.DAT"), "new");
        batch.add(1, dir.file("b.DAT"), "new");
        EXPECT_EQ(batch.waiting(), 2u);
    }
    EXPECT_EQ(readFile(dir.file("a.DAT")), "older");
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"a.DAT"});
}

}  // namespace
}  // namespace vodaris
