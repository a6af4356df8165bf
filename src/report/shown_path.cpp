/*
 * Walks a name one UTF-8 sequence at a time, escaping control characters and copying the rest
 * unchanged. A byte that starts no valid sequence is handled on its own, so malformed names are
 * shown too.
 */
#include "report/shown_path.h"

#include "report/summary_table.h"

namespace vodaris {

namespace {

// The byte is unsigned so that both halves index within the sixteen digits: 0x1B gives "\x1b".
void appendHex(std::string& out, unsigned char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

}  // namespace

std::string shownPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    while (!path.empty()) {
        const auto byte = static_cast<unsigned char>(path[0]);
        // 0 means malformed; path[1] may be read only once the length is known to be 2.
        const std::size_t length = utf8SequenceLength(path);
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(path[1]) <= 0x9F;
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F || (length == 0 && byte >= 0x80 && byte <= 0x9F)) {
            appendHex(out, byte);
        } else if (c1) {
            appendHex(out, byte);
            appendHex(out, static_cast<unsigned char>(path[1]));
        } else {
            // A stray byte from 0xA0 up is copied as it is.
            out += path.substr(0, length == 0 ? 1 : length);
        }
        path.remove_prefix(c1 ? 2 : length == 0 ? 1 : length);
    }
    return out;
}

}  // namespace vodaris
