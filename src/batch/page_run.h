#pragma once
// The study report page of vodaris-report (--html): every data file read,
// checked and computed, and with a study its scenarios, sensitivity and
// uncertainty, then the one page written whole.

#include <cstdint>
#include <span>
#include <string>

#include "batch/batch_run.h"
#include "batch/run_files.h"
#include "batch/watersheds.h"
#include "page/study_page.h"
#include "study/study_file.h"

namespace vodaris {

// One data file as the page shows it: its bytes' digest, its trimmed form,
// its outcome as the summary table has it and, with a study, its analyses.
// "-" reads standard input.
PageFile pageFileOf(const Watersheds& watersheds, std::size_t i, const Study* study, const ParallelFor& parallel);

struct PageRun {
    std::string html;                       // the page
    std::string study;                      // the study file, empty for none
    std::string version;                    // of the program
    const char* sourceDateEpoch = nullptr;  // the environment's, when set
    std::int64_t now = 0;                   // seconds since 1970-01-01 00:00 UTC
    bool progress = false;                  // the progress line on standard error
    bool fileMessages = true;               // each refused or failed file on standard error
};

// Refuses a page over a data file or named like one, a SOURCE_DATE_EPOCH
// that is no time of the page, and a study file that is no study, before
// anything is written (kFailed, the reason on standard
// error); otherwise writes the page and returns the highest status of the
// data files, or kFailed when the page could not be written.
RunStatus runPage(const PageRun& run, std::span<const char* const> files, const ParallelFor& parallel);
// The same over the rows of an inputs table or data files; a row's digest is
// that of the data file it gives.
RunStatus runPage(const PageRun& run, const Watersheds& watersheds, const ParallelFor& parallel);

// The page beside the outputs of another road, whose files are `others`:
// the page checked against them all, its time and its study file (added to
// the list unless `studyListed`) before anything is written; false once the
// reasons are on standard error. The page is written after that road's
// outputs, by runPage.
bool pageMayGoBeside(RunFiles others, std::size_t files, const PageRun& run, bool studyListed);

}  // namespace vodaris
