#pragma once
// The rewrite of a file where it stands, for when a rename would lose
// something (see file_writer.h): its inode, links, owner and rights stay.
//
// The writer takes an exclusive lock (flock) on the file for the whole
// rewrite, so two writers of one file (through two hard links, say) leave it
// whole with the bytes of one of them. Under the lock a copy of the earlier
// bytes is made, of the file's data and not of its holes, beside the file or
// in the user's state folder when its folder takes no new file, once it is
// known to fit; room for the new bytes is claimed; then the file is
// rewritten, and the copy removed once the new bytes are on disk. A copy that
// is left ("NAME.vodaris-old-XXXXXXXX", hidden) shows a rewrite cut short and
// holds the bytes the file had before it. Without a place for the copy (a
// file that cannot be read, no state folder, a full disk) nothing is
// rewritten: the write ends with the error.

#include <string>
#include <string_view>

#include "storage/file_target.h"

namespace vodaris {

enum class Durability;

// Rewrites the regular file `target` (open for writing) with `bytes`.
// Throws CommandError with the system's text for `requested`.
void rewriteInPlace(Target& target, std::string_view bytes, Durability durability, const std::string& requested);

}  // namespace vodaris
