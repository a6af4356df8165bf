// vodaris-report: the "&Rezultati" command of the window for data files, from
// the command line. Reads each file as the window's load command does, runs
// the trim step, the checks and the computation, and writes the report, one
// row of a summary table, or both.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/inputs_run.h"
#include "batch/ordered_work.h"
#include "batch/page_run.h"
#include "batch/report_options.h"
#include "batch/study_batch.h"
#include "model/number_text.h"
#include "report/shown_path.h"
#include "storage/temporary_file.h"

namespace {

using namespace vodaris;

// The help, one source with the manual page (help2man makes it): every line
// fits 80 columns, "Options:", "Files:", "Environment:", "Exit status:",
// "Examples:" and "See also:" head the page's sections.
constexpr std::size_t kHelpWidth = 80;

constexpr const char* kUsage =
    "Usage: vodaris-report FILE.vdr\n"
    "  or:  vodaris-report [--encoding ENC] [--no-sync] -o OUT FILE.vdr\n"
    "  or:  vodaris-report [--encoding ENC] [-j N] [--no-sync] -d DIR FILE.vdr...\n"
    "  or:  vodaris-report [--no-sync] [-d DIR] --summary TABLE.csv FILE.vdr...\n"
    "  or:  vodaris-report --study STUDY.toml --scenarios TABLE.csv FILE.vdr...\n"
    "  or:  vodaris-report [--study STUDY.toml] --sensitivity TABLE.csv FILE.vdr...\n"
    "  or:  vodaris-report --study STUDY.toml --uncertainty TABLE.csv FILE.vdr...\n"
    "  or:  vodaris-report [--study STUDY.toml] [-j N] --html STUDY.html FILE.vdr...\n"
    "  or:  any of the last three with --html STUDY.html beside their outputs\n"
    "  or:  vodaris-report [--no-sync] --inputs-table TABLE.csv FILE.vdr...\n"
    "  or:  vodaris-report [--no-sync] --write-vdr DIR --inputs TABLE.csv\n"
    "  or:  vodaris-report [-d DIR] [--summary TABLE.csv] ... --inputs TABLE.csv\n"
    "\n"
    "Reads a watershed data file, checks it and computes it as the window's\n"
    "\"Rezultati\" command does, and writes the report (the bytes of REZULT.DAT):\n"
    "to standard output, to the file OUT with -o, or with -d one report per data\n"
    "file into DIR, named after the data file with the extension .DAT. With\n"
    "--summary it writes one CSV table with a row per data file (its results,\n"
    "its erosion category, or why it has none); without -d no report is written.\n"
    "A FILE.vdr of - is standard input, an OUT or a table of - standard output;\n"
    "other names that begin with - follow --. An output over a data file or over\n"
    "another output, and an OUT or TABLE.csv ending in .vdr, are refused before\n"
    "anything is written. No input is read past 1 MiB. A batch reads and computes\n"
    "its files on -j threads (by default one per core, at most 6 with -d). On a\n"
    "terminal the report comes in UTF-8, its letters and signs as the window shows\n"
    "them; to a file or a pipe, the bytes of REZULT.DAT (--encoding chooses either\n"
    "way).\n"
    "\n"
    "A study (--study, a TOML file of scenarios, sweeps and uncertain inputs)\n"
    "writes its tables instead, any of them together and on -j threads:\n"
    "--scenarios the baseline and every scenario of each data file with the\n"
    "change from the baseline and its exact split, --sensitivity the elasticity\n"
    "of each input (with the Sobol indices of the uncertain ones), --uncertainty\n"
    "the mean, spread, quantiles and erosion categories of the sampled results.\n"
    "A wrong study file stops the run before anything is written, at its line and\n"
    "column. The same seed gives the same bytes with any number of threads.\n"
    "\n"
    "--html writes the study report: one HTML page, with no reference outside\n"
    "itself, of every data file's inputs, results and charts (and of the study's\n"
    "scenarios, elasticities and uncertainty), printable on A4, with the SHA-256\n"
    "of every file it was made from. Beside -o, -d, --summary or the study tables\n"
    "it is checked with their outputs and written after them, from the same files.\n"
    "\n"
    "--inputs reads many watersheds from one table, a row each, as a spreadsheet\n"
    "saves it (CSV with \",\" and a decimal point, or \";\" and a decimal comma),\n"
    "in place of data files: every option above then works on its rows, each\n"
    "named TABLE.csv:LINE. --write-vdr writes the data file of each row into DIR,\n"
    "named after its file column or its name; --inputs-table writes the inputs of\n"
    "data files as such a table, which read back gives the same data files.\n";

constexpr const char* kFooter =
    "Files:\n"
    "  NAME.DAT            a report, with the bytes of the window's REZULT.DAT\n"
    "  TABLE.csvt          the column types of TABLE.csv, as GDAL and QGIS read\n"
    "                      them\n"
    "  ~/.local/state/vodaris/\n"
    "                      the copy of a file's earlier bytes while it is\n"
    "                      rewritten in place, where its folder takes no new file\n"
    "\n"
    "Environment:\n"
    "  XDG_STATE_HOME     the state folder is $XDG_STATE_HOME/vodaris when set\n"
    "  SOURCE_DATE_EPOCH  the date and time of the study report (--html), in\n"
    "                     seconds since 1970, so that two runs give one page\n"
    "\n"
    "Exit status:\n"
    "  0  every report was made\n"
    "  1  a check refused an input (\"FILE: EditNN: TEXT\" on standard error)\n"
    "  2  an error ended the command (\"FILE: TEXT.\"), or the command line was\n"
    "     refused; with several files, the highest status of all\n"
    "\n"
    "Examples:\n"
    "  $ vodaris-report primjer.vdr\n"
    "  $ vodaris-report -d reports --summary slivovi.csv slivovi/*.vdr\n"
    "  $ vodaris-report --study studija.toml --scenarios sc.csv primjer.vdr\n"
    "  $ vodaris-report --html studija.html slivovi/*.vdr\n"
    "\n"
    "See also:\n"
    "  vodaris(1), vodaris-large(1)\n";

// `text` on lines of at most `width` characters, broken between words.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t line = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::size_t word = end - at;
        if (line > 0 && line + 1 + word > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out.append(text, at, word);
        line += word;
        at = end + 1;
    }
    return out;
}

