#pragma once
// The road of vodaris-report: one data file to standard output or to -o, or a
// batch of them into -d's folder and the summary table, with the messages of
// refused and failed files and a progress line on standard error.

#include <span>

#include <string>

#include "batch/outputs.h"
#include "model/watershed.h"

namespace vodaris {

enum RunStatus { kMade = 0, kRefused = 1, kFailed = 2 };

// Checks the outputs against the inputs and each other (outputRefusals),
// makes -d's folder with its parents, then computes every file: "-" reads
// standard input, -o "-" writes standard output. The highest status of all
// files, or kFailed when the run was refused or the table could not be
// written. `progress` shows the progress line.
// A data file as vodaris-report reads it: "-" is standard input. Throws
// CommandError with the system's text.
WatershedForm loadInput(const std::string& file);

RunStatus runReports(const Outputs& outputs, std::span<const char* const> files, bool progress);

}  // namespace vodaris
