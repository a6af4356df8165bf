#pragma once
// The study road of vodaris-report: the study file read and checked before
// anything is written, then for every data file its scenarios, its
// sensitivity and its uncertainty, evaluated on a pool of threads and
// written to their tables.

#include <optional>
#include <span>
#include <string>

#include "batch/batch_run.h"
#include "study/study_run.h"

namespace vodaris {

struct StudyOutputs {
    std::string study;        // --study: the study file, "-" for standard input, empty for none
    std::string scenarios;    // --scenarios: the table, empty for none
    std::string sensitivity;  // --sensitivity
    std::string uncertainty;  // --uncertainty
    unsigned threads = 1;     // -j
};

// A study file that is no study, a table that needs what the study lacks,
// or a table over an input or another table stops the run before anything
// is written (kFailed, the reason on standard error). Otherwise the highest
// status of the data files' baselines, or kFailed when a table could not be
// written.
// The study's evaluations on `threads` threads, serially on one; the page
// (--html) runs its studies on it too.
ParallelFor studyPool(unsigned threads);

// The study file `path` read and checked (none: an empty study), its bytes
// into `read` where given; or nothing once the reason is on standard error.
std::optional<Study> readStudy(const std::string& path, std::string* read = nullptr);

RunStatus runStudy(const StudyOutputs& outputs, std::span<const char* const> files);

}  // namespace vodaris
