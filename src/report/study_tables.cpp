/*
 * Builds the heads and rows of the three study tables from the CSV pieces of the summary table.
 * Each head function is paired with the row function after it, and only their matching order keeps
 * a cell under its name, so a column added to one must be added to the other at the same place. A
 * missing value is written as an empty cell, never skipped, for the same reason. The row functions
 * return finished text with its line ends.
 */
#include "report/study_tables.h"

#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/summary_table.h"

namespace vodaris {

namespace {

// An absent value becomes an empty cell and not 0, which would read as a computed result.
template <typename T>
void optionalNumber(CsvRow& row, const std::optional<T>& value) {
    if (value) {
        row.number(static_cast<Ext>(*value));
    } else {
        row.field("");
    }
}

// Begins a row with the two cells that open each study table. The file is a path in UTF-8 and is
// only repaired, while the name goes through shownUtf8. The caller adds the remaining cells and
// ends the row.
CsvRow startRow(std::string_view file, std::string_view name) {
    CsvRow row;
    row.path(file);
    row.text(shownUtf8(name));
    return row;
}

void optionalCount(CsvRow& row, const std::optional<std::size_t>& count) {
    row.field(count ? integerText(static_cast<long>(*count)) : std::string());
}

// The status and message cells.
void statusCells(CsvRow& row, Evaluation::Status status, std::string_view message) {
    // The status is one of three fixed words and needs no guard; the message is free text, so it
    // goes through text().
    row.field(statusText(summaryStatus(status)));
    row.text(shownUtf8(message));
}

}  // namespace

// No default case, so a compiler that checks switches can point out a new status. Error, and a
// value outside the enumeration, reach the return at the end.
SummaryStatus summaryStatus(Evaluation::Status s) {
    switch (s) {
    case Evaluation::Status::Computed: return SummaryStatus::Report;
    case Evaluation::Status::Refused: return SummaryStatus::Refused;
    case Evaluation::Status::Error: break;
    }
    return SummaryStatus::Error;
}

TableHead scenariosHead() {
    HeadBuilder head;
    for (std::string_view name : {"file", "name", "scenario", "changes", "status", "message"}) head.text(name);
    quantityHeads(head);
    // For the output named Z the column is "dZ_pct".
    for (const char* output : kStudyOutputNames) {
        std::string column = "d";
        column += output;
        column += "_pct";
        head.real(column);
    }
    for (const char* factor : kSplitNames) head.real(factor);
    return head.take();
}

std::string scenarioRowText(std::string_view file, std::string_view name, const ScenarioRow& r) {
    CsvRow row = startRow(file, name);
    row.text(wellFormedUtf8(r.scenario));  // UTF-8 from the study file
    row.text(wellFormedUtf8(r.changes));
    statusCells(row, r.evaluation.status, r.evaluation.message);
    // The results are read only for a computed scenario; otherwise the null pointer leaves the
    // quantity, category and erosion cells empty.
    const bool computed = r.evaluation.status == Evaluation::Status::Computed;
    quantityCells(row, computed ? &r.evaluation.computation.results : nullptr);
    for (const auto& pct : r.changePct) optionalNumber(row, pct);
    for (const auto& ln : r.split) optionalNumber(row, ln);
    return row.take();
}

TableHead sensitivityHead() {
    HeadBuilder head;
    for (std::string_view name : {"file", "name", "input", "status", "message"}) head.text(name);
    head.real("value");
    for (StudyOutput o : kSensitivityOutputs) head.real("E_" + std::string(kStudyOutputNames[o]));
    // The two indices of an output stand side by side, S1_Z, ST_Z, S1_Wgod and so on, unlike the
    // elasticities, which form a block of their own. The row writes its pairs in the same order.
    for (StudyOutput o : kSensitivityOutputs) {
        head.real("S1_" + std::string(kStudyOutputNames[o]));
        head.real("ST_" + std::string(kStudyOutputNames[o]));
    }
    head.integer("sobol_samples");
    return head.take();
}

// `r.input` must not be null, as its symbol is read without a check.
std::string sensitivityRowText(std::string_view file, std::string_view name, const SensitivityRow& r) {
    CsvRow row = startRow(file, name);
    row.text(std::string(r.input->symbol));
    statusCells(row, r.status, r.message);
    optionalNumber(row, r.value);
    for (const auto& e : r.elasticity) optionalNumber(row, e);
    // An absent pair still takes two cells, both empty.
    for (const auto& s : r.sobol) {
        optionalNumber(row, s ? std::optional(s->first) : std::nullopt);
        optionalNumber(row, s ? std::optional(s->total) : std::nullopt);
    }
    optionalCount(row, r.sobolRows);
    return row.take();
}

TableHead uncertaintyHead() {
    HeadBuilder head;
    for (std::string_view name : {"file", "name", "quantity", "status", "message"}) head.text(name);
    for (std::string_view name : {"samples", "refused"}) head.integer(name);
    for (std::string_view name : {"mean", "sd", "p05", "p50", "p95", "P_I", "P_II", "P_III", "P_IV", "P_V"}) {
        head.real(name);
    }
    return head.take();
}

// Returns several rows in one string, one per output. Status and message are repeated on each, so
// a row can be read without its neighbours.
std::string uncertaintyRowsText(std::string_view file, std::string_view name, const UncertaintyResult& u) {
    std::string out;
    for (int o = 0; o < kStudyOutputs; ++o) {
        CsvRow row = startRow(file, name);
        row.text(kStudyOutputNames[o]);
        statusCells(row, u.status, u.message);
        // No samples means the data file was not sampled; both counts are then left empty, so that
        // `refused` does not show a 0 that was never counted.
        const bool sampled = u.samples > 0;
        optionalCount(row, sampled ? std::optional(u.samples) : std::nullopt);
        optionalCount(row, sampled ? std::optional(u.refused) : std::nullopt);
        const OutputStatistics& s = u.outputs[o];
        for (const auto& v : {s.mean, s.sd, s.p05, s.p50, s.p95}) optionalNumber(row, v);
        // The category shares belong to Z alone. The other outputs' rows get empty cells here,
        // which keeps the rows equally long.
        for (const auto& p : u.categories) optionalNumber(row, o == kZ ? p : std::nullopt);
        out += row.take();
    }
    return out;
}

}  // namespace vodaris