// CLI11's help with the program's own usage lines and sections, and the
// options' texts wrapped within 80 columns.
class Help : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
    std::string make_footer(const CLI::App*) const override { return kFooter; }
    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(CLI::Formatter::make_option_desc(option), kHelpWidth - get_column_width());
    }
};

// The command line as CLI11 sees it, with the data file names left in argv:
// a batch names many thousands of files, and copies of them would make the
// program's memory grow with their number. Every argument that is no option
// goes to CLI11 as a stand-in that names its place in argv; no argument can
// hold a NUL byte, so no stand-in is ever taken for one. Of a run of such
// arguments only the first can be an option's value (every option takes one),
// so the others, and all after "--", are files without asking CLI11. CLI11's
// errors quote no value of these options (none is converted), so no stand-in
// reaches a message.
class Arguments {
public:
    Arguments(int argc, char** argv) : argv_(argv), isFile_(static_cast<std::size_t>(argc), false) {
        bool inRun = false, optionsEnded = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool option = isOption(arg);
            if (optionsEnded || (inRun && !option)) {
                isFile_[static_cast<std::size_t>(i)] = true;
                continue;
            }
            inRun = !option;
            optionsEnded = arg == "--";
            shown_.push_back(inRun ? standIn(i) : arg);
        }
    }

    // CLI11's arguments, in the reversed order it takes.
    std::vector<std::string> forParser() const { return {shown_.rbegin(), shown_.rend()}; }

    // An option's value as given.
    std::string resolve(const std::string& value) const {
        const int i = placeOf(value);
        return i < 0 ? value : argv_[i];
    }
    // The data files CLI11 found among the stand-ins.
    void markFiles(const std::vector<std::string>& found) {
        for (const std::string& value : found) {
            if (const int i = placeOf(value); i >= 0) isFile_[static_cast<std::size_t>(i)] = true;
        }
    }
    // The data files in their order, where argv holds them.
    std::vector<const char*> files() const {
        std::vector<const char*> found;
        for (std::size_t i = 0; i < isFile_.size(); ++i) {
            if (isFile_[i]) found.push_back(argv_[i]);
        }
        return found;
    }

