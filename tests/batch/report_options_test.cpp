/*
 * Checks how a set of command-line options is turned into one kind of run, or refused with a
 * message. Two tables of rows feed two parameterized tests, and both hand a row's options to
 * chooseRoad. The accepted rows pin the road, the thread count and whether a page is made; the
 * refused rows pin the exact message. Several refused rows break more than one rule, so they also
 * fix which rule is reported first. The rows hold their options as plain values, so the file names
 * in them are never opened here.
 */
#include "batch/report_options.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/cases.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// A row names only the options it sets; the rest keep the defaults of ReportOptions. Designated
// initializers must follow the order in which the members are declared, so a new option in a row
// has to be put in its declared place.
struct RoadCase {
    const char* name;
    ReportOptions options;
    Road road;
    // 0 stands for a row that sets no jobs. It cannot be mistaken for a request, since jobs of "0"
    // is refused.
    unsigned threads;
};

// Empty because it only carries the row type: a fixture has one parameter type, so accepted and
// refused rows each need their own.
class AcceptedRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(AcceptedRoad, IsTaken) {
    const RoadChoice choice = chooseRoad(GetParam().options);
    // An empty refusal is what marks the options as accepted. The check does not stop the test, so
    // a wrongly refused row also shows the road and threads it got.
    EXPECT_EQ(choice.refusal, "");
    EXPECT_EQ(choice.road, GetParam().road);
    // The text is read as a number, not kept as written: "007" must give 7, and "2147483647" is
    // the largest count accepted.
    EXPECT_EQ(choice.threads, GetParam().threads);
    // The page is told apart from the road, so it is worked out from the options and not listed in
    // the row. With html alone the road is Page; with html beside out the road is Reports and page
    // is still true, which is how one run makes both.
    EXPECT_EQ(choice.page, !GetParam().options.html.empty());
}

// Rows with inputs leave files at its default, because the table takes the place of data files on
// the command line. A study beside a folder is accepted only since html is set too: the page can
// use the study, while the same options without html are refused in the other table.
INSTANTIATE_TEST_SUITE_P(
    ReportOptions, AcceptedRoad,
    ::testing::Values(
        RoadCase{"oneFileToStandardOutput", {.files = 1}, Road::Reports, 0},
        RoadCase{"oneFileToOut", {.out = "r.DAT", .files = 1}, Road::Reports, 0},
        RoadCase{"batchIntoAFolder", {.dir = "r", .jobs = "4", .noSync = true, .files = 3}, Road::Reports, 4},
        RoadCase{"summaryAlone", {.table = "t.csv", .files = 3}, Road::Reports, 0},
        RoadCase{"folderAndSummary", {.dir = "r", .table = "t.csv", .files = 3}, Road::Reports, 0},
        RoadCase{"eitherEncoding", {.out = "-", .encoding = "utf-8", .files = 1}, Road::Reports, 0},
        RoadCase{"eightBitEncoding", {.encoding = "8bit", .files = 1}, Road::Reports, 0},
        RoadCase{"sensitivityWithoutAStudy", {.sensitivity = "s.csv", .files = 2}, Road::Study, 0},
        RoadCase{"everyStudyTable",
                 {.study = "s.toml",
                  .scenarios = "a.csv",
                  .sensitivity = "b.csv",
                  .uncertainty = "c.csv",
                  .jobs = "7",
                  .files = 1},
                 Road::Study,
                 7},
        RoadCase{"pageAlone", {.html = "s.html", .files = 2}, Road::Page, 0},
        RoadCase{"standardStreams", {.study = "-", .scenarios = "-", .files = 1}, Road::Study, 0},
        RoadCase{"pageOnStandardOutput", {.html = "-", .files = 1}, Road::Page, 0},
        RoadCase{"pageOfAStudy", {.study = "s.toml", .html = "s.html", .jobs = "1", .files = 1}, Road::Page, 1},
        // The page beside the other outputs of a batch: their road, then the page.
        RoadCase{"pageWithOut", {.out = "r.DAT", .html = "s.html", .files = 1}, Road::Reports, 0},
        RoadCase{"pageWithAFolderAndASummary",
                 {.dir = "r", .table = "t.csv", .html = "s.html", .files = 3},
                 Road::Reports,
                 0},
        RoadCase{
            "pageOfAStudyWithReports", {.dir = "r", .study = "s.toml", .html = "s.html", .files = 2}, Road::Reports, 0},
        RoadCase{"pageWithScenarios",
                 {.study = "s.toml", .scenarios = "a.csv", .html = "s.html", .jobs = "2", .files = 1},
                 Road::Study,
                 2},
        RoadCase{"pageWithSensitivity", {.sensitivity = "a.csv", .html = "s.html", .files = 1}, Road::Study, 0},
        RoadCase{"pageAloneFromStandardInput", {.html = "s.html", .files = 1, .standardInput = true}, Road::Page, 0},
        RoadCase{"leadingZeros", {.jobs = "007", .files = 1}, Road::Reports, 7},
        RoadCase{"largestThreadCount", {.jobs = "2147483647", .files = 1}, Road::Reports, 2147483647u},
        RoadCase{"tableIntoAFolder", {.dir = "r", .inputs = "w.csv"}, Road::Reports, 0},
        RoadCase{"tableToASummary", {.table = "s.csv", .inputs = "w.csv", .jobs = "2"}, Road::Reports, 2},
        RoadCase{"tableOfAStudy", {.study = "s.toml", .scenarios = "a.csv", .inputs = "-"}, Road::Study, 0},
        RoadCase{"tableOnAPage", {.html = "s.html", .inputs = "w.csv"}, Road::Page, 0},
        RoadCase{"tableToDataFiles", {.inputs = "w.csv", .writeVdr = "v", .noSync = true}, Road::WriteDataFiles, 0},
        RoadCase{"dataFilesToATable", {.inputsTable = "w.csv", .files = 3}, Road::InputsTable, 0},
        RoadCase{"dataFilesToATableOnStandardOutput", {.inputsTable = "-", .files = 1}, Road::InputsTable, 0}),
    vodaris::test::rowName);

