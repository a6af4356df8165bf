#pragma once
// The tables of a study, written as the summary table is (UTF-8, CR LF,
// numbers in 17 significant digits, no cell read as a formula): the
// scenarios, the sensitivity and the uncertainty of each data file.

#include <string>
#include <string_view>

#include "report/summary_table.h"
#include "study/study_run.h"

namespace vodaris {

// The status of a table's row for an evaluation's: report, refused, error.
SummaryStatus summaryStatus(Evaluation::Status status);

// file, name, scenario, changes, status, message, the 22 quantities,
// category, erosion, the changes from the baseline in percent, the split of
// the change.
TableHead scenariosHead();
std::string scenarioRowText(std::string_view file, std::string_view name, const ScenarioRow& row);

// file, name, input, status, message, value, E_Z, E_Wgod, E_Ggod, E_Qmax,
// then S1_ and ST_ of the same four outputs, and the samples they were
// formed from (sobol_samples).
TableHead sensitivityHead();
std::string sensitivityRowText(std::string_view file, std::string_view name, const SensitivityRow& row);

// file, name, quantity, status, message, samples, refused, mean, sd, p05,
// p50, p95 and the shares of the erosion categories P_I to P_V, on the Z row
// only: one row per quantity of kStudyOutputs. The counts are empty for a
// data file that was not sampled.
TableHead uncertaintyHead();
std::string uncertaintyRowsText(std::string_view file, std::string_view name, const UncertaintyResult& result);

}  // namespace vodaris
