#include "storage/file_writer.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "storage/io_error.h"
#include "storage/state_folder.h"

namespace vodaris {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr std::string_view kTempPrefix = ".vodaris-", kTempSuffix = ".tmp";
constexpr std::string_view kCopyMark = ".vodaris-old-";

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string inFolder(const std::string& dir, std::string_view name) {
    return (dir == "/" ? "" : dir) + "/" + std::string(name);
}

[[noreturn]] void fail(int err, const std::string& path) { failWith(err, path); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Eight random hexadecimal digits. The kernel's random bytes are drawn 256
// at a time for each thread: a batch names a temporary for every report, and
// a getrandom for each would be a system call per file that the names do not
// need.
std::string randomName() {
    thread_local unsigned char pool[256];
    thread_local std::size_t used = sizeof pool;
    unsigned char bytes[4] = {};
    if (used == sizeof pool && ::getrandom(pool, sizeof pool, 0) == static_cast<ssize_t>(sizeof pool)) used = 0;
    if (used < sizeof pool) {
        std::memcpy(bytes, pool + used, sizeof bytes);
        used += sizeof bytes;
    } else {
        static std::atomic<unsigned> counter = 0;
        const unsigned v = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

// This process's PID, read once and again in a forked child: a batch names a
// temporary for every report.
pid_t ownPid() {
    static pid_t pid = [] {
        ::pthread_atfork(nullptr, nullptr, [] { pid = ::getpid(); });
        return ::getpid();
    }();
    return pid;
}

std::string pidText(pid_t pid) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(pid)).ptr;
    return std::string(digits, end);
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

// A named temporary of this program: ".vodaris-PID-XXXXXXXX.tmp". The PID
// tells whether the run that made it is still going.
std::optional<pid_t> temporaryOwner(std::string_view name) {
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix || name.size() < kTempPrefix.size() + kTempSuffix.size() + 10 ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) {
        return std::nullopt;
    }
    name.remove_prefix(kTempPrefix.size());
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || pid <= 0 || *end != '-') return std::nullopt;
    return static_cast<pid_t>(pid);
}

// A private temporary in `dir`, mode 0600: unnamed where the file system
// has them and `unnamed` (nothing is left if the run is killed), else under
// a unique name created exclusively. The descriptor, or -errno; `name` is set for a named one.
int openTemporary(const std::string& dir, std::string& name, bool unnamed = true) {
    name.clear();
    // Naming an unnamed file later goes through /proc.
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (unnamed && procFds) {
        const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EOPNOTSUPP && errno != EISDIR) return -errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = inFolder(
            dir, std::string(kTempPrefix) + pidText(ownPid()) + "-" + randomName() + std::string(kTempSuffix));
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

// Gives an unnamed temporary a unique name in `dir`: `prefix`, eight random
// hexadecimal digits, `suffix`. 0 or the error number.
int nameTemporary(int fd, const std::string& dir, const std::string& prefix, std::string_view suffix,
                  std::string& name) {
    const std::string self = "/proc/self/fd/" + pidText(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = inFolder(dir, prefix + randomName() + std::string(suffix));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    name.clear();
    return err;
}

// Whether the kernel's protection of links in shared folders lets the link
// `link` be followed: in a sticky folder that others may write into, only
// a link of the folder's owner or of the user is.
bool mayFollow(const std::string& link, const struct stat& st) {
    struct stat folder {};
    if (::stat(parentOf(link).c_str(), &folder) != 0) return true;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || st.st_uid == folder.st_uid || st.st_uid == ::geteuid();
}

struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};

// What `requested` names, each link followed as the kernel's open would
// follow it: the last name of the chain, which a dangling link has created.
// A link the kernel resolves by itself (/dev/stdout to a pipe) names no path:
// that target is `requested` as it is.
Target resolve(const std::string& requested) {
    std::string path = requested;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) fail(errno, requested);
            struct stat followed {};
            if (hop > 0 && ::stat(requested.c_str(), &followed) == 0) return {requested, true, followed};
            return {path, false, {}};
        }
        if (!S_ISLNK(st.st_mode)) return {path, true, st};
        if (hop == kMaxLinks) fail(ELOOP, requested);
        if (!mayFollow(path, st)) fail(EACCES, requested);
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) fail(errno, requested);
        to.resize(static_cast<std::size_t>(n));
        path = to.front() == '/' ? to : inFolder(parentOf(path), to);
    }
}

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(n, 0), group) != groups.begin() + std::max(n, 0);
}

