/*
 * Replaces files whole through a flushed temporary and a rename, and reads bytes one at a time
 * from a descriptor or from memory. A system error that stops either job becomes a CommandError
 * whose text is chosen from errno. In reading, get goes through peek, which calls fill once the
 * current view is used up; the three share one position in that view.
 */
#include "storage/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "model/number_text.h"
#include "model/real48.h"

namespace vodaris {

namespace {

// A bare "a" gives ".", "/a" gives "/" and "/d/a" gives "/d", so the result can be opened as a
// folder.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void fail(int err, const std::string& path) { throw CommandError(ioErrorText(err, path)); }

// A write may take fewer bytes than offered, so the view shrinks by what was taken until nothing
// is left. On false, errno still holds the cause for the caller.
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

}  // namespace

std::string ioErrorText(int err, const std::string& path) {
    switch (err) {
    // ENOENT alone does not tell a missing file from a missing folder: "/d/a" is "File not found"
    // only while "/d" is a folder.
    case ENOENT: return isDirectory(parentOf(path)) ? "File not found" : "Invalid filename";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return "File access denied";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    default: return "I/O error " + integerText(err);
    }
}

void replaceFile(const std::string& requested, std::string_view bytes) {
    // Replace what a link points to, not the link.
    std::string path = requested;
    // For a name that does not exist yet realpath returns null, and the path stays as requested.
    if (std::unique_ptr<char, decltype(&::free)> real(::realpath(requested.c_str(), nullptr), &::free); real) {
        path = real.get();
    }

    // The earlier file must be writable, as it is for a plain rewrite.
    if (const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); probe >= 0) {
        ::close(probe);
    } else if (errno != ENOENT) {
        fail(errno, path);
    }

    // The temporary for "/d/a" is "/d/.a.part": in the same folder, since rename cannot cross file
    // systems.
    const std::string dir = parentOf(path);
    const std::string base = path.substr(path.find_last_of('/') + 1);
    // One fixed name per target: a save cut short leaves at most this file,
    // and the next save of the same target reuses and removes it.
    const std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".part";

    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno, errno == ENOENT || errno == ENOTDIR ? path : temp);

    int err = 0;
    // The bytes and the mode must be on disk before the rename gives them the target's name. The
    // chain stops at the first failure, so errno belongs to that step.
    if (!writeAll(fd, bytes) || (exists && ::fchmod(fd, target.st_mode & 07777) != 0) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        fail(err, path);
    }
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);  // make the rename itself durable; a failure here loses nothing
        ::close(dfd);
    }
}

ByteSource ByteSource::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno, path);
    return ByteSource(fd, path);
}

ByteSource::ByteSource(ByteSource&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), memory_(other.memory_), buffer_(std::move(other.buffer_)),
      pos_(other.pos_) {
    // The moved-from source must forget the descriptor, or both destructors would close it.
    other.fd_ = -1;
}

ByteSource::~ByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool ByteSource::fill() {
    // A source over memory has no descriptor, so the end of its view is the end of input.
    if (fd_ < 0) return false;
    buffer_.resize(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno, path_);
        buffer_.resize(static_cast<std::size_t>(n));
        memory_ = buffer_;
        pos_ = 0;
        return n > 0;
    }
}

int ByteSource::peek() {
    if (pos_ >= memory_.size() && !fill()) return -1;
    // The cast keeps byte 0xFF at 255, distinct from the -1 that marks the end.
    return static_cast<unsigned char>(memory_[pos_]);
}

int ByteSource::get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

}  // namespace vodaris
