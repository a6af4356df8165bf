#include "batch/outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "batch/shown_path.h"
#include "model/errors.h"

namespace vodaris {

namespace {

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
    bool operator==(const Identity&) const = default;
    std::size_t hash() const { return InodeHash{}(inode) ^ std::hash<std::string>{}(rest); }
};

std::optional<Inode> inodeOf(const std::string& path) {
    struct stat st {};
    if (path == "-" ? ::fstat(STDIN_FILENO, &st) != 0 : ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Inode{st.st_dev, st.st_ino};
}

std::string linkTarget(const std::string& path) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return target;
}

// Finds the identities of outputs, keeping the last folder looked up: the
// reports of a batch share one.
class Identities {
public:
    Identity of(std::string path, int links = 0) {
        // One look at the name itself tells for all but a link ("-" is
        // standard input), also that it does not exist, as most reports of a
        // new batch do not.
        struct stat st {};
        const bool found = path != "-" && ::lstat(path.c_str(), &st) == 0;
        const bool link = found && S_ISLNK(st.st_mode);
        if (found && !link) return {{st.st_dev, st.st_ino}, {}};
        if (const auto inode = link || path == "-" ? inodeOf(path) : std::nullopt) return {*inode, {}};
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
        return id;
    }

private:
    Identity folder(const std::string& path, int links) {
        if (path != lastFolder_) {
            lastIdentity_ = of(path, links);
            lastFolder_ = path;
        }
        return lastIdentity_;
    }

    std::string lastFolder_;
    Identity lastIdentity_;
};

bool namedLikeDataFile(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return end[0] == '.' && lower(end[1]) == 'v' && lower(end[2]) == 'd' && lower(end[3]) == 'r';
}

}  // namespace

std::string reportName(std::string_view file) {
    if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    file.remove_prefix(std::min(file.find_first_not_of('.'), file.size()));
    if (const auto dot = file.find_last_of('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    return (file.empty() ? "_" : std::string(file)) + ".DAT";
}

std::string reportPathIn(std::string_view dir, std::string_view file) {
    return std::string(dir) + (dir.empty() || dir.back() == '/' ? "" : "/") + reportName(file);
}

std::string columnTypesPath(std::string_view table) {
    const std::size_t name = table.find_last_of('/') + 1;  // 0 without a folder
    const std::size_t dot = table.find_last_of('.');
    const bool extension = dot != std::string_view::npos && dot > name;
    return std::string(table.substr(0, extension ? dot : table.size())) + ".csvt";
}

void writeColumnTypes(FileReplacement::Way way, std::string_view table, const std::string& types,
                      Durability durability) {
    if (way == FileReplacement::Way::Direct) return;
    const std::string path = columnTypesPath(table);
    try {
        replaceFile(path, types, durability);
    } catch (const CommandError& e) {
        throw CommandError(shownPath(path) + ": " + e.text());
    }
}

std::vector<std::string> outputRefusals(const Outputs& outputs, std::span<const char* const> files) {
    std::vector<std::string> lines;
    const auto refuse = [&](std::string_view output, std::string_view text, const std::string& other) {
        lines.push_back(shownPath(output) + ": " + std::string(text) + other + ".");
    };
    const std::string& out = outputs.out == "-" ? std::string() : outputs.out;

    // The data files by inode; the first of a file named twice.
    std::unordered_map<Inode, std::size_t, InodeHash> inputs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const auto inode = inodeOf(files[i])) inputs.emplace(*inode, i);
    }

    // The outputs by the hash of their identity, as their place: the reports
    // first (a data file's), then -o, the table and its column types. A hash
    // met again is checked by finding both identities anew.
    const std::size_t reports = outputs.dir.empty() ? 0 : files.size();
    const auto pathOf = [&](std::size_t k) {
        if (k < reports) return reportPathIn(outputs.dir, files[k]);
        if (k == reports) return out;
        if (k == reports + 1 || outputs.table.empty()) return outputs.table;
        return columnTypesPath(outputs.table);
    };
    Identities identities;
    std::unordered_multimap<std::size_t, std::size_t> written;
    // Whether output `k` was refused.
    const auto check = [&](std::size_t k) {
        const std::string path = pathOf(k);
        if (path.empty()) return false;
        const Identity id = identities.of(path);
        if (const auto input = inputs.find(id.inode); id.rest.empty() && input != inputs.end()) {
            refuse(path, kSameAsDataFileText, shownPath(files[input->second]));
            return true;
        }
        const std::size_t hash = id.hash();
        for (auto [at, end] = written.equal_range(hash); at != end; ++at) {
            const std::size_t j = at->second;
            const std::string other = pathOf(j);
            if (!(identities.of(other) == id)) continue;
            if (k < reports && j < reports) {
                if (inodeOf(files[j]) == inodeOf(files[k])) return false;  // the same data file: the same report
                if (other == path) {
                    refuse(path, kReportOfBothText, shownPath(files[j]) + " and " + shownPath(files[k]));
                    return true;
                }
            }
            refuse(path, kSameAsOutputText, shownPath(other));
            return true;
        }
        written.emplace(hash, k);
        return false;
    };
    // A name that is refused for no other reason may still be a data file's.
    for (const std::size_t k : {reports, reports + 1}) {
        if (!check(k) && namedLikeDataFile(pathOf(k))) refuse(pathOf(k), kNamedLikeDataFileText, {});
    }
    check(reports + 2);
    for (std::size_t k = 0; k < reports; ++k) check(k);
    return lines;
}

}  // namespace vodaris
