// Writes the study report page as vodaris-report --html does, for the
// browser test: make_page OUT.html [--study STUDY.toml] FILE...
// SOURCE_DATE_EPOCH fixes the time.

#include <cstdlib>
#include <ctime>
#include <span>
#include <string>

#include "batch/page_run.h"

int main(int argc, char** argv) {
    using namespace vodaris;
    if (argc < 3) return kFailed;
    PageRun run;
    run.html = argv[1];
    run.version = "test";
    run.time = pageTime(std::getenv("SOURCE_DATE_EPOCH"), static_cast<std::int64_t>(std::time(nullptr)));
    int first = 2;
    if (std::string(argv[2]) == "--study" && argc > 3) {
        run.study = argv[3];
        first = 4;
    }
    return runPage(run, std::span<const char* const>(argv + first, argv + argc), serialFor);
}
