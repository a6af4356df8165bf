#pragma once
// Writing a file safely: whole or not at all, keeping what the target is.
//
// A regular file is replaced: the new bytes go to a private temporary in the
// target's folder (unnamed where the file system allows it, else a unique
// name created exclusively, mode 0600 while it fills), which takes the
// target's owner, group, mode, ACLs and extended attributes, reaches the
// disk and is renamed over the target; the rename is then made durable. A
// target that is no regular file (a device, a FIFO, a socket) is written
// straight into, as a shell redirect would, and never replaced by a file. A
// symbolic link keeps its link: what it points to gets the bytes, a dangling
// one has its target created; a link in a sticky folder that others may
// write into is followed only when it is the folder owner's or the user's
// own, as the kernel's protection of such links has it.
//
// A file is rewritten in place where a rename would lose something: when it
// has other hard links, when its folder takes no new file, and when the new
// file could not get its owner, group or attributes. Such a rewrite keeps a
// copy of the earlier bytes until the new ones are on disk: beside the file,
// or in the user's state folder ($XDG_STATE_HOME/vodaris, ~/.local/state/
// vodaris by default) when its folder takes no new file. The copy is named
// ".NAME.vodaris-old-XXXXXXXX"; one that is left shows a rewrite cut short,
// and holds the bytes the file had before it.
//
// A single file's temporary has no name while it fills, so a run killed then
// leaves none. A group's temporaries, and a single one between its naming
// and its rename, are named ".vodaris-PID-XXXXXXXX.tmp"; those a killed run
// left are removed by the next writer into that folder once their process
// is gone.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "model/errors.h"

namespace vodaris {

// Synced: the new bytes are on disk before the write ends, so a power cut
// too leaves the whole file. Cached: the file is still replaced whole, so no
// reader sees it torn, but the bytes are left in the system's cache; a power
// cut may lose them (throwaway output).
enum class Durability { Synced, Cached };

// Replaces `path` by `bytes` as told above. Throws CommandError with the
// system's text for the target.
void replaceFile(const std::string& path, std::string_view bytes, Durability durability = Durability::Synced);

// The steps of a replacement, for a file written in pieces or for a group of
// files made durable together. Until the rename the target stays as it was;
// an object destroyed before it leaves no temporary. Every step throws
// CommandError with the system's text for the target. It replaces only:
// where way() is not Way::Replace, replaceFile is the way.
class FileReplacement {
public:
    enum class Way {
        Replace,  // a new file, or a regular one that a rename keeps whole
        InPlace,  // rewritten where it stands (see above)
        Direct,   // no regular file: written straight into
    };

    enum class Use {
        // The temporaries that killed runs left in the folder are removed
        // with the first append; the temporary is unnamed until it is closed.
        OneFile,
        // One of many files of a group (ReplaceBatch), which removes the
        // left temporaries once per folder and keeps no file open while the
        // group waits: the temporary is named from the start.
        GroupMember,
    };

    // Finds what `path` names and how it must be written; refuses a target
    // that cannot be written, as the plain write would.
    explicit FileReplacement(const std::string& path, Use use = Use::OneFile);
    // Writes into the open descriptor `fd` (standard output), which stays
    // open: Way::Direct.
    static FileReplacement intoDescriptor(int fd);
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    FileReplacement(const FileReplacement&) = delete;
    ~FileReplacement();

    // Creates the temporary now rather than at the first append: 0, or the
    // system's error number, which append and commit then throw.
    int createTemporary();
    void append(std::string_view bytes);
    void commit(Durability durability = Durability::Synced);

    // commit() in steps: close the temporary, waiting until it is on disk
    // where `flush`, else leaving that to one sync of its file system for a
    // whole group; rename it over the target. The folder is then made
    // durable with syncFolder, once for all its files.
    void close(bool flush);
    // Waits until the closed temporary is on disk.
    void flush();
    void rename();

    Way way() const { return way_; }
    const std::string& path() const { return path_; }  // links resolved
    const std::string& folder() const { return dir_; }

private:
    FileReplacement() = default;
    [[noreturn]] void abandon(int err);
    void removeTemporary();

    std::string path_, dir_, temp_;
    std::string staged_;  // the bytes of an in-place rewrite
    Way way_ = Way::Replace;
    Use use_ = Use::OneFile;
    bool exists_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    mode_t mode_ = 0;
    bool tried_ = false;
    int createError_ = 0;
    int fd_ = -1;
    bool ownsFd_ = true;  // not a descriptor the process had
    bool named_ = false;  // temp_ names the temporary: it is removed unless renamed
};

// Removes the named temporaries that killed runs of this user left in `dir`.
void removeLeftTemporaries(const std::string& dir);

// Makes the renames into `dir` durable. Throws CommandError for `path` when
// the system reports that they may not be.
void syncFolder(const std::string& dir, const std::string& path);

}  // namespace vodaris
