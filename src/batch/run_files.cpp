#include "batch/run_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "batch/ordered_work.h"
#include "batch/outputs.h"
#include "model/errors.h"
#include "report/shown_path.h"
#include "storage/file_reader.h"
#include "storage/io_error.h"

namespace vodaris {

namespace {

constexpr std::string_view kStandard = "-";

struct Inode {
    dev_t device;
    ino_t inode;
    bool operator==(const Inode&) const = default;
};

struct InodeHash {
    std::size_t operator()(const Inode& i) const noexcept {
        return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(i.device) * 0x9E3779B97F4A7C15u ^
                                          static_cast<std::uint64_t>(i.inode));
    }
};

// What a path names: an existing file's inode, or for a name that does not
// exist the inode of its nearest existing folder and the rest of the path.
struct Identity {
    Inode inode{};
    std::string rest;
    bool special = false;  // an existing file that is no regular file nor folder
    bool operator==(const Identity& o) const { return inode == o.inode && rest == o.rest; }
    std::size_t hash() const { return InodeHash{}(inode) ^ std::hash<std::string>{}(rest); }
};

bool isSpecialMode(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }
bool isSpecial(const struct stat& st) { return isSpecialMode(st.st_mode); }

// The threads that look at `count` names: each takes a few hundred, as a
// thread costs about as much to start.
unsigned lookThreads(std::size_t count) {
    return static_cast<unsigned>(std::clamp<std::size_t>(count / 256, 1, threadsFor(0)));
}

// A file that exists, by what stat follows to; `standard` the descriptor "-" is.
std::optional<struct stat> statOf(const std::string& path, int standard) {
    struct stat st {};
    if (path == kStandard ? ::fstat(standard, &st) != 0 : ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

std::optional<Inode> inodeOf(const std::string& path) {
    const auto st = statOf(path, STDIN_FILENO);
    if (!st) return std::nullopt;
    return Inode{st->st_dev, st->st_ino};
}

std::string linkTarget(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return target;
}

// What lstat tells of a path: whether it exists, what it is and its inode.
struct Look {
    bool found = false;
    mode_t mode = 0;
    Inode inode{};
};

Look lookAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_mode, {st.st_dev, st.st_ino}};
}

// Finds the identities of outputs, keeping the last folder looked up: the
// reports of a batch share one.
class Identities {
public:
    // "-" is standard output. `ahead`, when given, is the look at `path`
    // taken beforehand.
    Identity of(std::string path, int links = 0, const Look* ahead = nullptr) {
        // One look at the name itself tells for all but a link, also that it
        // does not exist, as most reports of a new batch do not; in a folder
        // met again, its listing tells that without a look, and so does a
        // folder that does not exist.
        struct stat st {};
        if (path == kStandard) {
            if (::fstat(STDOUT_FILENO, &st) != 0) return {};
            return {{st.st_dev, st.st_ino}, {}, isSpecial(st)};
        }
        if (std::optional<Identity> id = withoutLook(path)) return std::move(*id);
        const Look look = ahead != nullptr ? *ahead : lookAt(path);
        const bool link = look.found && S_ISLNK(look.mode);
        if (look.found && !link) return {look.inode, {}, isSpecialMode(look.mode)};
        if (link && ::stat(path.c_str(), &st) == 0) return {{st.st_dev, st.st_ino}, {}, isSpecial(st)};
        // As the kernel does, at most 40 links are followed.
        if (links < 40 && link) {
            std::string target = linkTarget(path);
            if (!target.empty()) {
                if (target[0] != '/') target.insert(0, path.substr(0, path.find_last_of('/') + 1));
                return of(std::move(target), links + 1);
            }
        }
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const auto slash = path.find_last_of('/');
        if (path == "/" || path.empty()) return {};  // not met: "/" exists
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        Identity id = folder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash), links);
        if (name == "..") {
            // Beyond a folder that does not exist: taken away by the name's side.
            const auto last = id.rest.find_last_of('/');
            id.rest.erase(last == std::string::npos ? 0 : last);
        } else if (name != ".") {
            id.rest += (id.rest.empty() ? "" : "/") + name;
        }
        id.special = false;
        return id;
    }

    // The identity of a name in the last folder that needs no look: one
    // that its listing does not hold, or any name in a folder that does not
    // exist. Safe beside other calls of itself.
    std::optional<Identity> withoutLook(const std::string& path) const {
        const bool missing = !lastIdentity_.rest.empty();
        if (!(listed_ || missing) || path.size() <= lastFolder_.size() ||
            path.compare(0, lastFolder_.size(), lastFolder_) != 0 || path[lastFolder_.size()] != '/') {
            return std::nullopt;
        }
        std::string name = path.substr(lastFolder_.size() + 1);
        if (name.find('/') != std::string::npos || name == "." || name == ".." || (listed_ && names_.count(name))) {
            return std::nullopt;
        }
        return Identity{lastIdentity_.inode, missing ? lastIdentity_.rest + "/" + name : std::move(name), false};
    }

