/*
 * Picks the user's state folder from the environment and makes a folder together with its parents.
 */
#include "storage/state_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace vodaris {

std::string stateFolderOf(std::string_view name) {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return std::string(state).append("/").append(name);
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::string(home).append("/.local/state/").append(name);
    }
    return {};
}

bool makeFolders(const std::string& dir) {
    // Starting at 1 steps over a leading slash: "/a/b" makes "/a", then, at npos, the whole path.
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        if (::mkdir(dir.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

}  // namespace vodaris
