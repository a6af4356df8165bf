#pragma once
// The writers of the program, each as a row of the fault tables: the window's
// save and report, a report of a batch, and a table written in pieces.

#include <functional>
#include <ostream>
#include <string>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "command/rezultati_command.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "storage/batch_writer.h"
#include "storage/data_file.h"
#include "storage/file_writer.h"

namespace vodaris::test {

// A large record: every text at its 255 characters, both lists full.
inline WatershedForm largeForm(char fill) {
    WatershedForm form = workedExampleForm();
    for (int field : kFieldNumbers) form.text(field) = std::string(255, fill);
    for (ContourList* list : {&form.liz, &form.f}) {
        list->entries.clear();
        for (int i = 0; i < ContourList::kCapacity; ++i) {
            std::string text = std::to_string(i + 1) + "." + std::string(240, '5');
            list->entries.push_back({text, convertAndStore(text)});
        }
    }
    return form;
}

// The ways the program replaces a file, each with two different contents and
// the file name it writes in a folder.
struct Writer {
    const char* name;
    std::string fileName;
    std::function<void(const std::string& dir, int version)> write;
    std::function<std::string(int version)> bytes;
};

inline std::string reportOf(int version) {
    // A report's bytes are whatever the computation gave; size is what matters here.
    return std::string(static_cast<std::size_t>(150000 + 50000 * version), static_cast<char>('a' + version));
}

inline const Writer kDataFile{
    "DataFile", "sliv.vdr",
    [](const std::string& dir, int v) { saveDataFile(dir + "/sliv.vdr", largeForm(v ? 'b' : 'a')); },
    [](int v) { return dataFileBytes(largeForm(v ? 'b' : 'a')); }};
inline const Writer kReport{"Report", kReportFileName,
                            [](const std::string& dir, int v) { writeReportFile(reportPath(dir + "/"), reportOf(v)); },
                            reportOf};
// A report of vodaris-report -d: through the group writer.
inline const Writer kBatch{"Batch", "sliv.DAT",
                           [](const std::string& dir, int v) {
                               ReplaceBatch batch;
                               batch.add(0, dir + "/sliv.DAT", reportOf(v));
                               if (const auto outcomes = batch.commit(); !outcomes.at(0).error.empty()) {
                                   throw CommandError(outcomes[0].error);
                               }
                           },
                           reportOf};

inline std::string writeError(const Writer& w, const std::string& dir) {
    try {
        w.write(dir, 1);
    } catch (const CommandError& e) {
        return e.text();
    }
    return "(no error)";
}

// The summary table of vodaris-report: a header, then rows group by group.
inline const Writer kPieces{"Pieces", "sliv.csv",
                            [](const std::string& dir, int v) {
                                FileReplacement table(dir + "/sliv.csv");
                                const std::string bytes = reportOf(v);
                                table.append(std::string_view(bytes).substr(0, 100));
                                table.append(std::string_view(bytes).substr(100));
                                table.commit();
                            },
                            reportOf};

inline const Writer* const kWriters[] = {&kDataFile, &kReport, &kBatch, &kPieces};

}  // namespace vodaris::test
