/*
 * Gathers the results of the data files, one after another, into a single page written at the end.
 * The file list is checked first, then the page's time and study, so a refused run computes
 * nothing. runPage then has pageFileOf read and compute each file, counts it through Messages and
 * keeps it in memory for the page. pageMayGoBeside makes the same checks for a page that goes with
 * other outputs, without computing.
 */
#include "batch/page_run.h"

#include <algorithm>
#include <optional>

#include "batch/messages.h"
#include "batch/run_files.h"
#include "batch/study_batch.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "report/shown_path.h"
#include "report/study_tables.h"
#include "storage/data_file.h"
#include "study/evaluation.h"
#include "study/study_run.h"

namespace vodaris {

PageFile pageFileOf(const Watersheds& watersheds, std::size_t i, const Study* study, const ParallelFor& parallel) {
    PageFile f;
    f.path = watersheds.name(i);
    try {
        ReadWatershed read = watersheds.read(i);
        // Taken before the form is examined, so that a refused file has its digest too.
        f.digest = sha256(read.bytes);
        if (auto* refusal = std::get_if<std::string>(&read.form)) {
            f.status = SummaryStatus::Refused;
            f.message = std::move(*refusal);
            f.name = trimText(read.name);
            return f;
        }
        // Must outlive `form`, which may refer into it.
        const TrimmedForm trimmed(std::get<WatershedForm>(std::move(read.form)));
        const WatershedForm& form = trimmed.form();
        f.name = form.text(field::Name);
        f.form = form;
        Evaluation e = evaluate(form);
        f.message = e.message;
        f.status = summaryStatus(e.status);
        // Any other status goes back with its message alone, without a computation or a study.
        if (f.status != SummaryStatus::Report) return f;
        f.computation = std::move(e.computation);
        if (!study) return f;
        f.scenarios = runScenarios(form, *study, parallel);
        // Runs before the sensitivity, which is given its result; when the study has no
        // uncertainty, both pointers passed there are null.
        if (study->uncertainty) f.uncertainty = runUncertainty(form, *study->uncertainty, true, parallel);
        f.sensitivity = runSensitivity(form, study->step, study->uncertainty ? &*study->uncertainty : nullptr,
                                       f.uncertainty ? &*f.uncertainty : nullptr, parallel);
    } catch (const CommandError& e) {
        f.status = SummaryStatus::Error;
        f.message = e.text() + ".";
    }
    return f;
}

namespace {

// What a page needs before anything is written: a time, its study (none: an
// empty one) and the memory its studies keep; nothing once the reason is on
// standard error.
std::optional<Study> pageStudy(const PageRun& run, std::size_t files, std::string* bytes = nullptr) {
    // runPage dereferences the result of the same pageTime call without a test, relying on this
    // check.
    if (!pageTime(run.sourceDateEpoch, run.now)) {
        writeStderr(std::string(kSourceDateEpochRefused) + "\n");
        return std::nullopt;
    }
    std::optional<Study> study = readStudy(run.study, bytes);
    if (!study || run.study.empty()) return study;
    // Every data file's study is kept for the page until it is written.
    const double perFile = scenarioBytes(*study) + (study->uncertainty ? uncertaintyBytes(*study->uncertainty) : 0);
    // The uncertainty counts once, the scenarios once per file and once more: 10 files with 2 MB
    // of scenarios and 50 MB of uncertainty give 52 + 20 = 72 MB.
    if (const auto refusal = memoryRefusal(perFile + static_cast<double>(files) * scenarioBytes(*study))) {
        writeStderr(shownPath(run.study) + ": " + *refusal + ".\n");
        return std::nullopt;
    }
    return study;
}

}  // namespace

// `others` is a copy, so the page is not added to the caller's own list. `studyListed` tells that
// the study is already among the inputs, which keeps it from being listed twice.
bool pageMayGoBeside(RunFiles others, std::size_t files, const PageRun& run, bool studyListed) {
    if (!run.study.empty() && !studyListed) others.addInput(run.study);
    others.addOutput(run.html, {.notNamedLikeDataFile = true});
    return runMayGo(others) && pageStudy(run, files).has_value();
}

RunStatus runPage(const PageRun& run, std::span<const char* const> files, const ParallelFor& parallel) {
    return runPage(run, Watersheds(files), parallel);
}

RunStatus runPage(const PageRun& run, const Watersheds& files, const ParallelFor& parallel) {
    RunFiles list = files.runFiles();
    if (!run.study.empty()) list.addInput(run.study);
    list.addOutput(run.html, {.notNamedLikeDataFile = true});
    if (!runMayGo(list)) return kFailed;
    std::string bytes;
    const std::optional<Study> study = pageStudy(run, files.size(), &bytes);
    if (!study) return kFailed;
    PageInput page;
    page.version = run.version;
    page.time = *pageTime(run.sourceDateEpoch, run.now);
    if (!run.study.empty()) page.study = PageStudy{run.study, sha256(bytes), *study};
    Messages messages(files.size(), run.progress);
    RunStatus status = kMade;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Without a study file `study` still holds a value, but null is passed, so pageFileOf
        // stops after the plain computation.
        PageFile f = pageFileOf(files, i, run.study.empty() ? nullptr : &*study, parallel);
        // The status for the count and the exit status: a message of the uncertainty can raise it,
        // while f.status in the page stays that of the report.
        SummaryStatus shown = f.status;
        if (f.status != SummaryStatus::Report && run.fileMessages) {
            messages.line(shownPath(f.path) + ": " + f.message + "\n");
        }
        if (f.uncertainty && !f.uncertainty->message.empty()) {
            if (run.fileMessages) messages.line(shownPath(f.path) + ": " + f.uncertainty->message + "\n");
            shown = std::max(shown, summaryStatus(f.uncertainty->status));
        }
        status = std::max(status, statusOf(shown));
        messages.count(shown);
        messages.show(false);
        page.files.push_back(std::move(f));
    }
    // Ends the progress line before the page is written, so that a failure message below starts on
    // its own line.
    messages.show(true);
    try {
        writeRunOutput(run.html, studyPage(page));
    } catch (const CommandError& e) {
        writeStderr(shownPath(run.html) + ": " + e.text() + ".\n");
        return kFailed;
    }
    return status;
}

}  // namespace vodaris
