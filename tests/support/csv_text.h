#pragma once
// Reading back the CSV tables the program writes, in the tests: the rows of a
// table and the cells of a row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vodaris::test {

// The rows of a table, each without its CR LF; a table must end with one.
inline std::vector<std::string> rowsOf(const std::string& table) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = table.find("\r\n", start)) != std::string::npos; start = end + 2) {
        rows.push_back(table.substr(start, end - start));
    }
    EXPECT_EQ(start, table.size()) << "the table does not end with CR LF";
    return rows;
}

// The cells of a row that has no quoted cell.
inline std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1) {
        cells.push_back(row.substr(start, comma - start));
    }
    cells.push_back(row.substr(start));
    return cells;
}

// The cells of one written row, which ends with its CR LF.
inline std::vector<std::string> plainFields(const std::string& row) {
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
    return cellsOf(row.substr(0, row.size() - 2));
}

// The cells of one written row, which ends with its CR LF, quoted cells
// read back as a spreadsheet reads them.
inline std::vector<std::string> fieldsOf(const std::string& row) {
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i + 2 < row.size(); ++i) {
        const char c = row[i];
        if (quoted && c == '"' && row[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

}  // namespace vodaris::test
