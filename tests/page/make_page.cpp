// Writes the study report page of data files (and of a study file) the way
// the page's tests need it: make_page OUT.html [--study STUDY.toml] FILE...
// SOURCE_DATE_EPOCH fixes the time.

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/fields.h"
#include "page/study_page.h"
#include "storage/data_file.h"
#include "storage/file_reader.h"
#include "storage/file_writer.h"
#include "study/evaluation.h"

using namespace vodaris;

namespace {

PageFile pageFile(const std::string& path, const Study* study) {
    PageFile f;
    f.path = path;
    try {
        const std::string bytes = readInputFile(path, InputKind::Stream);
        f.digest = sha256(bytes);
        const TrimmedForm trimmed(readDataFile(bytes, WatershedForm{}));
        const WatershedForm& form = trimmed.form();
        f.form = form;
        f.name = form.text(field::Name);
        Evaluation e = evaluate(form);
        f.message = e.message;
        if (e.status == Evaluation::Status::Refused) f.status = SummaryStatus::Refused;
        if (e.status != Evaluation::Status::Computed) return f;
        f.status = SummaryStatus::Report;
        f.computation = std::move(e.computation);
        if (!study) return f;
        f.scenarios = runScenarios(form, *study, serialFor);
        if (study->uncertainty) f.uncertainty = runUncertainty(form, *study->uncertainty, serialFor);
        f.sensitivity = runSensitivity(form, study->step, study->uncertainty ? &*study->uncertainty : nullptr,
                                       f.uncertainty ? &*f.uncertainty : nullptr, serialFor);
    } catch (const CommandError& e) {
        f.status = SummaryStatus::Error;
        f.message = e.text() + ".";
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_page OUT.html [--study STUDY.toml] FILE...\n", stderr);
        return 2;
    }
    try {
        PageInput in;
        in.version = "test";
        in.time = pageTime(std::getenv("SOURCE_DATE_EPOCH"), static_cast<std::int64_t>(std::time(nullptr)));
        int first = 2;
        std::optional<Study> study;
        if (std::string(argv[2]) == "--study" && argc > 3) {
            const std::string text = readInputFile(argv[3], InputKind::Stream);
            study = parseStudy(text, argv[3]);
            in.study = PageStudy{argv[3], sha256(text)};
            first = 4;
        }
        for (int i = first; i < argc; ++i) in.files.push_back(pageFile(argv[i], study ? &*study : nullptr));
        replaceFile(argv[1], studyPage(in));
    } catch (const CommandError& e) {
        std::fprintf(stderr, "make_page: %s\n", e.text().c_str());
        return 2;
    }
    return 0;
}
