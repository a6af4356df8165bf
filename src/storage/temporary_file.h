#pragma once
// The private temporaries of the writers, and the removal of those that runs
// cut short left behind.
//
// A named temporary is ".vodaris-PID-NS-BOOT-XXXXXXXX.tmp": the process that
// made it, its PID namespace and the boot it ran in. A left one is removed
// only when its writer is known to be gone: it ran in an earlier boot, or in
// this boot and in this PID namespace under a PID that no process has now.
// One from another PID namespace stays, as its writer may still be running.

#include <functional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "storage/file_target.h"

namespace vodaris {

// Eight random hexadecimal digits.
std::string randomName();

// What the name of a named temporary of this process begins with, up to the
// random digits: ".vodaris-PID-NS-BOOT-".
std::string temporaryPrefix();
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// A private temporary in `folder`, mode 0600: unnamed where the file system
// has them and `unnamed` is asked for (nothing is left if the run is
// killed), else under a unique name created exclusively. The descriptor, or
// -errno; `name` is the name in the folder of a named one, else empty.
int openTemporary(const Folder& folder, std::string& name, bool unnamed = true);

// Gives the unnamed temporary `fd` a unique name in `folder`: `prefix`,
// eight random hexadecimal digits, `suffix`. 0 or the error number.
int nameTemporary(int fd, const Folder& folder, const std::string& prefix, std::string_view suffix, std::string& name);

// Removes the named temporaries of this user in `folder` whose writers are
// known to be gone, and hands every other name the folder holds to `each`,
// where given, so that one listing serves both. Whether the whole folder was
// listed.
bool removeLeftTemporaries(const Folder& folder, const std::function<void(const char* name)>& each = {});

// The writer's named temporaries that a signal ending the process removes
// first (removeTemporariesOnSignal). While one of these lives, no such
// signal is acted on: a temporary named under it is kept for removal before
// the signal can end the process between its naming and its keeping.
class NamingTemporary {
public:
    NamingTemporary();
    // `name` in the folder open as `folder`, until forgetTemporary.
    void keep(int folder, const std::string& name);

private:
    std::shared_lock<std::shared_mutex> hold_;
};
// The temporary is renamed or removed.
void forgetTemporary(int folder, const std::string& name);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporaries kept
// above, then end the process as they would have. Called before the process
// starts any other thread, which then leave these signals to one thread of
// their own.
void removeTemporariesOnSignal();

}  // namespace vodaris
