#pragma once
// File names as standard error shows them: a crafted name can neither forge
// a line nor drive the terminal.

#include <string>
#include <string_view>

namespace vodaris {

// `path` with every control character escaped: newline, CR and tab as "\n",
// "\r", "\t", the other bytes below 0x20, 0x7F and the C1 controls (U+0080
// to U+009F in UTF-8, or such a byte on its own) as "\xHH" for each byte.
std::string shownPath(std::string_view path);

}  // namespace vodaris
