#pragma once
// Many files replaced as a group, each as safely as replaceFile does it but
// with the disk's waits shared: the group's temporaries are written and
// closed, their file systems are synced once each, then the temporaries are
// renamed over their targets and each folder is synced once. A kill or a
// crash at any moment leaves every target whole, with its earlier bytes or
// its new ones.
//
// A full group is committed on a thread of its own while the next one is
// written; the next commit starts once it has ended, so a target named in
// two groups gets the later bytes.
//
// The one sync of a file system also waits for what other programs have
// written to it and not yet flushed; on a busy disk that is the price of not
// waiting for each file on its own, so a group of only a few files (the last
// of a batch, or one cut short by a target named twice) flushes each.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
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

    // Queues the replacement of `path` by `bytes` under the caller's `id`; the
    // bytes go to the temporary at once and are not kept. A target that is
    // not replaced by a rename (see FileReplacement::Way), or one beside
    // which no temporary can be written, is written at once by replaceFile on
    // its own. A target named twice in a group gets the bytes added last.
    void add(std::size_t id, const std::string& path, std::string_view bytes);

    // Starts the commit of the files added so far (none: nothing), first
    // waiting for the commit before it.
    void startCommit();

    // The outcomes whose commit has ended since the last call, in the order
    // the files were added; waits for nothing.
    std::vector<Outcome> settled();

    // Commits the group and waits; the outcomes of every file added that
    // were not handed out yet, in the order they were added.
    std::vector<Outcome> commit();

    std::size_t waiting() const { return filling_.members.size(); }

private:
    struct Member {
        FileReplacement replacement;
        dev_t device;
        std::size_t outcome;  // its place in its group's outcomes
    };
    struct Group {
        std::vector<Member> members;
        // A folder open on each file system of the group, opened before its
        // first temporary is written, so that its sync reports every
        // failure to write them out.
        std::unordered_map<dev_t, int> devices;
        std::vector<Outcome> outcomes;  // of every file added with it
    };

    // A group of fewer files flushes each (see above).
    static constexpr std::size_t kFlushedOneByOne = 16;

    void commitGroup(Group& group) const;
    void finishCommit();

    std::size_t groupSize_;
    Durability durability_;
    Group filling_, committing_;
    std::thread committer_;                    // commits `committing_`
    std::atomic<bool> committed_{false};       // its commit has ended
    Folders folders_;                          // of the filling group, by name
    FolderNames names_;                        // of the whole batch
    std::unordered_set<std::string> cleaned_;  // folders rid of left temporaries
    std::vector<Outcome> settled_;
};

}  // namespace vodaris
