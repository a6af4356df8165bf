/*
 * Checks how shownPath() makes control characters in a path visible, by comparing its result with
 * the exact text given in each row of one table.
 */
#include "report/shown_path.h"
#include "../support/cases.h"

#include <gtest/gtest.h>

#include <string>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct ShownCase {
    const char* name;
    std::string path, shown;
};

class ShownPath : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownPath, ControlCharactersEscaped) { EXPECT_EQ(shownPath(GetParam().path), GetParam().shown); }

// Newline, CR and tab get their short escapes, the other control bytes \x and two lowercase
// digits. Neighbours mark the limits: 1F is escaped but the space is not, C2 9F is but C2 A0 is
// not, a single 9B is but A0 is not. A control character of two UTF-8 bytes has both escaped. Some
// literals are split because a hex escape would swallow a following digit or letter from a to f,
// as in "\x9B" "1m".
INSTANTIATE_TEST_SUITE_P(
    ShownPath, ShownPath,
    ::testing::Values(ShownCase{"plain", "slivovi/a b.vdr", "slivovi/a b.vdr"}, ShownCase{"newline", "a\nb", "a\\nb"},
                      ShownCase{"carriageReturn", "a\rb", "a\\rb"}, ShownCase{"tab", "a\tb", "a\\tb"},
                      ShownCase{"escape", "\x1b[31m", "\\x1b[31m"}, ShownCase{"bell", "\a", "\\x07"},
                      ShownCase{"unitSeparator", "\x1f", "\\x1f"}, ShownCase{"delete", "\x7f", "\\x7f"},
                      ShownCase{"space", " ", " "},
                      ShownCase{"c1InUtf8",
                                "\xC2\x9B"
                                "1m",
                                "\\xc2\\x9b1m"},
                      ShownCase{"lastC1InUtf8", "\xC2\x9F", "\\xc2\\x9f"},
                      ShownCase{"firstAfterC1", "\xC2\xA0", "\xC2\xA0"},
                      ShownCase{"c1Byte",
                                "\x9B"
                                "1m",
                                "\\x9b1m"},
                      ShownCase{"byteAfterC1", "\xA0", "\xA0"},
                      ShownCase{"utf8",
                                "\xC5\xA1"
                                "abac",
                                "\xC5\xA1"
                                "abac"},
                      // A sequence cut short shows its lead byte as it is.
                      ShownCase{"cutShort", "\xC2\n", "\xC2\\n"}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
