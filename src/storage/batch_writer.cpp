#include "storage/batch_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>
#include <utility>

#include "storage/io_error.h"
#include "storage/temporary_file.h"

namespace vodaris {

namespace {

// Turns a CommandError into its text, empty for success; other exceptions pass through.
std::string errorText(const std::function<void()>& step) {
    try {
        step();
    } catch (const CommandError& e) {
        return e.text();
    }
    return {};
}

}  // namespace

// A folder open on one file system, whose sync reports what went wrong
// since it was opened; asked by the committer alone.
struct ReplaceBatch::Staged::Sync {
    explicit Sync(int fd) : fd(fd) {}
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;
    ~Sync() { ::close(fd); }
    int fd;
    int error = 0;  // the first failure a sync reported
};

ReplaceBatch::~ReplaceBatch() {
    while (!commits_.empty()) finishOldest();
}

std::shared_ptr<ReplaceBatch::Staged::Sync> ReplaceBatch::syncFor(const Folder& folder, std::size_t group) {
    if (durability_ != Durability::Synced) return nullptr;
    const std::lock_guard hold(lock_);
    std::shared_ptr<Staged::Sync>& sync = syncs_[group][folder.st.st_dev];
    if (!sync) {
        const int fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) sync = std::make_shared<Staged::Sync>(fd);
    }
    return sync;
}

ReplaceBatch::Staged ReplaceBatch::stage(const std::string& path, std::string_view bytes, std::size_t group) {
    Staged staged;
    staged.group = group;
    try {
        FileReplacement& replacement =
            staged.replacement.emplace(path, FileReplacement::Use::GroupMember, &folders_, &names_);
        if (replacement.way() == FileReplacement::Way::Replace) {
            staged.sync = syncFor(replacement.folder(), group);
            // A folder that takes no new file turns the replacement into a rewrite.
            if ((staged.sync || durability_ != Durability::Synced) && replacement.createTemporary() == 0 &&
                replacement.way() == FileReplacement::Way::Replace) {
                replacement.append(bytes);
                replacement.close(false);
                return staged;
            }
        }
    } catch (const CommandError&) {
        staged.replacement.reset();
    }
    // Written on its own when its turn comes, with what was opened (a FIFO
    // and its reader) held until then.
    staged.sync.reset();
    staged.alone = true;
    staged.path = path;
    staged.bytes = bytes;
    return staged;
}

void ReplaceBatch::add(std::size_t id, Staged staged) {
    std::vector<Outcome>& outcomes = filling_.outcomes;
    outcomes.push_back({id, {}});
    if (staged.alone) {
        outcomes.back().error = errorText([&] { replaceFile(staged.path, staged.bytes, durability_); });
        return;
    }
    staged.replacement->takeName(names_);
    filling_.last = std::max(filling_.last, staged.group);
    filling_.members.push_back({std::move(*staged.replacement), std::move(staged.sync), outcomes.size() - 1});
    if (filling_.members.size() >= groupSize_) startCommit();
}

void ReplaceBatch::settle(Group& group) const {
    // A few temporaries are flushed one by one, which waits for nothing else
    // on the disk; many by one sync per file system.
    const bool flush = durability_ == Durability::Synced && group.members.size() < kFlushedOneByOne;
    for (Member& m : group.members) {
        group.outcomes[m.outcome].error = errorText([&] { m.replacement.settle(flush); });
    }
}

void ReplaceBatch::commitGroup(Group& group) const {
    // The temporaries have their attributes (settle): they reach the disk,
    // then the renames, then one sync per folder.
    const bool synced = durability_ == Durability::Synced;
    if (synced && group.members.size() >= kFlushedOneByOne) {
        std::unordered_set<Staged::Sync*> asked;
        for (const Member& m : group.members) {
            if (asked.insert(m.sync.get()).second && ::syncfs(m.sync->fd) != 0 && m.sync->error == 0) {
                m.sync->error = errno;
            }
        }
    }
    // The renamed members of each folder, whose outcome its sync decides.
    std::map<std::string, std::vector<Member*>> folders;
    for (Member& m : group.members) {
        std::string& error = group.outcomes[m.outcome].error;
        if (m.sync && m.sync->error != 0 && error.empty()) error = ioErrorText(m.sync->error, m.replacement.path());
        if (error.empty()) error = errorText([&] { m.replacement.rename(); });
        if (error.empty() && synced) folders[m.replacement.folder().path].push_back(&m);
    }
    for (const auto& folder : folders) {
        const std::vector<Member*>& members = folder.second;
        const std::string error =
            errorText([&] { syncFolder(members.front()->replacement.folder(), members.front()->replacement.path()); });
        if (error.empty()) continue;
        for (const Member* m : members) group.outcomes[m->outcome].error = error;
    }
    group.members.clear();
}

void ReplaceBatch::finishOldest() {
    const std::shared_ptr<Commit> oldest = std::move(commits_.front());
    commits_.pop_front();
    oldest->thread.join();
    for (Outcome& o : oldest->group.outcomes) settled_.push_back(std::move(o));
}

void ReplaceBatch::startCommit() {
    if (filling_.outcomes.empty()) return;
    // Two commits at most: the one renaming, and the next one settling.
    while (commits_.size() >= 2) finishOldest();
    auto commit = std::make_shared<Commit>();
    commit->group = std::exchange(filling_, {});
    if (!commits_.empty()) commit->after = commits_.back();
    ++started_;
    {
        // A group staged for later asks a sync of its own; one staged for a
        // group already taken joins a later one and asks a sync again.
        const std::lock_guard hold(lock_);
        syncs_.erase(syncs_.begin(), syncs_.upper_bound(commit->group.last));
    }
    // What is staged from now on walks to its folder again.
    folders_.clear();
    Commit& c = *commit;
    c.thread = std::thread([this, &c] {
        settle(c.group);
        if (c.after) {
            c.after->ended.wait(false);
            c.after.reset();
        }
        commitGroup(c.group);
        c.ended = true;
        c.ended.notify_all();
    });
    commits_.push_back(std::move(commit));
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::settled() {
    while (!commits_.empty() && commits_.front()->ended) finishOldest();
    return std::exchange(settled_, {});
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::commit() {
    startCommit();
    while (!commits_.empty()) finishOldest();
    return std::exchange(settled_, {});
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::awaitOldest() {
    if (!commits_.empty()) finishOldest();
    return std::exchange(settled_, {});
}

}  // namespace vodaris
