#pragma once
// Whole-file input and output with the system's error texts.

#include <string>
#include <string_view>

namespace vodaris {

inline constexpr const char* kInvalidNumericInputText = "Invalid numeric input";
inline constexpr const char* kRangeCheckText = "Range check error";

// The text of an operating-system error met on `path`: "File not found",
// "Invalid filename", "Too many open files", "File access denied",
// "Disk full", or "I/O error N".
std::string ioErrorText(int err, const std::string& path);

// Replaces `path` by `bytes` in one step: the bytes go to a temporary file in
// the same folder, are flushed to disk and renamed over the target, so a
// failure leaves the earlier file whole and no partial file behind. An
// existing target that cannot be written, or a folder that cannot, is refused
// as the plain write would be. Throws CommandError with the system's text.
void replaceFile(const std::string& path, std::string_view bytes);

// Buffered reading of a file or of bytes in memory, one byte at a time.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes) : memory_(bytes) {}
    // Opens `path` for reading only; throws CommandError.
    static ByteSource open(const std::string& path);
    ByteSource(ByteSource&& other) noexcept;
    ByteSource& operator=(ByteSource&&) = delete;
    ByteSource(const ByteSource&) = delete;
    ~ByteSource();

    int peek();  // the next byte 0..255, or -1 at the end
    int get();

private:
    ByteSource(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    bool fill();

    int fd_ = -1;
    std::string path_;
    std::string_view memory_;
    std::string buffer_;
    std::size_t pos_ = 0;
};

}  // namespace vodaris
