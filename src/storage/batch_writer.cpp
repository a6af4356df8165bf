#include "storage/batch_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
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
        FileReplacement replacement(path);
        if (replacement.hasOtherLinks()) return single();
        std::string entry = entryOf(replacement);
        if (targets_.count(entry)) {
            commitGroup();
            entry = entryOf(replacement);
        }
        const dev_t device = folderOf(replacement).device;
        if (!devices_.count(device)) {
            const int fd = ::open(replacement.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return single();
            devices_.emplace(device, fd);
        }
        replacement.append(bytes);
        replacement.close(false);
        targets_.insert(std::move(entry));
        group_.push_back({std::move(replacement), device, outcome});
    } catch (const CommandError&) {
        return single();
    }
    if (group_.size() >= groupSize_) commitGroup();
}

// A folder that cannot be looked at takes no temporary either: such a target
// goes the single-file way, which tells why.
const ReplaceBatch::Folder& ReplaceBatch::folderOf(const FileReplacement& replacement) {
    const std::string& folder = replacement.folder();
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) throw CommandError(ioErrorText(errno, replacement.path()));
        known = folders_.emplace(folder, Folder{std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino), st.st_dev})
                    .first;
    }
    return known->second;
}

std::string ReplaceBatch::entryOf(const FileReplacement& replacement) {
    const std::string& path = replacement.path();
    return folderOf(replacement).identity + "/" + path.substr(path.find_last_of('/') + 1);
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
    std::set<std::string> folders;
    for (Member& m : group_) {
        std::string& error = outcomes_[m.outcome].error;
        if (const int err = synced[m.device]; err != 0) error = ioErrorText(err, m.replacement.path());
        if (error.empty() && eachOnItsOwn) error = errorText([&] { m.replacement.flush(); });
        if (error.empty()) error = errorText([&] { m.replacement.rename(); });
        if (error.empty()) folders.insert(m.replacement.folder());
    }
    for (const std::string& folder : folders) syncFolder(folder);
    group_.clear();
    targets_.clear();
    folders_.clear();
}

std::vector<ReplaceBatch::Outcome> ReplaceBatch::commit() {
    commitGroup();
    return std::exchange(outcomes_, {});
}

}  // namespace vodaris
