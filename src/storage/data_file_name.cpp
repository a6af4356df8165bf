/*
 * Turns free text into file names in two steps: a pure function cleans one name, and a class with
 * a set of names already given out makes each result unique. The cleaning takes the extension off
 * and puts it back last, so the length limit and the device check work on the bare stem. An empty
 * result means nothing usable was left, and the caller falls back to its next source.
 */
#include "storage/data_file_name.h"

#include <array>

#include "model/number_text.h"
#include "model/yuscii.h"

namespace vodaris {

namespace {

constexpr std::string_view kExtension = ".vdr";
// Limits the stem alone; the extension, a device name's "_" and a "-2" come on top.
constexpr std::size_t kMostBytes = 200;

// Bytes past ASCII stay as they are, so UTF-8 sequences pass through whole.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool isWindowsDevice(std::string_view stem) {
    const std::string lower = lowerAscii(stem);
    for (std::string_view device : {"con", "prn", "aux", "nul"}) {
        if (lower == device) return true;
    }
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '1' &&
           lower[3] <= '9';
}

}  // namespace

std::string safeDataFileName(std::string_view wanted) {
    std::string_view last(wanted);
    if (const std::size_t slash = last.find_last_of("/\\"); slash != std::string_view::npos) {
        last.remove_prefix(slash + 1);
    }
    std::string name;
    for (std::size_t i = 0; i < last.size(); ++i) {
        const auto c = static_cast<unsigned char>(last[i]);
        // A C1 control is U+0080 to U+009F: 0xC2 then 0x80 to 0x9F.
        const bool c1 = c == 0xC2 && i + 1 < last.size() && static_cast<unsigned char>(last[i + 1]) < 0xA0;
        // A C1 control's two bytes become one "_", hence the extra step of the index.
        if (c < 0x20 || c == 0x7F || c1 || std::string_view("/\\:*?\"<>|").find(last[i]) != std::string_view::npos) {
            name += '_';
            if (c1) ++i;
        } else {
            name += last[i];
        }
    }
    const std::size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos) return {};
    name = name.substr(first, name.find_last_not_of(" .") - first + 1);
    if (name[0] == '-') name[0] = '_';
    // The name starts with no dot after the trim, so at least one character stays before the
    // extension.
    if (lowerAscii(name).ends_with(kExtension)) name.resize(name.size() - kExtension.size());
    // Cut on a character's first byte.
    if (name.size() > kMostBytes) {
        // With a two-byte letter at bytes 199 and 200, the byte at 200 is a continuation, so the
        // cut moves back to 199.
        std::size_t cut = kMostBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    // Judged up to the first dot: "con.old" becomes "con_.old".
    const std::size_t dot = name.find('.');
    if (isWindowsDevice(std::string_view(name).substr(0, dot)))
        name.insert(dot == std::string::npos ? name.size() : dot, "_");
    return name + std::string(kExtension);
}

std::string DataFileNames::next(std::string_view file, std::string_view name) {
    std::string chosen = safeDataFileName(file);
    if (chosen.empty()) chosen = safeDataFileName(shownUtf8(name));
    if (chosen.empty()) chosen = "sliv" + std::string(kExtension);
    const std::string stem = chosen.substr(0, chosen.size() - kExtension.size());
    // The insert both tests and records a name, numbered ones too: after "A.vdr", "a.vdr" becomes
    // "a-2.vdr", and a later "a-2" becomes "a-2-2.vdr".
    for (long n = 2; !taken_.insert(lowerAscii(chosen)).second; ++n) {
        chosen = stem + "-" + integerText(n) + std::string(kExtension);
    }
    return chosen;
}

}  // namespace vodaris
