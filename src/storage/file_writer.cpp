#include "storage/file_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "storage/io_error.h"

namespace vodaris {

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

// Rewrites an existing file where it is, keeping its inode, links and rights.
// Room for the new bytes is claimed before the earlier ones are overwritten,
// so a full disk leaves the earlier file whole.
void rewriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(errno, path);
    const auto size = static_cast<off_t>(bytes.size());
    int err = 0;
    if (size > 0) {
        const int rc = ::posix_fallocate(fd, 0, size);
        if (rc != 0 && rc != EOPNOTSUPP) err = rc;
    }
    if (err == 0 && (!writeAll(fd, bytes) || ::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) fail(err, path);
}

}  // namespace

void replaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement replacement(path);
    // A rename would leave the other names of the file with the earlier bytes.
    if (replacement.hasOtherLinks()) return rewriteInPlace(replacement.path(), bytes);
    // A folder that takes no new file still lets its files be rewritten.
    if (const int err = replacement.createTemporary(); (err == EACCES || err == EPERM) && replacement.rewritable()) {
        return rewriteInPlace(replacement.path(), bytes);
    }
    replacement.append(bytes);
    replacement.commit();
}

FileReplacement::FileReplacement(const std::string& requested) : path_(requested) {
    struct stat target {};
    bool exists = ::lstat(requested.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) fail(errno, path_);
    if (exists && S_ISLNK(target.st_mode)) {
        // Replace what a link points to, not the link.
        if (std::unique_ptr<char, decltype(&::free)> real(::realpath(requested.c_str(), nullptr), &::free); real) {
            path_ = real.get();
        }
        exists = ::stat(path_.c_str(), &target) == 0;
    }
    if (exists) {
        mode_ = target.st_mode & 07777;
        regular_ = S_ISREG(target.st_mode);
        links_ = target.st_nlink;
        // The earlier file must be writable, as it is for a plain rewrite.
        if (const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); probe >= 0) {
            ::close(probe);
        } else if (errno != ENOENT) {
            fail(errno, path_);
        }
    }
    keepMode_ = exists;

    dir_ = parentOf(path_);
    const std::string base = path_.substr(path_.find_last_of('/') + 1);
    // One fixed name per target: a save cut short leaves at most this file,
    // and the next save of the same target reuses and removes it.
    temp_ = (dir_ == "/" ? "" : dir_) + "/." + base + ".part";
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)), dir_(std::move(other.dir_)), temp_(std::move(other.temp_)),
      keepMode_(other.keepMode_), regular_(other.regular_), mode_(other.mode_), links_(other.links_),
      tried_(other.tried_), createError_(other.createError_), fd_(other.fd_), ownsTemp_(other.ownsTemp_) {
    other.fd_ = -1;
    other.ownsTemp_ = false;
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (ownsTemp_) ::unlink(temp_.c_str());
}

int FileReplacement::createTemporary() {
    if (!tried_) {
        tried_ = true;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        createError_ = fd_ < 0 ? errno : 0;
        ownsTemp_ = fd_ >= 0;
    }
    return createError_;
}

void FileReplacement::abandon(int err) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (ownsTemp_) ::unlink(temp_.c_str());
    ownsTemp_ = false;
    fail(err, path_);
}

void FileReplacement::append(std::string_view bytes) {
    if (const int err = createTemporary(); err != 0) fail(err, err == ENOENT || err == ENOTDIR ? path_ : temp_);
    if (!writeAll(fd_, bytes)) abandon(errno);
}

void FileReplacement::close(bool flush) {
    append({});
    int err = 0;
    if ((keepMode_ && ::fchmod(fd_, mode_) != 0) || (flush && ::fsync(fd_) != 0)) err = errno;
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
    ownsTemp_ = false;
}

void FileReplacement::commit() {
    close(true);
    rename();
    syncFolder(dir_);
}

void syncFolder(const std::string& dir) {
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace vodaris
