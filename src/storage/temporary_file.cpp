#include "storage/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

namespace vodaris {

namespace {

constexpr std::string_view kTempPrefix = ".vodaris-";

std::string decimal(unsigned long long n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(digits, end);
}

// Who this process is, for the names of its temporaries: its PID, the inode
// of its PID namespace (0 where /proc does not tell) and the first eight
// digits of the boot's identity ("0" where unknown). Read once, and again in
// a forked child: a batch names a temporary for every report.
struct Writer {
    pid_t pid = 0;
    unsigned long long ns = 0;
    std::string boot;
};

unsigned long long pidNamespace() {
    char link[64] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    const std::string_view text(link, n > 0 ? static_cast<std::size_t>(n) : 0);  // "pid:[4026531836]"
    const auto open = text.find('[');
    unsigned long long ns = 0;
    if (open != std::string_view::npos) std::from_chars(text.data() + open + 1, text.data() + text.size(), ns);
    return ns;
}

std::string bootIdentity() {
    char id[8] = {};
    const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? ::read(fd, id, sizeof id) : -1;
    if (fd >= 0) ::close(fd);
    if (n != static_cast<ssize_t>(sizeof id)) return "0";
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return "0";
    }
    return std::string(id, sizeof id);
}

Writer readWriter() { return {::getpid(), pidNamespace(), bootIdentity()}; }

const Writer& self() {
    static Writer writer = [] {
        ::pthread_atfork(nullptr, nullptr, [] { writer = readWriter(); });
        return readWriter();
    }();
    return writer;
}

// The writer named in a temporary's name, where it is one of these.
std::optional<Writer> writerOf(std::string_view name) {
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix || name.size() <= kTemporarySuffix.size() ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
        return std::nullopt;
    }
    name.remove_prefix(kTempPrefix.size());
    Writer w;
    long pid = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, pid);
    if (ec != std::errc() || pid <= 0 || p == end || *p != '-') return std::nullopt;
    w.pid = static_cast<pid_t>(pid);
    const auto ns = std::from_chars(p + 1, end, w.ns);
    if (ns.ec != std::errc() || ns.ptr == end || *ns.ptr != '-') return std::nullopt;
    const char* boot = ns.ptr + 1;
    const char* dash = static_cast<const char*>(std::memchr(boot, '-', static_cast<std::size_t>(end - boot)));
    if (dash == nullptr) return std::nullopt;
    w.boot.assign(boot, dash);
    return w;
}

// Whether the writer of a left temporary is known to be gone.
bool gone(const Writer& w) {
    const Writer& me = self();
    if (w.boot != me.boot) return w.boot != "0" && me.boot != "0";
    if (w.ns != me.ns || w.ns == 0 || w.pid == me.pid) return false;
    return ::kill(w.pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

// The kernel's random bytes are drawn 256 at a time for each thread: a batch
// names a temporary for every report, and a getrandom for each would be a
// system call per file that the names do not need.
std::string randomName() {
    thread_local unsigned char pool[256];
    thread_local std::size_t used = sizeof pool;
    unsigned char bytes[4] = {};
    if (used == sizeof pool && ::getrandom(pool, sizeof pool, 0) == static_cast<ssize_t>(sizeof pool)) used = 0;
    if (used < sizeof pool) {
        std::memcpy(bytes, pool + used, sizeof bytes);
        used += sizeof bytes;
    } else {
        static std::atomic<unsigned> counter = 0;
        const unsigned v = static_cast<unsigned>(self().pid) * 2654435761u + ++counter;
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

std::string temporaryPrefix() {
    const Writer& me = self();
    return std::string(kTempPrefix) + decimal(static_cast<unsigned long long>(me.pid)) + "-" + decimal(me.ns) + "-" +
           me.boot + "-";
}

int openTemporary(const Folder& folder, std::string& name, bool unnamed) {
    name.clear();
    // Naming an unnamed file later goes through /proc.
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (unnamed && procFds) {
        const int fd = ::openat(folder.fd.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EOPNOTSUPP && errno != EISDIR) return -errno;
    }
    const std::string prefix = temporaryPrefix();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = prefix + randomName() + std::string(kTemporarySuffix);
        const int fd =
            ::openat(folder.fd.get(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

int nameTemporary(int fd, const Folder& folder, const std::string& prefix, std::string_view suffix, std::string& name) {
    const std::string self = "/proc/self/fd/" + decimal(static_cast<unsigned long long>(fd));
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomName() + std::string(suffix);
        if (::linkat(AT_FDCWD, self.c_str(), folder.fd.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    name.clear();
    return err;
}

namespace {

// The kept temporaries: the signal's thread holds `naming` alone while it
// removes them, the writers hold it together while they name them.
struct KeptTemporaries {
    std::shared_mutex naming;
    std::mutex lock;
    std::set<std::pair<int, std::string>> names;  // under `lock`
};

KeptTemporaries& kept() {
    static KeptTemporaries k;
    return k;
}

}  // namespace

NamingTemporary::NamingTemporary() : hold_(kept().naming) {}

void NamingTemporary::keep(int folder, const std::string& name) {
    const std::lock_guard hold(kept().lock);
    kept().names.emplace(folder, name);
}

void forgetTemporary(int folder, const std::string& name) {
    const std::lock_guard hold(kept().lock);
    kept().names.erase({folder, name});
}

void removeTemporariesOnSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
        ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
        std::thread([ending] {
            int signal = 0;
            while (::sigwait(&ending, &signal) != 0) {
            }
            // Held to the end: no temporary is named after the removal.
            const std::unique_lock naming(kept().naming);
            const std::lock_guard hold(kept().lock);
            for (const auto& [folder, name] : kept().names) ::unlinkat(folder, name.c_str(), 0);
            ::signal(signal, SIG_DFL);
            ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
            ::raise(signal);
        }).detach();
    });
}

bool removeLeftTemporaries(const Folder& folder, const std::function<void(const char* name)>& each) {
    const int fd = ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return false;
    }
    const uid_t me = ::geteuid();
    errno = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const auto writer = writerOf(entry->d_name);
        struct stat st {};
        if (writer && gone(*writer) && ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == me && ::unlinkat(fd, entry->d_name, 0) == 0) {
            continue;
        }
        if (each) each(entry->d_name);
        errno = 0;
    }
    const bool whole = errno == 0;
    ::closedir(entries);
    return whole;
}

}  // namespace vodaris
