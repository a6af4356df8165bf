#include "storage/file_target.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>

#include "storage/io_error.h"
#include "storage/path_parts.h"
#include "storage/temporary_file.h"

namespace vodaris {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

[[noreturn]] void fail(int err, const std::string& path) { failWith(err, path); }

// A sticky folder that others may write into (/tmp): the kernel protects the
// links, regular files and FIFOs in it.
bool shared(const struct stat& folder) { return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH); }

// The kernel's protection of links: in a shared folder only a link of the
// folder's owner or of the user is followed.
bool mayFollow(const struct stat& folder, const struct stat& link) {
    return !shared(folder) || link.st_uid == folder.st_uid || link.st_uid == ::geteuid();
}

// protected_regular and protected_fifos: in a shared folder, an existing
// regular file or FIFO of neither the user nor the folder's owner is not
// opened for writing.
bool mayWriteExisting(const struct stat& folder, const struct stat& file) {
    if (!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) return true;
    return !shared(folder) || file.st_uid == ::geteuid() || file.st_uid == folder.st_uid;
}

std::string readLinkAt(int dir, const std::string& name, const std::string& requested) {
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir, name.c_str(), to.data(), to.size());
    if (n < 0) fail(errno, requested);
    to.resize(static_cast<std::size_t>(n));
    if (to.empty()) fail(ENOENT, requested);
    return to;
}

std::deque<std::string> partsOf(std::string_view path) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The folder's path after "..": its last name taken away where it has one.
std::string upFrom(const std::string& path) {
    if (path == "/") return path;
    const std::string last = baseOf(path);
    if (path == "." || last == "..") return path == "." ? ".." : path + "/..";
    return parentOf(path);
}

// An extended attribute of `fd`, or nothing.
std::optional<std::string> attributeOf(int fd, const char* name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t n = ::fgetxattr(fd, name, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;  // grown meanwhile: again
    }
    return std::nullopt;
}

struct Place {
    std::shared_ptr<const Folder> folder;
    std::string name;
};

std::shared_ptr<const Folder> finish(Descriptor walked, std::string path, const struct stat& st) {
    auto folder = std::make_shared<Folder>();
    // A readable descriptor of the folder syncs it; one that only finds it
    // serves for the rest.
    const int readable = ::openat(walked.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder->fd = readable >= 0 ? Descriptor(readable) : std::move(walked);
    folder->path = std::move(path);
    folder->st = st;
    folder->defaultAcl = attributeOf(folder->fd.get(), kDefaultAcl);
    folder->ownOnly = st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return folder;
}

// Walks `path` to the folder of its last name, one name at a time, each
// link followed by the rules above.
Place walk(const std::string& path, int& links, Folders* folders, const std::string& requested) {
    std::deque<std::string> parts = partsOf(path);
    if (parts.empty() || parts.back() == "." || parts.back() == ".." || path.back() == '/') {
        fail(path.empty() ? ENOENT : EISDIR, requested);
    }
    const std::string key = parentOf(path);
    if (folders) {
        if (auto known = folders->find(key)) return {std::move(known), parts.back()};
    }
    const std::string name = parts.back();
    parts.pop_back();
    const bool absolute = path.front() == '/';
    Descriptor at(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string atPath = absolute ? "/" : ".";
    struct stat atSt {};
    if (!at.valid() || ::fstat(at.get(), &atSt) != 0) fail(errno, requested);
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".") continue;
        Descriptor next(::openat(at.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!next.valid() || ::fstat(next.get(), &st) != 0) fail(errno, requested);
        if (S_ISLNK(st.st_mode)) {
            if (!mayFollow(atSt, st)) fail(EACCES, requested);
            if (++links > kMaxLinks) fail(ELOOP, requested);
            const std::string to = readLinkAt(at.get(), part, requested);
            std::deque<std::string> more = partsOf(to);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (to.front() == '/') {
                at.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                atPath.assign(1, '/');
                if (!at.valid() || ::fstat(at.get(), &atSt) != 0) fail(errno, requested);
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) fail(ENOTDIR, requested);
        at = std::move(next);
        atSt = st;
        atPath = part == ".." ? upFrom(atPath) : inFolder(atPath, part);
    }
    std::shared_ptr<const Folder> folder = finish(std::move(at), std::move(atPath), atSt);
    if (folders) folder = folders->keep(key, std::move(folder));
    return {std::move(folder), name};
}

// The identity of this process's folder of descriptors (/proc/self/fd, and
// the calling thread's), where /proc is mounted.
bool isOwnDescriptorFolder(const struct stat& folder) {
    static const dev_t proc = [] {
        struct stat st {};
        return ::stat("/proc", &st) == 0 ? st.st_dev : dev_t(-1);
    }();
    if (folder.st_dev != proc) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat st {};
        if (::stat(own, &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino) return true;
    }
    return false;
}

// The descriptor that `name` in `folder` stands for, where `folder` is this
// process's folder of descriptors; -1 otherwise.
int ownDescriptor(const Folder& folder, const std::string& name, const std::string& requested) {
    if (name.empty() || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    if (!isOwnDescriptorFolder(folder.st)) return -1;
    int fd = -1;
    std::from_chars(name.data(), name.data() + name.size(), fd);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_PATH) || (flags & O_ACCMODE) == O_RDONLY) fail(EBADF, requested);
    return fd;
}

// Decides on what `target.fd` is open on.
void decide(Target& target, const std::string& requested) {
    if (::fstat(target.fd.get(), &target.st) != 0) fail(errno, requested);
    const mode_t type = target.st.st_mode & S_IFMT;
    if (type == S_IFDIR) fail(EISDIR, requested);
    if (!mayWriteExisting(target.folder->st, target.st)) fail(EACCES, requested);
    if (type == S_IFREG) {
        target.kind = Target::Kind::Regular;
        return;
    }
    if (type != S_IFIFO && type != S_IFCHR && type != S_IFBLK) fail(ENXIO, requested);
    target.kind = Target::Kind::Special;
    // Written as a shell redirect writes: waiting where the file makes it wait.
    const int flags = ::fcntl(target.fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno, requested);
}

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0);
    return std::find(groups.begin(), groups.begin() + n, group) != groups.begin() + n;
}

