#pragma once
// The inputs table: many watersheds in one CSV table, a row each, as an
// engineer keeps them in a spreadsheet; and the way back, the inputs of data
// files written as such a table.
//
// The header names the columns, in any order: `file` (the data file of the
// row, optional), `name`, every number field by its symbol (`F` ... `Hgod`,
// `Suma L`), the contour lists `Liz` and `f` (the entries in one cell,
// apart by blanks or semicolons), `Liz entry` and `f entry` (what the list's
// entry field holds, not added), and for each coefficient its value (`Y`,
// `Xa`, `Fi`), its category shares (`Y1`..`Y10`, `Xa1`..`Xa7`,
// `Fi1`..`Fi10`, whole percentages) or both. A table is read as spreadsheets
// save it: UTF-8 with or without a byte-order mark, or the program's 8-bit
// text; comma separated with a decimal point, or semicolon separated with a
// decimal comma, told apart by the header; cells in double quotes where they
// hold a separator, a quote or a line break; CR LF or LF.
//
// A cell is the text the user would have typed into the field: it goes into
// the form as it stands, and the checks of "&Rezultati" judge it as they
// judge a typed one. A list entry is what the list's entry field takes (its
// number check), or the exponent form the list shows for its tiniest and
// largest values (1.2E-5). Shares without a value give the value as "&Unos"
// weights them; with a value they are kept beside it, as a data file keeps
// them.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/watershed.h"

namespace vodaris {

enum class CsvDialect {
    Comma,      // "," between the cells, "." in the numbers
    Semicolon,  // ";" between the cells, "," in the numbers (a spreadsheet set to Croatian or Serbian)
};

// One row's watershed: its form, or the refusal of a cell ("EditN: ..."),
// which is the row's outcome as a check's refusal would be.
struct InputsRow {
    std::string file;  // the `file` cell, a path in UTF-8; empty for none
    std::string name;  // the `name` cell, 8-bit text, also of a refused row
    std::variant<WatershedForm, std::string> form;
};

// A table read whole: its header understood, its rows found. A row's cells
// are read when the row is asked for, so a table of many thousand watersheds
// costs its bytes and a few words a row.
class InputsTable {
public:
    // Throws CommandError "FILE:LINE: WHAT" for a table that is none: an
    // unknown or repeated column, a header whose separator cannot be told, a
    // quoted cell without its closing quote or with text after it, no row.
    InputsTable(std::string bytes, std::string file);

    CsvDialect dialect() const { return dialect_; }
    std::size_t size() const { return rows_.size(); }
    // Where row i begins in the table, counted from 1: "FILE:LINE".
    std::string place(std::size_t i) const;

    // Row i's watershed. Throws CommandError for an entry too large for the
    // program's real ("Floating point overflow"), as a data file's list does.
    // Safe to call from several threads at once.
    InputsRow row(std::size_t i) const;

private:
    struct RowStart {
        std::size_t offset;
        std::size_t line;
    };
    std::string cellText(std::string_view cell) const;

    std::string bytes_;
    std::string file_;
    CsvDialect dialect_ = CsvDialect::Comma;
    bool utf8_ = true;
    std::vector<int> columns_;  // per header cell, its column in the table of columns
    std::vector<RowStart> rows_;
};

// The table's header, every column in the form's order.
std::string inputsTableHead();

// The row of a data file's form: every text as the field holds it, the list
// entries as the list shows them, the shares of every coefficient that has
// a value. Read back, it gives the same form, and so the same data file.
std::string inputsTableRow(std::string_view file, const WatershedForm& form);

}  // namespace vodaris
