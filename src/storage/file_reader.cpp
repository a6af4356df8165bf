#include "storage/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "model/errors.h"
#include "storage/descriptor.h"
#include "storage/io_error.h"

namespace vodaris {

namespace {

// Reads to the end, or one byte past the limit, which refuses the input.
std::string readToEnd(int fd, const std::string& name, std::size_t expected, const InputLimit& limit) {
    std::string bytes;
    bytes.resize(std::min(expected, limit.bytes) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit.bytes) throw CommandError(limit.text);
            bytes.resize(std::min(2 * have, limit.bytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWith(errno, name);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace

std::string readInputFile(const std::string& path, InputKind kind, const InputLimit& limit) {
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (kind == InputKind::RegularFile ? O_NONBLOCK : 0);
    const Descriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0) failWith(errno, path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) failWith(errno, path);
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > limit.bytes) {
        throw CommandError(limit.text);
    }
    // A folder reads as the system refuses it.
    if (kind == InputKind::RegularFile && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        throw CommandError(kNotRegularFileText);
    }
    if (kind == InputKind::RegularFile) ::fcntl(fd.get(), F_SETFL, O_RDONLY);
    return readToEnd(fd.get(), path, S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 4096, limit);
}

std::string readInputStream(int fd, const std::string& name, const InputLimit& limit) {
    return readToEnd(fd, name, 4096, limit);
}

}  // namespace vodaris
