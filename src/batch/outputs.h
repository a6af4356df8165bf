#pragma once
// The outputs of a vodaris-report run, checked against its inputs and each
// other before anything is written: no output lands on a data file, on
// another output, or under a name that a data file would have.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_writer.h"

namespace vodaris {

struct Outputs {
    std::string out;    // -o: a file, "-" for standard output, empty for none
    std::string dir;    // -d: the folder of the reports, empty for none
    std::string table;  // --summary: the table, empty for none
    // A report on standard output in UTF-8, its letters and signs as the
    // results dialog shows them (for a terminal), rather than its bytes.
    bool shownInUtf8 = false;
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

// Writes a table's column types beside it, unless the table is no file but
// a device or a pipe (its writer's `way`). Throws CommandError "TYPES: TEXT"
// with the types file's path as standard error shows it.
void writeColumnTypes(FileReplacement::Way way, std::string_view table, const std::string& types,
                      Durability durability = Durability::Synced);

// Every refusal of the run's outputs, one line each, "OUTPUT: TEXT OTHER."
// with the paths as standard error shows them; none when all may be written.
// Refused are: -o or --summary named like a data file (ending in .vdr, in
// any case); an output that is the same file as a data file or as another
// output; two different data files whose reports would get one name. "The
// same file" goes by device and inode, through links and "..": a file that
// does not exist yet is its folder's and its name, a dangling link where it
// points. A data file named twice makes one report, no refusal. "-" is
// standard input among the files.
//
// Memory: one hash entry (about 50 bytes) per data file and one per report,
// no copy of a path; a batch of 100,000 files costs about 10 MB.
std::vector<std::string> outputRefusals(const Outputs& outputs, std::span<const char* const> files);

}  // namespace vodaris