private:
    // What CLI11 takes for an option name rather than a value or a file:
    // "--", "--NAME" and "-N..." whose name starts with any character but
    // "-", "!", a blank or a line break; no option of this program is a
    // digit, which it treats apart.
    static bool isOption(std::string_view arg) {
        const auto startsName = [](char c) { return c != '-' && c != '!' && c != ' ' && c != '\n'; };
        if (arg == "--") return true;
        if (arg.size() > 2 && arg.substr(0, 2) == "--") return startsName(arg[2]);
        return arg.size() > 1 && arg[0] == '-' && startsName(arg[1]) && !(arg[1] >= '0' && arg[1] <= '9');
    }
    static std::string standIn(int i) { return std::string(1, '\0') + integerText(i); }
    int placeOf(const std::string& value) const {
        if (value.size() < 2 || value[0] != '\0') return -1;
        int i = -1;
        const char* end = value.data() + value.size();
        if (auto [p, ec] = std::from_chars(value.data() + 1, end, i); ec != std::errc() || p != end) return -1;
        return i > 0 && static_cast<std::size_t>(i) < isFile_.size() ? i : -1;
    }

    char** argv_;
    std::vector<std::string> shown_;
    std::vector<bool> isFile_;
};

// One line that says what is wrong, and where the help is.
int usageError(const std::string& what) {
    // The parser's message echoes arguments as they were given.
    const std::string text = "vodaris-report: " + shownPath(what) + "\nTry 'vodaris-report --help'.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kFailed;
}

// The report on standard output comes in UTF-8 on a terminal, as the window
// shows it, and as the bytes of REZULT.DAT elsewhere, unless --encoding says.
bool shownInUtf8ByDefault() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace

