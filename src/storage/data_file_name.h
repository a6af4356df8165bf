#pragma once
// The names of the data files that a table of watersheds is written to: each
// one a file system takes and a file manager shows, none twice in a folder.

#include <string>
#include <string_view>
#include <unordered_set>

namespace vodaris {

// A name for a data file from `wanted` (UTF-8): its last
// part after "/" or "\", each control character and each of \ / : * ? " < >
// | as "_", without leading and trailing blanks and dots (a hidden file, a
// name Windows drops the end of), a leading "-" (an option's look) as "_", a
// device name of Windows (CON, NUL, COM1, ...) with "_" after it, at most 200
// bytes, ending in ".vdr" (in any case; added when it does not). Empty when
// nothing of `wanted` is left.
std::string safeDataFileName(std::string_view wanted);

class DataFileNames {
public:
    // The name of a row's data file: its `file` cell (UTF-8) made safe, else
    // its watershed name (8-bit text, as the window shows it), else "sliv.vdr"; "-2", "-3", ... before the extension
    // where an earlier row has it already, in any case of its letters.
    std::string next(std::string_view file, std::string_view name);

private:
    std::unordered_set<std::string> taken_;  // in lower case
};

}  // namespace vodaris