// The names of the extended attributes of `path` (ACLs among them).
std::vector<std::string> attributeNames(const std::string& path) {
    std::vector<std::string> names;
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::llistxattr(path.c_str(), list.data(), list.size());
    for (std::size_t at = 0; n > 0 && at < static_cast<std::size_t>(n);) {
        names.emplace_back(list.c_str() + at);
        at += names.back().size() + 1;
    }
    return names;
}

// Whether a new file of this user can take the owner, group and extended
// attributes of `st` at `path`. Root can give it any.
bool mayKeepAttributes(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0) return true;
    if (st.st_uid != ::geteuid() || !inGroup(st.st_gid)) return false;
    for (const std::string& name : attributeNames(path)) {
        if (name.rfind("user.", 0) != 0 && name.rfind("system.posix_acl_", 0) != 0) return false;
    }
    return true;
}

// Gives the temporary `fd` what the replaced file `path` has: owner and
// group, mode, ACLs and extended attributes; a new file gets the mode of a
// plain create. 0 or the error number.
int takeAttributes(int fd, const std::string& path, bool exists, uid_t owner, gid_t group, mode_t mode) {
    if (!exists) return ::fchmod(fd, newFileMode()) == 0 ? 0 : errno;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if ((now.st_uid != owner || now.st_gid != group) && ::fchown(fd, owner, group) != 0) return errno;
    if (::fchmod(fd, mode) != 0) return errno;
    for (const std::string& name : attributeNames(path)) {
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;  // gone meanwhile
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t n = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (n < 0) continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(n), 0) != 0) return errno;
    }
    return 0;
}

bool copyBytes(int from, int to) {
    std::string block(1 << 16, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, block.data(), block.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(to, std::string_view(block.data(), static_cast<std::size_t>(n)))) return false;
        at += n;
    }
}

// A copy of the bytes of `fd` beside `path`, or in the state folder where
// that folder takes no new file, on disk where `synced`. Its name, or empty
// where no copy could be made.
std::string keepCopy(int fd, const std::string& path, bool synced) {
    const std::string name = std::string(".").append(baseOf(path), 0, 200).append(kCopyMark);
    const std::string beside = parentOf(path), state = stateFolderOf("vodaris");
    for (const std::string& dir : {beside, state}) {
        if (dir.empty() || (dir == state && !makeFolders(dir))) continue;
        std::string temp, copy;
        const int out = openTemporary(dir, temp);
        if (out < 0) continue;
        bool ok = copyBytes(fd, out) && (!synced || ::fsync(out) == 0);
        if (ok && temp.empty()) {
            ok = nameTemporary(out, dir, name, "", copy) == 0;
        } else if (ok) {
            copy = inFolder(dir, name + randomName());
            ok = ::rename(temp.c_str(), copy.c_str()) == 0;
        }
        ::close(out);
        if (!ok) {
            if (!temp.empty()) ::unlink(temp.c_str());
            continue;
        }
        if (const int d = synced ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1; d >= 0) {
            ::fsync(d);
            ::close(d);
        }
        return copy;
    }
    return {};
}

// Rewrites an existing file where it is, keeping its inode, links, owner and
// rights. The earlier bytes are kept in a copy until the new ones are
// written (on disk, where synced), and room for the new bytes is claimed before the earlier ones are
// overwritten, so a full disk leaves the earlier file whole.
void rewriteInPlace(const std::string& path, std::string_view bytes, Durability durability) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);  // no copy then
    if (fd < 0) fail(errno, path);
    const bool readable = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    const bool synced = durability == Durability::Synced;
    const std::string copy = readable ? keepCopy(fd, path, synced) : std::string();
    const auto size = static_cast<off_t>(bytes.size());
    int err = 0;
    if (size > 0) {
        const int rc = ::posix_fallocate(fd, 0, size);
        if (rc != 0 && rc != EOPNOTSUPP) err = rc;
    }
    if (err == 0 && (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes) || ::ftruncate(fd, size) != 0 ||
                     (synced && ::fsync(fd) != 0))) {
        err = errno;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    // A failed rewrite keeps the copy: the file may hold part of the new bytes.
    if (err != 0) fail(err, path);
    if (!copy.empty()) ::unlink(copy.c_str());
}

}  // namespace