// The mode a plain create gives a new file: 0666 less the process's umask,
// read without changing it (umask() would, for every thread at once).
mode_t newFileMode() {
    static const mode_t mask = [] {
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        std::string status(4096, '\0');
        const ssize_t n = fd >= 0 ? ::read(fd, status.data(), status.size()) : -1;
        if (fd >= 0) ::close(fd);
        status.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (const auto at = status.find("Umask:\t"); at != std::string::npos) {
            unsigned value = 0;
            const char* first = status.data() + at + 7;
            if (std::from_chars(first, status.data() + status.size(), value, 8).ec == std::errc()) {
                return static_cast<mode_t>(value & 0777);
            }
        }
        return static_cast<mode_t>(022);
    }();
    return 0666 & ~mask;
}

// The access ACL a plain create with `mode` inherits from the default ACL
// `acl` (the kernel's posix_acl_create): the owner's, the mask's (or the
// group's, without a mask) and the others' entries narrowed to the mode.
std::string inheritedAcl(std::string acl, mode_t mode) {
    constexpr std::uint16_t kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
    constexpr std::size_t kHeader = 4, kEntry = 8;
    const auto tagAt = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, acl.data() + at, 2);
        return v;
    };
    const auto narrow = [&](std::size_t at, unsigned bits) {
        std::uint16_t perm;
        std::memcpy(&perm, acl.data() + at + 2, 2);
        perm = static_cast<std::uint16_t>(perm & bits);
        std::memcpy(acl.data() + at + 2, &perm, 2);
    };
    bool mask = false;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) mask = mask || tagAt(at) == kMask;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
        const std::uint16_t tag = tagAt(at);
        if (tag == kUserObj) narrow(at, (mode >> 6) & 7);
        if (tag == kOther) narrow(at, mode & 7);
        if (tag == (mask ? kMask : kGroupObj)) narrow(at, (mode >> 3) & 7);
    }
    return acl;
}

}  // namespace

std::shared_ptr<const Folder> Folders::find(const std::string& path) const {
    const std::lock_guard hold(lock_);
    const auto at = folders_.find(path);
    return at == folders_.end() ? nullptr : at->second;
}

std::shared_ptr<const Folder> Folders::keep(const std::string& path, std::shared_ptr<const Folder> folder) {
    const std::lock_guard hold(lock_);
    return folders_.try_emplace(path, std::move(folder)).first->second;
}

void Folders::clear() {
    const std::lock_guard hold(lock_);
    folders_.clear();
}

FolderNames::Listing& FolderNames::listingOf(const Folder& folder) {
    auto [at, first] = folders_[folder.st.st_dev].try_emplace(folder.st.st_ino);
    Listing& listing = at->second;
    if (first) {
        // The batch's writing rids the folder of the temporaries that cut
        // runs left, in the same listing.
        listing.listed = removeLeftTemporaries(folder, [&](const char* name) { listing.names.emplace(name); });
        if (!listing.listed) listing.names.clear();
    }
    return listing;
}

bool FolderNames::wasFree(const Folder& folder, const std::string& name) {
    const std::lock_guard hold(lock_);
    const Listing& listing = listingOf(folder);
    return listing.listed && !listing.names.count(name);
}

