// The share text rule and the integer reading of count and share lines, on
// any text, against the standard library's integer reading.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "property.h"

namespace {

using namespace vodaris;

// Leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits, and nothing else, within 32 bits.
std::optional<std::int32_t> referenceInteger(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    // from_chars takes a sign of its own and a base prefix of none.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    const std::string digits = (negative ? "-" : "") + std::string(text);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, std::min<std::size_t>(size, 255));

    const std::optional<std::int32_t> expected = referenceInteger(text);
    const std::optional<std::int32_t> parsed = parseInteger(text);
    FUZZ_REQUIRE(parsed == expected);
    FUZZ_REQUIRE(shareTextValue(text) == (text.empty() ? std::optional<std::int32_t>(0) : expected));

    if (parsed) {
        // What the program writes for a count or share reads back as itself.
        const std::string written = integerText(*parsed);
        FUZZ_REQUIRE(parseInteger(written) == parsed);
        FUZZ_REQUIRE(written == std::to_string(*parsed));
    }
    return 0;
}
