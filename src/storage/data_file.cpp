#include "storage/data_file.h"

#include <algorithm>

#include "model/fields.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "storage/file_writer.h"

namespace vodaris {

namespace {

constexpr int kCR = 0x0D, kLF = 0x0A, kCtrlZ = 0x1A;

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
        : bytes_(bytes), end_(bytes.find('\r') != std::string_view::npos ? kCR : kLF) {}

    std::string text() {
        const std::size_t from = pos_;
        while (pos_ - from < kMaxFieldText && onTextLine(peek())) ++pos_;
        std::string line(bytes_.substr(from, pos_ - from));
        cut_ = line.size() == kMaxFieldText && onTextLine(peek());
        skipRestOfLine();
        return line;
    }

    // A text line that a script may have written in UTF-8 (the name, a list
    // entry): its letters as the program holds them.
    std::string letters() {
        std::string line = text();
        if (auto held = heldFromUtf8(line, cut_)) return *held;
        return line;
    }

    // A count or share line; 0 at the end of the file. Blanks, line ends and
    // other control characters, a Ctrl-Z among them, stand before it freely.
    int integer() {
        while (peek() >= 0 && peek() <= 0x20) get();
        if (peek() < 0) return 0;
        const std::size_t from = pos_;
        while (pos_ - from < 32 && peek() > 0x20) ++pos_;
        const std::string_view run = bytes_.substr(from, pos_ - from);
        skipRestOfLine();
        const auto value = parseInteger(run);
        if (!value) throw CommandError(kInvalidNumericInputText);
        if (*value < INT16_MIN || *value > INT16_MAX) throw CommandError(kRangeCheckText);
        return *value;
    }

private:
    int peek() const { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
    // Whether `c` is a character of a text line: not the end of the file, of
    // the line or of its text.
    bool onTextLine(int c) const { return c >= 0 && c != end_ && c != kCtrlZ; }
    int get() {
        const int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    void skipRestOfLine() {
        const std::size_t end = bytes_.find(static_cast<char>(end_), pos_);
        pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
        if (end_ == kCR && peek() == kLF) ++pos_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    const int end_;
    bool cut_ = false;  // the last text line went on past the limit
};

void readList(LineReader& in, ContourList& list) {
    const int count = in.integer();
    if (count < 0 || count > ContourList::kCapacity) throw CommandError(kRangeCheckText);
    list.entries.clear();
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
        text = info.number == field::Name ? in.letters() : in.text();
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
