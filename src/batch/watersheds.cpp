/*
 * Gives a run one indexed list of watersheds, whether they come from data files or from table
 * rows. The presence of table_ picks the source in each lookup. A table is parsed once up front,
 * while data files are opened only when read(i) is called.
 */
#include "batch/watersheds.h"

#include <string_view>

#include "model/errors.h"
#include "model/fields.h"
#include "report/shown_path.h"
#include "storage/data_file.h"
#include "storage/data_file_name.h"

namespace vodaris {

Watersheds Watersheds::ofTable(const std::string& path) {
    std::string bytes;
    try {
        bytes = readRunInput(path, kTableLimit);
    } catch (const CommandError& e) {
        throw CommandError(shownPath(path) + ": " + e.text());
    }
    Watersheds w{std::span<const char* const>()};
    w.tablePath_ = path;
    w.table_ = std::make_shared<const InputsTable>(std::move(bytes), shownPath(path));
    // Every row's data file, in the rows' order, so that the first of two
    // alike keeps its name.
    auto files = std::make_shared<std::vector<std::string>>();
    DataFileNames names;
    for (std::size_t i = 0; i < w.table_->size(); ++i) {
        const InputsRow row = w.table_->row(i);
        files->push_back(names.next(row.file, row.name));
    }
    // The pointers are taken once the vector is full, since growing it could move the strings and
    // leave them dangling.
    for (const std::string& f : *files) w.rowFileNames_.push_back(f.c_str());
    w.rowFiles_ = std::move(files);
    // The span views the heap buffer of rowFileNames_, which a move hands over intact, so it
    // survives the return.
    w.dataFiles_ = w.rowFileNames_;
    return w;
}

std::string Watersheds::name(std::size_t i) const { return table_ ? table_->place(i) : dataFiles_[i]; }

bool Watersheds::fromStandardInput(std::size_t i) const { return !table_ && std::string_view(dataFiles_[i]) == "-"; }

ReadWatershed Watersheds::read(std::size_t i) const {
    if (!table_) {
        std::string bytes = readRunInput(dataFiles_[i]);
        WatershedForm form = readDataFile(bytes, WatershedForm{});
        return {std::move(bytes), std::move(form), {}};
    }
    InputsRow row = table_->row(i);
    ReadWatershed out{{}, std::move(row.form), std::move(row.name)};
    // A refused row keeps empty bytes, and its form carries the refusal text.
    if (const auto* form = std::get_if<WatershedForm>(&out.form)) out.bytes = dataFileBytes(*form);
    return out;
}

RunFiles Watersheds::runFiles() const { return table_ ? RunFiles(dataFiles_, tablePath_) : RunFiles(dataFiles_); }

}  // namespace vodaris
