#pragma once
// The two questions every program on a desktop answers without opening a
// window: `--help` and `--version`. (`PROGRAM [FILE]` loads FILE at start.)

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

// The text of `--help`: usage, what the program does, its options.
std::string helpText(const ProgramName& program);
// The text of `--version`: the command and the version, one line.
std::string versionText(const ProgramName& program);

// `arguments` are those after the program's own name. The text to print
// before exiting when the first is `--help`, `-h` or `--version`; nullopt
// when the program is to start.
std::optional<std::string> answerOf(const ProgramName& program, const std::vector<std::string>& arguments);

// Answers `--help`, `-h` and `--version` on standard output; true when the
// program is then to exit. Runs before the window system is opened, so that
// it answers also where no display is.
bool answered(const ProgramName& program, int argc, const char* const argv[]);

}  // namespace vodaris::ui
