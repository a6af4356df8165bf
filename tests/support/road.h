#pragma once
// "&Rezultati" as the window runs it: the trim step, whose texts `form`
// takes, then the checks, the computation and the report's bytes.

#include <string>
#include <variant>

#include "command/rezultati_command.h"

namespace vodaris::test {

inline std::variant<CheckFailure, std::string> runRezultati(WatershedForm& form) {
    const TrimmedForm trimmed(form);
    form = trimmed.form();
    auto outcome = rezultati(trimmed);
    if (const auto* failure = std::get_if<CheckFailure>(&outcome)) return *failure;
    return std::get<Report>(outcome).bytes;
}

}  // namespace vodaris::test
