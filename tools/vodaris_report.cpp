// vodaris-report: the "&Rezultati" command of the window for data files, from
// the command line. Reads each file as the window's load command does, runs
// the trim step, the checks and the computation, and writes the report.

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/rezultati.h"
#include "model/watershed.h"
#include "storage/data_file.h"
#include "storage/file_io.h"

namespace {

using namespace vodaris;

constexpr const char* kUsage =
    "Usage: vodaris-report FILE.vdr\n"
    "       vodaris-report -o OUT FILE.vdr\n"
    "       vodaris-report -d DIR FILE.vdr...\n"
    "\n"
    "Reads a watershed data file, checks it and computes it as the window's\n"
    "\"Rezultati\" command does, and writes the report (the bytes of REZULT.DAT):\n"
    "to standard output, to the file OUT with -o, or with -d one report per data\n"
    "file into DIR, named after the data file with the extension .DAT.\n"
    "\n"
    "Exit status: 0 every report was made; 1 a check refused an input\n"
    "(\"FILE: EditNN: TEXT\" on standard error); 2 an error ended the command\n"
    "(\"FILE: TEXT.\"). With several files, the highest status of all.\n";

enum Status { kMade = 0, kRefused = 1, kFailed = 2 };

// What names a refused field: the check's message, else the field's hint,
// else (the coefficient fields have no hint) its caption in the window.
std::string refusalText(const CheckFailure& failure) {
    if (!failure.message.empty()) return failure.message;
    if (auto hint = fieldHint(failure.field); !hint.empty()) return std::string(hint);
    switch (failure.field) {
    case 10: return "Tipovi zemlji{nih tvorevina i srodne vrste (Y):";
    case 11: return "Ure|enje sliva (Xa):";
    case 12: return "Brojni ekvivalent vidljivih i jasno izra`enih procesa erozije zemlji{ta (Fi):";
    default: return {};
    }
}

bool writeStdout(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// out empty: standard output.
Status runOne(const std::string& file, const std::string& out) {
    try {
        WatershedForm form = loadDataFile(file, WatershedForm{});
        auto outcome = rezultati(form);
        if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
            std::fprintf(stderr, "%s: Edit%d: %s\n", file.c_str(), failure->field, refusalText(*failure).c_str());
            return kRefused;
        }
        const auto& bytes = std::get<std::string>(outcome);
        if (out.empty()) {
            if (!writeStdout(bytes)) throw CommandError("I/O error writing standard output");
        } else {
            replaceFile(out, bytes);
        }
        return kMade;
    } catch (const CommandError& e) {
        std::fprintf(stderr, "%s: %s.\n", file.c_str(), e.what());
        return kFailed;
    }
}

std::string reportNameFor(const std::string& dir, std::string_view file) {
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    if (auto dot = file.find_last_of('.'); dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + std::string(file) + ".DAT";
}

int usageError(const char* what) {
    std::fprintf(stderr, "vodaris-report: %s\n\n%s", what, kUsage);
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kMade;
    }
    std::string out, dir;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "-d") {
            if (i + 1 == args.size()) return usageError((args[i] + " needs a value").c_str());
            (args[i] == "-o" ? out : dir) = args[i + 1];
            ++i;
        } else if (args[i] == "--") {
            files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return usageError(("unknown option " + args[i]).c_str());
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) return usageError("no data file given");
    if (!out.empty() && !dir.empty()) return usageError("-o and -d cannot be combined");
    if (dir.empty() && files.size() > 1) return usageError("several data files need -d DIR");

    int status = kMade;
    for (const auto& file : files) {
        const Status s = runOne(file, dir.empty() ? out : reportNameFor(dir, file));
        if (s > status) status = s;
    }
    return status;
}