void removeLeftTemporaries(const std::string& dir) {
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(folder)) {
        const auto owner = temporaryOwner(entry->d_name);
        if (!owner || *owner == ownPid() || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == me) {
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

void replaceFile(const std::string& path, std::string_view bytes, Durability durability) {
    FileReplacement replacement(path);
    replacement.append(bytes);
    replacement.commit(durability);
}

FileReplacement::FileReplacement(const std::string& requested, Use use) : use_(use) {
    const Target target = resolve(requested);
    path_ = target.path;
    dir_ = parentOf(path_);
    if (!target.exists) return;
    if (S_ISDIR(target.st.st_mode)) fail(EISDIR, path_);
    if (!S_ISREG(target.st.st_mode)) {
        way_ = Way::Direct;
        return;
    }
    exists_ = true;
    owner_ = target.st.st_uid;
    group_ = target.st.st_gid;
    mode_ = target.st.st_mode & 07777;
    // The earlier file must be writable, as it is for a plain rewrite.
    if (const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); probe >= 0) {
        ::close(probe);
    } else if (errno != ENOENT) {
        fail(errno, path_);
    }
    // A rename would part the other names of the file from the new bytes, or
    // give it this user as owner.
    if (target.st.st_nlink > 1 || !mayKeepAttributes(path_, target.st)) way_ = Way::InPlace;
}

FileReplacement FileReplacement::intoDescriptor(int fd) {
    FileReplacement r;
    r.way_ = Way::Direct;
    r.fd_ = fd;
    r.ownsFd_ = false;
    r.tried_ = true;
    return r;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)), dir_(std::move(other.dir_)), temp_(std::move(other.temp_)),
      staged_(std::move(other.staged_)), way_(other.way_), use_(other.use_), exists_(other.exists_), owner_(other.owner_),
      group_(other.group_), mode_(other.mode_), tried_(other.tried_), createError_(other.createError_),
      fd_(other.fd_), ownsFd_(other.ownsFd_), named_(other.named_) {
    other.fd_ = -1;
    other.named_ = false;
}

FileReplacement::~FileReplacement() { removeTemporary(); }

void FileReplacement::removeTemporary() {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    if (named_) ::unlink(temp_.c_str());
    named_ = false;
}

int FileReplacement::createTemporary() {
    if (tried_) return createError_;
    tried_ = true;
    if (way_ == Way::Direct) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        createError_ = fd_ < 0 ? errno : 0;
        return createError_;
    }
    if (way_ == Way::InPlace) return 0;
    if (use_ == Use::OneFile) removeLeftTemporaries(dir_);
    // A member of a group is closed while it waits: it is named at once.
    fd_ = openTemporary(dir_, temp_, use_ == Use::OneFile);
    createError_ = fd_ < 0 ? -fd_ : 0;
    named_ = !temp_.empty();
    // A folder that takes no new file still lets its files be rewritten.
    if ((createError_ == EACCES || createError_ == EPERM) && exists_) {
        way_ = Way::InPlace;
        createError_ = 0;
    }
    return createError_;
}

void FileReplacement::abandon(int err) {
    removeTemporary();
    fail(err, path_);
}

void FileReplacement::append(std::string_view bytes) {
    if (const int err = createTemporary(); err != 0) fail(err, path_);
    if (way_ == Way::InPlace) {
        staged_.append(bytes);
    } else if (!writeAll(fd_, bytes)) {
        abandon(errno);
    }
}

void FileReplacement::close(bool flush) {
    append({});
    if (way_ != Way::Replace) return;
    int err = takeAttributes(fd_, path_, exists_, owner_, group_, mode_);
    if (err == 0 && flush && ::fsync(fd_) != 0) err = errno;
    if (err == 0 && !named_) {
        err = nameTemporary(fd_, dir_, std::string(kTempPrefix) + pidText(ownPid()) + "-", kTempSuffix, temp_);
        named_ = err == 0;
    }
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    if (err != 0) abandon(err);
}

void FileReplacement::flush() {
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) abandon(errno);
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err != 0) abandon(err);
}

void FileReplacement::rename() {
    if (::rename(temp_.c_str(), path_.c_str()) != 0) abandon(errno);
    named_ = false;
}

void FileReplacement::commit(Durability durability) {
    append({});
    const bool synced = durability == Durability::Synced;
    switch (way_) {
    case Way::Replace:
        close(synced);
        rename();
        if (synced) syncFolder(dir_, path_);
        return;
    case Way::InPlace:
        rewriteInPlace(path_, staged_, durability);
        return;
    case Way::Direct: {
        const int fd = std::exchange(fd_, -1);
        // A descriptor the process had stays open for what follows, as
        // standard output does after "-o -".
        if (ownsFd_ && ::close(fd) != 0) fail(errno, path_);
        return;
    }
    }
}

void syncFolder(const std::string& dir, const std::string& path) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder that cannot be read cannot be synced either
    // Some file systems sync no folder (EINVAL): their renames are as durable as they get.
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    if (err != 0) fail(err, path);
}

}  // namespace vodaris
