#pragma once
// The summary table of a batch of watersheds: one CSV row (comma separated,
// a field quoted when it holds a comma, a quote or a line break, CR LF after
// every row) per data file, in UTF-8, for spreadsheets and scripts.
//
// Every cell is well-formed UTF-8, and no text cell can be taken for a
// formula: one that begins with "=", "+", "-", "@", a tab or a CR gets a
// leading "'", as spreadsheets read it; numbers stay numbers.

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/rezultati.h"

namespace vodaris {

// One row of a table as the summary table writes it, cell by cell: a cell
// quoted when it holds a comma, a quote or a line break; CR LF at the end.
// The study tables are written with it too.
class CsvRow {
public:
    // Room for a row of the summary table, which grows once at most.
    CsvRow() { out_.reserve(512); }
    void field(std::string_view cell);  // as it is
    // A text cell, never read as a formula: one that begins with "=", "+",
    // "-", "@", a tab or a CR, after any number of "'", gets one "'" more.
    void text(std::string cell);
    void path(std::string_view path);  // a path, as well-formed UTF-8
    void number(Ext value);            // in full precision
    std::string take();

private:
    void next();  // the comma before every cell but the first

    std::string out_;
    bool first_ = true;
};

// A text cell as it was before CsvRow::text guarded it.
std::string_view unguardedText(std::string_view cell);

// A table's head: its header row, and the column types in GDAL's convention,
// the one line of the ".csvt" file beside the table that QGIS and every GDAL
// reader take ("String" for a text column, "Integer" and "Real" for numbers).
struct TableHead {
    std::string row;
    std::string types;
};

// A head, column by column, so a name and its type stand together.
class HeadBuilder {
public:
    void text(std::string_view name);
    void integer(std::string_view name);
    void real(std::string_view name);
    TableHead take();

private:
    void column(std::string_view name, std::string_view type);
    CsvRow row_;
    std::string types_;
};

// A quantity's column: its symbol in the report, unless another symbol
// differs from it only in case (`a`, the asymmetry 2(Fv - Fm)/(Fv + Fm),
// beside `A`, the shape index), which is then a name of its own: GeoPackage,
// SQLite and shapefiles fold the case of column names, so the one would be
// renamed or read for the other.
std::string_view quantityColumn(std::string_view symbol);

// The cells of the 22 quantities, the category and its word: their columns,
// or a computation's values (empty for none).
void quantityHeads(HeadBuilder& head);
void quantityCells(CsvRow& row, const WatershedResults* results);

enum class SummaryStatus { Report, Refused, Error };
std::string_view statusText(SummaryStatus status);  // "report", "refused", "error"

struct SummaryRow {
    std::string_view file;  // the path as given
    std::string_view name;  // the name after the trim step, 8-bit text
    SummaryStatus status;
    std::string_view message;                   // what ended the file, 8-bit text; empty for a report
    const WatershedResults* results = nullptr;  // the quantities of a report
    std::string_view output = {};               // the output the message is about, as given; empty for the data file
};

// The message cell of a row in UTF-8: the message, or "OUTPUT: MESSAGE" for
// a message about an output.
std::string summaryMessage(const SummaryRow& row);

// The head: file, name, status, message, the 22 quantities by their
// columns, category, erosion.
TableHead summaryHead();

// A row: the quantities in full precision (the value each report line prints
// before it rounds), the category and its word; those fields are empty unless
// the status is report. A path's bytes that are not UTF-8 are written as
// U+FFFD each; a message about an output is "OUTPUT: MESSAGE".
std::string summaryRowText(const SummaryRow& row);

// A path's bytes, each that is not part of a UTF-8 character as U+FFFD.
std::string wellFormedUtf8(std::string_view path);

// The length of the well-formed UTF-8 sequence that `text` begins with (no
// overlong form, no surrogate, nothing past U+10FFFF), or 0.
std::size_t utf8SequenceLength(std::string_view text);

}  // namespace vodaris