private:
    Identity folder(const std::string& path, int links) {
        if (path != lastFolder_) {
            lastIdentity_ = of(path, links);
            lastFolder_ = path;
            listed_ = tried_ = false;
            names_.clear();
        } else if (!tried_ && lastIdentity_.rest.empty() && !lastIdentity_.special) {
            // Met again, as by the reports of a batch: listed once.
            tried_ = true;
            list(path);
        }
        return lastIdentity_;
    }

    void list(const std::string& path) {
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) return;
        struct stat st {};
        // The listing is of the folder looked up, not one put in its place.
        if (::fstat(::dirfd(dir), &st) == 0 && st.st_dev == lastIdentity_.inode.device &&
            st.st_ino == lastIdentity_.inode.inode) {
            errno = 0;
            while (const dirent* e = ::readdir(dir)) names_.emplace(e->d_name);
            listed_ = errno == 0;
        }
        ::closedir(dir);
        if (!listed_) names_.clear();
    }

    std::string lastFolder_;
    Identity lastIdentity_;
    bool tried_ = false, listed_ = false;
    std::unordered_set<std::string> names_;  // of the last folder, where listed_
};

bool namedLikeDataFile(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return end[0] == '.' && lower(end[1]) == 'v' && lower(end[2]) == 'd' && lower(end[3]) == 'r';
}

// Whether the last part of `path` is longer than any file system's names.
bool nameTooLong(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path.size() - (path.find_last_of('/') + 1) > NAME_MAX;
}

}  // namespace

void RunFiles::addInput(std::string path) { inputs_.push_back(std::move(path)); }

void RunFiles::addOutput(std::string path, OutputRules rules) {
    const bool sidecar = rules.columnTypes;
    std::string types = sidecar ? columnTypesPath(path) : std::string();
    outputs_.push_back({std::move(path), rules, false});
    if (sidecar) outputs_.push_back({std::move(types), {}, true});
}

void RunFiles::addPerDataFile(std::function<std::string(std::string_view dataFile)> pathOf) {
    perDataFile_.push_back(std::move(pathOf));
}

