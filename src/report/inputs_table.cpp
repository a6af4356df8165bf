#include "report/inputs_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "coef/coefficients.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/summary_table.h"

namespace vodaris {

namespace {

// A column of the table: what its cells fill.
struct Column {
    enum class Kind {
        File,         // the data file of the row
        Name,         // the watershed name
        Text,         // a number field, or a list's entry field
        List,         // a contour list's entries
        Coefficient,  // a coefficient's value
        Share,        // one category share of a coefficient
    };
    std::string name;
    Kind kind;
    int field = 0;     // the field the cell fills, or the list's entry field, or the coefficient's
    int category = 0;  // of a share, from 1
};

constexpr std::string_view kEntrySuffix = " entry";

// Every column, in the order the table is written.
const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        std::vector<Column> c{{"file", Column::Kind::File}, {"name", Column::Kind::Name, field::Name}};
        std::vector<Column> entries;
        for (const FieldInfo& info : kFields) {
            const std::string symbol(info.symbol);
            switch (info.role) {
            case FieldRole::Number: c.push_back({symbol, Column::Kind::Text, info.number}); break;
            case FieldRole::ContourEntry:
                c.push_back({symbol, Column::Kind::List, info.number});
                entries.push_back({symbol + std::string(kEntrySuffix), Column::Kind::Text, info.number});
                break;
            case FieldRole::Coefficient: {
                c.push_back({symbol, Column::Kind::Coefficient, info.number});
                const CoefKind kind = coefKindOf(info.number);
                for (int i = 1; i <= categoryCount(kind); ++i) {
                    c.push_back({symbol + integerText(i), Column::Kind::Share, info.number, i});
                }
                break;
            }
            case FieldRole::Name: break;
            }
        }
        c.insert(c.end(), entries.begin(), entries.end());
        return c;
    }();
    return all;
}