bool FolderNames::takeFirst(const Folder& folder, const std::string& name) {
    const std::lock_guard hold(lock_);
    return listingOf(folder).taken.insert(name).second;
}

Target openTarget(const std::string& requested, Folders* folders, FolderNames* names) {
    std::string path = requested;
    for (int links = 0;;) {
        Place place = walk(path, links, folders, requested);
        Target target;
        target.folder = std::move(place.folder);
        target.name = std::move(place.name);
        const Folder& folder = *target.folder;
        target.path = folder.path == "." ? target.name : inFolder(folder.path, target.name);
        if (const int fd = ownDescriptor(folder, target.name, requested); fd >= 0) {
            target.kind = Target::Kind::Descriptor;
            target.descriptor = fd;
            target.folder.reset();
            if (::fstat(fd, &target.st) != 0) fail(errno, requested);
            return target;
        }
        if (names && names->wasFree(folder, target.name)) {
            target.unseen = true;
            return target;  // Kind::New
        }
        const char* name = target.name.c_str();
        target.fd.reset(::openat(folder.fd.get(), name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (target.fd.valid()) {
            decide(target, requested);
            return target;
        }
        const int err = errno;
        if (err == ENOENT) return target;  // Kind::New
        struct stat st {};
        if ((err != ELOOP && err != ENXIO) || ::fstatat(folder.fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(err, requested);
        }
        if (err == ELOOP && S_ISLNK(st.st_mode)) {
            if (!mayFollow(folder.st, st)) fail(EACCES, requested);
            if (++links > kMaxLinks) fail(ELOOP, requested);
            const std::string to = readLinkAt(folder.fd.get(), target.name, requested);
            path = to.front() == '/' ? to : inFolder(folder.path, to);
            continue;
        }
        if (err != ENXIO || !S_ISFIFO(st.st_mode)) fail(err, requested);
        // A FIFO without a reader yet: it is waited for, as a shell redirect
        // waits, unless the FIFO is a neighbour's in a shared folder.
        if (!mayWriteExisting(folder.st, st)) fail(EACCES, requested);
        target.fd.reset(::openat(folder.fd.get(), name, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!target.fd.valid()) fail(errno, requested);
        decide(target, requested);
        return target;
    }
}

Kept keptOf(const Target& target) {
    Kept kept{target.st.st_uid, target.st.st_gid, static_cast<mode_t>(target.st.st_mode & 07777), {}};
    const int fd = target.fd.get();
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return kept;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::flistxattr(fd, list.data(), list.size());
    for (std::size_t at = 0; n > 0 && at < static_cast<std::size_t>(n);) {
        const std::string name(list.c_str() + at);
        at += name.size() + 1;
        if (auto value = attributeOf(fd, name.c_str())) kept.attributes.emplace_back(name, std::move(*value));
    }
    return kept;
}

bool mayKeep(const Kept& kept) {
    if (::geteuid() == 0) return true;
    if (kept.owner != ::geteuid() || !inGroup(kept.group)) return false;
    return std::all_of(kept.attributes.begin(), kept.attributes.end(), [](const auto& a) {
        return a.first.rfind("user.", 0) == 0 || a.first.rfind("system.posix_acl_", 0) == 0;
    });
}

int takeAttributes(int fd, const Kept* kept, const Folder& folder) {
    if (!kept) {
        if (const auto& acl = folder.defaultAcl; acl && !acl->empty()) {
            const std::string access = inheritedAcl(*acl, 0666);
            return ::fsetxattr(fd, kAccessAcl, access.data(), access.size(), 0) == 0 ? 0 : errno;
        }
        return ::fchmod(fd, newFileMode()) == 0 ? 0 : errno;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if ((now.st_uid != kept->owner || now.st_gid != kept->group) && ::fchown(fd, kept->owner, kept->group) != 0) {
        return errno;
    }
    if (::fchmod(fd, kept->mode) != 0) return errno;
    for (const auto& [name, value] : kept->attributes) {
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
}

int takeAttributesByName(const Folder& folder, const std::string& name, const Kept* kept) {
    if (!folder.ownOnly) return -1;
    mode_t mode = 0;
    if (!kept) {
        if (folder.defaultAcl && !folder.defaultAcl->empty()) return -1;
        mode = newFileMode();
    } else {
        // A new file's group is the folder's where the folder passes it on.
        const gid_t group = (folder.st.st_mode & S_ISGID) ? folder.st.st_gid : ::getegid();
        if (!kept->attributes.empty() || kept->owner != ::geteuid() || kept->group != group) return -1;
        mode = kept->mode;
    }
    return ::fchmodat(folder.fd.get(), name.c_str(), mode, 0) == 0 ? 0 : errno;
}

}  // namespace vodaris
