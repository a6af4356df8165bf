/*
 * Forms CSV rows and heads, and the block of quantity columns that the summary and scenario tables
 * share. Free text is first made UTF-8, then guarded against being read as a formula, and last
 * quoted, so the guard ends up inside the quotes. Cells are appended from left to right and take()
 * ends the row. A head is built as two parallel lines, names and types, and the row functions must
 * add their cells in the same order.
 */
#include "report/summary_table.h"

#include <algorithm>

#include "calc/erosion_category.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/report_writer.h"

namespace vodaris {

// Replaces each byte that starts no valid sequence with U+FFFD and tries again at the next byte.
// In "a", 0xE8, "b" the 0xE8 announces three bytes but only two are left, so it alone is replaced
// and the "b" survives.
std::string wellFormedUtf8(std::string_view path) {
    if (isAscii(path)) return std::string(path);
    std::string out;
    out.reserve(path.size());
    while (!path.empty()) {
        const std::size_t n = utf8SequenceLength(path);
        out += n == 0 ? std::string_view("\xEF\xBF\xBD") : path.substr(0, n);
        path.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string_view statusText(SummaryStatus s) {
    switch (s) {
    case SummaryStatus::Report: return "report";
    case SummaryStatus::Refused: return "refused";
    case SummaryStatus::Error: break;
    }
    return "error";
}

// A flag, and not a test for an empty buffer, because an empty first cell leaves the buffer empty
// and its comma would be lost.
void CsvRow::next() {
    if (!first_) out_ += ',';
    first_ = false;
}

// Quotes a cell only where it must, doubling the quotes inside: a,"b is written as "a,""b".
void CsvRow::field(std::string_view cell) {
    next();
    // One pass over the cell: find_first_of would search the four
    // characters once for each of its characters, and a table has many cells.
    if (std::none_of(cell.begin(), cell.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        out_ += cell;
        return;
    }
    out_ += '"';
    for (char c : cell) {
        if (c == '"') out_ += '"';
        out_ += c;
    }
    out_ += '"';
}

namespace {

// A text cell that a spreadsheet would take for a formula, or one that would
// lose its own leading "'" to the way back.
bool needsGuard(std::string_view cell) {
    // Looks past leading apostrophes to the first other character. So '=1 needs the guard, while
    // 'abc and a cell of nothing but apostrophes do not.
    std::size_t quotes = 0;
    while (quotes < cell.size() && cell[quotes] == '\'') ++quotes;
    return quotes < cell.size() && std::string_view("=+-@\t\r").find(cell[quotes]) != std::string_view::npos;
}

}  // namespace

// Adds exactly one apostrophe, even to a cell that has some: =1 becomes '=1, and '=1 becomes ''=1.
// That lets unguardedText take one off and return the original.
void CsvRow::text(std::string cell) {
    if (needsGuard(cell)) cell.insert(0, 1, '\'');
    field(cell);
}

// The inverse of the guard in text(). The apostrophe goes only if the rest would have been
// guarded, so 'abc, which text() writes unchanged, keeps its own.
std::string_view unguardedText(std::string_view cell) {
    return !cell.empty() && cell[0] == '\'' && needsGuard(cell.substr(1)) ? cell.substr(1) : cell;
}

void CsvRow::path(std::string_view path) { text(wellFormedUtf8(path)); }

// A number's text has no comma, quote or line break to quote.
void CsvRow::number(Ext value) {
    // Goes round the guard of text(), which would turn a negative number into text for its leading
    // minus.
    next();
    appendNumber(out_, value, NumberFormat::full());
}

// The row is spent after this, since its buffer is moved out.
std::string CsvRow::take() {
    out_ += "\r\n";
    return std::move(out_);
}

// Name and type are added together, so the two lines cannot differ in their number of columns.
void HeadBuilder::column(std::string_view name, std::string_view type) {
    row_.field(name);
    if (!types_.empty()) types_ += ',';
    types_.append("\"").append(type).append("\"");
}
void HeadBuilder::text(std::string_view name) { column(name, "String"); }
void HeadBuilder::integer(std::string_view name) { column(name, "Integer"); }
void HeadBuilder::real(std::string_view name) { column(name, "Real"); }

TableHead HeadBuilder::take() { return {row_.take(), std::move(types_) + "\r\n"}; }

// The quantities A and a differ only in case, and a reader that ignores case would see one column
// twice.
std::string_view quantityColumn(std::string_view symbol) { return symbol == "a" ? "asymmetry" : symbol; }

// Only the symbols are used, so default results are enough to get the lines.
void quantityHeads(HeadBuilder& head) {
    for (const ResultLine& line : resultLines(WatershedResults{})) head.real(quantityColumn(line.symbol));
    head.text("category");
    head.text("erosion");
}

// Writes as many cells with results as without: null walks the same lines and leaves each cell
// empty, which keeps the columns after this block in place.
void quantityCells(CsvRow& row, const WatershedResults* results) {
    for (const ResultLine& line : resultLines(results ? *results : WatershedResults{})) {
        if (results) {
            row.number(line.value);
        } else {
            row.field("");
        }
    }
    // Without results the category of 0 is looked up merely to have a value; the two cells below
    // stay empty.
    const ErosionCategory category = erosionCategory(results ? results->Z.value() : 0.0L);
    row.field(results ? category.numeral : "");
    row.field(results ? category.word : "");
}

TableHead summaryHead() {
    HeadBuilder head;
    for (std::string_view name : {"file", "name", "status", "message"}) head.text(name);
    quantityHeads(head);
    return head.take();
}

// The output path and the message are converted separately before they are joined, as the path is
// only repaired and the message goes through shownUtf8.
std::string summaryMessage(const SummaryRow& r) {
    return r.output.empty() ? shownUtf8(r.message) : wellFormedUtf8(r.output) + ": " + shownUtf8(r.message);
}

std::string summaryRowText(const SummaryRow& r) {
    CsvRow row;
    row.path(r.file);
    row.text(shownUtf8(r.name));
    row.field(statusText(r.status));
    row.text(summaryMessage(r));
    // Results given with any status but Report are ignored.
    quantityCells(row, r.status == SummaryStatus::Report ? r.results : nullptr);
    return row.take();
}

// Returns 0 for malformed and for empty text alike, so a caller that loops tests for the end
// itself and steps one byte on 0.
std::size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // The length the lead byte announces and the range of the byte after it.
    std::size_t length = 0;
    // The usual range of a following byte, narrowed below for four lead bytes. It applies to the
    // second byte only: 0xE0 0x80 0x80 fails here, because after 0xE0 the range starts at 0xA0.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below it
        if (lead == 0xED) high = 0x9F;  // surrogates above it
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above it
    } else {
        // A following byte without its lead, 0xC0 and 0xC1, which could only start overlong forms,
        // and 0xF5 upwards.
        return 0;
    }
    // The size is tested first, so a sequence cut off at the end of the text is refused before its
    // missing bytes are read.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace vodaris
