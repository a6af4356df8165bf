#include "batch/batch_run.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "batch/messages.h"
#include "batch/ordered_work.h"
#include "batch/watersheds.h"
#include "batch/workers.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/watershed.h"
#include "model/yuscii.h"
#include "report/shown_path.h"
#include "report/summary_table.h"
#include "storage/batch_writer.h"
#include "storage/data_file.h"
#include "storage/file_reader.h"
#include "storage/file_writer.h"
#include "storage/io_error.h"
#include "study/evaluation.h"

namespace vodaris {

namespace {

// How many files the threads read and compute ahead of the writing, besides a
// few per thread: enough to keep every core busy through a group's commit.
// Without reports no commit holds the writing up, and the few per thread do.
constexpr std::size_t kAhead = 512;

// From how many files a batch is committed in two groups at least.
constexpr std::size_t kHalved = 512;

// The lines and rows of files whose outcome is known go out once there are
// this many, not a group's worth: a batch without reports would otherwise
// write half its table after its last file.
constexpr std::size_t kShownAtOnce = 64;

// The threads of a batch that writes reports unless -j says: one per core,
// but no more than this. Every file is opened, created and closed through
// the process's one table of descriptors and in one folder, and more
// threads only queue on their locks (on a disk, 8 were slower than 6).
constexpr unsigned kReportThreads = 6;

// Without reports, a batch takes this many threads, or one per
// kFilesPerThread files where that is more, up to one per core.
constexpr unsigned kFileThreads = 8;
constexpr std::size_t kFilesPerThread = 100;

// Gives a thread of the pool other than the taker's a table of descriptors
// of its own, once: one that only reads its data files then opens and
// closes them without the lock of the process's table. The taker's thread
// keeps that table, which holds the run's outputs and the descriptors the
// removal of temporaries on a signal goes by. Where the system refuses, the
// thread shares the process's table as before.
void ownDescriptorTable(std::thread::id taker) {
    thread_local bool own = false;
    if (own || std::this_thread::get_id() == taker) return;
    own = true;
    // Such a thread is not lent to a pool again: what runs there next
    // may want a descriptor the process opened since.
    Workers::retireAfterJob();
    ::unshare(CLONE_FILES);
}

// The threads of a batch of `files`, the taker's among them. Without
// reports the pool's threads only read, each through its own table of
// descriptors, and a long batch takes every core; below 100 files a thread,
// one more costs more to start than it saves.
unsigned batchThreads(const Outputs& outputs, std::size_t files, const BatchPace& pace) {
    if (pace.threads != 0) return threadsFor(pace.threads);
    if (!outputs.dir.empty()) return std::min(threadsFor(0), kReportThreads);
    return static_cast<unsigned>(
        std::min<std::size_t>(threadsFor(0), std::max<std::size_t>(kFileThreads, files / kFilesPerThread)));
}

bool writeStdout(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// One data file's outcome, made where it is computed: the report's bytes
// where one is written, the table row where there is a table.
struct FileResult {
    std::string file;           // the data file as given, or the table's row: "TABLE:LINE"
    const char* dataFile = "";  // whose name the report takes
    std::string name;
    SummaryStatus status = SummaryStatus::Error;
    std::string message;  // what standard error shows after "FILE: " or "OUTPUT: "
    std::string output;   // the output that failed; empty when the data file did
    std::string row;      // in the summary table
    std::string bytes;    // the report, until it is handed on
    // The report, written beside its target; held apart, so that the pool's
    // window of results, made before the first file is read, stays small.
    std::unique_ptr<ReplaceBatch::Staged> staged;

    void fail(std::string text, std::string where = {}) {
        status = SummaryStatus::Error;
        message = std::move(text) + ".";
        output = std::move(where);
    }
    std::string rowText(const WatershedResults* results) const {
        return summaryRowText({file, name, status, message, results, output});
    }
    // The line on standard error, for a file without a report.
    std::string line() const { return shownPath(output.empty() ? file : output) + ": " + message + "\n"; }
};

// What is made of each data file.
struct Making {
    bool report = false;  // the report's bytes
    bool row = false;     // the table row
    bool inUtf8 = false;  // the report in UTF-8 rather than its 8-bit bytes
};

// The checks and the computation, with the report's bytes where they are written.
std::variant<CheckFailure, Report> reportOf(const TrimmedForm& form, bool withBytes) {
    if (withBytes) return rezultati(form);
    auto outcome = checkAndCompute(form);
    if (auto* failure = std::get_if<CheckFailure>(&outcome)) return *failure;
    return Report{std::move(std::get<Computation>(outcome)), {}};
}

FileResult evaluate(const Watersheds& watersheds, std::size_t i, Making making) {
    FileResult r;
    r.file = watersheds.name(i);
    r.dataFile = watersheds.dataFiles()[i];
    std::optional<Report> report;
    try {
        ReadWatershed read = watersheds.read(i);
        if (auto* refusal = std::get_if<std::string>(&read.form)) {
            r.status = SummaryStatus::Refused;
            r.message = std::move(*refusal);
            r.name = trimText(read.name);
        } else {
            const TrimmedForm form(std::get<WatershedForm>(std::move(read.form)));
            r.name = form.form().text(field::Name);
            auto outcome = reportOf(form, making.report);
            if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
                r.status = SummaryStatus::Refused;
                r.message = refusalText(*failure);
            } else {
                report.emplace(std::move(std::get<Report>(outcome)));
                r.status = SummaryStatus::Report;
                r.bytes = making.inUtf8 ? readableUtf8(report->bytes) : std::move(report->bytes);
            }
        }
    } catch (const CommandError& e) {
        r.fail(e.text());
    }
    if (making.row) r.row = r.rowText(report ? &report->computation.results : nullptr);
    return r;
}

// The files of one run in their order: the reports of a group are committed
// while the next group is written, then the lines and rows of the files
// whose outcome is known go out in the files' order, as each commit ends.
class Batch {
public:
    Batch(const Outputs& outputs, std::optional<TableFile>& table, Messages& messages, std::size_t group)
        : dir_(outputs.dir),
          table_(table),
          messages_(messages),
          group_(std::max<std::size_t>(group, 1)),
          reports_(group_, outputs.durability) {}

