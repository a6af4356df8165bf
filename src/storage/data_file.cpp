#include "storage/data_file.h"

#include <algorithm>

#include "model/fields.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "storage/file_writer.h"

namespace vodaris {

namespace {

constexpr char kCtrlZ = 0x1A;

// A text goes up to what would end it on reading, a CR or a Ctrl-Z, so that
// whatever a field holds, no later line moves and the file loads back as
// written. (A lone LF is an ordinary character of the file.)
std::string_view asWritten(std::string_view text) {
    return text.substr(0, std::min(text.find_first_of("\r\x1a"), kMaxFieldText));
}

void appendLine(std::string& out, std::string_view text) {
    out += asWritten(text);
    out += "\r\n";
}

// Line reading. A line ends at a CR, and one LF right after it belongs to
// that line end; in a file without a single CR, which is how files made on
// Linux come, a line ends at an LF (in a file without either the two readings
// agree). A text line's characters stop at its end, at a Ctrl-Z or at the end
// of the file, at most 255 of them, and the rest of the line is skipped: a
// Ctrl-Z ends only the text of its own line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes)
        : bytes_(bytes), end_(bytes.find('\r') != std::string_view::npos ? '\r' : '\n') {}

    // A text line's characters, valid while the bytes are.
    std::string_view text() {
        const char* at = bytes_.data() + pos_;
        const std::size_t room = std::min(bytes_.size() - pos_, kMaxFieldText);
        std::size_t n = 0;
        while (n < room && at[n] != end_ && at[n] != kCtrlZ) ++n;
        pos_ += n;
        cut_ = n == kMaxFieldText && pos_ < bytes_.size() && bytes_[pos_] != end_ && bytes_[pos_] != kCtrlZ;
        skipRestOfLine();
        return {at, n};
    }

    // A text line that a script may have written in UTF-8 (the name, a list
    // entry): its letters as the program holds them.
    std::string letters() {
        const std::string_view line = text();
        if (auto held = heldFromUtf8(line, cut_)) return *held;
        return std::string(line);
    }

    // A count or share line; 0 at the end of the file. Blanks, line ends and
    // other control characters, a Ctrl-Z among them, stand before it freely.
    int integer() {
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
        while (pos_ < bytes_.size() && blank(bytes_[pos_])) ++pos_;
        if (pos_ == bytes_.size()) return 0;
        const char* at = bytes_.data() + pos_;
        const std::size_t room = std::min<std::size_t>(bytes_.size() - pos_, 32);
        std::size_t n = 0;
        while (n < room && !blank(at[n])) ++n;
        pos_ += n;
        skipRestOfLine();
        const auto value = parseInteger({at, n});
        if (!value) throw CommandError(kInvalidNumericInputText);
        if (*value < INT16_MIN || *value > INT16_MAX) throw CommandError(kRangeCheckText);
        return *value;
    }

private:
    // Past the line end at or after the reading place, most often right there.
    void skipRestOfLine() {
        std::size_t end = pos_;
        if (end < bytes_.size() && bytes_[end] != end_) end = bytes_.find(end_, end);
        pos_ = end == std::string_view::npos || end >= bytes_.size() ? bytes_.size() : end + 1;
        if (end_ == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    const char end_;
    bool cut_ = false;  // the last text line went on past the limit
};

void readList(LineReader& in, ContourList& list) {
    const int count = in.integer();
    if (count < 0 || count > ContourList::kCapacity) throw CommandError(kRangeCheckText);
    list.entries.clear();
    list.entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string line = in.letters();
        const Real48 value = convertAndStore(line);
        list.entries.push_back({std::move(line), value});
    }
}

}  // namespace

// The lines in the field table's order: a contour entry field after its
// list block (the count, then one line per entry), a coefficient before its
// shares, which stand only when the coefficient is not empty.
std::string dataFileBytes(const WatershedForm& form) {
    std::string out;
    out.reserve(4096);
    for (const FieldInfo& info : kFields) {
        if (info.role == FieldRole::ContourEntry) {
            const ContourList& list = contourListOf(form, info.number);
            appendLine(out, integerText(list.count()));
            for (const auto& entry : list.entries) appendLine(out, entry.text);
        }
        const std::string_view text = asWritten(form.text(info.number));
        appendLine(out, text);
        // The shares follow a coefficient that reads back as not empty.
        if (info.role != FieldRole::Coefficient || text.empty()) continue;
        const CoefKind kind = coefKindOf(info.number);
        for (int i = 0; i < categoryCount(kind); ++i) {
            appendLine(out, integerText(form.sharesOf(kind)[static_cast<std::size_t>(i)]));
        }
    }
    return out;
}

void saveDataFile(const std::string& path, const WatershedForm& form) { replaceFile(path, dataFileBytes(form)); }

WatershedForm readDataFile(std::string_view bytes, const WatershedForm& current) {
    WatershedForm form = current;
    // The byte-order mark some editors put before a file in UTF-8. A mark
    // repeated is no letter of the name either: a name of a mark alone
    // would be taken for the file's mark once saved and read again.
    while (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    LineReader in(bytes);
    for (const FieldInfo& info : kFields) {
        if (info.role == FieldRole::ContourEntry) readList(in, contourListOf(form, info.number));
        std::string& text = form.text(info.number);
        if (info.number == field::Name) {
            text = in.letters();
        } else {
            text.assign(in.text());
        }
        if (info.role != FieldRole::Coefficient || text.empty()) continue;
        const CoefKind kind = coefKindOf(info.number);
        for (int i = 0; i < categoryCount(kind); ++i) {
            form.sharesOf(kind)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(in.integer());
        }
    }
    return form;
}

WatershedForm loadDataFile(const std::string& path, const WatershedForm& current, InputKind kind) {
    return readDataFile(readInputFile(path, kind), current);
}

}  // namespace vodaris
