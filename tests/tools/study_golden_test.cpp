// The example's study with its fixed seed gives the same tables, byte for
// byte, as the ones kept beside the tests: the random streams (which stream
// and which draw each sample takes), the laws and the Sobol indices are
// pinned, and any change of them shows here first. After a deliberate
// change, write them again with
//   vodaris-report --study examples/studija.toml --uncertainty primjer_uncertainty.csv
//     --sensitivity primjer_sensitivity.csv primjer.vdr
// run in tests/tools/fixtures beside a copy of examples/primjer.vdr.

#include <gtest/gtest.h>

#include <string>

#include "report_program.h"

namespace {

TEST(VodarisReportStudy, TheExamplesTablesWithItsSeed) {
    TempDir dir;
    writeFile(dir.file("primjer.vdr"), readFile(kExample));
    for (const char* threads : {"1", "4"}) {
        const Outcome o = run({"--study", kStudy, "-j", threads, "--uncertainty", "u.csv", "--sensitivity", "s.csv",
                               "primjer.vdr"},
                              dir.path());
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(readFile(dir.file("u.csv")), readFile(kFixtures + "primjer_uncertainty.csv")) << threads;
        EXPECT_EQ(readFile(dir.file("s.csv")), readFile(kFixtures + "primjer_sensitivity.csv")) << threads;
    }
}

}  // namespace
