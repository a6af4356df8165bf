#include "report/study_tables.h"

#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/summary_table.h"

namespace vodaris {

namespace {

template <typename T>
void optionalNumber(CsvRow& row, const std::optional<T>& value) {
    if (value) {
        row.number(static_cast<Ext>(*value));
    } else {
        row.field("");
    }
}

CsvRow startRow(std::string_view file, std::string_view name) {
    CsvRow row;
    row.path(file);
    row.text(shownUtf8(name));
    return row;
}

SummaryStatus summaryStatus(Evaluation::Status s) {
    switch (s) {
    case Evaluation::Status::Computed: return SummaryStatus::Report;
    case Evaluation::Status::Refused: return SummaryStatus::Refused;
    case Evaluation::Status::Error: break;
    }
    return SummaryStatus::Error;
}

}  // namespace

std::string scenariosHeader() {
    CsvRow row;
    for (std::string_view name : {"file", "name", "scenario", "status", "message"}) row.field(name);
    quantityHeaderCells(row);
    for (const char* output : kStudyOutputNames) row.field("d" + std::string(output) + "_pct");
    for (const char* factor : kSplitNames) row.field(factor);
    return row.take();
}

std::string scenarioRowText(std::string_view file, std::string_view name, const ScenarioRow& r) {
    CsvRow row = startRow(file, name);
    row.text(shownUtf8(r.scenario));
    const SummaryStatus status = summaryStatus(r.evaluation.status);
    row.field(statusText(status));
    row.text(shownUtf8(r.evaluation.message));
    quantityCells(row, status == SummaryStatus::Report ? &r.evaluation.computation.results : nullptr);
    for (const auto& pct : r.changePct) optionalNumber(row, pct);
    for (const auto& ln : r.split) optionalNumber(row, ln);
    return row.take();
}

std::string sensitivityHeader() {
    CsvRow row;
    for (std::string_view name :
         {"file", "name", "input", "value", "E_Z", "E_Wgod", "E_Ggod", "E_Qmax", "S1_Ggod", "ST_Ggod"}) {
        row.field(name);
    }
    return row.take();
}

std::string sensitivityRowText(std::string_view file, std::string_view name, const SensitivityRow& r) {
    CsvRow row = startRow(file, name);
    row.text(std::string(r.input->symbol));
    optionalNumber(row, r.value);
    for (const auto& e : r.elasticity) optionalNumber(row, e);
    optionalNumber(row, r.firstOrder);
    optionalNumber(row, r.total);
    return row.take();
}

std::string uncertaintyHeader() {
    CsvRow row;
    for (std::string_view name : {"file", "name", "quantity", "samples", "refused", "mean", "sd", "p05", "p50", "p95",
                                  "P_I", "P_II", "P_III", "P_IV", "P_V"}) {
        row.field(name);
    }
    return row.take();
}

std::string uncertaintyRowsText(std::string_view file, std::string_view name, const UncertaintyResult& u) {
    std::string out;
    for (int o = 0; o < kStudyOutputs; ++o) {
        CsvRow row = startRow(file, name);
        row.text(kStudyOutputNames[o]);
        row.field(integerText(static_cast<long>(u.samples)));
        row.field(integerText(static_cast<long>(u.refused)));
        const OutputStatistics& s = u.outputs[o];
        for (const auto& v : {s.mean, s.sd, s.p05, s.p50, s.p95}) optionalNumber(row, v);
        for (const auto& p : u.categories) optionalNumber(row, o == kZ ? p : std::nullopt);
        out += row.take();
    }
    return out;
}

}  // namespace vodaris
