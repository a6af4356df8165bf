#pragma once
// Scratch folders and files for the tests that use the real file system, and
// the mounts that make a folder full or read-only. Every mount is undone when
// its object goes, before the folder beneath it is removed.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vodaris::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Everything under `dir`: each entry with a file's bytes, a link's target or
// "(folder)".
inline std::map<std::string, std::string> tree(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink()) {
            entries[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            entries[name] = "(folder)";
        } else if (!e.is_regular_file()) {
            entries[name] = "(special)";  // a FIFO, never opened here
        } else {
            entries[name] = readFile(e.path().string());
        }
    }
    return entries;
}

// The bytes of examples/primjer.vdr with `name` on its name line.
inline std::string exampleNamed(const std::string& name) {
    const std::string bytes = readFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr");
    return name + bytes.substr(bytes.find("\r\n"));
}

// The names in a folder.
inline std::set<std::string> folderEntries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vodaris-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // A new folder inside this one.
    std::string folder(std::string_view name) const {
        const std::string p = file(name);
        std::filesystem::create_directory(p);
        return p;
    }

private:
    std::string path_;
};

// A mount on `target` for the object's lifetime. ok() false with reason()
// when the system refused it (no privilege in a container, for example).
class ScopedMount {
public:
    // A tmpfs of the given size in bytes.
    static ScopedMount tmpfs(const std::string& target, long bytes) {
        ScopedMount m(target);
        const std::string options = "size=" + std::to_string(bytes);
        m.check(::mount("tmpfs", target.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()), "mount tmpfs");
        return m;
    }
    // `source` mounted onto `target` (a file onto a file, or a folder onto a
    // folder). A bind mount has no file system type; "none" stands for it, as
    // Valgrind takes a null one for a bad pointer.
    static ScopedMount bind(const std::string& source, const std::string& target) {
        ScopedMount m(target);
        m.check(::mount(source.c_str(), target.c_str(), "none", MS_BIND, nullptr), "bind mount");
        return m;
    }
    // `target` (a file or a folder) mounted read-only onto itself.
    static ScopedMount readOnlyBind(const std::string& target) {
        ScopedMount m(target);
        if (m.check(::mount(target.c_str(), target.c_str(), "none", MS_BIND, nullptr), "bind mount")) {
            m.check(::mount("none", target.c_str(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                    "remount read-only");
        }
        return m;
    }

    ScopedMount(ScopedMount&& other) noexcept
        : target_(std::move(other.target_)), mounted_(other.mounted_), reason_(std::move(other.reason_)) {
        other.mounted_ = false;
    }
    ScopedMount& operator=(ScopedMount&&) = delete;
    ~ScopedMount() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    explicit ScopedMount(std::string target) : target_(std::move(target)) {}
    bool check(int rc, const char* what) {
        if (rc == 0) {
            mounted_ = true;
            return true;
        }
        reason_ = std::string(what) + " of " + target_ + " refused: " + std::strerror(errno);
        return false;
    }

    std::string target_;
    bool mounted_ = false;
    std::string reason_;
};

inline bool runningAsRoot() { return ::geteuid() == 0; }

// The ordinary user that root's tests act as: root ignores permission bits,
// so what a folder or file refuses shows only to an ordinary user.
struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
};
inline std::optional<OrdinaryUser> ordinaryUser() {
    if (!runningAsRoot()) return OrdinaryUser{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return std::nullopt;
    return OrdinaryUser{nobody->pw_uid, nobody->pw_gid};
}

// Hands a file or folder to the ordinary user (nothing to do when the tests
// run as one).
inline void giveToOrdinaryUser(const std::string& path) {
    if (const auto user = ordinaryUser(); user && runningAsRoot()) {
        if (::chown(path.c_str(), user->uid, user->gid) != 0) throw std::runtime_error("chown failed: " + path);
    }
}

// Runs `work` in a child process once `become` has made the child what the
// test needs, and returns the text `work` gave; nothing when `become` could
// not (it returns false), `failed` when the child ended otherwise.
inline std::optional<std::string> inChild(const std::function<bool()>& become, const std::function<std::string()>& work,
                                          const std::string& failed) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!become()) ::_exit(125);
        std::string text;
        try {
            text = work();
        } catch (...) {
            ::_exit(126);
        }
        for (std::string_view rest = text; !rest.empty();) {
            const ssize_t n = ::write(fds[1], rest.data(), rest.size());
            if (n <= 0) ::_exit(126);
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char block[4096];
    for (ssize_t n; (n = ::read(fds[0], block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return failed;
    return text;
}

// Runs `work` as the ordinary user and returns its text: directly when the
// tests run as one, else in a child process that has become that user.
// Nothing when no such user can be become.
inline std::optional<std::string> asOrdinaryUser(const std::function<std::string()>& work) {
    if (!runningAsRoot()) return work();
    const auto user = ordinaryUser();
    if (!user) return std::nullopt;
    return inChild([&] { return ::setgroups(0, nullptr) == 0 && ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0; },
                   work, "(the ordinary user's child failed)");
}

// Makes a file or folder read-only for this process: a read-only bind mount
// when root (permission bits stop nothing then), the permission bits when not.
class ReadOnly {
public:
    explicit ReadOnly(const std::string& path) : path_(path) {
        if (runningAsRoot()) {
            mount_.emplace(ScopedMount::readOnlyBind(path));
            if (!mount_->ok()) reason_ = mount_->reason();
            return;
        }
        struct stat st {};
        ::stat(path.c_str(), &st);
        mode_ = st.st_mode & 07777;
        ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444);
    }
    ~ReadOnly() {
        if (!mount_) ::chmod(path_.c_str(), mode_);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::optional<ScopedMount> mount_;
    mode_t mode_ = 0;
    std::string reason_;
};

// Fills the file system of `dir` with a filler file until it has no room.
inline void fillFileSystem(const std::string& dir) {
    const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create the filler file");
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// Runs `work` in a child in a private mount namespace whose /dev is a new
// tmpfs holding only the character devices `nodes` (name, major, minor), so a
// test can read or write a device without touching the machine's own. Its
// text, or nothing where the system refuses the namespace.
struct DeviceNode {
    const char* name;
    unsigned major, minor;
};
inline std::optional<std::string> withPrivateDev(const std::vector<DeviceNode>& nodes,
                                                 const std::function<std::string()>& work) {
    const auto become = [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "size=64k,mode=0755") != 0) {
            return false;
        }
        for (const DeviceNode& node : nodes) {
            const std::string path = std::string("/dev/") + node.name;
            if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(node.major, node.minor)) != 0) return false;
        }
        return true;
    };
    return inChild(become, work, "(the child in the private namespace failed)");
}

}  // namespace vodaris::test
