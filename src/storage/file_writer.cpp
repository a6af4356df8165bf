#include "storage/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <utility>

#include "storage/in_place.h"
#include "storage/io_error.h"
#include "storage/temporary_file.h"

namespace vodaris {

void replaceFile(const std::string& path, std::string_view bytes, Durability durability) {
    FileReplacement replacement(path);
    replacement.append(bytes);
    replacement.commit(durability);
}

FileReplacement::FileReplacement(const std::string& requested, Use use, Folders* folders, FolderNames* names)
    : requested_(requested), target_(openTarget(requested, folders, names)), use_(use) {
    switch (target_.kind) {
    case Target::Kind::New: return;
    case Target::Kind::Descriptor:
        way_ = Way::Direct;
        direct_ = target_.descriptor;
        tried_ = true;
        return;
    case Target::Kind::Special:
        way_ = Way::Direct;
        fd_ = std::move(target_.fd);
        direct_ = fd_.get();
        tried_ = true;
        return;
    case Target::Kind::Regular: break;
    }
    kept_ = keptOf(target_);
    // A rename would part the other names of the file from the new bytes, or
    // give it this user as owner.
    if (target_.st.st_nlink > 1 || !mayKeep(*kept_)) way_ = Way::InPlace;
    // A member of a group keeps no file open while the group waits.
    if (way_ == Way::Replace && use_ == Use::GroupMember) target_.fd.reset();
}

FileReplacement FileReplacement::intoDescriptor(int fd) {
    FileReplacement r;
    r.way_ = Way::Direct;
    r.target_.kind = Target::Kind::Descriptor;
    r.direct_ = fd;
    r.tried_ = true;
    return r;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this == &other) return *this;
    removeTemporary();
    requested_ = std::move(other.requested_);
    target_ = std::move(other.target_);
    kept_ = std::move(other.kept_);
    temp_ = std::move(other.temp_);
    staged_ = std::move(other.staged_);
    way_ = other.way_;
    use_ = other.use_;
    tried_ = other.tried_;
    createError_ = other.createError_;
    fd_ = std::move(other.fd_);
    direct_ = other.direct_;
    named_ = std::exchange(other.named_, false);
    appended_ = other.appended_;
    writtenBack_ = other.writtenBack_;
    return *this;
}

FileReplacement::~FileReplacement() { removeTemporary(); }

void FileReplacement::removeTemporary() {
    if (way_ == Way::Direct) return;
    fd_.reset();
    if (named_) ::unlinkat(target_.folder->fd.get(), temp_.c_str(), 0);
    forget();
}

void FileReplacement::forget() {
    if (named_) forgetTemporary(target_.folder->fd.get(), temp_);
    named_ = false;
}

int FileReplacement::createTemporary() {
    if (tried_) return createError_;
    tried_ = true;
    if (way_ == Way::InPlace) return 0;
    const Folder& folder = *target_.folder;
    if (use_ == Use::OneFile) removeLeftTemporaries(folder);
    // A member of a group is closed while it waits: it is named at once.
    NamingTemporary naming;
    const int fd = openTemporary(folder, temp_, use_ == Use::OneFile);
    createError_ = fd < 0 ? -fd : 0;
    if (fd >= 0) fd_.reset(fd);
    named_ = !temp_.empty();
    if (named_) naming.keep(folder.fd.get(), temp_);
    // A folder that takes no new file still lets its files be rewritten.
    if ((createError_ == EACCES || createError_ == EPERM) && target_.kind == Target::Kind::Regular &&
        target_.fd.valid()) {
        way_ = Way::InPlace;
        createError_ = 0;
    }
    return createError_;
}

void FileReplacement::abandon(int err) {
    removeTemporary();
    failWith(err, requested_);
}

void FileReplacement::append(std::string_view bytes) {
    if (const int err = createTemporary(); err != 0) failWith(err, requested_);
    if (way_ == Way::InPlace) {
        staged_.append(bytes);
    } else if (!writeAll(way_ == Way::Direct ? direct_ : fd_.get(), bytes)) {
        abandon(errno);
    } else {
        appended_ += bytes.size();
    }
}

