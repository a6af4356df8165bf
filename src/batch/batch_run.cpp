#include "batch/batch_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "batch/shown_path.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/watershed.h"
#include "model/yuscii.h"
#include "report/summary_table.h"
#include "storage/batch_writer.h"
#include "storage/data_file.h"
#include "storage/file_reader.h"
#include "storage/file_writer.h"
#include "storage/io_error.h"
#include "study/evaluation.h"

namespace vodaris {

namespace {

bool writeStdout(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Whole bytes: a message quotes number texts, which may hold a NUL.
void writeStderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// One data file's outcome.
struct FileResult {
    std::string file;
    std::string name;
    SummaryStatus status = SummaryStatus::Error;
    std::string message;  // what standard error shows after "FILE: " or "OUTPUT: "
    std::string output;   // the output that failed; empty when the data file did
    std::optional<WatershedResults> results;
    std::string bytes;  // the report, until it is handed on

    void fail(std::string text, std::string where = {}) {
        status = SummaryStatus::Error;
        message = std::move(text) + ".";
        output = std::move(where);
        results.reset();
    }
    // The line on standard error, for a file without a report.
    std::string line() const { return shownPath(output.empty() ? file : output) + ": " + message + "\n"; }
};

FileResult evaluate(const std::string& file) {
    FileResult r;
    r.file = file;
    try {
        const TrimmedForm form(loadInput(file));
        r.name = form.form().text(field::Name);
        auto outcome = rezultati(form);
        if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
            r.status = SummaryStatus::Refused;
            r.message = refusalText(*failure);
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

RunStatus statusOf(SummaryStatus s) {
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
            // The outcomes name the files by their place in the group.
            reports_.add(pending_.size(), reportPathIn(dir_, r.file), r.bytes);
        }
        r.bytes.clear();
        r.bytes.shrink_to_fit();
        pending_.push_back(std::move(r));
        if (pending_.size() >= kGroup) flush();
    }

    void flush() {
        for (const auto& outcome : reports_.commit()) {
            FileResult& r = pending_[outcome.id];
            if (!outcome.error.empty()) r.fail(outcome.error, reportPathIn(dir_, r.file));
        }
        std::string rows;
        for (const FileResult& r : pending_) {
            if (r.status != SummaryStatus::Report) messages_.line(r.line());
            if (table_) {
                rows += summaryRowText(
                    {r.file, r.name, r.status, r.message, r.results ? &*r.results : nullptr, r.output});
            }
            messages_.count(r.status);
            if (statusOf(r.status) > status_) status_ = statusOf(r.status);
        }
        pending_.clear();
        if (table_) table_->append(rows);
        messages_.show(false);
    }

    RunStatus status() const { return status_; }

private:
    static constexpr std::size_t kGroup = ReplaceBatch::kDefaultGroupSize;

    std::string dir_;
    std::optional<FileReplacement>& table_;
    Messages& messages_;
    ReplaceBatch reports_{kGroup};
    std::vector<FileResult> pending_;
    RunStatus status_ = kMade;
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
RunStatus runOne(const std::string& file, const std::string& out, bool shownInUtf8) {
    FileResult r = evaluate(file);
    if (r.status == SummaryStatus::Report) {
        try {
            if (out.empty() || out == "-") {
                if (!writeStdout(shownInUtf8 ? shownUtf8(r.bytes) : r.bytes)) throw CommandError(kStdoutErrorText);
            } else {
                writeReportFile(out, r.bytes);
            }
        } catch (const CommandError& e) {
            r.fail(e.text(), out == "-" ? std::string() : out);
        }
    }
    if (r.status != SummaryStatus::Report) writeStderr(r.line());
    return statusOf(r.status);
}

RunStatus runBatch(const Outputs& outputs, std::span<const char* const> files, bool progress) {
    const TableHead head = summaryHead();
    std::optional<FileReplacement> summary;
    const auto tableError = [&](const CommandError& e) {
        writeStderr(shownPath(outputs.table) + ": " + e.text() + ".\n");
        return kFailed;
    };
    if (!outputs.table.empty()) {
        try {
            summary.emplace(outputs.table);
            summary->append(head.row);
        } catch (const CommandError& e) {
            return tableError(e);
        }
    }
    Messages messages(files.size(), progress);
    Batch batch(outputs.dir, summary, messages);
    try {
        Ahead ahead(batch);
        for (const char* file : files) ahead.add(file);
        ahead.finish();
        batch.flush();
        messages.show(true);
        if (summary) summary->commit();
    } catch (const CommandError& e) {
        messages.show(true);
        return tableError(e);
    }
    if (summary) {
        try {
            writeColumnTypes(summary->way(), outputs.table, head.types);
        } catch (const CommandError& e) {
            writeStderr(e.text() + ".\n");
            return kFailed;
        }
    }
    return batch.status();
}

}  // namespace

WatershedForm loadInput(const std::string& file) {
    if (file == "-") return readDataFile(readInputStream(STDIN_FILENO, file), WatershedForm{});
    return loadDataFile(file, WatershedForm{}, InputKind::Stream);
}

RunStatus runReports(const Outputs& outputs, std::span<const char* const> files, bool progress) {
    if (const auto refusals = outputRefusals(outputs, files); !refusals.empty()) {
        for (const std::string& line : refusals) writeStderr(line + "\n");
        return kFailed;
    }
    if (!outputs.dir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(outputs.dir, error);
        if (error) {
            writeStderr(shownPath(outputs.dir) + ": " + ioErrorText(error.value(), outputs.dir) + ".\n");
            return kFailed;
        }
    }
    if (outputs.dir.empty() && outputs.table.empty()) return runOne(files.front(), outputs.out, outputs.shownInUtf8);
    return runBatch(outputs, files, progress);
}

}  // namespace vodaris