    // Writes the report of file `i`, `r`, beside its target, on the thread
    // that made it.
    void stage(std::size_t i, FileResult& r) {
        if (dir_.empty() || r.status != SummaryStatus::Report) return;
        r.staged =
            std::make_unique<ReplaceBatch::Staged>(reports_.stage(reportPathIn(dir_, r.dataFile), r.bytes, i / group_));
        r.bytes = {};
    }

    void add(FileResult r) {
        const std::size_t index = first_ + pending_.size();
        if (r.staged) {
            // The outcomes name the files by their place in the run.
            reports_.add(index, std::move(*r.staged));
            r.staged.reset();
            waiting_.push_back(index);
        }
        pending_.push_back(std::move(r));
        if (++sinceCommit_ >= group_) {
            reports_.startCommit();
            sinceCommit_ = 0;
        }
        settle(reports_.settled(), false);
    }

    // The files of each commit go out as it ends, while the next renames.
    void finish() {
        reports_.startCommit();
        while (reports_.committing()) settle(reports_.awaitOldest(), false);
        settle({}, true);
    }

    RunStatus status() const { return status_; }

private:
    void settle(std::vector<ReplaceBatch::Outcome> outcomes, bool last) {
        for (const auto& outcome : outcomes) {
            waiting_.pop_front();
            if (outcome.error.empty()) continue;
            FileResult& r = pending_[outcome.id - first_];
            r.fail(outcome.error, reportPathIn(dir_, r.dataFile));
            if (table_) r.row = r.rowText(nullptr);
        }
        const std::size_t known = waiting_.empty() ? pending_.size() : waiting_.front() - first_;
        if (known > 0 && (last || !outcomes.empty() || known >= std::min(group_, kShownAtOnce))) show(known);
    }

    // The lines and rows of the first `count` waiting files, a group at a
    // time, each followed by the progress line.
    void show(std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, group_);
            std::string rows;
            for (std::size_t i = 0; i < n; ++i) {
                const FileResult& r = pending_[i];
                if (r.status != SummaryStatus::Report) messages_.line(r.line());
                rows += r.row;
                messages_.count(r.status);
                if (statusOf(r.status) > status_) status_ = statusOf(r.status);
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
            first_ += n;
            count -= n;
            if (table_) table_->append(rows);
            messages_.show(false);
        }
    }

