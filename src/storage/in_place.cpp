#include "storage/in_place.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <optional>

#include "storage/file_writer.h"
#include "storage/io_error.h"
#include "storage/path_parts.h"
#include "storage/state_folder.h"
#include "storage/temporary_file.h"

namespace vodaris {

namespace {

constexpr std::string_view kCopyMark = ".vodaris-old-";

bool writeAllAt(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// Copies the bytes of `from` in [begin, end) to the same places of `to`.
bool copyRange(int from, int to, off_t begin, off_t end) {
    std::string block(1 << 16, '\0');
    for (off_t at = begin; at < end;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(end - at, static_cast<off_t>(block.size())));
        const ssize_t n = ::pread(from, block.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;  // shorter meanwhile
        if (!writeAllAt(to, std::string_view(block.data(), static_cast<std::size_t>(n)), at)) return false;
        at += n;
    }
    return true;
}

// Copies the data of `from` (`size` bytes) to `to`, leaving its holes holes.
bool copyData(int from, int to, off_t size) {
    for (off_t at = 0; at < size;) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // a hole to the end
        off_t hole = data < 0 ? size : ::lseek(from, data, SEEK_HOLE);
        if (data < 0) data = at;  // no map of the holes: every byte
        if (hole < 0) hole = size;
        if (!copyRange(from, to, data, std::min(hole, size))) return false;
        at = hole;
    }
    return ::ftruncate(to, size) == 0;
}

// Whether `bytes` more fit on the file system of `folder`.
bool fits(const Folder& folder, off_t bytes) {
    struct statvfs fs {};
    if (::fstatvfs(folder.fd.get(), &fs) != 0) return true;  // the copy's own write then tells
    const auto room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    constexpr unsigned long long kSlack = 1 << 20;  // the copy's folder entry and blocks of its map
    return static_cast<unsigned long long>(bytes) + kSlack <= room;
}

struct Copy {
    std::shared_ptr<const Folder> folder;
    std::string name;
};

// A copy of the earlier bytes (`from`) in `folder`, on disk where `synced`:
// 0, or the error number that kept it from being made there.
int copyInto(const std::shared_ptr<const Folder>& folder, int from, const struct stat& st, const std::string& name,
             bool synced, Copy& copy) {
    // What the data takes on the disk, not what its holes would.
    const off_t data = std::min<off_t>(st.st_size, static_cast<off_t>(st.st_blocks) * 512);
    if (!fits(*folder, data)) return ENOSPC;
    std::string temp;
    Descriptor out(openTemporary(*folder, temp));
    if (!out.valid()) return -out.release();
    int err = copyData(from, out.get(), st.st_size) && (!synced || ::fsync(out.get()) == 0) ? 0 : errno;
    std::string named;
    if (err == 0 && temp.empty()) {
        err = nameTemporary(out.get(), *folder, name, "", named);
    } else if (err == 0) {
        named = name + randomName();
        if (::renameat(folder->fd.get(), temp.c_str(), folder->fd.get(), named.c_str()) != 0) err = errno;
    }
    if (err != 0) {
        if (!temp.empty()) ::unlinkat(folder->fd.get(), temp.c_str(), 0);
        return err;
    }
    // A folder that cannot be synced keeps the copy as durable as it gets.
    if (synced) ::fsync(folder->fd.get());
    copy = {folder, named};
    return 0;
}

// The earlier bytes kept beside the file, or in the state folder where its
// folder takes no new file.
Copy keepCopy(const Target& target, int from, bool synced, const std::string& requested) {
    const std::string name = std::string(".").append(target.name, 0, 200).append(kCopyMark);
    Copy copy;
    int err = copyInto(target.folder, from, target.st, name, synced, copy);
    if (err == 0) return copy;
    if (auto state = openStateFolder("vodaris")) {
        if (copyInto(std::make_shared<const Folder>(std::move(*state)), from, target.st, name, synced, copy) == 0) {
            return copy;
        }
    }
    failWith(err, requested);
}

// The file open for reading: the same inode that is open for writing.
Descriptor reopenForReading(const Target& target, const std::string& requested) {
    const std::string self = "/proc/self/fd/" + std::to_string(target.fd.get());
    Descriptor in(::open(self.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!in.valid() && errno == ENOENT) {
        in.reset(::openat(target.folder->fd.get(), target.name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    }
    if (!in.valid()) failWith(errno, requested);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) failWith(errno, requested);
    // The name now stands for another file: none of it is touched.
    if (st.st_dev != target.st.st_dev || st.st_ino != target.st.st_ino) failWith(EAGAIN, requested);
    return in;
}

}  // namespace

void rewriteInPlace(Target& target, std::string_view bytes, Durability durability, const std::string& requested) {
    const int fd = target.fd.get();
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) failWith(errno, requested);
    }
    // Under the lock the file is what the other writer left: whole.
    if (::fstat(fd, &target.st) != 0) failWith(errno, requested);
    const bool synced = durability == Durability::Synced;
    const Copy copy = [&] {
        const Descriptor in = reopenForReading(target, requested);
        return keepCopy(target, in.get(), synced, requested);
    }();
    const auto size = static_cast<off_t>(bytes.size());
    int err = 0;
    if (size > 0) {
        // Room for the new bytes before the earlier ones are overwritten.
        const int rc = ::posix_fallocate(fd, 0, size);
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) err = rc;
    }
    if (err == 0 && (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes) || ::ftruncate(fd, size) != 0 ||
                     (synced && ::fsync(fd) != 0))) {
        err = errno;
    }
    // Closing lets the lock go.
    if (const int closed = target.fd.close(); err == 0) err = closed;
    // A failed rewrite keeps the copy: the file may hold part of the new bytes.
    if (err != 0) failWith(err, requested);
    ::unlinkat(copy.folder->fd.get(), copy.name.c_str(), 0);
}

}  // namespace vodaris
