#pragma once
// Which options of vodaris-report go together, and which of its roads a
// command line takes: the reports (one file, -o, -d, --summary), the study
// tables, the study page, or the way between an inputs table and data
// files (--write-vdr, --inputs-table).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vodaris {

// The options of one command line as given, each empty when not named.
struct ReportOptions {
    std::string out{}, dir{}, table{};                               // -o, -d, --summary
    std::string study{}, scenarios{}, sensitivity{}, uncertainty{};  // --study and its tables
    std::string html{};                                              // --html
    std::string inputs{};                   // --inputs: the table of watersheds read in place of data files
    std::string writeVdr{};                 // --write-vdr: the folder of its rows' data files
    std::string inputsTable{};              // --inputs-table: the table written of the data files
    std::optional<std::string> encoding{};  // --encoding, nullopt when not named
    std::string jobs{};                     // -j
    bool noSync = false;                    // --no-sync
    std::string emptyName{};                // the first option of a file given "" as its name
    std::size_t files = 0;                  // how many data files
    bool standardInput = false;             // a data file is "-"
};

enum class Road { Reports, Study, Page, WriteDataFiles, InputsTable };

// The road of an accepted command line, or the usage error that refuses it
// (the line after "vodaris-report: ").
struct RoadChoice {
    Road road = Road::Reports;
    bool page = false;     // --html, alone (Road::Page) or beside the reports or the study tables
    unsigned threads = 0;  // -j's number, 0 when not given
    std::string refusal;   // empty when accepted
};

// The rules, in the order a command line meets them: the first that fails
// gives the refusal.
RoadChoice chooseRoad(const ReportOptions& options);

// -j's number of threads: decimal digits only (no sign, blank or "$"), 1 or
// more, within the signed 32-bit range.
std::optional<unsigned> threadCount(std::string_view text);

}  // namespace vodaris
