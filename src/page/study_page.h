#pragma once
// The study report: one self-contained HTML page of a batch of watersheds
// (and of a study of them) to hand in: the overview of all data files, each
// watershed's inputs, results and charts on a page of its own, the study's
// scenarios, elasticities and uncertainty, and where every figure came from.
// A pure function of its values: the caller reads the files and the clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/rezultati.h"
#include "page/sha256.h"
#include "report/summary_table.h"
#include "study/study_run.h"

namespace vodaris {

// One data file, its outcome as the summary table has it.
struct PageFile {
    std::string path;                    // as given
    std::optional<Sha256Digest> digest;  // of the bytes read; none when none were
    std::string name;                    // after the trim step, 8-bit text
    SummaryStatus status = SummaryStatus::Error;
    std::string message;  // what ended the file, 8-bit text; empty for a report
    std::string output;   // the output the message is about; empty for the data file
    std::optional<WatershedForm> form;       // trimmed, when the file was read
    std::optional<Computation> computation;  // of a report
    // With a study, of a report.
    std::vector<ScenarioRow> scenarios;
    std::vector<SensitivityRow> sensitivity;
    std::optional<UncertaintyResult> uncertainty;
};

struct PageStudy {
    std::string path;
    Sha256Digest digest;
};

struct PageInput {
    std::string version;   // of the program
    std::int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
    std::vector<PageFile> files;
    std::optional<PageStudy> study;
};

std::string studyPage(const PageInput& input);

// The page's time: SOURCE_DATE_EPOCH when it is set to a whole number of
// seconds, else `now`.
std::int64_t pageTime(const char* sourceDateEpoch, std::int64_t now);

// "2026-12-25 02:17:31 UTC".
std::string utcText(std::int64_t seconds);

// (Hsr - Hmin) / (Hmax - Hmin); none when Hmax is not above Hmin.
std::optional<Ext> hypsometricIntegral(const WatershedResults& results);

}  // namespace vodaris