    std::string dir_;
    std::optional<TableFile>& table_;
    Messages& messages_;
    std::size_t group_;
    ReplaceBatch reports_;
    std::deque<FileResult> pending_;  // the files whose lines and rows wait, from the file `first_` on
    std::size_t first_ = 0;
    std::deque<std::size_t> waiting_;  // the files whose report is not committed yet
    std::size_t sinceCommit_ = 0;
    RunStatus status_ = kMade;
};

// One file to standard output or to `out`, as the window's command does.
RunStatus runOne(const Watersheds& watersheds, const Outputs& outputs) {
    const std::string& out = outputs.out;
    const bool toStdout = out.empty() || out == "-";
    FileResult r =
        evaluate(watersheds, 0, {.report = true, .inUtf8 = toStdout ? outputs.shownInUtf8 : outputs.filesInUtf8});
    if (r.status == SummaryStatus::Report) {
        try {
            if (toStdout) {
                if (!writeStdout(r.bytes)) {
                    throw CommandError(kStdoutErrorText);
                }
            } else {
                writeReportFile(out, r.bytes, outputs.durability);
            }
        } catch (const CommandError& e) {
            r.fail(e.text(), out == "-" ? std::string() : out);
        }
    }
    if (r.status != SummaryStatus::Report) writeStderr(r.line());
    return statusOf(r.status);
}

RunStatus runBatch(const Outputs& outputs, const Watersheds& files, const BatchPace& pace) {
    std::optional<TableFile> summary;
    const auto failed = [](const CommandError& e) {
        writeStderr(e.text() + ".\n");
        return kFailed;
    };
    if (!outputs.table.empty()) {
        try {
            summary.emplace(outputs.table, summaryHead(), outputs.durability);
        } catch (const CommandError& e) {
            return failed(e);
        }
    }
    Messages messages(files.size(), pace.progress);
    // A batch of one group would wait for all of its commit at its end: one
    // of a few hundred files or more is cut in two at least, the first half
    // committed while the second is written.
    const std::size_t halves = files.size() >= kHalved ? (files.size() + 1) / 2 : pace.group;
    Batch batch(outputs, summary, messages, std::min(pace.group, halves));
    const Making making{.report = !outputs.dir.empty(), .row = summary.has_value(), .inUtf8 = outputs.filesInUtf8};
    // Standard input is read where the files are taken, so that each "-"
    // gets what follows the one before it.
    const auto isStdin = [&](std::size_t i) { return files.fromStandardInput(i); };
    try {
        const bool readOnly = !making.report;
        const unsigned threads = batchThreads(outputs, files.size(), pace);
        const std::thread::id taker = std::this_thread::get_id();
        const auto made = [&](std::size_t i) {
            if (readOnly) ownDescriptorTable(taker);
            FileResult r = evaluate(files, i, making);
            batch.stage(i, r);
            return r;
        };
        OrderedWork<FileResult> work(threads, files.size(), (readOnly ? 0 : kAhead) + 32 * std::size_t{threads},
                                     [&](std::size_t i) { return isStdin(i) ? FileResult{} : made(i); });
        for (std::size_t i = 0; i < files.size(); ++i) {
            FileResult r = work.next();
            batch.add(isStdin(i) ? made(i) : std::move(r));
        }
        batch.finish();
    } catch (const CommandError& e) {
        messages.show(true);
        return failed(e);
    }
    messages.show(true);
    if (summary) {
        try {
            summary->commit();
        } catch (const CommandError& e) {
            return failed(e);
        }
    }
    return batch.status();
}

}  // namespace

RunStatus statusOf(SummaryStatus s) {
    switch (s) {
    case SummaryStatus::Report: return kMade;
    case SummaryStatus::Refused: return kRefused;
    case SummaryStatus::Error: break;
    }
    return kFailed;
}

WatershedForm loadInput(const std::string& file) { return readDataFile(readRunInput(file), WatershedForm{}); }

RunStatus runReports(const Outputs& outputs, std::span<const char* const> files, const BatchPace& pace) {
    return runReports(outputs, Watersheds(files), pace);
}

RunStatus runReports(const Outputs& outputs, const Watersheds& files, const BatchPace& pace) {
    const bool batch = !outputs.dir.empty() || !outputs.table.empty();
    // The batch's threads start while its files are checked, and one more
    // for the table's column types, written meanwhile.
    if (batch) Workers::shared().warm(batchThreads(outputs, files.size(), pace) - (outputs.table.empty() ? 1 : 0));
    if (!runMayGo(runFilesOf(outputs, files))) return kFailed;
    if (!outputs.dir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(outputs.dir, error);
        if (error) {
            writeStderr(shownPath(outputs.dir) + ": " + ioErrorText(error.value(), outputs.dir) + ".\n");
            return kFailed;
        }
    }
    if (!batch) return runOne(files, outputs);
    return runBatch(outputs, files, pace);
}

}  // namespace vodaris
