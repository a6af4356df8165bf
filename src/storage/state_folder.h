#pragma once
// The user's state folder, where the programs keep what must outlive a run
// cut short: the window's recovery files and the copies of files being
// rewritten in place.

#include <string>
#include <string_view>

namespace vodaris {

// $XDG_STATE_HOME/NAME, or ~/.local/state/NAME when that variable is unset
// or not an absolute path; empty when HOME is not one either.
std::string stateFolderOf(std::string_view name);

// Makes `dir` with the parents it lacks (mode 0700 for those it makes);
// false when one cannot be made.
bool makeFolders(const std::string& dir);

}  // namespace vodaris
