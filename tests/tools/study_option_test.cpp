// vodaris-report's study tables, run as a user runs them: the study file
// checked before anything is written, the scenarios against edited data
// files, the same bytes on any number of threads.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// The example's data file with the lines of some fields replaced: line i
// (from 0) of the file gets `text`.
std::string editedExample(const std::vector<std::pair<std::size_t, std::string>>& lines) {
    std::vector<std::string> all;
    const std::string bytes = readFile(kExample);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        all.push_back(bytes.substr(start, end - start));
    }
    for (const auto& [i, text] : lines) all.at(i) = text;
    std::string out;
    for (const std::string& l : all) out += l + "\r\n";
    return out;
}

TEST(VodarisReportStudy, ScenarioRowsAreTheSummaryOfTheEditedDataFiles) {
    TempDir dir;
    writeFile(dir.file("s.toml"), "[[scenario]]\nname = \"klima\"\nto = \"+3.6\"\nHgod = \"-21.2%\"\n"
                                  "[[scenario]]\nname = \"suma\"\nXa = [0, 0, 0, 0, 0, 50, 50]\n");
    // to and Hgod are lines 33 and 34 of the data file; Xa's text 46 and its shares 47 to 53.
    writeFile(dir.file("klima.vdr"), editedExample({{33, "13.6"}, {34, "788"}}));
    writeFile(dir.file("suma.vdr"), editedExample({{46, "0.33"}, {51, "0"}, {52, "50"}, {53, "50"}}));
    const Outcome o = run({"--study", "s.toml", "--scenarios", "sc.csv", kExample}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const Outcome summary = run({"--summary", "sum.csv", kExample, "klima.vdr", "suma.vdr"}, dir.path());
    ASSERT_EQ(summary.status, 0) << summary.err;
    const auto rows = rowsOf(readFile(dir.file("sc.csv")));
    const auto sums = rowsOf(readFile(dir.file("sum.csv")));
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(sums.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 31), "file,name,scenario,status,messa");
    for (std::size_t i = 1; i < 4; ++i) {
        const auto cells = cellsOf(rows[i]), sum = cellsOf(sums[i]);
        ASSERT_EQ(cells.size(), 41u);
        EXPECT_EQ(cells[2], (std::vector<std::string>{"", "baseline", "klima", "suma"}[i]));
        // The status, the message, the 22 quantities, the category and the word.
        for (std::size_t c = 2; c < sum.size(); ++c) EXPECT_EQ(cells[c + 1], sum[c]) << i << " " << c;
    }
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"s.toml", "klima.vdr", "suma.vdr", "sc.csv",
                                                                 "sc.csvt", "sum.csv", "sum.csvt"}));
    // The column types beside the table: a type for every column, the texts
    // String, the quantities and the changes Real.
    const auto types = cellsOf(rowsOf(readFile(dir.file("sc.csvt"))).at(0));
    ASSERT_EQ(types.size(), 41u);
    for (std::size_t c = 0; c < types.size(); ++c) {
        const bool text = c < 5 || c == 27 || c == 28;  // file to message, category, erosion
        EXPECT_EQ(types[c], text ? "\"String\"" : "\"Real\"") << c;
    }
}

struct Fault {
    const char* name;
    const char* toml;
    const char* error;  // after "s.toml:"
};

class WrongStudyFile : public ::testing::TestWithParam<Fault> {};

TEST_P(WrongStudyFile, StopsBeforeAnythingIsWritten) {
    TempDir dir;
    writeFile(dir.file("s.toml"), GetParam().toml);
    const Outcome o = run({"--study", "s.toml", "--scenarios", "a.csv", "--sensitivity", "b.csv", "--uncertainty",
                           "c.csv", kExample},
                          dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, std::string("s.toml:") + GetParam().error + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"s.toml"});
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WrongStudyFile,
    ::testing::Values(Fault{"UnknownKey", "[uncertainty]\nsamples = 10\n[[scenario]]\nTo = \"+1\"\n", "4:1: Unknown key 'To'."},
                      Fault{"WrongShares", "[uncertainty]\nsamples = 10\n[[scenario]]\nXa = [50, 50]\n",
                            "4:6: Xa needs 7 whole percentages adding up to 100."},
                      Fault{"BrokenLaw", "[uncertainty]\nsamples = 10\nY = \"1.2..0.8\"\n",
                            "3:5: Not a distribution (\"\xC2\xB1" "10%\", \"0.8..1.2\", \"triangular 0.3 0.4 0.6\", "
                            "\"normal 5%\")."},
                      Fault{"TomlError", "[uncertainty\n", "1:13: Error while parsing table header: expected ']', saw '\\n'."},
                      Fault{"NoUncertainty", "[[scenario]]\nto = \"+1\"\n", " No [uncertainty] table in the study."}),
    vodaris::test::rowName);

