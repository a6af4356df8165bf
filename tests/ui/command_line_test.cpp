// The window programs' command line: what starts the window with a file,
// what answers without one, and what is refused.

#include "ui/command_line.h"

#include <gtest/gtest.h>

#include "../support/cases.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

// Feeds argument lists, given without the program's own name, to readCommandLine and compares the
// CommandLine that comes back. A row states the expected exit status, file and error text exactly,
// while the text for standard output is only checked for being there or not, as the status
// demands. An unset exit status means that the window is to start, so a file is expected only in
// such rows; 0 and kUsageStatus both come with no file, even where the arguments name one.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<int> exitStatus;
    std::optional<std::string> file;
    std::string err;
};

class CommandLineRead : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineRead, AsTheUserMeantIt) {
    const LineCase& c = GetParam();
    const CommandLine line = readCommandLine(kStandardProgram, c.arguments);
    EXPECT_EQ(line.exitStatus, c.exitStatus);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.err, c.err);
    // An unset optional does not equal 0, so the rows that start the window and the refused ones
    // both land in the else branch, where out must be empty.
    if (c.exitStatus == 0) {
        EXPECT_FALSE(line.out.empty());
    } else {
        EXPECT_EQ(line.out, "");
    }
}

// Both --bogus rows expect this same text: a file named before the bad option is neither returned
// nor mentioned.
const std::string kBogus = "vodaris: unknown option '--bogus' (vodaris --help lists the options)\n";

INSTANTIATE_TEST_SUITE_P(
    Window, CommandLineRead,
    ::testing::Values(LineCase{"Nothing", {}, std::nullopt, std::nullopt, ""},
                      LineCase{"AFile", {"sliv.vdr"}, std::nullopt, "sliv.vdr", ""},
                      LineCase{"TheFirstOfSeveral", {"a.vdr", "b.vdr"}, std::nullopt, "a.vdr", ""},
                      LineCase{"ADashAloneIsAName", {"-"}, std::nullopt, "-", ""},
                      // Names that Qt would take as its own options.
                      LineCase{"TitleAfterTwoDashes", {"--", "-title"}, std::nullopt, "-title", ""},
                      LineCase{"StyleAfterTwoDashes", {"--", "-style", "x"}, std::nullopt, "-style", ""},
                      LineCase{"TwoDashesAlone", {"--"}, std::nullopt, std::nullopt, ""},
                      LineCase{"HelpAfterTwoDashesIsAName", {"--", "--help"}, std::nullopt, "--help", ""},
                      LineCase{"AFileBeforeTwoDashes", {"a.vdr", "--", "-b.vdr"}, std::nullopt, "a.vdr", ""},
                      LineCase{"Help", {"--help"}, 0, std::nullopt, ""},
                      LineCase{"H", {"-h", "x.vdr"}, 0, std::nullopt, ""},
                      LineCase{"Version", {"--version"}, 0, std::nullopt, ""},
                      LineCase{"Bogus", {"--bogus"}, kUsageStatus, std::nullopt, kBogus},
                      LineCase{"BogusAfterAFile", {"a.vdr", "--bogus"}, kUsageStatus, std::nullopt, kBogus},
                      LineCase{"QtsOwnOption",
                               {"-title", "x"},
                               kUsageStatus,
                               std::nullopt,
                               "vodaris: unknown option '-title' (vodaris --help lists the options)\n"},
                      // One line, and nothing a terminal would take as a command.
                      LineCase{"ControlCharacters",
                               {"-\x1b]0;x\a\n"},
                               kUsageStatus,
                               std::nullopt,
                               "vodaris: unknown option '-?]0;x?"
                               "?' (vodaris --help lists the options)\n"}),
    vodaris::test::rowName);

// The name stands twice in the message, and both places must follow the program passed in.
TEST(CommandLine, TheLargeProgramNamesItself) {
    const CommandLine line = readCommandLine(kLargeProgram, {"--x"});
    EXPECT_EQ(line.err, "vodaris-large: unknown option '--x' (vodaris-large --help lists the options)\n");
}

}  // namespace
}  // namespace vodaris::ui::test
