#include "storage/data_file.h"

#include <array>

#include "coef/coefficients.h"
#include "model/number_text.h"

namespace vodaris {

namespace {

// Field numbers in the order of their lines, around the list blocks.
constexpr std::array<int, 7> kHeadFields = {5, 2, 4, 6, 7, 8, 9};
constexpr std::array<int, 15> kTailFields = {24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};

constexpr std::size_t kMaxLine = 255;
constexpr int kCR = 0x0D, kLF = 0x0A, kCtrlZ = 0x1A;

void appendLine(std::string& out, std::string_view text) {
    out += text.substr(0, kMaxLine);
    out += "\r\n";
}

void appendList(std::string& out, const ContourList& list, std::string_view entryField) {
    appendLine(out, integerText(list.count()));
    for (const auto& entry : list.entries) appendLine(out, entry.text);
    appendLine(out, entryField);
}

// Line reading as the text-file rules have it: Ctrl-Z ends the file.
class LineReader {
public:
    explicit LineReader(ByteSource& source) : source_(source) {}

    std::string text() {
        std::string line;
        for (int c = peek(); c >= 0 && c != kCR; c = peek()) {
            if (line.size() < kMaxLine) line += static_cast<char>(c);
            source_.get();
        }
        skipLineEnd();
        return line;
    }

    // A count or share line; 0 at the end of the file.
    int integer() {
        while (peek() >= 0 && peek() <= 0x20) source_.get();
        if (peek() < 0) return 0;
        std::string run;
        while (run.size() < 32 && peek() > 0x20) run += static_cast<char>(source_.get());
        skipRestOfLine();
        const auto value = parseInteger(run);
        if (!value) throw CommandError(kInvalidNumericInputText);
        if (*value < INT16_MIN || *value > INT16_MAX) throw CommandError(kRangeCheckText);
        return *value;
    }

private:
    int peek() {
        const int c = source_.peek();
        return c == kCtrlZ ? -1 : c;
    }
    void skipRestOfLine() {
        while (peek() >= 0 && peek() != kCR) source_.get();
        skipLineEnd();
    }
    void skipLineEnd() {
        if (peek() != kCR) return;
        source_.get();
        if (peek() == kLF) source_.get();
    }

    ByteSource& source_;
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

std::string dataFileBytes(const WatershedForm& form) {
    std::string out;
    out.reserve(4096);
    for (int field : kHeadFields) appendLine(out, form.text(field));
    appendList(out, form.liz, form.text(1));
    appendList(out, form.f, form.text(3));
    for (int field : kTailFields) appendLine(out, form.text(field));
    for (CoefKind kind : kCoefKinds) {
        const std::string& text = form.text(coefField(kind));
        appendLine(out, text);
        if (text.empty()) continue;
        const int n = categoryCount(kind);
        for (int i = 0; i < n; ++i) appendLine(out, integerText(form.sharesOf(kind)[static_cast<std::size_t>(i)]));
    }
    return out;
}

void saveDataFile(const std::string& path, const WatershedForm& form) { replaceFile(path, dataFileBytes(form)); }

WatershedForm readDataFile(ByteSource& source, const WatershedForm& current) {
    WatershedForm form = current;
    LineReader in(source);
    for (int field : kHeadFields) form.text(field) = in.text();
    readList(in, form.liz);
    form.text(1) = in.text();
    readList(in, form.f);
    form.text(3) = in.text();
    for (int field : kTailFields) form.text(field) = in.text();
    for (CoefKind kind : kCoefKinds) {
        std::string& text = form.text(coefField(kind));
        text = in.text();
        if (text.empty()) continue;
        const int n = categoryCount(kind);
        for (int i = 0; i < n; ++i) form.sharesOf(kind)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(in.integer());
    }
    return form;
}

WatershedForm loadDataFile(const std::string& path, const WatershedForm& current) {
    ByteSource source = ByteSource::open(path);
    return readDataFile(source, current);
}

}  // namespace vodaris
