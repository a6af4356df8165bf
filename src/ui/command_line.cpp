/*
 * Turns the arguments of a window program into one decision: print a text and exit with a status,
 * or start, perhaps with a file to load. readCommandLine decides without printing and takes its
 * answers from helpText and versionText; answered runs it, writes the texts and passes the status
 * on. Nothing is kept between calls, so the same arguments can be read again later for the file.
 */
#include "ui/command_line.h"

#include <algorithm>
#include <cstdio>

namespace vodaris::ui {

std::string helpText(const ProgramName& program) {
    // One source with the manual page (help2man makes it): every line fits
    // 80 columns, and "Options:", "Files:", "Environment:", "Exit status:",
    // "Examples:" and "See also:" head the page's sections.
    const std::string command(program.command);
    // Decides only which program "See also:" names; a command other than the large one's counts as
    // the standard one.
    const bool large = command == kLargeProgram.command;
    const std::string other(large ? kStandardProgram.command : kLargeProgram.command);
    std::string text = "Usage: " + command + " [FILE]\n";
    text += "  or:  " + command + " -- FILE\n\n";
    text += "Assesses one river watershed by the erosion-potential method, in a window\nwith ";
    text += program.layout;
    text +=
        ".\nFILE, a .vdr data file, is loaded at start as \"Ucitavanje\" loads it; a name\n"
        "that begins with '-' follows '--'. Qt takes no option from the command line\n"
        "(its environment variables still work). Esc, \"Kraj\" and the window's close\n"
        "button end the program at once; what was typed is kept in a recovery file.\n\n";
    text += "Options:\n";
    text += "  -h, --help     show this help and exit\n";
    text += "      --version  show the version and exit\n\n";
    text += "Files:\n";
    text +=
        "  PROGRAM_FOLDER/REZULT.DAT\n"
        "                      the report that \"Rezultati\" writes, beside the program\n";
    text += "  ~/.local/state/" + command + "/\n" +
            "                      the recovery files, one per window that was typed\n"
            "                      into, named by its start and process; the newest 20\n"
            "                      of ended windows stay\n\n";
    text += "Environment:\n";
    text +=
        "  XDG_STATE_HOME   where set, the recovery files go into\n"
        "                   $XDG_STATE_HOME/" +
        command + "\n";
    text += "  QT_SCALE_FACTOR  scales the whole window (1.5, or 2 for twice the size)\n\n";
    text += "Exit status:\n";
    text += "  0  the window was closed, or the desktop ended the program (SIGTERM)\n";
    text += "  2  the command line was refused\n\n";
    text += "Examples:\n";
    text += "  $ " + command + " primjer.vdr\n";
    text += "  $ " + command + " -- -sliv.vdr\n";
    text += "  $ QT_SCALE_FACTOR=1.5 " + command + "\n\n";
    text += "See also:\n";
    text += "  " + other + "(1), vodaris-report(1)\n";
    return text;
}

// VODARIS_VERSION has to be a string literal, as it is joined with its neighbours before the +
// applies.
std::string versionText(const ProgramName& program) { return std::string(program.command) + " " VODARIS_VERSION "\n"; }

namespace {

// An argument as the usage error shows it: on one line, and no byte that a
// terminal would take as a command.
std::string shownArgument(std::string_view argument) {
    std::string shown(argument);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c < 0x20 || c == 0x7F; }, '?');
    return shown;
}

}  // namespace

CommandLine readCommandLine(const ProgramName& program, const std::vector<std::string>& arguments) {
    CommandLine line;
    // Only the first argument is compared here: "a.vdr --help" reaches the loop below and is
    // refused as an unknown option.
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
            // A name found earlier wins: "a.vdr -- -b.vdr" keeps a.vdr. A "--" at the very end
            // names no file and is no error.
            if (!line.file && at + 1 != arguments.end()) line.file = *(at + 1);
            break;
        }
        // The size test lets a lone "-" through as a file name, and keeps front() from being
        // called on an empty argument.
        if (at->size() > 1 && at->front() == '-') {
            const std::string command(program.command);
            // Drops a file found before the bad option, so "a.vdr -x" yields status 2 and no file.
            line = {};
            line.exitStatus = kUsageStatus;
            line.err =
                command + ": unknown option '" + shownArgument(*at) + "' (" + command + " --help lists the options)\n";
            return line;
        }
        if (!line.file) line.file = *at;
    }
    return line;
}

std::optional<int> answered(const ProgramName& program, int argc, const char* const argv[]) {
    // With argc 0 the range starts at argv + 0 and is empty; a fixed argv + 1 would start behind
    // its end.
    const CommandLine line = readCommandLine(program, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    // Tests whether a status is set, not its value: the 0 of --help also ends the program.
    if (!line.exitStatus) return std::nullopt;
    std::fwrite(line.out.data(), 1, line.out.size(), stdout);
    std::fwrite(line.err.data(), 1, line.err.size(), stderr);
    return line.exitStatus;
}

}  // namespace vodaris::ui
