#pragma once
// The command line of the window programs, read before the window system is
// opened: `--help` and `--version`, answered without a window, and
// `PROGRAM [--] [FILE]`, which loads FILE at start. Qt is given none of the
// arguments: its own options (-title, -style, ...) would take a file's name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vodaris::ui {

// Which of the two window programs runs: its command and how its help
// describes it.
struct ProgramName {
    std::string_view command;  // "vodaris" or "vodaris-large"
    std::string_view layout;   // what its help says about its layout
};

inline constexpr ProgramName kStandardProgram{"vodaris", "the standard layout"};
inline constexpr ProgramName kLargeProgram{"vodaris-large", "bigger windows and fonts, for high-resolution screens"};

// Exit status of a command line the program does not take.
inline constexpr int kUsageStatus = 2;

// The text of `--help`: usage, what the program does, its options.
std::string helpText(const ProgramName& program);
// The text of `--version`: the command and the version, one line.
std::string versionText(const ProgramName& program);

// What a command line asks for.
struct CommandLine {
    // Set when the program is to exit at once, with `out` on standard output
    // and `err` on standard error.
    std::optional<int> exitStatus;
    std::string out, err;
    // The data file to load at start: the first name that is no option, or
    // the one after "--". Later names are ignored, as a file manager may hand
    // over several.
    std::optional<std::string> file;
};

// `arguments` are those after the program's own name. `--help` or `-h` and
// `--version` in the first place answer; any other argument that begins
// with "-" before "--" (a lone "-" is a name) is refused with one line of
// usage error and status kUsageStatus.
CommandLine readCommandLine(const ProgramName& program, const std::vector<std::string>& arguments);

// Reads the command line and prints what it answers; the status to exit
// with, or nullopt when the program is to start. Runs before the window
// system is opened, so that it answers also where no display is.
std::optional<int> answered(const ProgramName& program, int argc, const char* const argv[]);

}  // namespace vodaris::ui
