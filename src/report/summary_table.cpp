#include "report/summary_table.h"

#include "calc/erosion_category.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/report_writer.h"

namespace vodaris {

namespace {

class Row {
public:
    void field(std::string_view text) {
        if (!first_) out_ += ',';
        first_ = false;
        if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
            out_ += text;
            return;
        }
        out_ += '"';
        for (char c : text) {
            if (c == '"') out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }
    std::string take() {
        out_ += "\r\n";
        return std::move(out_);
    }

private:
    std::string out_;
    bool first_ = true;
};

std::string_view statusText(SummaryStatus s) {
    switch (s) {
    case SummaryStatus::Report: return "report";
    case SummaryStatus::Refused: return "refused";
    case SummaryStatus::Error: break;
    }
    return "error";
}

}  // namespace

std::string summaryHeader() {
    Row row;
    for (std::string_view name : {"file", "name", "status", "message"}) row.field(name);
    for (const ResultLine& line : resultLines(WatershedResults{})) row.field(line.symbol);
    row.field("category");
    row.field("erosion");
    return row.take();
}

std::string summaryRowText(const SummaryRow& r) {
    Row row;
    row.field(r.file);
    row.field(shownUtf8(r.name));
    row.field(statusText(r.status));
    row.field(shownUtf8(r.message));
    const bool report = r.status == SummaryStatus::Report && r.results;
    for (const ResultLine& line : resultLines(report ? *r.results : WatershedResults{})) {
        row.field(report ? formatNumber(line.value, NumberFormat::full()) : "");
    }
    const ErosionCategory category = erosionCategory(report ? r.results->Z.value() : 0.0L);
    row.field(report ? category.numeral : "");
    row.field(report ? category.word : "");
    return row.take();
}

}  // namespace vodaris
