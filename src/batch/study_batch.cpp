#include "batch/study_batch.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/messages.h"
#include "batch/ordered_work.h"
#include "batch/outputs.h"
#include "batch/run_files.h"
#include "batch/watersheds.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "report/shown_path.h"
#include "report/study_tables.h"
#include "storage/file_writer.h"
#include "study/study_run.h"

namespace vodaris {

namespace {

// A table of the run, none where its path is empty: its rows go out file by
// file; an error names it.
class Table {
public:
    Table(const std::string& path, const TableHead& head) {
        if (!path.empty()) file_.emplace(path, head);
    }
    bool wanted() const { return file_.has_value(); }
    void append(const std::string& rows) { file_->append(rows); }
    void commit() {
        if (file_) file_->commit();
    }

private:
    std::optional<TableFile> file_;
};

// What a run makes of each data file.
struct Plan {
    const Study& study;
    bool scenarios = false, sensitivity = false, uncertainty = false;  // the tables wanted

    const Uncertainty* laws() const { return study.uncertainty ? &*study.uncertainty : nullptr; }
    // The samples are drawn for the uncertainty table and for the Sobol
    // indices of the sensitivity table.
    bool sampled() const { return laws() && (uncertainty || sensitivity); }

    // The evaluations of one data file: the Sobol indices, for the
    // sensitivity table, take inputs + 2 per sample.
    double evaluations() const {
        double n = scenarios ? static_cast<double>(study.scenarios.size()) + 1 : 1;
        if (sensitivity) n += 2.0 * static_cast<double>(studyInputs().size()) + 1;
        const double perSample = sensitivity ? static_cast<double>(laws() ? laws()->inputs.size() : 0) + 2 : 1;
        if (sampled()) n += static_cast<double>(laws()->samples) * perSample;
        return n;
    }
    // The memory one data file's study holds at once.
    double bytes() const {
        return (scenarios ? scenarioBytes(study) + rowsBytes() : rowsBytes()) +
               (sampled() ? uncertaintyBytes(*laws()) : 0);
    }
    // The rows' texts of one data file.
    double rowsBytes() const {
        constexpr double kRowText = 1024;
        return kRowText *
               ((scenarios ? static_cast<double>(study.scenarios.size()) + 1 : 0) +
                (sensitivity ? static_cast<double>(studyInputs().size()) : 0) + (uncertainty ? kStudyOutputs : 0));
    }
};

// One data file's study, made on the pool: its rows in each table and its
// lines on standard error.
struct FileStudy {
    std::string scenarios, sensitivity, uncertainty;
    std::string lines;
    SummaryStatus status = SummaryStatus::Report;  // the highest of its rows

