// The road of "&Rezultati" from a data file to the bytes of REZULT.DAT, and
// the report file in its program folder.

#include "command/rezultati_command.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "../support/worked_example.h"
#include "report/report_writer.h"
#include "storage/data_file.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::readFile;
using test::TempDir;

// --- The report's bytes ------------------------------------------------------

struct ExampleCase {
    const char* name;
    std::string dataFile;
    std::string report;  // its REZULT.DAT
};

class WholeReport : public ::testing::TestWithParam<ExampleCase> {};

// The data file as the window loads it, the trim step, the checks, the
// computation and the report: every byte of the expected file.
TEST_P(WholeReport, IsTheExpectedFile) {
    const std::string expected = readFile(GetParam().report);
    ASSERT_FALSE(expected.empty()) << GetParam().report;
    auto outcome = rezultati(TrimmedForm(loadDataFile(GetParam().dataFile, WatershedForm{})));
    ASSERT_TRUE(std::holds_alternative<Report>(outcome)) << "refused at Edit" << std::get<CheckFailure>(outcome).field;
    EXPECT_EQ(std::get<Report>(outcome).bytes, expected);
}

const std::string kSource = VODARIS_SOURCE_DIR;

// The second example's report was written by the independent reference
// computation tests/calc/reference/rezultati_reference.py, which also
// checked that each running-sum step of Hsr and Isr rounds to the stored
// real and that exchanging the weights of any two of fs, ft and fg (or of fp,
// fpp and fo) changes the report.
INSTANTIATE_TEST_SUITE_P(Rezultati, WholeReport,
                         ::testing::Values(ExampleCase{"workedExample", kSource + "/examples/primjer.vdr",
                                                       kSource + "/examples/primjer.DAT"},
                                           ExampleCase{"secondExample",
                                                       kSource + "/tests/calc/reference/second_example.vdr",
                                                       kSource + "/tests/calc/reference/second_example.DAT"}),
                         vodaris::test::rowName);

Computation workedExample() { return std::get<Computation>(compute(test::workedExampleForm())); }

std::string report(const Computation& c) { return reportBytes(c.input, c.results); }

// --- Writing REZULT.DAT ----------------------------------------------------

void expectWriteFails(const std::string& dir, const std::string& bytes, const std::string& text) {
    try {
        writeReportFile(reportPath(dir + "/"), bytes);
        ADD_FAILURE() << "the report was written";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), text);
    }
}

TEST(WriteReport, WritesTheBytesIntoTheProgramFolder) {
    TempDir dir;
    const std::string first = report(workedExample());
    writeReportFile(reportPath(dir.path() + "/"), first);
    EXPECT_EQ(readFile(dir.file("REZULT.DAT")), first);

    // A shorter second report leaves nothing of the first.
    writeReportFile(reportPath(dir.path() + "/"), "short\r\n");
    EXPECT_EQ(readFile(dir.file("REZULT.DAT")), "short\r\n");
    EXPECT_EQ(test::folderEntries(dir.path()), std::set<std::string>{"REZULT.DAT"});
}

TEST(WriteReport, FullDiskKeepsTheEarlierReport) {
    TempDir dir;
    const std::string mountPoint = dir.folder("disk");
    auto disk = test::ScopedMount::tmpfs(mountPoint, 64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.reason();
    const std::string earlier = report(workedExample());
    writeReportFile(reportPath(mountPoint + "/"), earlier);
    test::fillFileSystem(mountPoint);

    expectWriteFails(mountPoint, earlier + earlier, "Disk full");
    EXPECT_EQ(readFile(mountPoint + "/REZULT.DAT"), earlier);
    EXPECT_EQ(test::folderEntries(mountPoint), (std::set<std::string>{"REZULT.DAT", "filler"}));
}

TEST(WriteReport, ReadOnlyReportIsAccessDenied) {
    TempDir dir;
    const std::string earlier = "earlier\r\n";
    test::writeFile(dir.file("REZULT.DAT"), earlier);
    test::ReadOnly readOnly(dir.file("REZULT.DAT"));
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.reason();

    expectWriteFails(dir.path(), report(workedExample()), "File access denied");
    EXPECT_EQ(readFile(dir.file("REZULT.DAT")), earlier);
    EXPECT_EQ(test::folderEntries(dir.path()), std::set<std::string>{"REZULT.DAT"});
}

TEST(WriteReport, ReadOnlyFolderIsAccessDenied) {
    TempDir dir;
    const std::string withReport = dir.folder("with");
    const std::string withoutReport = dir.folder("without");
    test::writeFile(withReport + "/REZULT.DAT", "earlier\r\n");
    test::ReadOnly file(withReport + "/REZULT.DAT"), a(withReport), b(withoutReport);
    if (!file.ok()) GTEST_SKIP() << file.reason();
    if (!a.ok()) GTEST_SKIP() << a.reason();
    if (!b.ok()) GTEST_SKIP() << b.reason();

    expectWriteFails(withReport, report(workedExample()), "File access denied");
    EXPECT_EQ(readFile(withReport + "/REZULT.DAT"), "earlier\r\n");
    expectWriteFails(withoutReport, report(workedExample()), "File access denied");
    EXPECT_TRUE(test::folderEntries(withoutReport).empty());
}

}  // namespace
}  // namespace vodaris
