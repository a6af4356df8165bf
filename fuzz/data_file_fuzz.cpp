// Any bytes as a data file. Reading gives the record, or the error, that a
// second reading of the file's rules gives; a record read is one the program
// can hold, and written back it reads as the same record, byte for byte the
// same file.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "property.h"
#include "storage/data_file.h"

namespace {

using namespace vodaris;

// The file's reading rules applied a second way, over the whole text at
// once: lines end at CR (with one LF after it), or at LF when no CR stands
// anywhere in the file; a text line is what stands before its line end or a
// Ctrl-Z, at most 255 characters; an integer line is the first run of
// characters above the blank, at most 32 of them, read into 32 bits and then
// held in 16.
class RuleReader {
public:
    explicit RuleReader(std::string_view bytes)
        : rest_(bytes), end_(bytes.find('\r') != std::string_view::npos ? '\r' : '\n') {}

    std::string text() {
        const char stops[] = {end_, '\x1A'};
        const std::size_t stop = std::min(rest_.find_first_of(std::string_view(stops, 2)), rest_.size());
        std::string line(rest_.substr(0, std::min<std::size_t>(stop, 255)));
        cut_ = stop > 255;
        endLine();
        return line;
    }

    // The name and the list entries: a line in UTF-8 is read as its letters.
    std::string letters() {
        std::string line = text();
        return heldFromUtf8(line, cut_).value_or(line);
    }

    // An integer, or the error text.
    std::variant<int, std::string> integer() {
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
        rest_.remove_prefix(
            std::min<std::size_t>(std::find_if_not(rest_.begin(), rest_.end(), blank) - rest_.begin(), rest_.size()));
        if (rest_.empty()) return 0;
        const std::size_t length =
            std::min<std::size_t>(std::find_if(rest_.begin(), rest_.end(), blank) - rest_.begin(), 32);
        std::string_view run = rest_.substr(0, length);
        endLine();
        std::string digits;
        if (run.front() == '-' || run.front() == '+') {
            if (run.front() == '-') digits = "-";
            run.remove_prefix(1);
        }
        const int base = !run.empty() && run.front() == '$' ? 16 : 10;
        if (base == 16) run.remove_prefix(1);
        if (run.empty() || run.front() == '-' || run.front() == '+') return std::string(kInvalidNumericInputText);
        digits += run;
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (ec != std::errc{} || end != digits.data() + digits.size()) return std::string(kInvalidNumericInputText);
        if (value < -32768 || value > 32767) return std::string(kRangeCheckText);
        return value;
    }

private:
    void endLine() {
        const std::size_t end = rest_.find(end_);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (end_ == '\r' && !rest_.empty() && rest_.front() == '\n') rest_.remove_prefix(1);
    }

    std::string_view rest_;
    char end_;
    bool cut_ = false;
};

struct ReadError {
    std::string text;
};

int integerOrThrow(RuleReader& in) {
    auto value = in.integer();
    if (auto* text = std::get_if<std::string>(&value)) throw ReadError{*text};
    return std::get<int>(value);
}

void listByRules(RuleReader& in, ContourList& list) {
    const int count = integerOrThrow(in);
    if (count < 0 || count > 30) throw ReadError{kRangeCheckText};
    list.entries.clear();
    for (int i = 0; i < count; ++i) {
        std::string line = in.letters();
        try {
            list.entries.push_back({line, convertAndStore(line)});
        } catch (const CommandError& e) {
            throw ReadError{e.text()};
        }
    }
}

// The record, or the error text, that the rules give for the file.
std::variant<WatershedForm, std::string> readByRules(std::string_view bytes, const WatershedForm& current) {
    WatershedForm form = current;
    // Byte-order marks before everything are no part of the name.
    while (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    RuleReader in(bytes);
    try {
        form.text(5) = in.letters();
        for (int field : {2, 4, 6, 7, 8, 9}) form.text(field) = in.text();
        listByRules(in, form.liz);
        form.text(1) = in.text();
        listByRules(in, form.f);
        form.text(3) = in.text();
        for (int field : {24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}) form.text(field) = in.text();
        for (CoefKind kind : kCoefKinds) {
            form.text(coefField(kind)) = in.text();
            if (form.text(coefField(kind)).empty()) continue;
            for (int i = 0; i < categoryCount(kind); ++i) {
                form.sharesOf(kind)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(integerOrThrow(in));
            }
        }
    } catch (const ReadError& e) {
        return e.text;
    }
    return form;
}

// The record before the load: shares that a file with an empty coefficient
// line must leave as they are.
WatershedForm before() {
    WatershedForm form;
    for (CoefKind kind : kCoefKinds) {
        Shares& shares = form.sharesOf(kind);
        for (std::size_t i = 0; i < shares.size(); ++i)
            shares[i] = static_cast<std::int16_t>(coefIndex(kind) * 10 + i + 1);
    }
    return form;
}

bool isFieldNumber(int n) {
    for (int f : kFieldNumbers) {
        if (f == n) return true;
    }
    return false;
}

std::size_t lineCount(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines;
}

void requireHoldable(const WatershedForm& form, const WatershedForm& current) {
    for (int n = 0; n <= kMaxFieldNumber; ++n) {
        const std::string& text = form.texts[static_cast<std::size_t>(n)];
        if (!isFieldNumber(n)) FUZZ_REQUIRE(text.empty());
        FUZZ_REQUIRE(text.size() <= 255);
        FUZZ_REQUIRE(text.find('\r') == std::string::npos);
        FUZZ_REQUIRE(text.find('\x1A') == std::string::npos);
    }
    for (const ContourList* list : {&form.liz, &form.f}) {
        FUZZ_REQUIRE(list->count() <= ContourList::kCapacity);
        for (const ContourEntry& entry : list->entries) {
            FUZZ_REQUIRE(entry.text.size() <= 255);
            FUZZ_REQUIRE(entry.value == convertAndStore(entry.text));
        }
    }
    for (CoefKind kind : kCoefKinds) {
        if (form.text(coefField(kind)).empty()) FUZZ_REQUIRE(form.sharesOf(kind) == current.sharesOf(kind));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WatershedForm current = before();
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const auto expected = readByRules(bytes, current);
    WatershedForm form;
    try {
        form = readDataFile(bytes, current);
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(std::holds_alternative<std::string>(expected));
        FUZZ_REQUIRE(e.text() == std::get<std::string>(expected));
        return 0;
    }
    FUZZ_REQUIRE(std::holds_alternative<WatershedForm>(expected));
    FUZZ_REQUIRE(form == std::get<WatershedForm>(expected));
    requireHoldable(form, current);

    const std::string written = dataFileBytes(form);
    std::size_t shareLines = 0;
    for (CoefKind kind : kCoefKinds) {
        if (!form.text(coefField(kind)).empty()) shareLines += static_cast<std::size_t>(categoryCount(kind));
    }
    FUZZ_REQUIRE(fuzz::endsWith(written, "\r\n"));
    FUZZ_REQUIRE(lineCount(written) == 29 + static_cast<std::size_t>(form.liz.count() + form.f.count()) + shareLines);

    WatershedForm back;
    try {
        back = readDataFile(written, current);
    } catch (const CommandError&) {
        fuzz::violated("a written record reads back");
    }
    FUZZ_REQUIRE(back == form);
    FUZZ_REQUIRE(dataFileBytes(back) == written);
    return 0;
}
