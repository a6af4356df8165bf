#pragma once
// The plain-text report REZULT.DAT: input and results of one watershed, one
// value a line, CR LF after every line.

#include <string>
#include <string_view>

#include "calc/rezultati.h"

namespace vodaris {

inline constexpr const char* kReportFileName = "REZULT.DAT";

std::string reportBytes(const WatershedInput& input, const WatershedResults& results);

// Replaces programDir + "REZULT.DAT" by `bytes` (programDir ends with "/").
// Throws CommandError with the system's input/output text.
void writeReport(const std::string& programDir, std::string_view bytes);

}  // namespace vodaris
