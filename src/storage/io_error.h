#pragma once
// The system's texts for operating-system errors met on a path.

#include <string>

namespace vodaris {

// The text of an operating-system error met on `path`: "File not found",
// "Invalid filename", "Too many open files", "File access denied",
// "Disk full", or for any other error the system's words for it
// ("Device or resource busy"), "I/O error N" for a number without any.
std::string ioErrorText(int err, const std::string& path);

// Throws CommandError with ioErrorText.
[[noreturn]] void failWith(int err, const std::string& path);

}  // namespace vodaris