std::vector<std::string> RunFiles::refusals() const {
    std::vector<std::string> lines;
    const auto refuse = [&](std::string_view output, std::string_view text, const std::string& other) {
        lines.push_back(shownPath(output) + ": " + std::string(text) + other + ".");
    };
    const std::span<const char* const> files = dataFiles_;

    // The inputs that are regular files, by inode: the data files (the first
    // of a file named twice), then the others. One on a terminal, a device or
    // a FIFO may be written too, as standard input and output on one terminal.
    const std::size_t count = files.size();
    const auto inputName = [&](std::size_t i) -> std::string { return i < count ? files[i] : inputs_[i - count]; };
    bool standardInput = false;
    for (std::size_t i = rows_ ? count : 0; i < count + inputs_.size(); ++i) {
        const std::string name = inputName(i);
        if (name == kStandard) {
            if (standardInput && i >= count) refuse(name, kSameAsDataFileText, name);
            standardInput = true;
        }
    }
    // Only an output that exists can be an input: they are looked at once
    // one is met, so a batch into a new folder looks at none.
    std::optional<std::unordered_map<Inode, std::size_t, InodeHash>> inputs;
    const auto inputAt = [&](const Inode& inode) -> const std::size_t* {
        if (!inputs) {
            // Looked at on several threads, then kept in their order: the first
            // of a file named twice is the one named.
            const std::size_t n = count + inputs_.size();
            std::vector<std::optional<Inode>> regular(n);
            parallelFor(lookThreads(n), n, [&](std::size_t i) {
                if (const auto st = statOf(inputName(i), STDIN_FILENO); st && S_ISREG(st->st_mode)) {
                    regular[i] = Inode{st->st_dev, st->st_ino};
                }
            });
            inputs.emplace();
            for (std::size_t i = 0; i < n; ++i) {
                if (regular[i]) inputs->emplace(*regular[i], i);
            }
        }
        const auto at = inputs->find(inode);
        return at == inputs->end() ? nullptr : &at->second;
    };

    // The outputs by the hash of their identity, as their place: the single
    // ones first, each table followed by its column types, then those made
    // per data file. A hash met again is checked by finding both identities
    // anew.
    const std::size_t singles = outputs_.size();
    const auto pathOf = [&](std::size_t k) {
        if (k < singles) return outputs_[k].path;
        return perDataFile_[(k - singles) / count](files[(k - singles) % count]);
    };
    const auto familyOf = [&](std::size_t k) { return k < singles ? SIZE_MAX : (k - singles) / count; };
    const auto dataFileOf = [&](std::size_t k) { return files[(k - singles) % count]; };
    Identities identities;
    std::unordered_multimap<std::size_t, std::size_t> written;
    written.reserve(singles + perDataFile_.size() * count);
    // The column types of a table that is no file are not written.
    bool tableIsFile = true;
    // Whether an output per data file exists: from then on the others are
    // looked at ahead, on several threads.
    bool existing = false;
    // Whether output `k` was refused; `ahead` the look at it taken beforehand.
    const auto check = [&](std::size_t k, const Look* ahead = nullptr) {
        const std::string path = pathOf(k);
        const Identity id = identities.of(path, 0, ahead);
        if (k >= singles && id.rest.empty()) existing = true;
        if (const std::size_t* input = id.rest.empty() ? inputAt(id.inode) : nullptr) {
            refuse(path, kSameAsDataFileText, shownPath(inputName(*input)));
            return true;
        }
        const std::size_t hash = id.hash();
        for (auto [at, end] = written.equal_range(hash); at != end; ++at) {
            const std::size_t j = at->second;
            const std::string other = pathOf(j);
            if (!(identities.of(other) == id)) continue;
            if (familyOf(k) != SIZE_MAX && familyOf(k) == familyOf(j)) {
                // The same data file: the same output.
                if (!rows_ && inodeOf(dataFileOf(j)) == inodeOf(dataFileOf(k))) return false;
                if (other == path) {
                    refuse(path, kReportOfBothText, shownPath(dataFileOf(j)) + " and " + shownPath(dataFileOf(k)));
                    return true;
                }
            }
            refuse(path, kSameAsOutputText, shownPath(other));
            return true;
        }
        written.emplace(hash, k);
        return false;
    };
    for (std::size_t k = 0; k < singles; ++k) {
        const Single& o = outputs_[k];
        if (o.sidecar && !tableIsFile) continue;
        if (!o.sidecar) {
            const Identity id = o.path == kStandard ? Identity{{}, {}, true} : identities.of(o.path);
            tableIsFile = !id.special;
        }
        if (nameTooLong(o.path)) {
            refuse(o.path, ioErrorText(ENAMETOOLONG, o.path), {});
            continue;
        }
        // A name that is refused for no other reason may still be a data file's.
        if (!check(k) && o.rules.notNamedLikeDataFile && namedLikeDataFile(o.path)) {
            refuse(o.path, kNamedLikeDataFileText, {});
        }
    }
    // A batch over its older reports looks at each of them: a block of those
    // looks is taken at once on several threads, and the checks then go on
    // in the outputs' order, on what the looks found.
    constexpr std::size_t kBlock = 4096;
    std::vector<std::optional<Look>> looks;
    std::size_t looksFrom = 0;
    const std::size_t end = singles + perDataFile_.size() * count;
    for (std::size_t k = singles; k < end; ++k) {
        if (existing && k - looksFrom >= looks.size()) {
            looksFrom = k;
            looks.assign(std::min(kBlock, end - k), std::nullopt);
            parallelFor(lookThreads(looks.size()), looks.size(), [&](std::size_t i) {
                const std::string path = pathOf(k + i);
                if (path != kStandard && !identities.withoutLook(path)) looks[i] = lookAt(path);
            });
        }
        const bool looked = k - looksFrom < looks.size() && looks[k - looksFrom].has_value();
        check(k, looked ? &*looks[k - looksFrom] : nullptr);
    }
    return lines;
}

void writeStderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

bool runMayGo(const RunFiles& files) {
    const std::vector<std::string> lines = files.refusals();
    for (const std::string& line : lines) writeStderr(line + "\n");
    return lines.empty();
}

std::string readRunInput(const std::string& name, const InputLimit& limit) {
    return name == kStandard ? readInputStream(STDIN_FILENO, name, limit)
                             : readInputFile(name, InputKind::Stream, limit);
}

FileReplacement openRunOutput(const std::string& name) {
    return name == kStandard ? FileReplacement::intoDescriptor(STDOUT_FILENO) : FileReplacement(name);
}

void writeRunOutput(const std::string& name, std::string_view bytes, Durability durability) {
    FileReplacement output = openRunOutput(name);
    output.append(bytes);
    output.commit(durability);
}

}  // namespace vodaris
