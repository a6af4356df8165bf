/*
 * Joins trimming, computation, report bytes and file writing. A TrimmedForm is trimmed on
 * construction, so the functions that take one need no trim step of their own.
 */
#include "command/rezultati_command.h"

#include "report/report_writer.h"
#include "storage/file_writer.h"

namespace vodaris {

std::string reportPath(const std::string& programDir) { return programDir + kReportFileName; }

TrimmedForm::TrimmedForm(const WatershedForm& form) : form_(form) { trimFields(form_); }
TrimmedForm::TrimmedForm(WatershedForm&& form) : form_(std::move(form)) { trimFields(form_); }

std::variant<CheckFailure, Computation> checkAndCompute(const TrimmedForm& trimmed) {
    // Resolves to the WatershedForm overload, not to this function again.
    return checkAndCompute(trimmed.form());
}

std::variant<CheckFailure, Report> rezultati(const TrimmedForm& trimmed) {
    auto outcome = checkAndCompute(trimmed);
    if (auto* failure = std::get_if<CheckFailure>(&outcome)) return *failure;
    Report report{std::move(std::get<Computation>(outcome)), {}};
    // The computation has been moved out of `outcome`, so the bytes are built from the report's
    // own copy.
    report.bytes = reportBytes(report.computation.input, report.computation.results);
    return report;
}

void writeReportFile(const std::string& path, std::string_view bytes, Durability durability) {
    replaceFile(path, bytes, durability);
}

}  // namespace vodaris
