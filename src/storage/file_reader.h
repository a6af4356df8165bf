#pragma once
// Reading an input whole, with an end: no input is bigger than a data file
// can be, and the window never waits for a pipe or a device.

#include <cstddef>
#include <string>

namespace vodaris {

// The most an input may hold. The largest data file the program writes is
// about 30 KB; a bigger input is no data file, and reading it must end.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 20;

enum class InputKind {
    // The window's load: a regular file, or a refusal at once; a FIFO, a
    // device or a socket is never opened for reading, so it cannot block.
    RegularFile,
    // vodaris-report's inputs: pipes, FIFOs and devices too, read as cat
    // reads them (a FIFO waits for its writer).
    Stream,
};

// The whole content of `path`. Throws CommandError with the system's text,
// kNotRegularFileText or kInputTooLargeText.
std::string readInputFile(const std::string& path, InputKind kind);

// The whole of an open descriptor (standard input), named `name` in errors.
std::string readInputStream(int fd, const std::string& name);

}  // namespace vodaris
