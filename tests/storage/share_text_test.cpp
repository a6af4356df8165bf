// The text of a count or share line: an optional sign, then decimal digits or
// "$" and hexadecimal digits, within 16 bits.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "model/errors.h"
#include "storage/data_file.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// The worked example's data file with line `index` (from 0) replaced.
std::string withLine(std::size_t index, const std::string& text) {
    const std::string bytes = dataFileBytes(test::workedExampleForm());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    lines.at(index) = text;
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Line 36 holds the share of Y's first category; the worked example has 0 there.
constexpr std::size_t kFirstYShare = 36;
// Line 7 holds the count of the Liz list, 4 in the worked example.
constexpr std::size_t kLizCount = 7;

struct ShareCase {
    const char* name;
    std::string text;
    std::optional<int> value;  // nothing: refused with `error`
    std::string error;
};

class ShareLine : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareLine, IsReadAsItsValueOrRefused) {
    const ShareCase& c = GetParam();
    try {
        const WatershedForm form = readDataFile(withLine(kFirstYShare, c.text), WatershedForm{});
        ASSERT_TRUE(c.value) << "accepted";
        EXPECT_EQ(form.sharesOf(CoefKind::Y)[0], *c.value);
        // The lines after it are read in their places.
        EXPECT_EQ(form.sharesOf(CoefKind::Y)[4], 100);
        EXPECT_EQ(form.text(field::Xa), "0.50");
    } catch (const CommandError& e) {
        EXPECT_FALSE(c.value) << "refused with " << e.text();
        EXPECT_EQ(e.text(), c.error);
    }
}

const std::string kInvalid = kInvalidNumericInputText;
const std::string kRange = kRangeCheckText;

INSTANTIATE_TEST_SUITE_P(
    DataFile, ShareLine,
    ::testing::Values(ShareCase{"decimal", "17", 17, ""}, ShareCase{"hexLowerCase", "$ff", 255, ""},
                      ShareCase{"hexUpperCase", "$FF", 255, ""}, ShareCase{"hexMixedCase", "$aB", 171, ""},
                      ShareCase{"hexNegative", "-$ff", -255, ""}, ShareCase{"hexPlus", "+$10", 16, ""},
                      ShareCase{"hexLeadingZeros", "$00ff", 255, ""}, ShareCase{"hexBlanksAround", "  $ff  ", 255, ""},
                      ShareCase{"hexLargest", "$7fff", 32767, ""}, ShareCase{"hexSmallest", "-$8000", -32768, ""},
                      ShareCase{"hexBeyond16Bits", "$8000", std::nullopt, kRange},
                      ShareCase{"dollarAlone", "$", std::nullopt, kInvalid},
                      ShareCase{"signAndDollar", "-$", std::nullopt, kInvalid},
                      ShareCase{"dollarThenBlank", "$ ff", std::nullopt, kInvalid},
                      ShareCase{"notAHexDigit", "$fg", std::nullopt, kInvalid},
                      ShareCase{"twoDollars", "$$ff", std::nullopt, kInvalid},
                      ShareCase{"dollarAfterDigit", "1$f", std::nullopt, kInvalid},
                      ShareCase{"hexWithoutDollar", "ff", std::nullopt, kInvalid},
                      ShareCase{"cPrefix", "0x1f", std::nullopt, kInvalid}),
    vodaris::test::rowName);

// A count line takes the same text.
TEST(CountLine, TakesTheShareText) {
    const WatershedForm form = readDataFile(withLine(kLizCount, "$4"), WatershedForm{});
    EXPECT_EQ(form.liz.count(), 4);
    EXPECT_EQ(form.text(field::F), "100");
    EXPECT_EQ(form.f.count(), 5);
    try {
        readDataFile(withLine(kLizCount, "$1f"), WatershedForm{});
        ADD_FAILURE() << "a count of 31 was read";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), kRange);
    }
}

}  // namespace
}  // namespace vodaris
