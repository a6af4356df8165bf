#pragma once
// The road of vodaris-report: one data file to standard output or to -o, or a
// batch of them into -d's folder and the summary table, with the messages of
// refused and failed files and a progress line on standard error.

#include <cstddef>
#include <span>
#include <string>

#include "batch/outputs.h"
#include "batch/watersheds.h"
#include "model/watershed.h"
#include "report/summary_table.h"
#include "storage/batch_writer.h"

namespace vodaris {

enum RunStatus { kMade = 0, kRefused = 1, kFailed = 2 };

// The exit status of a data file's outcome.
RunStatus statusOf(SummaryStatus s);

// A data file as vodaris-report reads it: "-" is standard input. Throws
// CommandError with the system's text.
WatershedForm loadInput(const std::string& file);

// How a batch runs: `progress` shows the progress line; `threads` read,
// check and compute the files (0: one per core, at most 6 with reports);
// the reports of `group` files are committed together.
struct BatchPace {
    bool progress = false;
    unsigned threads = 0;
    std::size_t group = ReplaceBatch::kDefaultGroupSize;
};

// Checks the run's files against each other (runFilesOf),
// makes -d's folder with its parents, then computes every file: "-" reads
// standard input, -o "-" writes standard output. The highest status of all
// files, or kFailed when the run was refused or the table could not be
// written.
RunStatus runReports(const Outputs& outputs, std::span<const char* const> files, const BatchPace& pace);
// The same for the rows of an inputs table or for data files: a row's
// report is named after its data file, its outcome "TABLE:LINE".
RunStatus runReports(const Outputs& outputs, const Watersheds& watersheds, const BatchPace& pace);

}  // namespace vodaris
