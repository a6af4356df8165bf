#include "storage/data_file.h"

#include "model/fields.h"
#include "model/number_text.h"

namespace vodaris {

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kCR = 0x0D, kLF = 0x0A, kCtrlZ = 0x1A;

void appendLine(std::string& out, std::string_view text) {
    out += text.substr(0, kMaxLine);
    out += "\r\n";
}

// The list that a contour entry field adds to: its block stands before the field's line.
const ContourList& listOf(const WatershedForm& form, int entryField) {
    return entryField == field::Liz ? form.liz : form.f;
}
ContourList& listOf(WatershedForm& form, int entryField) { return entryField == field::Liz ? form.liz : form.f; }

// Line reading. A line ends at a CR, and one LF right after it belongs to
// that line end; in a file without a single CR, which is how files made on
// Linux come, a line ends at an LF (in a file without either the two readings
// agree). A text line's characters stop at its end, at a Ctrl-Z or at the end
// of the file, at most 255 of them, and the rest of the line is skipped: a
// Ctrl-Z ends only the text of its own line.
class LineReader {
public:
    explicit LineReader(ByteSource& source) : source_(source), end_(source.holds('\r') ? kCR : kLF) {}

    std::string text() {
        std::string line;
        for (int c = source_.peek(); c >= 0 && c != end_ && c != kCtrlZ && line.size() < kMaxLine; c = source_.peek()) {
            line += static_cast<char>(source_.get());
        }
        skipRestOfLine();
        return line;
    }

    // A count or share line; 0 at the end of the file. Blanks, line ends and
    // other control characters, a Ctrl-Z among them, stand before it freely.
    int integer() {
        while (source_.peek() >= 0 && source_.peek() <= 0x20) source_.get();
        if (source_.peek() < 0) return 0;
        std::string run;
        while (run.size() < 32 && source_.peek() > 0x20) run += static_cast<char>(source_.get());
        skipRestOfLine();
        const auto value = parseInteger(run);
        if (!value) throw CommandError(kInvalidNumericInputText);
        if (*value < INT16_MIN || *value > INT16_MAX) throw CommandError(kRangeCheckText);
        return *value;
    }

private:
    void skipRestOfLine() {
        for (int c = source_.get(); c >= 0 && c != end_; c = source_.get()) {
        }
        if (end_ == kCR && source_.peek() == kLF) source_.get();
    }

    ByteSource& source_;
    const int end_;
};

void readList(LineReader& in, ContourList& list) {
    const int count = in.integer();
    if (count < 0 || count > ContourList::kCapacity) throw CommandError(kRangeCheckText);
    list.entries.clear();
    for (int i = 0; i < count; ++i) {
        std::string line = in.text();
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
            const ContourList& list = listOf(form, info.number);
            appendLine(out, integerText(list.count()));
            for (const auto& entry : list.entries) appendLine(out, entry.text);
        }
        const std::string& text = form.text(info.number);
        appendLine(out, text);
        if (info.role != FieldRole::Coefficient || text.empty()) continue;
        const CoefKind kind = coefKindOf(info.number);
        for (int i = 0; i < categoryCount(kind); ++i) {
            appendLine(out, integerText(form.sharesOf(kind)[static_cast<std::size_t>(i)]));
        }
    }
    return out;
}

void saveDataFile(const std::string& path, const WatershedForm& form) { replaceFile(path, dataFileBytes(form)); }

WatershedForm readDataFile(ByteSource& source, const WatershedForm& current) {
    WatershedForm form = current;
    LineReader in(source);
    for (const FieldInfo& info : kFields) {
        if (info.role == FieldRole::ContourEntry) readList(in, listOf(form, info.number));
        std::string& text = form.text(info.number);
        text = in.text();
        if (info.role != FieldRole::Coefficient || text.empty()) continue;
        const CoefKind kind = coefKindOf(info.number);
        for (int i = 0; i < categoryCount(kind); ++i) {
            form.sharesOf(kind)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(in.integer());
        }
    }
    return form;
}

WatershedForm loadDataFile(const std::string& path, const WatershedForm& current) {
    ByteSource source = ByteSource::open(path);
    return readDataFile(source, current);
}

}  // namespace vodaris