TEST(VodarisReportStudy, SameBytesOnAnyNumberOfThreads) {
    TempDir dir;
    const Outcome one = run({"--study", kStudy, "-j", "1", "--uncertainty", "u1.csv", "--sensitivity", "s1.csv",
                             kExample, kExample},
                            dir.path());
    const Outcome many = run({"--study", kStudy, "-j", "7", "--uncertainty", "u7.csv", "--sensitivity", "s7.csv",
                              kExample, kExample},
                             dir.path());
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(many.status, 0) << many.err;
    const std::string u1 = readFile(dir.file("u1.csv"));
    EXPECT_EQ(u1, readFile(dir.file("u7.csv")));
    EXPECT_EQ(readFile(dir.file("s1.csv")), readFile(dir.file("s7.csv")));
    const auto rows = rowsOf(u1);
    ASSERT_EQ(rows.size(), 11u);  // the header and five quantities per file
    EXPECT_EQ(rows[0], "file,name,quantity,samples,refused,mean,sd,p05,p50,p95,P_I,P_II,P_III,P_IV,P_V");
    EXPECT_EQ(cellsOf(rows[1])[2], "Z");
    EXPECT_EQ(cellsOf(rows[1])[3], "20000");
    EXPECT_EQ(rows[1].substr(rows[1].find(',')), rows[6].substr(rows[6].find(',')));
}

TEST(VodarisReportStudy, SensitivityWithoutAStudyFile) {
    TempDir dir;
    const Outcome o = run({"--sensitivity", "s.csv", kExample}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("s.csv")));
    ASSERT_EQ(rows.size(), 27u);  // the header and 26 inputs
    const auto y = cellsOf(rows[24]);
    EXPECT_EQ(y[2], "Y");
    EXPECT_EQ(y[5].substr(0, 6), "1.4999");  // E_Wgod of Y, 1.5 by the method
    EXPECT_EQ(y[8], "");                     // no uncertainty, no Sobol index
}

TEST(VodarisReportStudy, TablesOverInputsOrEachOtherAreRefused) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), readFile(kExample));
    writeFile(dir.file("s.toml"), readFile(kStudy));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--study", "s.toml", "--scenarios", "s.toml", "a.vdr"},
             {"--sensitivity", "x.csv", "--uncertainty", "x.csv", "--study", "s.toml", "a.vdr"},
             {"--sensitivity", "b.vdr", "a.vdr"}}) {
        const Outcome o = run(args, dir.path());
        EXPECT_EQ(o.status, 2) << args[1];
        EXPECT_NE(o.err, "");
        EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.vdr", "s.toml"})) << args[1];
    }
    EXPECT_EQ(readFile(dir.file("s.toml")), readFile(kStudy));
}

// A file that cannot be read is a row that says so; a refused baseline is
// named on standard error with its field, and its scenarios still run.
TEST(VodarisReportStudy, FilesWithoutABaselineAreRowsThatSaySo) {
    TempDir dir;
    writeFile(dir.file("s.toml"), "[[scenario]]\nname = \"higher\"\nHmax = \"+100\"\n");
    const Outcome o = run({"--study", "s.toml", "--scenarios", "sc.csv", "nema.vdr", kHmaxAtContour}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "nema.vdr: File not found.\n" + kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
    const auto rows = rowsOf(readFile(dir.file("sc.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "nema.vdr,,baseline,error,File not found." + std::string(36, ','));
    const auto refused = cellsOf(rows[2]), higher = cellsOf(rows[3]);
    EXPECT_EQ(refused[3], "refused");
    EXPECT_EQ(refused[4], "Edit27: Najvisa kota u slivu");
    EXPECT_EQ(higher[2], "higher");
    EXPECT_EQ(higher[3], "report");  // Hmax above the highest contour line now
    EXPECT_EQ(higher[29], "");        // no baseline to compare with
}

TEST(VodarisReportStudy, UsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--scenarios", "a.csv", kExample},
             {"--study", kStudy, kExample},
             {"--study", kStudy, "--scenarios", "a.csv", "-d", "out", kExample},
             {"-j", "0", "--sensitivity", "a.csv", kExample},
             {"-j", "x", "--sensitivity", "a.csv", kExample}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(o.err.rfind("vodaris-report: ", 0), 0u) << o.err;
    }
}

TEST(VodarisReportStudy, HelpListsTheOptions) {
    const Outcome o = run({"--help"});
    for (const char* option : {"--study", "--scenarios", "--sensitivity", "--uncertainty", "-j"}) {
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