int columnIndex(std::string_view name) {
    const auto& all = columns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

[[noreturn]] void tableError(std::string_view file, std::size_t line, const std::string& what) {
    throw CommandError(std::string(file) + ":" + integerText(static_cast<long>(line)) + ": " + what);
}

char separatorOf(CsvDialect d) { return d == CsvDialect::Comma ? ',' : ';'; }

// Reads the row that begins at `pos` up to and with its line end (LF, CR LF
// or a lone CR), its cells into `cells` with their quotes taken off. `line`
// counts the line ends passed, also those inside quoted cells. Returns where
// the next row begins.
std::size_t readRow(std::string_view bytes, std::size_t pos, char separator, std::size_t& line,
                    std::vector<std::string>& cells, std::string_view file) {
    cells.clear();
    cells.emplace_back();
    const auto lineEnd = [&](std::size_t& p) {  // at a CR or LF: steps over it
        if (bytes[p] == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n') ++p;
        ++p;
        ++line;
    };
    bool cellStart = true;
    while (pos < bytes.size()) {
        const char c = bytes[pos];
        if (c == '\r' || c == '\n') {
            lineEnd(pos);
            return pos;
        }
        if (c == separator) {
            cells.emplace_back();
            cellStart = true;
            ++pos;
            continue;
        }
        if (c == '"' && cellStart) {
            const std::size_t opened = line;
            ++pos;
            for (;;) {
                if (pos >= bytes.size()) tableError(file, opened, kTableOpenQuoteText);
                const char q = bytes[pos];
                if (q == '"') {
                    if (pos + 1 < bytes.size() && bytes[pos + 1] == '"') {
                        cells.back() += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                if (q == '\r' || q == '\n') {
                    const std::size_t from = pos;
                    lineEnd(pos);
                    cells.back().append(bytes.substr(from, pos - from));
                    continue;
                }
                cells.back() += q;
                ++pos;
            }
            if (pos < bytes.size() && bytes[pos] != separator && bytes[pos] != '\r' && bytes[pos] != '\n') {
                tableError(file, line, kTableAfterQuoteText);
            }
            cellStart = false;
            continue;
        }
        cells.back() += c;
        cellStart = false;
        ++pos;
    }
    return pos;
}

bool allEmpty(const std::vector<std::string>& cells) {
    for (const std::string& c : cells) {
        if (!c.empty()) return false;
    }
    return true;
}

// The separators of the header's line outside its quotes.
std::pair<bool, bool> separatorsIn(std::string_view bytes) {
    bool comma = false, semicolon = false, quoted = false;
    for (char c : bytes) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') break;
        comma = comma || c == ',';
        semicolon = semicolon || c == ';';
    }
    return {comma, semicolon};
}

// Whether the whole table is UTF-8, looked at in place: a table may hold
// hundreds of megabytes.
bool wellFormedUtf8Text(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = utf8SequenceLength(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string cellRefusal(int fieldNumber, std::string_view column, std::string_view cell, std::string_view what) {
    std::string out = "Edit" + integerText(fieldNumber) + ": " + std::string(column);
    if (!cell.empty()) out.append(" '").append(cell).append("'");
    return out.append(": ").append(what);
}

// A list entry as the entry field takes it: the number check's text, or the
// exponent form that the list itself shows for its tiniest and largest values.
std::optional<std::string> listEntryText(std::string_view entry) {
    if (auto checked = numberCheck(entry)) return checked;
    const auto value = parseNumber(entry);
    if (value && entry[0] != '+' && entry[0] != '-' && formatNumber(*value, NumberFormat::list()) == entry) {
        return std::string(entry);
    }
    return std::nullopt;
}

// The entries of a list's cell, apart by blanks or semicolons; nullopt and
// the refusal for an entry the field would not take or one too many.
std::optional<std::string> readList(std::string_view cell, const Column& column, ContourList& list) {
    list.entries.clear();
    std::size_t i = 0;
    while (i < cell.size()) {
        const std::size_t start = cell.find_first_not_of(" ;", i);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(cell.find_first_of(" ;", start), cell.size());
        const std::string_view entry = cell.substr(start, end - start);
        i = end;
        if (list.full()) return cellRefusal(column.field, column.name, {}, kRangeCheckText);
        const auto text = listEntryText(entry);
        if (!text) return cellRefusal(column.field, column.name, entry, fieldHint(column.field));
        list.entries.push_back({*text, convertAndStore(*text)});
    }
    return std::nullopt;
}

}  // namespace

InputsTable::InputsTable(std::string bytes, std::string file) : bytes_(std::move(bytes)), file_(std::move(file)) {
    std::size_t pos = bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string_view all(bytes_);
    utf8_ = wellFormedUtf8Text(all.substr(pos));
    // The header tells the dialect by the separator it holds: no column's
    // name has either, so a header with both has one inside a name.
    const auto [comma, semicolon] = separatorsIn(all.substr(pos));
    if (!comma && !semicolon) tableError(file_, 1, kTableNoSeparatorText);
    if (comma && semicolon) tableError(file_, 1, kTableBothSeparatorsText);
    dialect_ = comma ? CsvDialect::Comma : CsvDialect::Semicolon;
    std::vector<std::string> head;
    std::size_t line = 1;
    pos = readRow(all, pos, separatorOf(dialect_), line, head, file_);
    while (!head.empty() && trimText(head.back()).empty()) head.pop_back();
    std::vector<bool> seen(columns().size(), false);
    for (std::string& name : head) {
        name = trimText(cellText(name));
        const int index = columnIndex(name);
        if (index < 0) tableError(file_, 1, kTableUnknownColumnText + ("'" + name + "'"));
        if (seen[static_cast<std::size_t>(index)]) tableError(file_, 1, kTableColumnTwiceText + ("'" + name + "'"));
        seen[static_cast<std::size_t>(index)] = true;
        columns_.push_back(index);
    }
    // The rows: a row of empty cells only (a blank line) is none.
    std::vector<std::string> cells;
    while (pos < all.size()) {
        const RowStart start{pos, line};
        pos = readRow(all, pos, separatorOf(dialect_), line, cells, file_);
        if (!allEmpty(cells)) rows_.push_back(start);
    }
    if (rows_.empty()) tableError(file_, line, kTableNoRowsText);
}

std::string InputsTable::place(std::size_t i) const {
    return file_ + ":" + integerText(static_cast<long>(rows_.at(i).line));
}

// A cell as the program holds it: the 8-bit text of a UTF-8 table, without
// the "'" that guarded it from being read as a formula.
std::string InputsTable::cellText(std::string_view cell) const {
    const std::string_view raw = unguardedText(cell);
    return utf8_ ? heldFromShownUtf8(raw).value_or(std::string(raw)) : std::string(raw);
}

InputsRow InputsTable::row(std::size_t i) const {
    std::vector<std::string> cells;
    std::size_t line = rows_.at(i).line;
    readRow(bytes_, rows_[i].offset, separatorOf(dialect_), line, cells, file_);
    while (cells.size() > columns_.size() && cells.back().empty()) cells.pop_back();
    InputsRow out;
    if (cells.size() != columns_.size()) {
        out.form = integerText(static_cast<long>(cells.size())) + kTableCellCountText +
                   integerText(static_cast<long>(columns_.size())) + " columns";
        return out;
    }
    WatershedForm form;
    struct Coefficient {
        const Column* value = nullptr;  // its column, when the table has it
        std::string text;
        std::array<const Column*, 10> shareColumns{};
        std::array<std::string, 10> shares;
    };
    std::array<Coefficient, 3> coefficients;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const Column& column = columns()[static_cast<std::size_t>(columns_[c])];
        std::string cell = cellText(cells[c]);
        if (column.kind != Column::Kind::File && column.kind != Column::Kind::List && cell.size() > kMaxFieldText) {
            out.form = cellRefusal(column.field, column.name, {}, kTableCellTooLongText);
            return out;
        }
        switch (column.kind) {
        case Column::Kind::File: {
            // A path: not the program's letters, in which "\\" is one.
            const std::string_view raw = unguardedText(cells[c]);
            out.file = utf8_ ? std::string(raw) : shownUtf8(raw);
            break;
        }
        case Column::Kind::Name: out.name = form.text(column.field) = std::move(cell); break;
        case Column::Kind::Text: form.text(column.field) = std::move(cell); break;
        case Column::Kind::List:
            if (auto refusal = readList(cell, column, column.field == field::Liz ? form.liz : form.f)) {
                out.form = std::move(*refusal);
                return out;
            }
            break;
        case Column::Kind::Coefficient: {
            Coefficient& k = coefficients[static_cast<std::size_t>(coefIndex(coefKindOf(column.field)))];
            // What a spreadsheet set to a decimal comma writes for 0.85.
            if (dialect_ == CsvDialect::Semicolon && numberCheck(cell) && cell.find(',') != std::string::npos) {
                cell[cell.find(',')] = '.';
            }
            k.value = &column;
            k.text = std::move(cell);
            break;
        }
        case Column::Kind::Share: {
            Coefficient& k = coefficients[static_cast<std::size_t>(coefIndex(coefKindOf(column.field)))];
            const auto at = static_cast<std::size_t>(column.category - 1);
            k.shareColumns[at] = &column;
            k.shares[at] = std::move(cell);
            break;
        }
        }
    }
    for (const CoefKind kind : kCoefKinds) {
        const Coefficient& k = coefficients[static_cast<std::size_t>(coefIndex(kind))];
        const int coefficientField = coefField(kind);
        // Without a value the shares are what "&Unos" takes: whole, none
        // below 0, 100 together; with one, what a data file keeps.
        const bool weighted = k.text.empty();
        Shares shares{};
        bool anyShare = false;
        long sum = 0;
        for (int i = 0; i < categoryCount(kind); ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::string& cell = k.shares[at];
            if (cell.empty()) continue;
            anyShare = true;
            const auto value = shareTextValue(cell);
            if (!value || (weighted && *value < 0)) {
                out.form = cellRefusal(coefficientField, k.shareColumns[at]->name, cell, kInvalidNumericInputText);
                return out;
            }
            if (*value < INT16_MIN || *value > INT16_MAX) {
                out.form = cellRefusal(coefficientField, k.shareColumns[at]->name, cell, kRangeCheckText);
                return out;
            }
            shares[at] = static_cast<std::int16_t>(*value);
            sum += *value;
        }
        std::string text = k.text;
        if (weighted && anyShare) {
            if (sum != 100) {
                const FieldInfo* info = fieldInfo(coefficientField);
                out.form = cellRefusal(coefficientField, info->symbol, {}, kShareSumMessage);
                return out;
            }
            text = coefficientText(weightedCoefficient(kind, shares));
        }
        form.text(coefficientField) = std::move(text);
        form.sharesOf(kind) = shares;
    }
    out.form = std::move(form);
    return out;
}

std::string inputsTableHead() {
    CsvRow row;
    for (const Column& column : columns()) row.field(column.name);
    return row.take();
}

std::string inputsTableRow(std::string_view file, const WatershedForm& form) {
    CsvRow row;
    for (const Column& column : columns()) {
        switch (column.kind) {
        case Column::Kind::File: row.path(file); break;
        case Column::Kind::Name:
        case Column::Kind::Text:
        case Column::Kind::Coefficient: row.text(shownUtf8(form.text(column.field))); break;
        case Column::Kind::List: {
            std::string entries;
            for (const ContourEntry& e : (column.field == field::Liz ? form.liz : form.f).entries) {
                if (!entries.empty()) entries += ' ';
                entries += e.text;
            }
            row.text(shownUtf8(entries));
            break;
        }
        case Column::Kind::Share: {
            const CoefKind kind = coefKindOf(column.field);
            const bool kept = !form.text(column.field).empty();
            row.field(kept ? integerText(form.sharesOf(kind)[static_cast<std::size_t>(column.category - 1)]) : "");
            break;
        }
        }
    }
    return row.take();
}

}  // namespace vodaris
