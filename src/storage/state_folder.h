#pragma once
// The user's state folder, where the programs keep what must outlive a run
// cut short: the window's recovery files and the copies of files being
// rewritten in place. It is used only when it is the user's own: a folder
// (not a link) that belongs to the user and that no other user may write
// into, so that nobody else can read or plant what is kept there.

#include <optional>
#include <string>
#include <string_view>

#include "storage/file_target.h"

namespace vodaris {

// $XDG_STATE_HOME/NAME, or ~/.local/state/NAME when that variable is unset
// or not an absolute path; empty when HOME is not one either.
std::string stateFolderOf(std::string_view name);

// Makes `dir` with the parents it lacks (mode 0700 for those it makes);
// false when one cannot be made, or when `dir` is not the user's own (above).
bool makeFolders(const std::string& dir);

// The state folder NAME, made where it is missing and held open; nothing
// where there is none or it is not the user's own.
std::optional<Folder> openStateFolder(std::string_view name);

}  // namespace vodaris
