#include "storage/batch_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <utility>

#include "storage/io_error.h"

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
    for (const auto& [device, fd] : devices_) ::close(fd);
}

void ReplaceBatch::add(std::size_t id, const std::string& path, std::string_view bytes) {
    const std::size_t outcome = outcomes_.size();
    outcomes_.push_back({id, {}});
    const auto single = [&] { outcomes_[outcome].error = errorText([&] { replaceFile(path, bytes); }); };
    try {
        FileReplacement replacement(path, FileReplacement::Use::GroupMember);
        if (replacement.way() != FileReplacement::Way::Replace) return single();
        if (cleaned_.insert(replacement.folder()).second) removeLeftTemporaries(replacement.folder());
        const dev_t device = deviceOf(replacement);
        if (!devices_.count(device)) {
            const int fd = ::open(replacement.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return single();
            devices_.emplace(device, fd);
        }
        // A folder that takes no new file turns the replacement into a rewrite.
        if (replacement.createTemporary() != 0 || replacement.way() != FileReplacement::Way::Replace) return single();
        replacement.append(bytes);
        replacement.close(false);
        group_.push_back({std::move(replacement), device, outcome});
    } catch (const CommandError&) {
        return single();
    }
    if (group_.size() >= groupSize_) commitGroup();
}

// A folder that cannot be looked at takes no temporary either: such a target
// goes the single-file way, which tells why.
dev_t ReplaceBatch::deviceOf(const FileReplacement& replacement) {
    const std::string& folder = replacement.folder();
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) throw CommandError(ioErrorText(errno, replacement.path()));
        known = folders_.emplace(folder, st.st_dev).first;
    }
    return known->second;
}

void ReplaceBatch::commitGroup() {
    // The temporaries reach the disk first, then the renames, then one sync
    // per folder. A few temporaries are flushed one by one, which waits for
    // nothing else on the disk; many by one sync per file system.
    const bool eachOnItsOwn = group_.size() < kFlushedOneByOne;
    std::unordered_map<dev_t, int> synced;
    for (const auto& [device, fd] : devices_) {
        synced[device] = eachOnItsOwn || ::syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
    }
    devices_.clear();
    // The renamed members of each folder, whose outcome its sync decides.
    std::map<std::string, std::vector<Member*>> folders;
    for (Member& m : group_) {
        std::string& error = outcomes_[m.outcome].error;
        if (const int err = synced[m.device]; err != 0) error = ioErrorText(err, m.replacement.path());
        if (error.empty() && eachOnItsOwn) error = errorText([&] { m.replacement.flush(); });
        if (error.empty()) error = errorText([&] { m.replacement.rename(); });
        if (error.empty()) folders[m.replacement.folder()].push_back(&m);
    }
    for (const auto& folder : folders) {
        const std::vector<Member*>& members = folder.second;
        const std::string error = errorText([&] { syncFolder(folder.first, members.front()->replacement.path()); });
        if (error.empty()) continue;
        for (const Member* m : members) outcomes_[m->outcome].error = error;
    }
    group_.clear();
    folders_.clear();
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::commit() {
    commitGroup();
    return std::exchange(outcomes_, {});
}

}  // namespace vodaris
