#pragma once
// Writing a file safely: whole or not at all, keeping what the target is.
//
// What a name reaches is decided on what was opened (file_target.h): a
// regular file is replaced, a device or a FIFO written straight into, as a
// shell redirect would, and a name of one of this process's descriptors
// (/dev/stdout) written into that descriptor; links are followed only as the
// kernel's protection of shared folders lets them be.
//
// A regular file is replaced: the new bytes go to a private temporary in the
// target's folder (unnamed where the file system allows it, else a unique
// name created exclusively, mode 0600 while it fills), which takes the
// target's owner, group, mode, ACLs and extended attributes, reaches the
// disk and is renamed over the target; the rename is then made durable. All
// of it goes through the folder held open, never by its name again.
//
// A file is rewritten in place where a rename would lose something: when it
// has other hard links, when its folder takes no new file, and when the new
// file could not get its owner, group or attributes; see in_place.h for how
// (a lock, and a copy of the earlier bytes until the new ones are on disk).
//
// A single file's temporary has no name while it fills, so a run killed then
// leaves none. A group's temporaries, and a single one between its naming
// and its rename, are named (temporary_file.h); those a killed run left are
// removed by the next writer into that folder once their writer is known to
// be gone. A group's temporary stays 0600 until its commit.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/errors.h"
#include "storage/file_target.h"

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

    // Opens what `path` names and finds how it must be written; refuses a
    // target that cannot be written, as the plain write would. `folders`,
    // where given, keeps the folders opened for the next files of a group,
    // and `names` what they held (see FolderNames).
    explicit FileReplacement(const std::string& path, Use use = Use::OneFile, Folders* folders = nullptr,
                             FolderNames* names = nullptr);
    // Writes into the open descriptor `fd` (standard output), which stays
    // open: Way::Direct.
    static FileReplacement intoDescriptor(int fd);
    FileReplacement(FileReplacement&& other) noexcept;
    // Leaves no temporary of its own behind, as destruction does.
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    ~FileReplacement();

    // Creates the temporary now rather than at the first append: 0, or the
    // system's error number, which append and commit then throw.
    int createTemporary();
    void append(std::string_view bytes);
    // Asks the system to start writing what was appended to the disk, and
    // waits for nothing: the flush of the commit then has less to wait for.
    void startWriteback();
    // The bytes of the temporary that startWriteback has not asked for yet.
    std::uint64_t notWrittenBack() const { return way_ == Way::Replace ? appended_ - writtenBack_ : 0; }
    void commit(Durability durability = Durability::Synced);

    // commit() in steps: close the temporary, waiting until it is on disk
    // where `flush`; for a member of a group, give the closed temporary the
    // target's attributes, on disk where `flush`, else leaving that to one
    // sync of its file system for the whole group; rename it over the
    // target. The folder is then made durable with syncFolder, once for all
    // its files.
    void close(bool flush);
    void settle(bool flush);
    void rename();

    // For a member of a batch, in the order of its files: a target taken for
    // new whose name an earlier file took is renamed over that one's file.
    void takeName(FolderNames& names);

    Way way() const { return way_; }
    const std::string& path() const { return target_.path; }  // links resolved
    const Folder& folder() const { return *target_.folder; }

private:
    FileReplacement() = default;
    [[noreturn]] void abandon(int err);
    void removeTemporary();
    void forget();  // the temporary has no name of its own any more

    std::string requested_;
    Target target_;
    std::optional<Kept> kept_;  // what a replaced regular file keeps
    std::string temp_;          // the name of the temporary in the folder
    std::string staged_;        // the bytes of an in-place rewrite
    Way way_ = Way::Replace;
    Use use_ = Use::OneFile;
    bool tried_ = false;
    int createError_ = 0;
    Descriptor fd_;                                 // the temporary, or the file written straight into
    int direct_ = -1;                               // where the bytes go with Way::Direct
    bool named_ = false;                            // temp_ names the temporary: it is removed unless renamed
    std::uint64_t appended_ = 0, writtenBack_ = 0;  // bytes of the temporary, and those asked to the disk
};

// Makes the renames into `folder` durable. Throws CommandError for `path`
// when the system reports that they may not be.
void syncFolder(const Folder& folder, const std::string& path);

}  // namespace vodaris
