#include "storage/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <string>

#include "model/errors.h"
#include "storage/descriptor.h"
#include "storage/io_error.h"

namespace vodaris {

namespace {

// Reads into `buffer` until it is full or the input ends: the bytes read.
std::size_t readInto(int fd, const std::string& name, char* buffer, std::size_t size) {
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n = ::read(fd, buffer + have, size - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWith(errno, name);
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    return have;
}

// Reads to the end after the bytes already read, `bytes`, or one byte past
// the limit, which refuses the input.
std::string readToEnd(int fd, const std::string& name, std::size_t expected, const InputLimit& limit,
                      std::string bytes = {}) {
    std::size_t have = bytes.size();
    bytes.resize(std::max(have, std::min(expected, limit.bytes)) + 1);
    for (;;) {
        if (have == bytes.size()) {
            if (have > limit.bytes) throw CommandError(limit.text);
            bytes.resize(std::min(2 * have, limit.bytes + 1));
        }
        const std::size_t n = readInto(fd, name, bytes.data() + have, bytes.size() - have);
        have += n;
        if (have < bytes.size()) break;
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
    // A stream that ends within a page, as a data file does, is read with
    // no question about the file: one call fewer for each of a batch's files.
    std::string first;
    if (kind == InputKind::Stream) {
        char page[4096];
        const std::size_t have = readInto(fd.get(), path, page, std::min(sizeof page, limit.bytes + 1));
        if (have > limit.bytes) throw CommandError(limit.text);
        if (have < sizeof page) return std::string(page, have);
        first.assign(page, have);
    }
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
    return readToEnd(fd.get(), path, S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 4096, limit,
                     std::move(first));
}

std::string readInputStream(int fd, const std::string& name, const InputLimit& limit) {
    return readToEnd(fd, name, 4096, limit);
}

}  // namespace vodaris
