#pragma once
// The study report page of vodaris-report (--html): every data file read,
// checked and computed, and with a study its scenarios, sensitivity and
// uncertainty, then the one page written whole.

#include <cstdint>
#include <span>
#include <string>

#include "batch/batch_run.h"
#include "page/study_page.h"
#include "study/study_file.h"

namespace vodaris {

// One data file as the page shows it: its bytes' digest, its trimmed form,
// its outcome as the summary table has it and, with a study, its analyses.
// "-" reads standard input.
PageFile pageFileOf(const std::string& file, const Study* study, const ParallelFor& parallel);

struct PageRun {
    std::string html;     // the page
    std::string study;    // the study file, empty for none
    std::string version;  // of the program
    std::int64_t time = 0;
};

// Refuses a page over a data file or named like one, and a study file that
// is no study, before anything is written (kFailed, the reason on standard
// error); otherwise writes the page and returns the highest status of the
// data files, or kFailed when the page could not be written.
RunStatus runPage(const PageRun& run, std::span<const char* const> files, const ParallelFor& parallel);

}  // namespace vodaris