void FileReplacement::startWriteback() {
    if (way_ != Way::Replace || !fd_.valid()) return;
    // Whole pages only: a page on its way to the disk that the next bytes
    // fill further would have to wait for that write before it goes again.
    static const auto page = static_cast<std::uint64_t>(std::max(::sysconf(_SC_PAGESIZE), 1L));
    const std::uint64_t end = appended_ / page * page;
    if (end <= writtenBack_) return;
    // A failure is the flush's to report.
    ::sync_file_range(fd_.get(), static_cast<off_t>(writtenBack_), static_cast<off_t>(end - writtenBack_),
                      SYNC_FILE_RANGE_WRITE);
    writtenBack_ = end;
}

void FileReplacement::close(bool flush) {
    append({});
    if (way_ != Way::Replace) return;
    int err = 0;
    // A single file takes its attributes now, as it is named only to be
    // renamed; a member of a group at its commit, so that a temporary left
    // by a run cut short while the group waits stays private.
    if (use_ == Use::OneFile) {
        err = takeAttributes(fd_.get(), kept_ ? &*kept_ : nullptr, *target_.folder);
        if (err == 0 && flush && ::fsync(fd_.get()) != 0) err = errno;
        if (err == 0 && !named_) {
            NamingTemporary naming;
            err = nameTemporary(fd_.get(), *target_.folder, temporaryPrefix(), kTemporarySuffix, temp_);
            named_ = err == 0;
            if (named_) naming.keep(target_.folder->fd.get(), temp_);
        }
    }
    if (const int closed = fd_.close(); err == 0) err = closed;
    if (err != 0) abandon(err);
}

void FileReplacement::settle(bool flush) {
    if (use_ == Use::OneFile) return;
    // A temporary that needs no flush and only its mode is not opened again.
    if (!flush) {
        if (const int err = takeAttributesByName(*target_.folder, temp_, kept_ ? &*kept_ : nullptr); err >= 0) {
            if (err != 0) abandon(err);
            return;
        }
    }
    const int fd = ::openat(target_.folder->fd.get(), temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) abandon(errno);
    fd_.reset(fd);
    int err = takeAttributes(fd, kept_ ? &*kept_ : nullptr, *target_.folder);
    if (err == 0 && flush && ::fsync(fd) != 0) err = errno;
    if (const int closed = fd_.close(); err == 0) err = closed;
    if (err != 0) abandon(err);
}

void FileReplacement::rename() {
    const int dir = target_.folder->fd.get();
    // A target taken for new from its folder's listing is renamed into place
    // only while its name is free: one that appeared meanwhile was never
    // looked at, so it is not replaced (EEXIST). Where the file system has no
    // such rename, the name was free a moment ago.
    if (target_.unseen) {
        if (::renameat2(dir, temp_.c_str(), dir, target_.name.c_str(), RENAME_NOREPLACE) == 0) return forget();
        if (errno != EINVAL && errno != ENOSYS) abandon(errno);
    }
    if (::renameat(dir, temp_.c_str(), dir, target_.name.c_str()) != 0) abandon(errno);
    forget();
}

void FileReplacement::takeName(FolderNames& names) {
    if (target_.unseen && !names.takeFirst(*target_.folder, target_.name)) target_.unseen = false;
}

void FileReplacement::commit(Durability durability) {
    append({});
    const bool synced = durability == Durability::Synced;
    switch (way_) {
    case Way::Replace:
        close(synced);
        rename();
        if (synced) syncFolder(*target_.folder, requested_);
        return;
    case Way::InPlace: rewriteInPlace(target_, staged_, durability, requested_); return;
    case Way::Direct:
        // A descriptor the process had stays open for what follows, as
        // standard output does after "-o -".
        if (const int err = fd_.close(); err != 0) failWith(err, requested_);
        return;
    }
}

void syncFolder(const Folder& folder, const std::string& path) {
    // Some file systems sync no folder (EINVAL), and a folder that cannot be
    // read (held by a descriptor that only finds it, EBADF) cannot be synced:
    // their renames are as durable as they get.
    if (::fsync(folder.fd.get()) != 0 && errno != EINVAL && errno != EBADF) failWith(errno, path);
}

}  // namespace vodaris
