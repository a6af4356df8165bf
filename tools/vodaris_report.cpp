// vodaris-report: the "&Rezultati" command of the window for data files, from
// the command line. Reads each file as the window's load command does, runs
// the trim step, the checks and the computation, and writes the report, one
// row of a summary table, or both.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "command/rezultati_command.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/watershed.h"
#include "report/summary_table.h"
#include "storage/batch_writer.h"
#include "storage/data_file.h"

namespace {

using namespace vodaris;

constexpr const char* kUsage =
    "Usage: vodaris-report FILE.vdr\n"
    "       vodaris-report -o OUT FILE.vdr\n"
    "       vodaris-report -d DIR FILE.vdr...\n"
    "       vodaris-report [-d DIR] --summary TABLE.csv FILE.vdr...\n"
    "\n"
    "Reads a watershed data file, checks it and computes it as the window's\n"
    "\"Rezultati\" command does, and writes the report (the bytes of REZULT.DAT):\n"
    "to standard output, to the file OUT with -o, or with -d one report per data\n"
    "file into DIR, named after the data file with the extension .DAT. With\n"
    "--summary it writes one CSV table with a row per data file (its results,\n"
    "its erosion category, or why it has none); without -d no report is written.\n";

constexpr const char* kFooter =
    "Exit status: 0 every report was made; 1 a check refused an input\n"
    "(\"FILE: EditNN: TEXT\" on standard error); 2 an error ended the command\n"
    "(\"FILE: TEXT.\"). With several files, the highest status of all.\n";

enum Status { kMade = 0, kRefused = 1, kFailed = 2 };

// CLI11's help with the program's own usage lines and the exit statuses.
class Help : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
    std::string make_footer(const CLI::App*) const override { return kFooter; }
};

// What names a refused field: the check's message, else the field's hint,
// else (the coefficient fields have no hint) its caption in the window.
std::string refusalText(const CheckFailure& failure) {
    if (!failure.message.empty()) return failure.message;
    const FieldInfo* info = fieldInfo(failure.field);
    if (!info) return {};
    return std::string(info->hint.empty() ? info->caption : info->hint);
}

bool writeStdout(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Whole bytes: a message quotes number texts, which may hold a NUL.
void writeStderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// One data file's outcome. The message is what standard error shows after
// "FILE: ".
struct FileResult {
    std::string file;
    std::string name;
    SummaryStatus status = SummaryStatus::Error;
    std::string message;
    std::optional<WatershedResults> results;
    std::string bytes;  // the report, until it is handed on

    void fail(std::string text) {
        status = SummaryStatus::Error;
        message = std::move(text) + ".";
        results.reset();
    }
};

FileResult evaluate(const std::string& file) {
    FileResult r;
    r.file = file;
    try {
        const TrimmedForm form(loadDataFile(file, WatershedForm{}, InputKind::Stream));
        r.name = form.form().text(field::Name);
        auto outcome = rezultati(form);
        if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
            r.status = SummaryStatus::Refused;
            r.message = "Edit" + integerText(failure->field) + ": " + refusalText(*failure);
            return r;
        }
        Report& report = std::get<Report>(outcome);
        r.status = SummaryStatus::Report;
        r.results = report.computation.results;
        r.bytes = std::move(report.bytes);
    } catch (const CommandError& e) {
        r.fail(e.text());
    }
    return r;
}

Status statusOf(SummaryStatus s) {
    switch (s) {
    case SummaryStatus::Report: return kMade;
    case SummaryStatus::Refused: return kRefused;
    case SummaryStatus::Error: break;
    }
    return kFailed;
}

// Standard error: the lines of refused and failed files and, on a terminal,
// one line of progress that the others pass above.
class Messages {
public:
    Messages(std::size_t total, bool progress) : total_(total), progress_(progress) {}

    void line(const std::string& text) {
        clearProgress();
        writeStderr(text);
        shown_ = false;
    }
    void count(SummaryStatus s) {
        ++done_;
        if (s == SummaryStatus::Refused) ++refused_;
        if (s == SummaryStatus::Error) ++failed_;
    }
    // Redraws the progress line, at most ten times a second unless `last`.
    void show(bool last) {
        if (!progress_) return;
        const auto now = Clock::now();
        if (!last && shown_ && now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
        const std::string elapsed = integerText(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                                    integerText(seconds % 60);
        const std::string text = "\r\x1b[K" + integerText(static_cast<long>(done_)) + "/" +
                                 integerText(static_cast<long>(total_)) + " files, " +
                                 integerText(static_cast<long>(refused_)) + " refused, " +
                                 integerText(static_cast<long>(failed_)) + " failed, " + elapsed;
        std::fputs(text.c_str(), stderr);
        if (last) std::fputc('\n', stderr);
        std::fflush(stderr);
        shown_ = !last;
    }

private:
    using Clock = std::chrono::steady_clock;
    void clearProgress() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
    }

    std::size_t total_, done_ = 0, refused_ = 0, failed_ = 0;
    bool progress_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now(), drawn_;
};

// The files of one run, taken in groups: the reports of a group are
// committed together, then its lines and rows go out in the files' order.
class Batch {
public:
    Batch(std::string dir, std::optional<FileReplacement>& table, Messages& messages)
        : dir_(std::move(dir)), table_(table), messages_(messages) {}

    void add(FileResult r) {
        if (!dir_.empty() && r.status == SummaryStatus::Report) {
            reports_.add(pending_.size(), reportNameFor(r.file), r.bytes);
        }
        r.bytes.clear();
        r.bytes.shrink_to_fit();
        pending_.push_back(std::move(r));
        if (pending_.size() >= kGroup) flush();
    }

