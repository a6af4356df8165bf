/*
 * Gathers the results of a list of data files, and of a study if one is given, into one page.
 * runPage checks the page's path first, then reads the study, then has pageFileOf work through the
 * files one after another, and writes the page last. A CommandError on a data file becomes that
 * file's status and message and the run goes on, while one from the study or the final write ends
 * the run with kFailed. The results stay in memory until that write.
 */
#include "batch/page_run.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "batch/outputs.h"
#include "batch/shown_path.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/fields.h"
#include "storage/data_file.h"
#include "storage/file_reader.h"
#include "storage/file_writer.h"
#include "study/evaluation.h"
#include "study/study_run.h"

namespace vodaris {

namespace {

void writeStderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::string readInput(const std::string& file) {
    return file == "-" ? readInputStream(STDIN_FILENO, file) : readInputFile(file, InputKind::Stream);
}

RunStatus statusOf(SummaryStatus s) {
    return s == SummaryStatus::Report ? kMade : s == SummaryStatus::Refused ? kRefused : kFailed;
}

}  // namespace

// Fields are filled as the steps succeed, so a failure keeps what came before it: an unreadable
// file has its path, one that cannot be parsed also its digest, and a refused one its name and
// form too.
PageFile pageFileOf(const std::string& file, const Study* study, const ParallelFor& parallel) {
    PageFile f;
    f.path = file;
    try {
        const std::string bytes = readInput(file);
        f.digest = sha256(bytes);
        const TrimmedForm trimmed(readDataFile(bytes, WatershedForm{}));
        const WatershedForm& form = trimmed.form();
        f.name = form.text(field::Name);
        f.form = form;
        Evaluation e = evaluate(form);
        f.message = e.message;
        f.status = e.status == Evaluation::Status::Computed  ? SummaryStatus::Report
                   : e.status == Evaluation::Status::Refused ? SummaryStatus::Refused
                                                             : SummaryStatus::Error;
        if (f.status != SummaryStatus::Report) return f;
        f.computation = std::move(e.computation);
        if (!study) return f;
        f.scenarios = runScenarios(form, *study, parallel);
        // Uncertainty comes before sensitivity, which takes its result, or nullptr when the study
        // has none.
        if (study->uncertainty) f.uncertainty = runUncertainty(form, *study->uncertainty, parallel);
        f.sensitivity = runSensitivity(form, study->step, study->uncertainty ? &*study->uncertainty : nullptr,
                                       f.uncertainty ? &*f.uncertainty : nullptr, parallel);
    } catch (const CommandError& e) {
        // An error in a study step lands here too, so the file ends as Error even after its own
        // evaluation succeeded.
        f.status = SummaryStatus::Error;
        f.message = e.text() + ".";
    }
    return f;
}

RunStatus runPage(const PageRun& run, std::span<const char* const> files, const ParallelFor& parallel) {
    // The page is checked as the summary table is: never over a data file.
    if (const auto refusals = outputRefusals(Outputs{{}, {}, run.html}, files); !refusals.empty()) {
        for (const std::string& line : refusals) writeStderr(line + "\n");
        return kFailed;
    }
    PageInput page;
    page.version = run.version;
    page.time = run.time;
    std::optional<Study> study;
    if (!run.study.empty()) {
        try {
            const std::string text = readInputFile(run.study, InputKind::Stream);
            study = parseStudy(text, run.study);
            // The digest is taken from the very text that was parsed, not from a second reading.
            page.study = PageStudy{run.study, sha256(text)};
        } catch (const CommandError& e) {
            writeStderr(e.text().starts_with(run.study) ? e.text() + "\n"
                                                         : shownPath(run.study) + ": " + e.text() + ".\n");
            return kFailed;
        }
    }
    RunStatus status = kMade;
    for (const char* file : files) {
        PageFile f = pageFileOf(file, study ? &*study : nullptr, parallel);
        if (f.status != SummaryStatus::Report) writeStderr(shownPath(f.path) + ": " + f.message + "\n");
        // RunStatus values rise with severity: files made, refused and made give 1, and a failed
        // one raises it to 2.
        if (statusOf(f.status) > status) status = statusOf(f.status);
        page.files.push_back(std::move(f));
    }
    try {
        replaceFile(run.html, studyPage(page));
    } catch (const CommandError& e) {
        writeStderr(shownPath(run.html) + ": " + e.text() + ".\n");
        return kFailed;
    }
    return status;
}

}  // namespace vodaris
