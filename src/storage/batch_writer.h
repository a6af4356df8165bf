#pragma once
// Many files replaced as a group, each as safely as replaceFile does it but
// with the disk's waits shared: the group's temporaries are written and
// closed, their file systems are synced once each, then the temporaries are
// renamed over their targets and each folder is synced once. A kill or a
// crash at any moment leaves every target whole, with its earlier bytes or
// its new ones.
//
// A full group is committed on a thread of its own while the next one is
// written. The next commit may start meanwhile, but its renames wait until
// the one before has ended, so a target named in two groups gets the later
// bytes.
//
// The temporaries may be written on many threads at once (stage), ahead of
// the order in which their files join the groups (add), each told which
// group it will join. A file system's sync is asked of a folder opened
// before the first temporary of its group was written, one for each group,
// so that it reports every failure to write them out.
//
// The one sync of a file system also waits for what other programs have
// written to it and not yet flushed; on a busy disk that is the price of not
// waiting for each file on its own, so a group of only a few files (the last
// of a batch, or one cut short by a target named twice) flushes each.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/file_writer.h"

namespace vodaris {

class ReplaceBatch {
public:
    // What became of one queued file: error empty when it was replaced,
    // else the system's text.
    struct Outcome {
        std::size_t id;
        std::string error;
    };

    // A group holds at most `groupSize` files (closed temporaries, so no open
    // file each) before it is committed on its own.
    static constexpr std::size_t kDefaultGroupSize = 1024;

    // Durability::Cached replaces every file whole but waits for no disk.
    explicit ReplaceBatch(std::size_t groupSize = kDefaultGroupSize, Durability durability = Durability::Synced)
        : groupSize_(groupSize), durability_(durability) {}
    ReplaceBatch(const ReplaceBatch&) = delete;
    ReplaceBatch& operator=(const ReplaceBatch&) = delete;
    // Waits for the group being committed; an uncommitted one leaves its
    // targets as they were.
    ~ReplaceBatch();

    // A file's bytes written beside its target ahead of its turn: a closed
    // temporary, or, where none could be written, what replaceFile needs.
    class Staged {
    public:
        Staged(Staged&&) noexcept = default;
        Staged& operator=(Staged&&) noexcept = default;

    private:
        friend class ReplaceBatch;
        struct Sync;
        Staged() = default;
        std::optional<FileReplacement> replacement;
        std::shared_ptr<Sync> sync;  // of its file system, where it is synced
        std::size_t group = 0;
        bool alone = false;       // not staged: written by replaceFile in its turn
        std::string path, bytes;  // for replaceFile
    };

    // Writes `bytes` into a temporary beside what `path` names, or keeps them
    // where it is not replaced by a rename (see FileReplacement::Way) or no
    // temporary can be written there. `group` is the group the file will
    // join, counted from 0 (a group is what one commit takes). Any thread
    // may stage while another adds.
    Staged stage(const std::string& path, std::string_view bytes, std::size_t group);

    // Queues a staged file under the caller's `id`, on one thread in the
    // files' order; one not staged is written at once by replaceFile on its
    // own. A target named twice in a group gets the bytes added last.
    void add(std::size_t id, Staged staged);
    // Stages `bytes` for `path` in the group being filled and queues them.
    void add(std::size_t id, const std::string& path, std::string_view bytes) { add(id, stage(path, bytes, started_)); }

    // Starts the commit of the files added so far (none: nothing), first
    // waiting for the oldest commit while two are under way.
    void startCommit();

    // The outcomes whose commit has ended since the last call, in the order
    // the files were added; waits for nothing.
    std::vector<Outcome> settled();

    // Commits the group and waits; the outcomes of every file added that
    // were not handed out yet, in the order they were added.
    std::vector<Outcome> commit();

    // Whether a commit is under way; awaitOldest waits for the oldest one to
    // end and gives what settled() would then: so the outcomes of each
    // commit may go on while the next one renames.
    bool committing() const { return !commits_.empty(); }
    std::vector<Outcome> awaitOldest();

    std::size_t waiting() const { return filling_.members.size(); }

private:
    struct Member {
        FileReplacement replacement;
        std::shared_ptr<Staged::Sync> sync;
        std::size_t outcome;  // its place in its group's outcomes
    };
    struct Group {
        std::vector<Member> members;
        std::vector<Outcome> outcomes;  // of every file added with it
        std::size_t last = 0;           // the highest group its members were staged for
    };

    // A group of fewer files flushes each (see above).
    static constexpr std::size_t kFlushedOneByOne = 16;

    // A group's commit on a thread of its own: `after`, when given, is the
    // commit before it, whose end its renames wait for.
    struct Commit {
        Group group;
        std::shared_ptr<Commit> after;
        std::atomic<bool> ended{false};
        std::thread thread;
    };

    void settle(Group& group) const;
    void commitGroup(Group& group) const;
    void finishOldest();
    std::shared_ptr<Staged::Sync> syncFor(const Folder& folder, std::size_t group);

    std::size_t groupSize_;
    Durability durability_;
    Group filling_;
    std::deque<std::shared_ptr<Commit>> commits_;  // started, oldest first
    std::size_t started_ = 0;                      // commits started
    std::vector<Outcome> settled_;
    FolderNames names_;  // of the whole batch, which also rids each folder of left temporaries
    Folders folders_;    // of the temporaries staged since the last commit started, by name
    // The folder of each file system that the sync of each group asks, which
    // the stages share under `lock_`.
    std::mutex lock_;
    std::map<std::size_t, std::unordered_map<dev_t, std::shared_ptr<Staged::Sync>>> syncs_;
};

}  // namespace vodaris
