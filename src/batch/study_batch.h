#pragma once
// The study road of vodaris-report: the study file read and checked before
// anything is written, then for every data file its scenarios, its
// sensitivity and its uncertainty, evaluated on a pool of threads and
// written to their tables.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "batch/batch_run.h"
#include "batch/run_files.h"
#include "batch/watersheds.h"
#include "study/study_run.h"

namespace vodaris {

struct StudyOutputs {
    std::string study;        // --study: the study file, "-" for standard input, empty for none
    std::string scenarios;    // --scenarios: the table, empty for none
    std::string sensitivity;  // --sensitivity
    std::string uncertainty;  // --uncertainty
    unsigned threads = 0;     // -j, 0 for one per core
    bool progress = false;    // the progress line on standard error
};

// The study's evaluations on `threads` threads (threadsFor), serially on one;
// `between` runs on the calling thread now and then. The page (--html) runs
// its studies on it too.
ParallelFor studyPool(unsigned threads, std::function<void()> between = {});

// The study file `path` read and checked (none: an empty study), its bytes
// into `read` where given; or nothing once the reason is on standard error.
std::optional<Study> readStudy(const std::string& path, std::string* read = nullptr);

// What a study run reads and writes: the data files, the study file, the tables.
RunFiles runFilesOf(const StudyOutputs& outputs, const Watersheds& watersheds);

// Why a study whose data files each hold `bytes` at once cannot run: more
// than the memory this machine has free for the program (its free memory and
// the process's limits), with both figures; nothing when it fits.
std::optional<std::string> memoryRefusal(double bytes);

// A study file that is no study, a table that needs what the study lacks, a
// table over an input or another table, or a study larger than the memory
// stops the run before anything is written (kFailed, the reason on standard
// error). Otherwise every data file has its rows in every table, in the
// files' order: the highest status of those rows, or kFailed when a table
// could not be written.
RunStatus runStudy(const StudyOutputs& outputs, std::span<const char* const> files);
// The same over the rows of an inputs table or data files.
RunStatus runStudy(const StudyOutputs& outputs, const Watersheds& watersheds);

}  // namespace vodaris
