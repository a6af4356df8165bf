#include "storage/batch_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <functional>
#include <map>
#include <utility>

#include "storage/io_error.h"
#include "storage/temporary_file.h"

namespace vodaris {

namespace {

std::string errorText(const std::function<void()>& step) {
    try {
        step();
    } catch (const CommandError& e) {
        return e.text();
    }
    return {};
}

}  // namespace

ReplaceBatch::~ReplaceBatch() {
    finishCommit();
    for (const auto& [device, fd] : filling_.devices) ::close(fd);
}

void ReplaceBatch::add(std::size_t id, const std::string& path, std::string_view bytes) {
    std::vector<Outcome>& outcomes = filling_.outcomes;
    const std::size_t outcome = outcomes.size();
    outcomes.push_back({id, {}});
    const auto single = [&] { outcomes[outcome].error = errorText([&] { replaceFile(path, bytes, durability_); }); };
    try {
        FileReplacement replacement(path, FileReplacement::Use::GroupMember, &folders_, &names_);
        if (replacement.way() != FileReplacement::Way::Replace) return single();
        const Folder& folder = replacement.folder();
        if (cleaned_.insert(folder.path).second) removeLeftTemporaries(folder);
        const dev_t device = folder.st.st_dev;
        if (durability_ == Durability::Synced && !filling_.devices.count(device)) {
            const int fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return single();
            filling_.devices.emplace(device, fd);
        }
        // A folder that takes no new file turns the replacement into a rewrite.
        if (replacement.createTemporary() != 0 || replacement.way() != FileReplacement::Way::Replace) return single();
        replacement.append(bytes);
        replacement.close(false);
        filling_.members.push_back({std::move(replacement), device, outcome});
    } catch (const CommandError&) {
        return single();
    }
    if (filling_.members.size() >= groupSize_) startCommit();
}

void ReplaceBatch::commitGroup(Group& group) const {
    // The temporaries take their attributes and reach the disk first, then
    // the renames, then one sync per folder. A few temporaries are flushed
    // one by one, which waits for nothing else on the disk; many by one sync
    // per file system.
    const bool synced = durability_ == Durability::Synced;
    const bool eachOnItsOwn = group.members.size() < kFlushedOneByOne;
    for (Member& m : group.members) {
        group.outcomes[m.outcome].error = errorText([&] { m.replacement.settle(synced && eachOnItsOwn); });
    }
    std::unordered_map<dev_t, int> syncErrors;
    for (const auto& [device, fd] : group.devices) {
        syncErrors[device] = eachOnItsOwn || ::syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
    }
    group.devices.clear();
    // The renamed members of each folder, whose outcome its sync decides.
    std::map<std::string, std::vector<Member*>> folders;
    for (Member& m : group.members) {
        std::string& error = group.outcomes[m.outcome].error;
        if (const int err = syncErrors[m.device]; err != 0 && error.empty()) {
            error = ioErrorText(err, m.replacement.path());
        }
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

void ReplaceBatch::finishCommit() {
    if (!committer_.joinable()) return;
    committer_.join();
    for (Outcome& o : committing_.outcomes) settled_.push_back(std::move(o));
    committing_ = {};
}

void ReplaceBatch::startCommit() {
    if (filling_.outcomes.empty()) return;
    finishCommit();
    committing_ = std::exchange(filling_, {});
    folders_.clear();
    committed_ = false;
    committer_ = std::thread([this] {
        commitGroup(committing_);
        committed_ = true;
    });
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::settled() {
    if (committed_) finishCommit();
    return std::exchange(settled_, {});
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::commit() {
    startCommit();
    finishCommit();
    return std::exchange(settled_, {});
}

}  // namespace vodaris
