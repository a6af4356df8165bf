/*
 * Derives the names of a run's outputs, lists them for the checks, and writes a table with its
 * column types beside it. In TableFile the caller's thread opens the table and appends rows while
 * a lent worker prepares the column types. commit() ends that lease first, then puts the table in
 * place before the column types, so an error of the table is thrown before they are renamed.
 */
#include "batch/outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "model/errors.h"
#include "report/shown_path.h"

namespace vodaris {

std::string reportName(std::string_view file) {
    if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    // For a name of dots only, find_first_not_of gives npos, which min cuts to the size; the empty
    // rest becomes "_" below. The dots go before the extension is looked for, or ".vdr" would be
    // dropped whole as an extension.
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
    // A dot counts only inside the name and not at its start: "a.b/sliv" has its dot at 1 and its
    // name at 4, so it gives "a.b/sliv.csvt", and ".csv" gives ".csv.csvt".
    const bool extension = dot != std::string_view::npos && dot > name;
    return std::string(table.substr(0, extension ? dot : table.size())) + ".csvt";
}

namespace {

// Runs `step`, its CommandError prefixed with the path it is about.
void about(const std::string& path, const std::function<void()>& step) {
    try {
        step();
    } catch (const CommandError& e) {
        throw CommandError(shownPath(path) + ": " + e.text());
    }
}

bool sameFolder(const Folder& a, const Folder& b) { return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino; }

// How much of a table may wait in the system's cache before it is asked to
// go to the disk, so that the commit's flush finds little left to write.
constexpr std::size_t kWrittenAtOnce = 64 * 1024;

}  // namespace

TableFile::TableFile(std::string path, const TableHead& head, Durability durability)
    : path_(std::move(path)), durability_(durability) {
    about(path_, [&] {
        file_.emplace(openRunOutput(path_));
        file_->append(head.row);
    });
    // typesPath_ stays empty here, by which commit() knows that there are no column types.
    if (file_->way() == FileReplacement::Way::Direct) return;
    typesPath_ = columnTypesPath(path_);
    types_ = head.types;
    // A FIFO or a device is not opened ahead: it may wait for a reader.
    struct stat st {};
    const bool regularOrNone = ::stat(typesPath_.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
    if (regularOrNone) ahead_ = Workers::shared().lend(1, [this] { writeTypesAhead(); });
}

void TableFile::append(std::string_view rows) {
    about(path_, [&] { file_->append(rows); });
    if (durability_ == Durability::Synced && file_->notWrittenBack() >= kWrittenAtOnce) file_->startWriteback();
}

void TableFile::writeTypesAhead() {
    try {
        typesFile_.emplace(typesPath_);
        // Rewritten in place or written straight into: at the commit.
        if (typesFile_->way() != FileReplacement::Way::Replace) return;
        typesFile_->append(types_);
        typesFile_->close(durability_ == Durability::Synced);
    } catch (const CommandError& e) {
        // Kept rather than thrown, as this runs on the worker's thread; commit() throws it once
        // the table is in place.
        typesError_ = shownPath(typesPath_) + ": " + e.text();
        typesFile_.reset();
    }
}

void TableFile::commit() {
    // Until the lease ends, the worker may be writing typesFile_ and typesError_, so nothing that
    // reads them may move above this.
    ahead_.end();
    using Way = FileReplacement::Way;
    const bool synced = durability_ == Durability::Synced;
    // Written ahead and closed: only renamed now, with the table where both
    // are renamed.
    const bool typesClosed = typesFile_ && typesFile_->way() == Way::Replace;
    const bool together = typesClosed && file_->way() == Way::Replace;
    about(path_, [&] {
        if (!together) return file_->commit(durability_);
        file_->close(synced);
        file_->rename();
    });
    if (typesPath_.empty()) return;
    if (!typesError_.empty()) throw CommandError(typesError_);
    if (together) {
        std::optional<CommandError> renaming;
        try {
            typesFile_->rename();
        } catch (const CommandError& e) {
            // Held back so that the table, already renamed, still gets its folder synced before
            // this error is thrown.
            renaming = e;
        }
        about(path_, [&] {
            if (synced) syncFolder(file_->folder(), file_->path());
        });
        if (renaming) throw CommandError(shownPath(typesPath_) + ": " + renaming->text());
        // With one folder the sync above covered both renames; with two, the column types' own
        // folder is synced below.
        if (!synced || sameFolder(typesFile_->folder(), file_->folder())) return;
    }
    about(typesPath_, [&] {
        if (typesClosed) {
            if (!together) typesFile_->rename();
            if (synced) syncFolder(typesFile_->folder(), typesFile_->path());
            return;
        }
        // Nothing was opened ahead when the target is neither a regular file nor absent.
        if (!typesFile_) typesFile_.emplace(typesPath_);
        typesFile_->append(types_);
        typesFile_->commit(durability_);
    });
}

RunFiles runFilesOf(const Outputs& outputs, const Watersheds& watersheds) {
    RunFiles run = watersheds.runFiles();
    if (!outputs.out.empty()) run.addOutput(outputs.out, {.notNamedLikeDataFile = true});
    if (!outputs.table.empty()) run.addOutput(outputs.table, {.columnTypes = true, .notNamedLikeDataFile = true});
    if (!outputs.dir.empty()) {
        // The folder's name is copied into the callback, so the returned list does not need
        // `outputs` to stay alive.
        run.addPerDataFile([dir = outputs.dir](std::string_view file) { return reportPathIn(dir, file); });
    }
    return run;
}

std::vector<std::string> outputRefusals(const Outputs& outputs, std::span<const char* const> files) {
    return runFilesOf(outputs, Watersheds(files)).refusals();
}

}  // namespace vodaris
