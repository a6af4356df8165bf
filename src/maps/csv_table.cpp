/*
 * Turns the bytes of a CSV file into a table of named columns in one scan, character by character.
 * Finished rows collect together with the line they start on; the first one that isn't blank
 * becomes the column names, and the others are checked against its length before they enter the
 * table. readCsv loads a file and hands it to parseCsv; column then finds a cell's index by name.
 */
#include "maps/csv_table.h"

#include <algorithm>

#include "maps/map_error.h"
#include "model/errors.h"
#include "storage/file_reader.h"

namespace vodaris::maps {

namespace {

// Folds only A to Z, so letters beyond ASCII must match byte for byte.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::optional<std::size_t> CsvTable::column(std::string_view name) const {
    // Of two columns with the same name the first is found.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (sameName(columns[i], name)) return i;
    }
    return std::nullopt;
}

CsvTable parseCsv(std::string_view bytes, const std::string& path) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    CsvTable table;
    table.path = path;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
    std::vector<std::string> row;
    std::string cell;
    int line = 1, rowLine = 1;
    bool quoted = false, any = false;
    auto endRow = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        // An empty line gives one empty cell and is dropped; a lone comma gives two and stays a
        // row.
        const bool blank = row.size() == 1 && row[0].empty();
        if (!blank) {
            rows.push_back(std::move(row));
            lines.push_back(rowLine);
        }
        row.clear();
        any = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (quoted) {
            // Within quotes a doubled quote stands for one: "a ""b""" reads as a "b".
            if (ch == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // Breaks inside a cell count too, or the line numbers of later rows would be
                // short.
                if (ch == '\n') ++line;
                cell += ch;
            }
            continue;
        }
        if (!any) rowLine = line, any = true;
        if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // the LF ends the row
        } else if (ch == '\n') {
            endRow();
            ++line;
        } else {
            cell += ch;
        }
    }
    if (quoted) throw MapError(path + ":" + std::to_string(rowLine) + ": A quote is not closed");
    // Takes in a last row without a line end: after "a,b\n1,2" the 1 is in row and the 2 still in
    // cell.
    if (any || !cell.empty() || !row.empty()) endRow();
    if (rows.empty()) throw MapError(path + ": An empty table (no row of column names)");
    table.columns = std::move(rows.front());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != table.columns.size()) {
            throw MapError(path + ":" + std::to_string(lines[r]) + ": " + std::to_string(rows[r].size()) +
                           " cells in a table of " + std::to_string(table.columns.size()) + " columns");
        }
        table.rows.push_back(std::move(rows[r]));
        table.lines.push_back(lines[r]);
    }
    return table;
}

CsvTable readCsv(const std::string& path) {
    try {
        return parseCsv(readInputFile(path, InputKind::RegularFile), path);
    } catch (const CommandError& e) {
        throw MapError(path + ": " + e.text());
    }
}

}  // namespace vodaris::maps
