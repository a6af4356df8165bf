#pragma once
// The outputs of the report road of vodaris-report: -o, -d's reports, the
// summary table and the column types beside a table.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/run_files.h"
#include "batch/watersheds.h"
#include "batch/workers.h"
#include "report/summary_table.h"
#include "storage/file_writer.h"

namespace vodaris {

struct Outputs {
    std::string out;    // -o: a file, "-" for standard output, empty for none
    std::string dir;    // -d: the folder of the reports, empty for none
    std::string table;  // --summary: the table, "-" for standard output, empty for none
    // A report on standard output in UTF-8, its letters and signs as the
    // results dialog shows them (for a terminal), rather than its bytes; and
    // the reports of -o FILE and -d so.
    bool shownInUtf8 = false;
    bool filesInUtf8 = false;
    // Cached with --no-sync: every file whole, none waited for on the disk.
    Durability durability = Durability::Synced;
};

// The name of a data file's report: the file's name without its folder,
// without its leading dots (a report is never hidden) and without its last
// extension, then ".DAT": "a/sliv.2024.vdr" gives "sliv.2024.DAT", ".vdr"
// gives "vdr.DAT". A name of dots only gives "_.DAT".
std::string reportName(std::string_view file);

// The report of `file` in the folder `dir`.
std::string reportPathIn(std::string_view dir, std::string_view file);

// The column types file beside a table (see TableHead), where GDAL
// looks for it: the table's name with its extension "csvt" ("sliv.csv" and
// "sliv.CSV" give "sliv.csvt"), or ".csvt" added to a name without one.
std::string columnTypesPath(std::string_view table);

// A table of the run ("-" standard output) and its column types beside it
// (columnTypesPath). The head goes out at once, the rows as they come. The
// column types are written meanwhile on a thread of the program's, on disk
// and named beside their target; commit() replaces the table, then renames
// them over theirs, with one sync of a folder that holds both. A table that
// is no file (a device, a pipe, standard output) has no column types, and
// column types whose target is no regular file, which may wait for a
// reader, are written only once the table is committed. Every step throws
// CommandError "TABLE: TEXT" with the path as standard error shows it, the
// commit "TYPES: TEXT" for the column types once the table is committed.
class TableFile {
public:
    TableFile(std::string path, const TableHead& head, Durability durability = Durability::Synced);
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    void append(std::string_view rows);
    void commit();

private:
    void writeTypesAhead();

    std::string path_;
    Durability durability_;
    std::optional<FileReplacement> file_;
    std::string typesPath_, types_;  // no path: no column types
    std::optional<FileReplacement> typesFile_;
    std::string typesError_;  // of the writing ahead
    Workers::Lease ahead_;    // last: ended before the rest goes
};

// The list of the report road's files (run_files.h): the data files; -o and
// --summary, refused when named like a data file, the table with its column
// types; -d's reports, one per data file.
RunFiles runFilesOf(const Outputs& outputs, const Watersheds& watersheds);

// Its refusals.
std::vector<std::string> outputRefusals(const Outputs& outputs, std::span<const char* const> files);

}  // namespace vodaris
