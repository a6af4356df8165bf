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
#include "study/study_file.h"
#include "study/study_run.h"

namespace vodaris {

// One data file, its outcome as the summary table has it.
struct PageFile {
    std::string path;                    // as given
    std::optional<Sha256Digest> digest;  // of the bytes read; none when none were
    std::string name;                    // after the trim step, 8-bit text
    SummaryStatus status = SummaryStatus::Error;
    std::string message;                     // what ended the file, 8-bit text; empty for a report
    std::string output;                      // the output the message is about; empty for the data file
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
    Study study;  // what the page states as the study's assumptions
};

struct PageInput {
    std::string version;    // of the program
    std::int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
    std::vector<PageFile> files;
    std::optional<PageStudy> study;
};

std::string studyPage(const PageInput& input);

// The page's time: `now` when SOURCE_DATE_EPOCH is unset, else its number
// of seconds; none when it is set to anything but a whole number of seconds
// from 0 to the end of the year 9999.
std::optional<std::int64_t> pageTime(const char* sourceDateEpoch, std::int64_t now);
inline constexpr std::string_view kSourceDateEpochRefused =
    "SOURCE_DATE_EPOCH: Not a whole number of seconds from 0 to 253402300799.";

// "2026-12-25 02:17:31 UTC".
std::string utcText(std::int64_t seconds);

// The hypsometric curve of a watershed: from Hmin, each contour line (h0, h0
// + dh, ...) and Hmax, the share of the band areas f above it (of their sum)
// and its relative height (h - Hmin) / (Hmax - Hmin), kept within 0 to 1.
// None when Hmax is not above Hmin or the bands give no curve.
struct Hypsometry {
    std::vector<Ext> elevations;  // in m
    std::vector<Ext> area, height;
    Ext bands = 0.0L;      // the sum of f, km2
    Ext integral = 0.0L;   // the area under the curve, 0.359 for the worked example
    bool clamped = false;  // an elevation lies below Hmin or above Hmax
};
std::optional<Hypsometry> hypsometry(const Computation& computation);

}  // namespace vodaris
