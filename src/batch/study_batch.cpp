#include "batch/study_batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/outputs.h"
#include "batch/run_files.h"
#include "report/shown_path.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "report/study_tables.h"
#include "storage/file_writer.h"
#include "study/study_run.h"

namespace vodaris {

namespace {

// Runs the work on `threads` threads, which take chunks of indices from one
// counter; every index writes its own slot, so the order does not matter.
ParallelFor pool(unsigned threads) {
    if (threads <= 1) return serialFor;
    return [threads](std::size_t count, const std::function<void(std::size_t)>& work) {
        constexpr std::size_t kChunk = 16;
        std::atomic<std::size_t> next{0};
        const auto take = [&] {
            for (std::size_t begin; (begin = next.fetch_add(kChunk)) < count;) {
                for (std::size_t i = begin; i < std::min(count, begin + kChunk); ++i) work(i);
            }
        };
        const std::size_t wanted = std::min<std::size_t>(threads, (count + kChunk - 1) / kChunk);
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < wanted; ++t) helpers.emplace_back(take);
        take();
    };
}

// A table of the run: its rows go out file by file; an error names it.
class Table {
public:
    Table(std::string path, TableHead head) : path_(std::move(path)), types_(std::move(head.types)) {
        if (path_.empty()) return;
        guard([&] {
            file_.emplace(openRunOutput(path_));
            file_->append(head.row);
        });
    }
    bool wanted() const { return !path_.empty(); }
    void append(const std::string& rows) {
        guard([&] { file_->append(rows); });
    }
    void commit() {
        if (!wanted()) return;
        guard([&] { file_->commit(); });
        writeColumnTypes(file_->way(), path_, types_);
    }

private:
    void guard(const std::function<void()>& step) {
        try {
            step();
        } catch (const CommandError& e) {
            throw CommandError(shownPath(path_) + ": " + e.text());
        }
    }

    std::string path_;
    std::string types_;
    std::optional<FileReplacement> file_;
};

}  // namespace

ParallelFor studyPool(unsigned threads) { return pool(threads); }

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
        writeStderr(e.text() + ".\n");
        return std::nullopt;
    }
}

RunStatus runStudy(const StudyOutputs& o, std::span<const char* const> files) {
    const std::optional<Study> study = readStudy(o.study);
    if (!study) return kFailed;
    if (!o.uncertainty.empty() && !study->uncertainty) {
        writeStderr(shownPath(o.study) + ": " + kStudyNoUncertaintyText + ".\n");
        return kFailed;
    }
    RunFiles list(files);
    if (!o.study.empty()) list.addInput(o.study);
    for (const std::string* table : {&o.scenarios, &o.sensitivity, &o.uncertainty}) {
        if (!table->empty()) list.addOutput(*table, {.columnTypes = true, .notNamedLikeDataFile = true});
    }
    if (!runMayGo(list)) return kFailed;
    const Uncertainty* laws = study->uncertainty ? &*study->uncertainty : nullptr;
    try {
        Table scenarios(o.scenarios, scenariosHead());
        Table sensitivity(o.sensitivity, sensitivityHead());
        Table uncertainty(o.uncertainty, uncertaintyHead());
        const ParallelFor parallel = pool(o.threads);
        RunStatus status = kMade;
        for (const char* file : files) {
            WatershedForm form;
            try {
                form = TrimmedForm(loadInput(file)).form();
            } catch (const CommandError& e) {
                writeStderr(shownPath(file) + ": " + e.text() + ".\n");
                status = kFailed;
                ScenarioRow failed;
                failed.scenario = "baseline";
                failed.evaluation.message = e.text() + ".";
                if (scenarios.wanted()) scenarios.append(scenarioRowText(file, "", failed));
                continue;
            }
            const std::string& name = form.text(field::Name);
            const Evaluation baseline = evaluate(form);
            if (baseline.status != Evaluation::Status::Computed) {
                writeStderr(shownPath(file) + ": " + baseline.message + "\n");
                status = std::max(status, baseline.status == Evaluation::Status::Refused ? kRefused : kFailed);
            }
            if (scenarios.wanted()) {
                std::string rows;
                for (const ScenarioRow& row : runScenarios(form, *study, parallel)) {
                    rows += scenarioRowText(file, name, row);
                }
                scenarios.append(rows);
            }
            std::optional<UncertaintyResult> spread;
            if (laws && (uncertainty.wanted() || sensitivity.wanted())) {
                spread = runUncertainty(form, *laws, sensitivity.wanted(), parallel);
            }
            if (sensitivity.wanted()) {
                std::string rows;
                for (const SensitivityRow& row :
                     runSensitivity(form, study->step, laws, spread ? &*spread : nullptr, parallel)) {
                    rows += sensitivityRowText(file, name, row);
                }
                sensitivity.append(rows);
            }
            if (uncertainty.wanted()) uncertainty.append(uncertaintyRowsText(file, name, *spread));
        }
        scenarios.commit();
        sensitivity.commit();
        uncertainty.commit();
        return status;
    } catch (const CommandError& e) {
        writeStderr(e.text() + ".\n");
        return kFailed;
    }
}

}  // namespace vodaris
