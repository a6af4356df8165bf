// vodaris-report FILE.vdr takes a road of its own, with no option parser:
// it must answer exactly as the same file named after "--" does, which goes
// through the parser, for every way a run can end.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report_program.h"

namespace {

struct OneFile {
    const char* name;
    // Makes the data file in `dir` and gives its name there.
    std::function<std::string(TempDir& dir)> make;
    // 0 when the report is made, 1 when a check refuses the data, 2 for the missing file, the
    // folder and the oversized file.
    int status;
};

class OneFileRoad : public ::testing::TestWithParam<OneFile> {};

TEST_P(OneFileRoad, AnswersAsTheParsedCommandLine) {
    TempDir dir;
    const std::string file = GetParam().make(dir);
    const Outcome alone = run({file}, dir.path());
    const Outcome parsed = run({"--", file}, dir.path());
    EXPECT_EQ(alone.status, GetParam().status) << alone.err;
    EXPECT_EQ(alone.status, parsed.status);
    EXPECT_EQ(alone.out, parsed.out);
    EXPECT_EQ(alone.err, parsed.err);
    if (GetParam().status == 0) {
        EXPECT_EQ(alone.out, readFile(kGolden));
    } else {
        EXPECT_EQ(alone.err.rfind(file + ": ", 0), 0u) << alone.err;
    }
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, OneFileRoad,
                         ::testing::Values(OneFile{"Report",
                                                   [](TempDir& dir) {
                                                       writeFile(dir.file("primjer.vdr"), readFile(kExample));
                                                       return std::string("primjer.vdr");
                                                   },
                                                   0},
                                           OneFile{"RefusedByACheck",
                                                   [](TempDir& dir) {
                                                       writeFile(dir.file("kratko.vdr"),
                                                                 readFile(kExample).substr(0, 100));
                                                       return std::string("kratko.vdr");
                                                   },
                                                   1},
                                           OneFile{"Missing", [](TempDir&) { return std::string("nema.vdr"); }, 2},
                                           OneFile{"AFolder",
                                                   [](TempDir& dir) {
                                                       std::filesystem::create_directory(dir.file("mapa.vdr"));
                                                       return std::string("mapa.vdr");
                                                   },
                                                   2},
                                           OneFile{"TooLarge",
                                                   [](TempDir& dir) {
                                                       writeFile(dir.file("golem.vdr"),
                                                                 std::string((1 << 20) + 1, 'a'));
                                                       return std::string("golem.vdr");
                                                   },
                                                   2}),
                         vodaris::test::rowName);

}  // namespace
