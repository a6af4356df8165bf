/*
 * Turns an error number met on a path into the text to show, and throws that text as a
 * CommandError.
 */
#include "storage/io_error.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "model/errors.h"
#include "model/number_text.h"
#include "storage/path_parts.h"

namespace vodaris {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ioErrorText(int err, const std::string& path) {
    switch (err) {
    // ENOENT covers a missing file and a missing folder, so the parent tells them apart: "a/b.txt"
    // without a folder "a" is an invalid filename, while a bare name checks ".".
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
    default: break;
    }
    // The system's own words, in English whatever the locale; a number
    // without them as it is.
    if (const char* words = err != 0 ? ::strerrordesc_np(err) : nullptr) return words;
    // Zero ends here too, as its description would read as success.
    return kIoErrorPrefix + integerText(err);
}

void failWith(int err, const std::string& path) { throw CommandError(ioErrorText(err, path)); }

}  // namespace vodaris
