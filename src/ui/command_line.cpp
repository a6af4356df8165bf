/*
 * Answers the help and version questions as plain text, with no need for Qt or a window. The text
 * is built apart from the printing: answerOf picks it from the argument list, and answered writes
 * it and tells the caller to exit.
 */
#include "ui/command_line.h"

#include <algorithm>
#include <cstdio>

namespace vodaris::ui {

std::string helpText(const ProgramName& program) {
    const std::string command(program.command);
    std::string text = "Usage: " + command + " [FILE]\n";
    text += "Assesses one river watershed by the erosion-potential method, in a window with ";
    text += program.layout;
    text += ".\nFILE, a .vdr data file, is loaded at start as \"Ucitavanje\" loads it.\n\n";
    text += "  -h, --help     show this help and exit\n";
    text += "      --version  show the version and exit\n\n";
    text += "A name that begins with '-' follows '--': " + command + " -- -sliv.vdr\n";
    return text;
}

std::string versionText(const ProgramName& program) {
    return std::string(program.command) + " " VODARIS_VERSION "\n";
}

std::optional<std::string> answerOf(const ProgramName& program, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    // Only the first argument is looked at, so "a.vdr --help" starts the program.
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") return helpText(program);
    if (first == "--version") return versionText(program);
    return std::nullopt;
}

bool answered(const ProgramName& program, int argc, const char* const argv[]) {
    // Skips the program's own name; with argc 0 the range is empty instead of starting past the
    // end.
    const std::optional<std::string> answer = answerOf(program, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!answer) return false;
    std::fwrite(answer->data(), 1, answer->size(), stdout);
    return true;
}

}  // namespace vodaris::ui