int main(int argc, char** argv) {
    // One data file to standard output needs no parser: CLI11 building its
    // options would cost that run about a fifth of its time. An argument
    // that does not begin with "-" is always a data file.
    if (argc == 2 && argv[1][0] != '-') {
        Outputs toStandardOutput;
        toStandardOutput.shownInUtf8 = shownInUtf8ByDefault();
        return runReports(toStandardOutput, {argv + 1, 1}, {});
    }
    // A batch cut short by Ctrl-C or a kill leaves none of its temporaries.
    removeTemporariesOnSignal();
    CLI::App app("", "vodaris-report");
    app.formatter(std::make_shared<Help>());
    app.set_version_flag("--version", "vodaris-report " VODARIS_VERSION);
    std::string out, dir, table;
    bool quiet = false;
    std::vector<std::string> found;
    app.add_option("-o", out, "Write the report to OUT")->type_name("OUT");
    app.add_option("-d", dir, "Write one report per data file into DIR")->type_name("DIR");
    app.add_option("--summary", table, "Write the summary table of all data files to TABLE.csv")
        ->type_name("TABLE.csv");
    app.add_flag("-q,--quiet", quiet, "No progress line on a terminal");
    bool noSync = false;
    app.add_flag("--no-sync", noSync,
                 "For throwaway output: every report and table is still replaced whole, so no reader sees a "
                 "torn file, but none is flushed to the disk; a power cut may lose them or leave the earlier "
                 "bytes");
    std::string encoding;
    app.add_option("--encoding", encoding,
                   "The reports: utf-8 as the results dialog shows them (the default on a terminal), or 8bit, "
                   "the bytes of REZULT.DAT (the default to a pipe, to OUT and into DIR)")
        ->type_name("ENC");
    std::string study, scenarios, sensitivity, uncertainty, jobs;
    app.add_option("--study", study,
                   "Read the study of STUDY.toml: scenarios, sweeps, the elasticities' step, "
                   "uncertain inputs")
        ->type_name("STUDY.toml");
    app.add_option("--scenarios", scenarios, "Write the baseline and every scenario of each data file to TABLE.csv")
        ->type_name("TABLE.csv");
    app.add_option("--sensitivity", sensitivity,
                   "Write the elasticities of each input, and the Sobol indices of the uncertain ones, to TABLE.csv")
        ->type_name("TABLE.csv");
    app.add_option("--uncertainty", uncertainty, "Write the statistics of the sampled results to TABLE.csv")
        ->type_name("TABLE.csv");
    std::string html;
    app.add_option("--html", html, "Write the study report of all data files (and of the study) to STUDY.html")
        ->type_name("STUDY.html");
    app.add_option("-j", jobs,
                   "Read and compute the data files on N threads (by default one per core, at most 6 with -d), "
                   "or evaluate a study on N threads (all cores by default)")
        ->type_name("N");
    std::string inputs, writeVdr, inputsTable;
    app.add_option("--inputs", inputs,
                   "Read the watersheds from the rows of TABLE.csv (a spreadsheet's CSV) in "
                   "place of data files")
        ->type_name("TABLE.csv");
    app.add_option("--write-vdr", writeVdr, "Write the data file of each row of --inputs into DIR")->type_name("DIR");
    app.add_option("--inputs-table", inputsTable,
                   "Write the inputs of the data files as a table of watersheds "
                   "to TABLE.csv, which --inputs reads")
        ->type_name("TABLE.csv");
    app.add_option("files", found, "Watershed data files")->type_name("FILE.vdr");
    Arguments args(argc, argv);
    try {
        app.parse(args.forParser());
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return kMade;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return kMade;
    } catch (const CLI::ParseError& e) {
        return usageError(e.what());
    }
    // A name of no file is an error, not an option left out.
    std::string emptyName;
    for (const char* name : {"-o", "-d", "--summary", "--study", "--scenarios", "--sensitivity", "--uncertainty",
                             "--html", "--inputs", "--write-vdr", "--inputs-table"}) {
        const CLI::Option* option = app.get_option(name);
        if (emptyName.empty() && option->count() > 0 && args.resolve(option->results().back()).empty()) {
            emptyName = name;
        }
    }
    args.markFiles(found);
    const std::vector<const char*> files = args.files();
    const ReportOptions given{
        .out = args.resolve(out),
        .dir = args.resolve(dir),
        .table = args.resolve(table),
        .study = args.resolve(study),
        .scenarios = args.resolve(scenarios),
        .sensitivity = args.resolve(sensitivity),
        .uncertainty = args.resolve(uncertainty),
        .html = args.resolve(html),
        .inputs = args.resolve(inputs),
        .writeVdr = args.resolve(writeVdr),
        .inputsTable = args.resolve(inputsTable),
        .encoding = app.get_option("--encoding")->count() > 0 ? std::optional<std::string>(args.resolve(encoding))
                                                              : std::nullopt,
        .jobs = args.resolve(jobs),
        .noSync = noSync,
        .emptyName = emptyName,
        .files = files.size(),
        .standardInput =
            std::any_of(files.begin(), files.end(), [](const char* f) { return std::string_view(f) == "-"; })};
    const RoadChoice choice = chooseRoad(given);
    if (!choice.refusal.empty()) return usageError(choice.refusal);
    const unsigned threads = choice.threads > 0 ? choice.threads : threadsFor(0);
    const bool progress = !quiet && ::isatty(STDERR_FILENO);
    const Durability durability = noSync ? Durability::Cached : Durability::Synced;
    // The watersheds: the data files, or the rows of the table read whole
    // before anything is written.
    std::optional<Watersheds> rows;
    if (!given.inputs.empty()) {
        try {
            rows.emplace(Watersheds::ofTable(given.inputs));
        } catch (const CommandError& e) {
            writeStderr(e.text() + ".\n");
            return kFailed;
        }
    }
    const Watersheds dataFiles(files);
    const Watersheds& watersheds = rows ? *rows : dataFiles;
    if (choice.road == Road::WriteDataFiles) return runWriteDataFiles(watersheds, given.writeVdr, durability);
    if (choice.road == Road::InputsTable) return runInputsTable(watersheds, given.inputsTable, durability);
    const PageRun page{given.html,
                       given.study,
                       VODARIS_VERSION,
                       std::getenv("SOURCE_DATE_EPOCH"),
                       static_cast<std::int64_t>(std::time(nullptr)),
                       progress};
    if (choice.road == Road::Page) return runPage(page, watersheds, studyPool(threads));
    // Beside another road: that road shows the progress and says what each file's trouble is.
    PageRun besides = page;
    besides.progress = false;
    besides.fileMessages = false;
    const StudyOutputs tables{given.study, given.scenarios, given.sensitivity, given.uncertainty, threads, progress};
    const bool askedUtf8 = given.encoding == "utf-8";
    const Outputs outputs{given.out, given.dir, given.table, given.encoding ? askedUtf8 : shownInUtf8ByDefault(),
                          askedUtf8, durability};
    const bool studyRoad = choice.road == Road::Study;
    // The page beside a batch's other outputs: checked with them first, written after them.
    if (choice.page && !pageMayGoBeside(studyRoad ? runFilesOf(tables, watersheds) : runFilesOf(outputs, watersheds),
                                        watersheds.size(), page, studyRoad)) {
        return kFailed;
    }
    const RunStatus status =
        studyRoad ? runStudy(tables, watersheds)
                  : runReports(outputs, watersheds,
                               {.progress = watersheds.size() > 1 && progress, .threads = choice.threads});
    return choice.page ? std::max(status, runPage(besides, watersheds, studyPool(threads))) : status;
}
