/*
 * Maps an errno value to one of a few fixed texts, and failWith throws that text as a
 * CommandError.
 */
#include "storage/io_error.h"

#include <cerrno>
#include <sys/stat.h>

#include "model/errors.h"
#include "model/number_text.h"

namespace vodaris {

namespace {

std::string parentOf(const std::string& path) {
    // "b.txt" lies in the current folder, and "/b.txt" in the root, where cutting at the slash
    // would leave an empty name.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ioErrorText(int err, const std::string& path) {
    switch (err) {
    // For "/a/b.txt" the file is missing when "/a" is a folder; else the path is at fault.
    case ENOENT: return isDirectory(parentOf(path)) ? kFileNotFoundText : kInvalidFilenameText;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return kInvalidFilenameText;
    case EMFILE:
    case ENFILE: return kTooManyOpenFilesText;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kAccessDeniedText;
    case ENOSPC:
    case EDQUOT: return kDiskFullText;
    default: return kIoErrorPrefix + integerText(err);
    }
}

void failWith(int err, const std::string& path) { throw CommandError(ioErrorText(err, path)); }

}  // namespace vodaris
