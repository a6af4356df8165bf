#pragma once
// The CSV tables the maps read: class tables, the climate's list of rasters
// and the summary table. Comma separated, a cell in double quotes when it
// holds a comma, a quote or a line break, CR LF or LF line ends, an optional
// UTF-8 byte order mark; the first row names the columns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vodaris::maps {

struct CsvTable {
    std::string path;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each as long as `columns`
    std::vector<int> lines;                      // the line each row starts on

    // The column named `name` (compared without case), or nothing.
    std::optional<std::size_t> column(std::string_view name) const;
};

// Parses `bytes` as the table `path`; MapError "PATH:LINE: TEXT" for a row
// of another length or an unclosed quote.
CsvTable parseCsv(std::string_view bytes, const std::string& path);
// Reads and parses the file (at most 1 MiB, as every input).
CsvTable readCsv(const std::string& path);

}  // namespace vodaris::maps
