#pragma once
// Reading an input whole, with an end: no input is bigger than a data file
// can be, and the window never waits for a pipe or a device.

#include <cstddef>
#include <string>

#include "model/errors.h"

namespace vodaris {

// The most an input may hold. The largest data file the program writes is
// about 30 KB; a bigger input is no data file, and reading it must end.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 20;

// How much an input may hold, and the error past it: a data file's 1 MiB, or
// a table of watersheds, a few hundred bytes a row, 256 MiB.
struct InputLimit {
    std::size_t bytes;
    const char* text;
};
inline constexpr InputLimit kDataFileLimit{kMaxInputBytes, kInputTooLargeText};
inline constexpr InputLimit kTableLimit{std::size_t{256} << 20, kTableTooLargeText};

enum class InputKind {
    // The window's load: a regular file, or a refusal at once; a FIFO, a
    // device or a socket is never opened for reading, so it cannot block.
    RegularFile,
    // vodaris-report's inputs: pipes, FIFOs and devices too, read as cat
    // reads them (a FIFO waits for its writer).
    Stream,
};

// The whole content of `path`. Throws CommandError with the system's text,
// kNotRegularFileText or the limit's text.
std::string readInputFile(const std::string& path, InputKind kind, const InputLimit& limit = kDataFileLimit);

// The whole of an open descriptor (standard input), named `name` in errors.
std::string readInputStream(int fd, const std::string& name, const InputLimit& limit = kDataFileLimit);

}  // namespace vodaris