    // A status and its reason; a reason is a line on standard error.
    void note(const std::string& file, Evaluation::Status s, const std::string& message) {
        if (!message.empty()) lines += shownPath(file) + ": " + message + "\n";
        status = std::max(status, summaryStatus(s));
    }
};

// The rows of a data file that could not be read, each with the error, or
// of a table's row whose cell was refused, each with the refusal.
FileStudy unstudied(const std::string& file, const std::string& name, const Plan& plan, Evaluation::Status status,
                    const std::string& message) {
    FileStudy out;
    out.note(file, status, message);
    Evaluation failed;
    failed.status = status;
    failed.message = message;
    for (std::size_t i = 0; plan.scenarios && i <= plan.study.scenarios.size(); ++i) {
        ScenarioRow row;
        row.scenario = i == 0 ? "baseline" : plan.study.scenarios[i - 1].name;
        row.evaluation = failed;
        out.scenarios += scenarioRowText(file, name, row);
    }
    for (const FieldInfo* input : plan.sensitivity ? studyInputs() : std::vector<const FieldInfo*>{}) {
        SensitivityRow row;
        row.input = input;
        row.status = status;
        row.message = message;
        out.sensitivity += sensitivityRowText(file, name, row);
    }
    if (plan.uncertainty) {
        UncertaintyResult none;
        none.status = status;
        none.message = message;
        out.uncertainty = uncertaintyRowsText(file, name, none);
    }
    return out;
}

FileStudy studyOf(const Watersheds& watersheds, std::size_t i, const Plan& plan, const ParallelFor& parallel) {
    const std::string file = watersheds.name(i);
    WatershedForm form;
    try {
        ReadWatershed read = watersheds.read(i);
        if (auto* refusal = std::get_if<std::string>(&read.form)) {
            return unstudied(file, trimText(read.name), plan, Evaluation::Status::Refused, *refusal);
        }
        form = TrimmedForm(std::get<WatershedForm>(std::move(read.form))).form();
    } catch (const CommandError& e) {
        return unstudied(file, "", plan, Evaluation::Status::Error, e.text() + ".");
    }
    FileStudy out;
    const std::string& name = form.text(field::Name);
    std::vector<ScenarioRow> scenarios;
    if (plan.scenarios) {
        scenarios = runScenarios(form, plan.study, parallel);
        for (const ScenarioRow& row : scenarios) out.scenarios += scenarioRowText(file, name, row);
    }
    const Evaluation baseline = plan.scenarios ? scenarios[0].evaluation : evaluate(form);
    out.note(file, baseline.status, baseline.message);
    const bool computed = baseline.status == Evaluation::Status::Computed;
    // A watershed that does not compute is not sampled: its rows say why.
    UncertaintyResult spread;
    spread.status = baseline.status;
    spread.message = baseline.message;
    if (computed && plan.sampled()) {
        spread = runUncertainty(form, *plan.laws(), plan.sensitivity, parallel);
        out.note(file, spread.status, spread.message);
    }
    if (plan.sensitivity) {
        const bool sampled = computed && plan.sampled();
        for (const SensitivityRow& row :
             runSensitivity(form, plan.study.step, plan.laws(), sampled ? &spread : nullptr, parallel)) {
            out.sensitivity += sensitivityRowText(file, name, row);
        }
    }
    if (plan.uncertainty) out.uncertainty = uncertaintyRowsText(file, name, spread);
    return out;
}

// The memory this program may take: what the system has free, and no more
// than the process's limits allow.
double freeMemory() {
    double bytes = std::numeric_limits<double>::infinity();
    // MemAvailable, in kB: what the system can hand out without swapping.
    if (const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        const std::string_view text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        constexpr std::string_view kKey = "MemAvailable:";
        if (const std::size_t at = text.find(kKey); at != std::string_view::npos) {
            std::size_t from = text.find_first_not_of(' ', at + kKey.size());
            unsigned long long kb = 0;
            if (from != std::string_view::npos &&
                std::from_chars(text.data() + from, text.data() + text.size(), kb).ec == std::errc()) {
                bytes = static_cast<double>(kb) * 1024;
            }
        }
    }
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
        }
    }
    return bytes;
}

std::string gibText(double bytes) { return formatNumber(bytes / (1024.0 * 1024.0 * 1024.0), NumberFormat::fixed(1)); }

// Data files are studied side by side, each on one thread, when there are
// enough of them for every thread or each is small; else one after another,
// each on every thread. The results are the same either way.
bool acrossFiles(const Plan& plan, std::size_t files, unsigned threads) {
    if (threads <= 1 || files <= 1) return false;
    return files >= 2 * std::size_t{threads} || plan.evaluations() < 64.0 * threads;
}

// How many data files the threads study ahead of the writing: as many as
// the batch's files where their rows are small, so that a thread seldom
// waits to be woken, and no more than 64 MiB of rows.
std::size_t aheadOf(const Plan& plan, unsigned threads) {
    const double byRows = 64.0 * 1024 * 1024 / std::max(plan.rowsBytes(), 1.0);
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::min(byRows, 1e6)), 4 * std::size_t{threads},
                                   512 + 32 * std::size_t{threads});
}

}  // namespace

ParallelFor studyPool(unsigned threads, std::function<void()> between) {
    const unsigned n = threadsFor(threads);
    return [n, between = std::move(between)](std::size_t count, const std::function<void(std::size_t)>& work) {
        parallelFor(n, count, work, between);
    };
}

std::optional<std::string> memoryRefusal(double bytes) {
    const double free = freeMemory();
    if (bytes <= free) return std::nullopt;
    return kStudyTooLargeText + gibText(bytes) + " GiB of memory, more than the " + gibText(free) +
           " GiB this machine has free";
}

