// Any bytes as a data file. Reading either gives a record or ends with one of
// the load command's texts; a record read is one the program can hold, and
// written back it reads as the same record, byte for byte the same file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "property.h"
#include "storage/data_file.h"
#include "storage/file_io.h"

namespace {

using namespace vodaris;

bool isLoadErrorText(std::string_view what, bool fileHoldsNul) {
    return what == kInvalidNumericInputText || what == kRangeCheckText || what == kOverflowText ||
           fuzz::isConversionError(what, fileHoldsNul);
}

// The record before the load: shares that a file with an empty coefficient
// line must leave as they are.
WatershedForm before() {
    WatershedForm form;
    for (CoefKind kind : kCoefKinds) {
        Shares& shares = form.sharesOf(kind);
        for (std::size_t i = 0; i < shares.size(); ++i) shares[i] = static_cast<std::int16_t>(coefIndex(kind) * 10 + i + 1);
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
    WatershedForm form;
    try {
        ByteSource source(fuzz::bytesOf(data, size));
        form = readDataFile(source, current);
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(isLoadErrorText(e.what(), fuzz::bytesOf(data, size).find('\0') != std::string_view::npos));
        return 0;
    }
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
        ByteSource again(written);
        back = readDataFile(again, current);
    } catch (const CommandError&) {
        fuzz::violated("a written record reads back");
    }
    FUZZ_REQUIRE(back == form);
    FUZZ_REQUIRE(dataFileBytes(back) == written);
    return 0;
}
