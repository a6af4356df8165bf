#pragma once
// The system's texts for operating-system errors met on a path.

#include <string>

namespace vodaris {

// The text of an operating-system error met on `path`: "File not found",
// "Invalid filename", "Too many open files", "File access denied",
// "Disk full", or "I/O error N".
std::string ioErrorText(int err, const std::string& path);

// Throws CommandError with ioErrorText.
[[noreturn]] void failWith(int err, const std::string& path);

}  // namespace vodaris
