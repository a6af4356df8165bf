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

namespace {

// An argument as the usage error shows it: on one line, and no byte that a
// terminal would take as a command.
std::string shownArgument(std::string_view argument) {
    std::string shown(argument);
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c < 0x20 || c == 0x7F; }, '?');
    return shown;
}

}  // namespace

CommandLine readCommandLine(const ProgramName& program, const std::vector<std::string>& arguments) {
    CommandLine line;
    if (!arguments.empty()) {
        const std::string& first = arguments.front();
        if (first == "--help" || first == "-h") {
            line.exitStatus = 0;
            line.out = helpText(program);
            return line;
        }
        if (first == "--version") {
            line.exitStatus = 0;
            line.out = versionText(program);
            return line;
        }
    }
    for (auto at = arguments.begin(); at != arguments.end(); ++at) {
        if (*at == "--") {
            if (!line.file && at + 1 != arguments.end()) line.file = *(at + 1);
            break;
        }
        if (at->size() > 1 && at->front() == '-') {
            const std::string command(program.command);
            line = {};
            line.exitStatus = kUsageStatus;
            line.err = command + ": unknown option '" + shownArgument(*at) + "' (" + command +
                       " --help lists the options)\n";
            return line;
        }
        if (!line.file) line.file = *at;
    }
    return line;
}

std::optional<int> answered(const ProgramName& program, int argc, const char* const argv[]) {
    const CommandLine line = readCommandLine(program, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!line.exitStatus) return std::nullopt;
    std::fwrite(line.out.data(), 1, line.out.size(), stdout);
    std::fwrite(line.err.data(), 1, line.err.size(), stderr);
    return line.exitStatus;
}

}  // namespace vodaris::ui
