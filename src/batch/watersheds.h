#pragma once
// The watersheds of a vodaris-report run: the data files named on its
// command line, or the rows of an inputs table (--inputs). A row stands
// where a data file does: its outcome is named "TABLE:LINE", and its outputs
// per data file (a report of -d, a data file of --write-vdr) are named after
// its data file, its `file` cell or else its name, made safe and unique.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "batch/run_files.h"
#include "model/watershed.h"
#include "report/inputs_table.h"

namespace vodaris {

// One watershed as it was read.
struct ReadWatershed {
    std::string bytes;                              // the data file's bytes, or those of the data file a row gives
    std::variant<WatershedForm, std::string> form;  // or the refusal of a row's cell
    std::string name;                               // a refused row's name cell, 8-bit text
};

class Watersheds {
public:
    // The data files, where the caller keeps their names.
    explicit Watersheds(std::span<const char* const> dataFiles) : dataFiles_(dataFiles) {}
    // dataFiles() of a table's rows points into the object itself.
    Watersheds(Watersheds&&) = default;
    Watersheds(const Watersheds&) = delete;
    Watersheds& operator=(const Watersheds&) = delete;

    // The rows of the table at `path` ("-" standard input), read whole now.
    // Throws CommandError "TABLE: TEXT" when it cannot be read, "TABLE:LINE:
    // TEXT" when it is no inputs table.
    static Watersheds ofTable(const std::string& path);

    std::size_t size() const { return dataFiles_.size(); }
    // The table read, empty for data files.
    const std::string& table() const { return tablePath_; }
    // What a watershed's outcome is named by: its data file as given, or
    // "TABLE:LINE".
    std::string name(std::size_t i) const;
    // The names of the data files, which name their outputs.
    std::span<const char* const> dataFiles() const { return dataFiles_; }
    // Standard input, which must be read in the run's order.
    bool fromStandardInput(std::size_t i) const;

    // Reads watershed i: a data file, or the row's cells. Throws CommandError
    // with the system's text. Safe from several threads, but for standard
    // input.
    ReadWatershed read(std::size_t i) const;

    // The list of the run's files with these watersheds among its inputs.
    RunFiles runFiles() const;

private:
    std::span<const char* const> dataFiles_;
    std::string tablePath_;
    std::shared_ptr<const InputsTable> table_;
    std::shared_ptr<const std::vector<std::string>> rowFiles_;
    std::vector<const char*> rowFileNames_;
};

}  // namespace vodaris