// The refusal is the whole message, so a change of wording in chooseRoad has to be made here as
// well.
struct RefusalCase {
    const char* name;
    ReportOptions options;
    const char* refusal;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusalCase> {};

// Only the message is compared; the road, threads and page of a refused choice are left unchecked.
TEST_P(RefusedCommandLine, SaysWhy) { EXPECT_EQ(chooseRoad(GetParam().options).refusal, GetParam().refusal); }

// Expected for anything but plain digits from 1 to 2147483647: "+3", "3 " and "2.0" are refused as
// a whole, not read up to the first odd character, and "2147483648" is one too many.
constexpr const char* kThreads = "-j needs a number of threads, 1 or more";
// The row with a study and no table also lacks the output a study needs, so it shows that this
// message comes before that one.
constexpr const char* kNoSync = "--no-sync goes with -o, -d, --summary, --write-vdr and --inputs-table only";
// Standard input can be read only once. A study of "-" counts as well, even where standardInput is
// not set, while a page alone from standard input is accepted.
constexpr const char* kPageTwice = "--html beside other outputs reads the files twice: not standard input";
// Adding html does not lift this rule: the row with a folder, a sensitivity table and a page
// expects the same words, written out there, so both places must change together.
constexpr const char* kTables = "the study tables cannot be combined with -o, -d or --summary";
// Its rows do give inputs; without them the message is that --write-vdr needs --inputs.
constexpr const char* kDataFiles = "--write-vdr cannot be combined with -o, -d, --summary, the study tables or --html";
// Applies when data files are given. With inputs instead, the row tableOfATable expects a message
// of its own, and with neither, the missing data file is reported.
constexpr const char* kInputsTable =
    "--inputs-table cannot be combined with -o, -d, --summary, the study tables or --html";

// The order of the rules shows in rows that break two. Encoding "UTF-8" with no file reports the
// encoding, jobs "0" with no file reports the missing file, and jobs "0" with both out and dir
// reports the threads. Reordering the checks in chooseRoad would fail these rows though each rule
// still held.
INSTANTIATE_TEST_SUITE_P(
    ReportOptions, RefusedCommandLine,
    ::testing::Values(
        RefusalCase{"otherEncoding", {.encoding = "latin2", .files = 1}, "--encoding is utf-8 or 8bit"},
        // The encoding is the first rule, before the data files are counted.
        RefusalCase{"encodingBeforeNoFile", {.encoding = "UTF-8"}, "--encoding is utf-8 or 8bit"},
        // Named with no value: no default taken in silence.
        RefusalCase{"emptyEncoding", {.encoding = "", .files = 1}, "--encoding is utf-8 or 8bit"},
        RefusalCase{"noDataFile", {.out = "r.DAT"}, "no data file given"},
        RefusalCase{"emptyName", {.table = "", .emptyName = "--summary", .files = 1}, "--summary needs a file name"},
        RefusalCase{"standardOutputAsAFolder", {.dir = "-", .files = 1}, "-d needs a folder, not standard output"},
        RefusalCase{"noFileBeforeThreads", {.jobs = "0"}, "no data file given"},
        RefusalCase{"zeroThreads", {.jobs = "0", .files = 1}, kThreads},
        RefusalCase{"negativeThreads", {.jobs = "-2", .files = 1}, kThreads},
        RefusalCase{"signedThreads", {.jobs = "+3", .files = 1}, kThreads},
        RefusalCase{"blankBeforeThreads", {.jobs = " +3", .files = 1}, kThreads},
        RefusalCase{"blankAfterThreads", {.jobs = "3 ", .files = 1}, kThreads},
        RefusalCase{"hexadecimalThreads", {.jobs = "$10", .files = 1}, kThreads},
        RefusalCase{"fractionOfThreads", {.jobs = "2.0", .files = 1}, kThreads},
        RefusalCase{"wordForThreads", {.jobs = "x", .files = 1}, kThreads},
        RefusalCase{"threadsPastTheRange", {.jobs = "2147483648", .files = 1}, kThreads},
        RefusalCase{"threadsBeforeTheCombinations", {.out = "a", .dir = "b", .jobs = "0", .files = 1}, kThreads},
        RefusalCase{"noSyncWithAPage", {.html = "s.html", .noSync = true, .files = 1}, kNoSync},
        RefusalCase{"noSyncWithAStudy", {.study = "s.toml", .noSync = true, .files = 1}, kNoSync},
        RefusalCase{"noSyncWithATable", {.sensitivity = "s.csv", .noSync = true, .files = 1}, kNoSync},
        RefusalCase{"pageWithAFolderFromStandardInput",
                    {.dir = "r", .html = "s.html", .files = 2, .standardInput = true},
                    kPageTwice},
        RefusalCase{"pageWithAStudyFromStandardInput",
                    {.study = "-", .sensitivity = "a.csv", .html = "s.html", .files = 1},
                    kPageTwice},
        RefusalCase{"pageWithATableFromStandardInput",
                    {.sensitivity = "a.csv", .html = "s.html", .files = 1, .standardInput = true},
                    kPageTwice},
        RefusalCase{"pageWithTablesAndReports",
                    {.dir = "r", .sensitivity = "a.csv", .html = "s.html", .files = 1},
                    "the study tables cannot be combined with -o, -d or --summary"},
        RefusalCase{"studyWithoutATable",
                    {.study = "s.toml", .files = 1},
                    "--study needs --scenarios, --sensitivity or --uncertainty"},
        RefusalCase{"studyWithReportsOnly",
                    {.dir = "r", .study = "s.toml", .files = 1},
                    "--study needs --scenarios, --sensitivity or --uncertainty"},
        RefusalCase{
            "scenariosWithoutAStudy", {.scenarios = "a.csv", .files = 1}, "--scenarios and --uncertainty need --study"},
        RefusalCase{"uncertaintyWithoutAStudy",
                    {.uncertainty = "a.csv", .files = 1},
                    "--scenarios and --uncertainty need --study"},
        RefusalCase{"tablesWithOut", {.out = "r.DAT", .sensitivity = "a.csv", .files = 1}, kTables},
        RefusalCase{"tablesWithAFolder", {.dir = "r", .study = "s.toml", .scenarios = "a.csv", .files = 1}, kTables},
        RefusalCase{"tablesWithASummary", {.table = "t.csv", .sensitivity = "a.csv", .files = 1}, kTables},
        RefusalCase{"outWithAFolder", {.out = "r.DAT", .dir = "r", .files = 1}, "-o and -d cannot be combined"},
        RefusalCase{
            "outWithASummary", {.out = "r.DAT", .table = "t.csv", .files = 1}, "-o and --summary cannot be combined"},
        RefusalCase{"severalFilesToStandardOutput", {.files = 2}, "several data files need -d DIR"},
        RefusalCase{"severalFilesToOut", {.out = "r.DAT", .files = 2}, "several data files need -d DIR"},
        RefusalCase{"tableAndDataFiles",
                    {.dir = "r", .inputs = "w.csv", .files = 1},
                    "--inputs cannot be combined with data files"},
        RefusalCase{"tableToOut", {.out = "r.DAT", .inputs = "w.csv"}, "--inputs cannot be combined with -o"},
        RefusalCase{
            "tableAlone", {.inputs = "w.csv"}, "--inputs needs -d, --summary, --write-vdr, the study tables or --html"},
        RefusalCase{"dataFilesWithoutATable", {.writeVdr = "v", .files = 1}, "--write-vdr needs --inputs"},
        RefusalCase{"dataFilesAndReports", {.dir = "r", .inputs = "w.csv", .writeVdr = "v"}, kDataFiles},
        RefusalCase{"dataFilesAndAPage", {.html = "s.html", .inputs = "w.csv", .writeVdr = "v"}, kDataFiles},
        RefusalCase{"tableOfATable",
                    {.inputs = "w.csv", .inputsTable = "x.csv"},
                    "--inputs-table is written of data files, not of --inputs"},
        RefusalCase{"tableAndASummary", {.table = "s.csv", .inputsTable = "x.csv", .files = 1}, kInputsTable},
        RefusalCase{"tableAndStudyTables", {.sensitivity = "s.csv", .inputsTable = "x.csv", .files = 1}, kInputsTable},
        RefusalCase{"tableWithoutDataFiles", {.inputsTable = "x.csv"}, "no data file given"}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
