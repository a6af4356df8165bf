#pragma once
// Replacing a file safely: whole or not at all, with the system's error texts.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "model/errors.h"

namespace vodaris {

// Replaces `path` by `bytes` in one step: the bytes go to a temporary file in
// the same folder, are flushed to disk and renamed over the target, so a
// failure leaves the earlier file whole and no partial file behind. An
// existing target that cannot be written is refused as the plain write would
// be, and so is a new file in a folder that takes none. An existing file is
// rewritten in place instead where a rename cannot be made or would lose
// something: when its folder takes no new file, and when it has other hard
// links. Throws CommandError with the system's text.
void replaceFile(const std::string& path, std::string_view bytes);

// The steps of replaceFile, for a file written in pieces or a group of files
// made durable together. The bytes go to a temporary beside the target (what
// a link points to), created by the first append; commit() flushes it to
// disk, renames it over the target and makes the rename durable. Until the
// rename the target stays as it was; an object destroyed before it removes
// its temporary. Every step throws CommandError with the system's text for
// the target. It never rewrites in place: for a file with other links, or
// in a folder that takes no new file, replaceFile is the way.
class FileReplacement {
public:
    // Refuses an earlier file that cannot be written.
    explicit FileReplacement(const std::string& path);
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    FileReplacement(const FileReplacement&) = delete;
    ~FileReplacement();

    // Creates the temporary now rather than at the first append: 0, or the
    // system's error number, which append and commit then throw.
    int createTemporary();
    void append(std::string_view bytes);
    void commit();

    // commit() in steps: close the temporary, waiting until it is on disk
    // where `flush`, else leaving that to one sync of its file system for a
    // whole group; rename it over the target. The folder is then made
    // durable with syncFolder, once for all its files.
    void close(bool flush);
    // Waits until the closed temporary is on disk.
    void flush();
    void rename();

    const std::string& path() const { return path_; }  // links resolved
    const std::string& folder() const { return dir_; }
    // An existing plain file, which can be rewritten where it is.
    bool rewritable() const { return regular_; }
    // The earlier file has further names (hard links), which a rename would
    // part from the new bytes.
    bool hasOtherLinks() const { return regular_ && links_ > 1; }

private:
    [[noreturn]] void abandon(int err);

    std::string path_, dir_, temp_;
    bool keepMode_ = false;  // the earlier file's rights go to the new one
    bool regular_ = false;
    mode_t mode_ = 0;
    nlink_t links_ = 0;
    bool tried_ = false;
    int createError_ = 0;
    int fd_ = -1;
    bool ownsTemp_ = false;  // the temporary is there and not yet renamed
};

// Makes the renames into `dir` durable; a failure loses nothing written.
void syncFolder(const std::string& dir);

}  // namespace vodaris