    void flush() {
        for (const auto& outcome : reports_.commit()) {
            if (!outcome.error.empty()) pending_[outcome.id].fail(outcome.error);
        }
        std::string rows;
        for (const FileResult& r : pending_) {
            if (r.status != SummaryStatus::Report) messages_.line(r.file + ": " + r.message + "\n");
            if (table_) rows += summaryRowText({r.file, r.name, r.status, r.message, r.results ? &*r.results : nullptr});
            messages_.count(r.status);
            if (statusOf(r.status) > status_) status_ = statusOf(r.status);
        }
        pending_.clear();
        if (table_) table_->append(rows);
        messages_.show(false);
    }

    Status status() const { return status_; }

private:
    static constexpr std::size_t kGroup = 1024;

    std::string reportNameFor(std::string_view file) const {
        if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
        if (auto dot = file.find_last_of('.'); dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
        return dir_ + (dir_.back() == '/' ? "" : "/") + std::string(file) + ".DAT";
    }

    std::string dir_;
    std::optional<FileReplacement>& table_;
    Messages& messages_;
    ReplaceBatch reports_{kGroup};
    std::vector<FileResult> pending_;
    Status status_ = kMade;
};

// Reads and computes the next files on a second core while the reports of
// the files before them are written, a window of files at a time, so the
// computation hides behind the disk and memory stays the same for any count.
// The results reach the batch in the files' order.
class Ahead {
public:
    explicit Ahead(Batch& batch) : batch_(batch) {}

    void add(std::string file) {
        next_.push_back(std::move(file));
        if (next_.size() >= kWindow) pass();
    }
    void finish() {
        pass();
        pass();
    }

private:
    static constexpr std::size_t kWindow = 128;

    // Starts the window gathered so far and hands on the one before it.
    void pass() {
        std::vector<FileResult> done = running_.valid() ? running_.get() : std::vector<FileResult>{};
        if (!next_.empty()) {
            running_ = std::async(std::launch::async, [files = std::exchange(next_, {})] {
                std::vector<FileResult> results;
                results.reserve(files.size());
                for (const std::string& file : files) results.push_back(evaluate(file));
                return results;
            });
        }
        for (FileResult& r : done) batch_.add(std::move(r));
    }

    Batch& batch_;
    std::vector<std::string> next_;
    // A future of std::async waits for its window when it is destroyed.
    std::future<std::vector<FileResult>> running_;
};

// One file to standard output or to `out`, as the window's command does.
Status runOne(const std::string& file, const std::string& out) {
    FileResult r = evaluate(file);
    if (r.status == SummaryStatus::Report) {
        try {
            if (out.empty()) {
                if (!writeStdout(r.bytes)) throw CommandError(kStdoutErrorText);
            } else {
                writeReportFile(out, r.bytes);
            }
        } catch (const CommandError& e) {
            r.fail(e.text());
        }
    }
    if (r.status != SummaryStatus::Report) writeStderr(file + ": " + r.message + "\n");
    return statusOf(r.status);
}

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
    std::string firstFile() const {
        return argv_[std::find(isFile_.begin(), isFile_.end(), true) - isFile_.begin()];
    }
    std::size_t fileCount() const { return static_cast<std::size_t>(std::count(isFile_.begin(), isFile_.end(), true)); }
    template <class Each>
    void forEachFile(Each each) const {
        for (std::size_t i = 0; i < isFile_.size(); ++i) {
            if (isFile_[i]) each(std::string(argv_[i]));
        }
    }

private:
    // What CLI11 takes for an option name, "--" included, rather than a value
    // or a file (no option of this program is a digit, which it treats apart).
    static bool isOption(const std::string& arg) {
        std::string name, rest;
        if (arg == "--" || CLI::detail::split_long(arg, name, rest)) return true;
        return CLI::detail::split_short(arg, name, rest) && !(name[0] >= '0' && name[0] <= '9');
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

int usageError(const CLI::App& app, const std::string& what) {
    std::fprintf(stderr, "vodaris-report: %s\n\n%s", what.c_str(), app.help().c_str());
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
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
        return usageError(app, e.what());
    }
    out = args.resolve(out);
    dir = args.resolve(dir);
    table = args.resolve(table);
    args.markFiles(found);
    const std::size_t count = args.fileCount();
    if (count == 0) return usageError(app, "no data file given");
    if (!out.empty() && !dir.empty()) return usageError(app, "-o and -d cannot be combined");
    if (!out.empty() && !table.empty()) return usageError(app, "-o and --summary cannot be combined");
    if (dir.empty() && table.empty() && count > 1) return usageError(app, "several data files need -d DIR");

    if (dir.empty() && table.empty()) return runOne(args.firstFile(), out);

    std::optional<FileReplacement> summary;
    const auto tableError = [&](const CommandError& e) {
        writeStderr(table + ": " + e.text() + ".\n");
        return kFailed;
    };
    if (!table.empty()) {
        try {
            summary.emplace(table);
            summary->append(summaryHeader());
        } catch (const CommandError& e) {
            return tableError(e);
        }
    }
    Messages messages(count, count > 1 && !quiet && ::isatty(STDERR_FILENO));
    Batch batch(dir, summary, messages);
    try {
        Ahead ahead(batch);
        args.forEachFile([&](const std::string& file) { ahead.add(file); });
        ahead.finish();
        batch.flush();
        messages.show(true);
        if (summary) summary->commit();
    } catch (const CommandError& e) {
        messages.show(true);
        return tableError(e);
    }
    return batch.status();
}
