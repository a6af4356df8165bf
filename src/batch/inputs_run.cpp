/*
 * Turns table rows into data files, and data files into table rows. Both functions first list the
 * run's files and return kFailed when runMayGo refuses the list, so neither creates a folder or an
 * output before that check. They then go through the items by index, name a bad one on standard
 * error and carry on with the next. The worst outcome becomes the returned status.
 */
#include "batch/inputs_run.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "batch/outputs.h"
#include "batch/run_files.h"
#include "model/errors.h"
#include "report/inputs_table.h"
#include "report/shown_path.h"
#include "storage/batch_writer.h"
#include "storage/data_file.h"
#include "storage/io_error.h"

namespace vodaris {

namespace {

// `dir` must not be empty, since back() is called on it. Both "out" and "out/" give "out/a.vdr"
// for the name "a.vdr".
std::string pathIn(const std::string& dir, std::string_view name) {
    return dir + (dir.back() == '/' ? "" : "/") + std::string(name);
}

}  // namespace

RunStatus runWriteDataFiles(const Watersheds& rows, const std::string& dir, Durability durability) {
    RunFiles list = rows.runFiles();
    list.addPerDataFile([dir](std::string_view name) { return pathIn(dir, name); });
    if (!runMayGo(list)) return kFailed;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        writeStderr(shownPath(dir) + ": " + ioErrorText(error.value(), dir) + ".\n");
        return kFailed;
    }
    RunStatus status = kMade;
    ReplaceBatch files(ReplaceBatch::kDefaultGroupSize, durability);
    // An outcome's id is the row index given to add(), so the data file's name is found again even
    // when the outcome comes rows later.
    const auto settle = [&](const std::vector<ReplaceBatch::Outcome>& outcomes) {
        for (const auto& outcome : outcomes) {
            if (outcome.error.empty()) continue;
            writeStderr(shownPath(pathIn(dir, rows.dataFiles()[outcome.id])) + ": " + outcome.error + ".\n");
            status = kFailed;
        }
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            const ReadWatershed read = rows.read(i);
            if (const auto* refusal = std::get_if<std::string>(&read.form)) {
                writeStderr(shownPath(rows.name(i)) + ": " + *refusal + "\n");
                // max keeps the kFailed (2) of an earlier row, which a plain assignment would
                // lower to kRefused (1).
                status = std::max(status, kRefused);
                continue;
            }
            files.add(i, pathIn(dir, rows.dataFiles()[i]), read.bytes);
        } catch (const CommandError& e) {
            writeStderr(shownPath(rows.name(i)) + ": " + e.text() + ".\n");
            status = kFailed;
        }
        if (files.waiting() >= ReplaceBatch::kDefaultGroupSize) files.startCommit();
        settle(files.settled());
    }
    // Commits what the loop left waiting, often less than a full group, so that its failures still
    // reach the status.
    settle(files.commit());
    return status;
}

RunStatus runInputsTable(const Watersheds& files, const std::string& table, Durability durability) {
    RunFiles list = files.runFiles();
    list.addOutput(table, {.notNamedLikeDataFile = true});
    if (!runMayGo(list)) return kFailed;
    RunStatus status = kMade;
    try {
        FileReplacement out = openRunOutput(table);
        out.append(inputsTableHead());
        for (std::size_t i = 0; i < files.size(); ++i) {
            try {
                // A data file is read whole or not at all: it has no cell to refuse.
                const ReadWatershed read = files.read(i);
                out.append(inputsTableRow(files.name(i), std::get<WatershedForm>(read.form)));
            } catch (const CommandError& e) {
                writeStderr(shownPath(files.name(i)) + ": " + e.text() + ".\n");
                status = kFailed;
            }
        }
        // Reached too when some data files could not be read: the table then holds the rows of the
        // others, and kFailed is returned.
        out.commit(durability);
    } catch (const CommandError& e) {
        writeStderr(shownPath(table) + ": " + e.text() + ".\n");
        return kFailed;
    }
    return status;
}

}  // namespace vodaris
