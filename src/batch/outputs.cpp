#include "batch/outputs.h"

#include <algorithm>

#include "model/errors.h"
#include "report/shown_path.h"

namespace vodaris {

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

RunFiles runFilesOf(const Outputs& outputs, const Watersheds& watersheds) {
    RunFiles run = watersheds.runFiles();
    if (!outputs.out.empty()) run.addOutput(outputs.out, {.notNamedLikeDataFile = true});
    if (!outputs.table.empty()) run.addOutput(outputs.table, {.columnTypes = true, .notNamedLikeDataFile = true});
    if (!outputs.dir.empty()) {
        run.addPerDataFile([dir = outputs.dir](std::string_view file) { return reportPathIn(dir, file); });
    }
    return run;
}

std::vector<std::string> outputRefusals(const Outputs& outputs, std::span<const char* const> files) {
    return runFilesOf(outputs, Watersheds(files)).refusals();
}

}  // namespace vodaris
