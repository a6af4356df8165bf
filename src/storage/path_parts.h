#pragma once
// The parts of a path as text: its folder, its last name, a name in a folder.

#include <string>
#include <string_view>

namespace vodaris {

// The folder of `path`: "." for a bare name, "/" for a name in the root.
inline std::string parentOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// The last name of `path`.
inline std::string baseOf(std::string_view path) { return std::string(path.substr(path.find_last_of('/') + 1)); }

// `name` in the folder `dir`.
inline std::string inFolder(std::string_view dir, std::string_view name) {
    return std::string(dir == "/" ? "" : dir).append("/").append(name);
}

}  // namespace vodaris