std::optional<Study> readStudy(const std::string& path, std::string* read) {
    if (path.empty()) return Study{};
    std::string bytes;
    try {
        bytes = readRunInput(path);
        if (read) *read = bytes;
    } catch (const CommandError& e) {
        writeStderr(shownPath(path) + ": " + e.text() + ".\n");
        return std::nullopt;
    }
    try {
        return parseStudy(bytes, shownPath(path));
    } catch (const CommandError& e) {
        // The message quotes the study file's keys and texts as they stand.
        writeStderr(shownPath(e.text()) + ".\n");
        return std::nullopt;
    }
}

RunFiles runFilesOf(const StudyOutputs& o, const Watersheds& files) {
    RunFiles list = files.runFiles();
    if (!o.study.empty()) list.addInput(o.study);
    for (const std::string* table : {&o.scenarios, &o.sensitivity, &o.uncertainty}) {
        if (!table->empty()) list.addOutput(*table, {.columnTypes = true, .notNamedLikeDataFile = true});
    }
    return list;
}

RunStatus runStudy(const StudyOutputs& o, std::span<const char* const> files) { return runStudy(o, Watersheds(files)); }

RunStatus runStudy(const StudyOutputs& o, const Watersheds& files) {
    const std::optional<Study> study = readStudy(o.study);
    if (!study) return kFailed;
    if (!o.uncertainty.empty() && !study->uncertainty) {
        writeStderr(shownPath(o.study) + ": " + kStudyNoUncertaintyText + ".\n");
        return kFailed;
    }
    if (!runMayGo(runFilesOf(o, files))) return kFailed;
    const Plan plan{*study, !o.scenarios.empty(), !o.sensitivity.empty(), !o.uncertainty.empty()};
    const unsigned threads = threadsFor(o.threads);
    bool across = acrossFiles(plan, files.size(), threads);
    // Side by side, the threads' files are studied at once and those ahead
    // wait with their rows.
    const auto need = [&](bool side) {
        return side ? threads * plan.bytes() + static_cast<double>(aheadOf(plan, threads)) * plan.rowsBytes()
                    : plan.bytes();
    };
    if (across && memoryRefusal(need(true))) across = false;
    if (const auto refusal = memoryRefusal(need(across))) {
        writeStderr(shownPath(o.study) + ": " + *refusal + ".\n");
        return kFailed;
    }
    Messages messages(files.size(), o.progress);
    try {
        Table scenarios(o.scenarios, scenariosHead());
        Table sensitivity(o.sensitivity, sensitivityHead());
        Table uncertainty(o.uncertainty, uncertaintyHead());
        RunStatus status = kMade;
        const auto take = [&](const FileStudy& f) {
            if (!f.lines.empty()) messages.line(f.lines);
            messages.count(f.status);
            status = std::max(status, statusOf(f.status));
            if (scenarios.wanted()) scenarios.append(f.scenarios);
            if (sensitivity.wanted()) sensitivity.append(f.sensitivity);
            if (uncertainty.wanted()) uncertainty.append(f.uncertainty);
            messages.show(false);
        };
        messages.show(false);
        if (across) {
            // Standard input is read where the files are taken, so that each
            // "-" gets what follows the one before it.
            const auto isStdin = [&](std::size_t i) { return files.fromStandardInput(i); };
            OrderedWork<FileStudy> work(threads, files.size(), aheadOf(plan, threads), [&](std::size_t i) {
                return isStdin(i) ? FileStudy{} : studyOf(files, i, plan, serialFor);
            });
            for (std::size_t i = 0; i < files.size(); ++i) {
                FileStudy f = work.next();
                if (isStdin(i)) f = studyOf(files, i, plan, serialFor);
                take(f);
            }
        } else {
            const ParallelFor parallel = studyPool(threads, [&] { messages.show(false); });
            for (std::size_t i = 0; i < files.size(); ++i) take(studyOf(files, i, plan, parallel));
        }
        messages.show(true);
        scenarios.commit();
        sensitivity.commit();
        uncertainty.commit();
        return status;
    } catch (const CommandError& e) {
        messages.show(true);
        messages.line(e.text() + ".\n");
        return kFailed;
    }
}

}  // namespace vodaris
