/*
 * Turns the options of a command line into one road or the text of one usage error, without
 * opening a file. Checks of single values and of the data file source come first, then the roads
 * that exclude the rest, then the page, the study tables and the reports. Each test leans on those
 * before it having returned, so moving one can change both the message and what is accepted.
 */
#include "batch/report_options.h"

#include <charconv>
#include <cstdint>

namespace vodaris {

// The whole text has to be used up: "4x" stops before the end, "2147483648" overflows the 32-bit
// number and "0" is below 1, so all three give nullopt, while "08" gives 8.
std::optional<unsigned> threadCount(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int32_t n = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || p != end || n < 1) return std::nullopt;
    return static_cast<unsigned>(n);
}

RoadChoice chooseRoad(const ReportOptions& o) {
    const auto refused = [](const char* why) { return RoadChoice{.refusal = why}; };
    if (o.encoding && *o.encoding != "utf-8" && *o.encoding != "8bit") {
        return refused("--encoding is utf-8 or 8bit");
    }
    // Tested before the roads, since an option given "" leaves its own field empty and would pass
    // below for one not named.
    if (!o.emptyName.empty()) return RoadChoice{.refusal = o.emptyName + " needs a file name"};
    // "-" is standard input or output wherever a file is named; a folder it cannot be.
    if (o.dir == "-") return refused("-d needs a folder, not standard output");
    const bool table = !o.inputs.empty();
    if (table && o.files > 0) return refused("--inputs cannot be combined with data files");
    if (o.files == 0 && !table) return refused("no data file given");
    RoadChoice choice;
    if (!o.jobs.empty()) {
        const auto n = threadCount(o.jobs);
        if (!n) return refused("-j needs a number of threads, 1 or more");
        choice.threads = *n;
    }
    const bool tables = !o.scenarios.empty() || !o.sensitivity.empty() || !o.uncertainty.empty();
    const bool reports = !o.out.empty() || !o.dir.empty() || !o.table.empty();
    if (o.noSync && (!o.html.empty() || !o.study.empty() || tables)) {
        return refused("--no-sync goes with -o, -d, --summary, --write-vdr and --inputs-table only");
    }
    const bool others = reports || tables || !o.html.empty();
    if (!o.writeVdr.empty()) {
        if (!table) return refused("--write-vdr needs --inputs");
        if (others) return refused("--write-vdr cannot be combined with -o, -d, --summary, the study tables or --html");
        choice.road = Road::WriteDataFiles;
        return choice;
    }
    if (!o.inputsTable.empty()) {
        if (table) return refused("--inputs-table is written of data files, not of --inputs");
        if (others) {
            return refused("--inputs-table cannot be combined with -o, -d, --summary, the study tables or --html");
        }
        choice.road = Road::InputsTable;
        return choice;
    }
    if (table && !o.out.empty()) return refused("--inputs cannot be combined with -o");
    if (table && !others) return refused("--inputs needs -d, --summary, --write-vdr, the study tables or --html");
    choice.page = !o.html.empty();
    // The page alone returns here, ahead of the standard input and --study rules below: "-" and a
    // study without its tables are accepted for it.
    if (choice.page && !reports && !tables) {
        choice.road = Road::Page;
        return choice;
    }
    // Beside the other outputs the page reads every data file again.
    if (choice.page && (o.standardInput || o.study == "-")) {
        return refused("--html beside other outputs reads the files twice: not standard input");
    }
    // A page still set at this point stands beside reports or study tables, so with -o, --html and
    // --study the study is accepted for the page; -o and --study alone are refused.
    if (!o.study.empty() && !tables && !choice.page) {
        return refused("--study needs --scenarios, --sensitivity or --uncertainty");
    }
    if (tables) {
        // --sensitivity alone passes without a study.
        if ((!o.scenarios.empty() || !o.uncertainty.empty()) && o.study.empty()) {
            return refused("--scenarios and --uncertainty need --study");
        }
        if (reports) return refused("the study tables cannot be combined with -o, -d or --summary");
        choice.road = Road::Study;
        return choice;
    }
    if (!o.out.empty() && !o.dir.empty()) return refused("-o and -d cannot be combined");
    if (!o.out.empty() && !o.table.empty()) return refused("-o and --summary cannot be combined");
    // --summary takes several data files without -d; rows of --inputs never count here, as files
    // is then 0.
    if (o.dir.empty() && o.table.empty() && o.files > 1) return refused("several data files need -d DIR");
    return choice;
}

}  // namespace vodaris
