#pragma once
// What a name to be written reaches, and what the new file must keep of it.
//
// The decision is made on what was opened, never on the name looked at
// again: the path is walked one name at a time from an open folder, each
// name opened without following a link, a link followed only where the
// kernel's protection of links in shared folders lets it be (in a sticky
// folder that others may write into, only a link of the folder's owner or
// of the user), on every name of the path and not only the last. The last
// name is opened for writing without following a link, without blocking and
// without becoming the controlling terminal, and what it is comes from fstat
// of that descriptor:
// - a regular file is replaced (or rewritten in place, see file_writer.h),
//   keeping its owner, group, mode, ACLs and extended attributes;
// - a device or a FIFO is written straight into, as a shell redirect would
//   (a FIFO then waits for its reader);
// - a name that reaches an open descriptor of this process (/dev/stdout,
//   /dev/fd/N, /proc/self/fd/N) is written into that descriptor, whatever
//   it is open on;
// - in a sticky folder that others may write into, an existing regular file
//   or FIFO that belongs to neither the user nor the folder's owner is
//   refused, as the kernel's protected_regular and protected_fifos have it,
//   whatever the machine's settings;
// - a name that changed from one kind to another between the steps is
//   refused.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "storage/descriptor.h"

namespace vodaris {

// A folder held open, with the path by which it was reached.
struct Folder {
    Descriptor fd;  // readable where the folder allows it, so that it can be synced
    std::string path;
    struct stat st {};
    // Its default ACL, which a new file inherits; read once with the folder.
    std::optional<std::string> defaultAcl;
    // Whether only this user (and root) may add, rename or remove its names:
    // its own folder, not writable by its group (nor by any other user or
    // group an ACL names, whose rights its group's bits bound) or by others.
    bool ownOnly = false;
};

// The folders met by the targets of a group of files, by the path given for
// them: the reports of a batch share one open folder. Threads that open
// targets at once may share it.
class Folders {
public:
    std::shared_ptr<const Folder> find(const std::string& path) const;
    // Keeps `folder` for `path` unless another thread kept one first: the one kept.
    std::shared_ptr<const Folder> keep(const std::string& path, std::shared_ptr<const Folder> folder);
    void clear();

private:
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<const Folder>> folders_;
};

// The names that the folders of a batch held when the batch first met each
// of them (by device and inode), so that a target that was not there then,
// as most reports of a new batch are not, is taken for new without a look of
// its own. Such a target is renamed into place only if its name is still
// free (see FileReplacement::rename), so one that appears meanwhile is never
// replaced unseen; the batch takes the names in its files' order, and a name
// taken before is renamed over what the batch put there. A folder that
// cannot be read is not listed: its names are all looked at. The same
// listing rids the folder of the temporaries that cut runs left there
// (removeLeftTemporaries). Threads that open targets at once may share it.
class FolderNames {
public:
    // Whether `name` in `folder` was not there when the folder was listed.
    bool wasFree(const Folder& folder, const std::string& name);
    // Whether `name` in `folder` is taken by this batch for the first time;
    // the name is taken by this call.
    bool takeFirst(const Folder& folder, const std::string& name);

private:
    struct Listing {
        bool listed = false;
        std::unordered_set<std::string> names;  // there when listed
        std::unordered_set<std::string> taken;  // by this batch
    };
    Listing& listingOf(const Folder& folder);

    std::mutex lock_;
    std::unordered_map<std::uint64_t, std::unordered_map<std::uint64_t, Listing>> folders_;  // by device, inode
};

struct Target {
    enum class Kind {
        New,         // nothing of that name yet: a new file
        Regular,     // an existing regular file, `fd` open on it for writing
        Special,     // a device or a FIFO, `fd` open on it for writing
        Descriptor,  // an open descriptor of this process, `fd` (not owned)
    };
    Kind kind = Kind::New;
    std::shared_ptr<const Folder> folder;  // holds `name`; none for a descriptor
    std::string name;                      // the last name, in `folder`
    std::string path;                      // the folder's path and the name: links resolved
    Descriptor fd;
    int descriptor = -1;  // Kind::Descriptor
    struct stat st {};    // of what `fd` is open on
    bool unseen = false;  // Kind::New from a folder's listing, not looked at
};

// Opens what `requested` names for writing, as above. `folders`, where
// given, keeps the folders it opens for the next targets; `names`, where
// given, tells which names need no look. Throws CommandError with the
// system's text for `requested`.
Target openTarget(const std::string& requested, Folders* folders = nullptr, FolderNames* names = nullptr);

// What a replaced regular file keeps: owner and group, mode, and its
// extended attributes (ACLs among them) by name.
struct Kept {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// What the regular file `target` has, read from its descriptor.
Kept keptOf(const Target& target);

// Whether a new file of this user can take all of `kept` (root can give it
// any owner and attribute).
bool mayKeep(const Kept& kept);

// Gives the new file `fd` what the replaced file had (`kept`). For a new
// file (`kept` none), what a plain create in `folder` gives it: the mode
// 0666 less the umask or, where the folder has a default ACL, that ACL as a
// plain create inherits it. 0 or the error number.
int takeAttributes(int fd, const Kept* kept, const Folder& folder);

// What takeAttributes gives the file `name` in `folder`, a new one of this
// user's, given by its name rather than by a descriptor, where that is as
// safe and enough: in a folder of this user's own (Folder::ownOnly) no one
// else can put another file in its place meanwhile, and the file needs only
// its mode (no default ACL of the folder; of a replaced file, no extended
// attribute and the owner and group a new file has anyway). 0, the error
// number, or -1 where the descriptor is needed.
int takeAttributesByName(const Folder& folder, const std::string& name, const Kept* kept);

}  // namespace vodaris
