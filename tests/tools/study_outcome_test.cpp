// A study's outcomes: its exit status by what became of its data files, and
// the example's study with its fixed seed, which gives the same tables, byte for
// byte, as the ones kept beside the tests: the random streams (which stream
// and which draw each sample takes), the laws and the Sobol indices are
// pinned, and any change of them shows here first. After a deliberate
// change, write them again with
//   vodaris-report --study examples/studija.toml --uncertainty primjer_uncertainty.csv
//     --sensitivity primjer_sensitivity.csv primjer.vdr
// run in tests/tools/fixtures beside a copy of examples/primjer.vdr.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_program.h"

namespace {

TEST(VodarisReportStudy, TheExamplesTablesWithItsSeed) {
    TempDir dir;
    writeFile(dir.file("primjer.vdr"), readFile(kExample));
    for (const char* threads : {"1", "4"}) {
        const Outcome o =
            run({"--study", kStudy, "-j", threads, "--uncertainty", "u.csv", "--sensitivity", "s.csv", "primjer.vdr"},
                dir.path());
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(readFile(dir.file("u.csv")), readFile(kFixtures + "primjer_uncertainty.csv")) << threads;
        EXPECT_EQ(readFile(dir.file("s.csv")), readFile(kFixtures + "primjer_sensitivity.csv")) << threads;
    }
}

struct StatusCase {
    const char* name;
    std::vector<std::string> files;
    int status;
};

class StudyStatus : public ::testing::TestWithParam<StatusCase> {};

// The highest status of the data files' baselines, as for reports; the
// tables are written all the same.
TEST_P(StudyStatus, IsTheHighestOfItsFiles) {
    TempDir dir;
    std::vector<std::string> args = {"--study", kStudy, "--scenarios", "c.csv"};
    args.insert(args.end(), GetParam().files.begin(), GetParam().files.end());
    const Outcome o = run(args, dir.path());
    EXPECT_EQ(o.status, GetParam().status) << o.err;
    // The head, then a baseline and the example study's two scenarios for
    // each data file, whatever became of it.
    EXPECT_EQ(rowsOf(readFile(dir.file("c.csv"))).size(), 1 + 3 * GetParam().files.size());
}

INSTANTIATE_TEST_SUITE_P(VodarisReportStudy, StudyStatus,
                         ::testing::Values(StatusCase{"made", {kExample}, 0},
                                           StatusCase{"refused", {kHmaxAtContour}, 1},
                                           StatusCase{"refusedAndMade", {kExample, kHmaxAtContour}, 1},
                                           StatusCase{"failedAndRefused", {"nema.vdr", kHmaxAtContour}, 2}),
                         vodaris::test::rowName);

}  // namespace
