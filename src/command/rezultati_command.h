#pragma once
// The road of "&Rezultati" that the window and vodaris-report both take: the
// trim step once, the checks, the computation, the report's bytes and the
// report file.

#include <string>
#include <string_view>
#include <variant>

#include "calc/rezultati.h"
#include "model/watershed.h"
#include "storage/file_writer.h"

namespace vodaris {

inline constexpr const char* kReportFileName = "REZULT.DAT";

// The report file of a program folder (`programDir` ends with "/").
std::string reportPath(const std::string& programDir);

// A record after the trim step: every field text without its leading and
// trailing blanks. The window shows these texts before the checks run.
class TrimmedForm {
public:
    explicit TrimmedForm(const WatershedForm& form);
    explicit TrimmedForm(WatershedForm&& form);
    const WatershedForm& form() const { return form_; }

private:
    WatershedForm form_;
};

struct Report {
    Computation computation;
    std::string bytes;  // REZULT.DAT as it is written
};

// The checks and the computation, or the first refusal, without the report's
// bytes: for a caller that writes no report (a summary table alone). Throws
// CommandError for conversion and arithmetic failures.
std::variant<CheckFailure, Computation> checkAndCompute(const TrimmedForm& trimmed);

// The checks, the computation and the report's bytes, or the first refusal.
// Throws CommandError for conversion and arithmetic failures.
std::variant<CheckFailure, Report> rezultati(const TrimmedForm& trimmed);

// Replaces the file at `path` by the report, whole or not at all. Throws
// CommandError with the system's input/output text.
void writeReportFile(const std::string& path, std::string_view bytes, Durability durability = Durability::Synced);

}  // namespace vodaris
