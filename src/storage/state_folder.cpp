/*
 * Derives a per-user folder path from the environment, makes what is missing from the top down,
 * and hands the folder back open; with no usable variable the empty path ends as nullopt.
 */
#include "storage/state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace vodaris {

namespace {

// `dir` opened as the user's own folder, or an invalid descriptor.
Descriptor openOwnFolder(const std::string& dir, struct stat& st) {
    // Owner and mode are read from the open descriptor, so they describe the very folder returned.
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        return Descriptor();
    }
    return fd;
}

}  // namespace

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
    if (dir.empty()) return false;
    // Starting past the root's slash, "/h/s/x" makes "/h", "/h/s", then the whole path at npos.
    // EEXIST also passes for a plain file, which the open below refuses.
    for (std::size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        if (::mkdir(dir.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    struct stat st {};
    return openOwnFolder(dir, st).valid();
}

std::optional<Folder> openStateFolder(std::string_view name) {
    const std::string dir = stateFolderOf(name);
    if (!makeFolders(dir)) return std::nullopt;
    Folder folder;
    // makeFolders closed its own descriptor, so the checks run again on the one kept.
    folder.fd = openOwnFolder(dir, folder.st);
    if (!folder.fd.valid()) return std::nullopt;
    folder.path = dir;
    return folder;
}

}  // namespace vodaris
