// vodaris-report's study tables, run as a user runs them: the study file
// checked before anything is written, the scenarios against edited data
// files, the same bytes on any number of threads.

#include <sys/resource.h>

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
    // Splits at each CR LF pair; text after the last pair would be dropped. The loop below puts
    // the pairs back, so lines that were not edited keep their bytes and their numbers.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        all.push_back(bytes.substr(start, end - start));
    }
    // at() throws when the line number is past the end of the file, so a wrong index stops the
    // test instead of being ignored.
    for (const auto& [i, text] : lines) all.at(i) = text;
    std::string out;
    for (const std::string& l : all) out += l + "\r\n";
    return out;
}

TEST(VodarisReportStudy, ScenarioRowsAreTheSummaryOfTheEditedDataFiles) {
    TempDir dir;
    writeFile(dir.file("s.toml"),
              "[[scenario]]\nname = \"klima\"\nto = \"+3.6\"\nHgod = \"-21.2%\"\n"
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
    EXPECT_EQ(rows[0].substr(0, 39), "file,name,scenario,changes,status,messa");
    for (std::size_t i = 1; i < 4; ++i) {
        const auto cells = cellsOf(rows[i]), sum = cellsOf(sums[i]);
        ASSERT_EQ(cells.size(), 42u);
        EXPECT_EQ(cells[2], (std::vector<std::string>{"", "baseline", "klima", "suma"}[i]));
        // What was written into the data file, as the edited files have it.
        EXPECT_EQ(cells[3], (std::vector<std::string>{"", "", "to=13.6; Hgod=788", "Xa=0.33 (0 0 0 0 0 50 50)"}[i]));
        // The status, the message, the 22 quantities, the category and the word.
        for (std::size_t c = 2; c < sum.size(); ++c) EXPECT_EQ(cells[c + 2], sum[c]) << i << " " << c;
    }
    EXPECT_EQ(folderEntries(dir.path()),
              (std::set<std::string>{"s.toml", "klima.vdr", "suma.vdr", "sc.csv", "sc.csvt", "sum.csv", "sum.csvt"}));
    // The column types beside the table: a type for every column, the texts
    // String, the quantities and the changes Real.
    const auto types = cellsOf(rowsOf(readFile(dir.file("sc.csvt"))).at(0));
    ASSERT_EQ(types.size(), 42u);
    for (std::size_t c = 0; c < types.size(); ++c) {
        const bool text = c < 6 || c == 28 || c == 29;  // file to message, category, erosion
        EXPECT_EQ(types[c], text ? "\"String\"" : "\"Real\"") << c;
    }
}

struct Fault {
    const char* name;
    const char* toml;
    // Starts with the line and column where there is a place to point at. NoUncertainty has none,
    // so its text begins with a space.
    const char* error;  // after "s.toml:"
};

class WrongStudyFile : public ::testing::TestWithParam<Fault> {};

TEST_P(WrongStudyFile, StopsBeforeAnythingIsWritten) {
    TempDir dir;
    writeFile(dir.file("s.toml"), GetParam().toml);
    const Outcome o =
        run({"--study", "s.toml", "--scenarios", "a.csv", "--sensitivity", "b.csv", "--uncertainty", "c.csv", kExample},
            dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, std::string("s.toml:") + GetParam().error + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"s.toml"});
}

INSTANTIATE_TEST_SUITE_P(
    Tool, WrongStudyFile,
    ::testing::Values(
        Fault{"UnknownKey", "[uncertainty]\nsamples = 10\n[[scenario]]\nTo = \"+1\"\n", "4:1: Unknown key 'To'."},
        Fault{"WrongShares", "[uncertainty]\nsamples = 10\n[[scenario]]\nXa = [50, 50]\n",
              "4:6: Xa needs 7 whole percentages adding up to 100."},
        Fault{"BrokenLaw", "[uncertainty]\nsamples = 10\nY = \"1.2..0.8\"\n",
              "3:5: Not a distribution (\"\xC2\xB1"
              "10%\", \"0.8..1.2\", \"triangular 0.3 0.4 0.6\", "
              "\"normal 5%\")."},
        Fault{"TomlError", "[uncertainty\n", "1:13: Error while parsing table header: expected ']', saw '\\n'."},
        Fault{"NoUncertainty", "[[scenario]]\nto = \"+1\"\n", " No [uncertainty] table in the study."},
        // A TOML number cannot say whether it adds or replaces: +3.6 is 3.6 to TOML.
        Fault{"TomlNumber", "[[scenario]]\nto = 3.6\n",
              "2:6: A change is a text: \"+3.6\" to add 3.6, \"3.6\" to replace the value."},
        Fault{"TomlNumberWithPlus", "[[scenario]]\nto = +3.6\n",
              "2:6: A change is a text: \"+3.6\" to add 3.6, \"3.6\" to replace the value."},
        Fault{"NegativeTomlNumber", "[[scenario]]\nHgod = -20\n", "2:8: A change is a text: \"-20\" to subtract 20."},
        Fault{"TomlNumberAsAStep", "[[sweep]]\ninputs = [\"to\"]\nsteps = [\"+1\", 2]\n",
              "3:16: A change is a text: \"+2\" to add 2, \"2\" to replace the value."}),
    vodaris::test::rowName);

// A study over many data files: copies and variants of the example, a
// refused one and a missing one.
std::vector<std::string> manyFiles(const TempDir& dir, std::size_t count) {
    writeFile(dir.file("klima.vdr"), editedExample({{33, "13.6"}, {34, "788"}}));
    writeFile(dir.file("suma.vdr"), editedExample({{46, "0.33"}, {51, "0"}, {52, "50"}, {53, "50"}}));
    const std::vector<std::string> kinds = {kExample, dir.file("klima.vdr"), kHmaxAtContour, dir.file("nema.vdr"),
                                            dir.file("suma.vdr")};
    std::vector<std::string> files;
    for (std::size_t i = 0; i < count; ++i) files.push_back(kinds[i % kinds.size()]);
    return files;
}

const char* const kSmallStudy =
    "[[scenario]]\nname = \"klima\"\nto = \"+3.6\"\n[[sweep]]\ninputs = [\"Y\", \"Lv\"]\n"
    "steps = [\"-10%\", \"+10%\"]\n[uncertainty]\nsamples = 200\nseed = 4\n"
    "Hgod = \"+-10%\"\nY = \"0.8..1.2\"\nto = \"normal 40%\"\n";

std::vector<std::string> tablesOf(const TempDir& dir, const std::string& tag) {
    return {readFile(dir.file(tag + "sc.csv")), readFile(dir.file(tag + "se.csv")), readFile(dir.file(tag + "un.csv"))};
}

Outcome studyRun(const TempDir& dir, const std::string& tag, const std::string& threads,
                 const std::vector<std::string>& files) {
    std::vector<std::string> args = {"--study",
                                     dir.file("s.toml"),
                                     "-j",
                                     threads,
                                     "--scenarios",
                                     dir.file(tag + "sc.csv"),
                                     "--sensitivity",
                                     dir.file(tag + "se.csv"),
                                     "--uncertainty",
                                     dir.file(tag + "un.csv")};
    args.insert(args.end(), files.begin(), files.end());
    return run(args);
}

// On one thread, data files one after another; on fifteen, side by side:
// the same bytes.
TEST(VodarisReportStudy, SameBytesOnAnyNumberOfThreads) {
    TempDir dir;
    writeFile(dir.file("s.toml"), kSmallStudy);
    const auto files = manyFiles(dir, 60);
    const Outcome one = studyRun(dir, "1", "1", files);
    const Outcome many = studyRun(dir, "15", "15", files);
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(one.err, many.err);
    const auto tables = tablesOf(dir, "1");
    EXPECT_EQ(tables, tablesOf(dir, "15"));
    EXPECT_EQ(rowsOf(tables[0]).size(), 1 + 60 * 6u);   // the baseline and five scenarios
    EXPECT_EQ(rowsOf(tables[1]).size(), 1 + 60 * 26u);  // every input
    EXPECT_EQ(rowsOf(tables[2]).size(), 1 + 60 * 5u);   // every quantity
    // With few files, each on every thread.
    const std::vector<std::string> two(files.begin(), files.begin() + 2);
    EXPECT_EQ(studyRun(dir, "a", "1", two).status, 0);
    EXPECT_EQ(studyRun(dir, "b", "15", two).status, 0);
    EXPECT_EQ(tablesOf(dir, "a"), tablesOf(dir, "b"));
}

// The rows of a data file in a study of many are those of a study of that
// file alone.
TEST(VodarisReportStudy, AFilesRowsAreThoseOfItsStudyAlone) {
    TempDir dir;
    writeFile(dir.file("s.toml"), kSmallStudy);
    const auto files = manyFiles(dir, 40);
    ASSERT_EQ(studyRun(dir, "all", "15", files).status, 2);
    const auto all = tablesOf(dir, "all");
    std::vector<std::vector<std::string>> rows;
    for (const std::string& table : all) rows.push_back(rowsOf(table));
    const std::size_t perFile[] = {6, 26, 5};
    for (std::size_t f = 0; f < 5; ++f) {
        const std::string tag = "alone" + std::to_string(f);
        studyRun(dir, tag, "4", {files[f]});
        const auto alone = tablesOf(dir, tag);
        for (std::size_t t = 0; t < 3; ++t) {
            const auto own = rowsOf(alone[t]);
            ASSERT_EQ(own.size(), 1 + perFile[t]);
            // The file's place in the long run: every fifth file is this one.
            for (std::size_t at = f; at < files.size(); at += 5) {
                for (std::size_t r = 0; r < perFile[t]; ++r) {
                    EXPECT_EQ(rows[t].at(1 + at * perFile[t] + r), own[1 + r]) << files[f] << " table " << t;
                }
            }
        }
    }
}

// Every data file has its rows in every table, each with its status and the
// reason of what it lacks; refused and failed ones are said on standard error.
TEST(VodarisReportStudy, EveryDataFileHasItsRowsInEveryTable) {
    TempDir dir;
    writeFile(dir.file("s.toml"), kSmallStudy);
    const Outcome o = studyRun(dir, "", "3", {"nema.vdr", kHmaxAtContour});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "nema.vdr: File not found.\n" + kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
    const auto tables = tablesOf(dir, "");
    const std::size_t perFile[] = {6, 26, 5};
    for (std::size_t t = 0; t < 3; ++t) {
        const auto rows = rowsOf(tables[t]);
        ASSERT_EQ(rows.size(), 1 + 2 * perFile[t]);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto cells = vodaris::test::fieldsOf(rows[r] + "\r\n");
            const bool missing = r <= (rows.size() - 1) / 2;
            const std::size_t status = t == 0 ? 4 : 3;
            EXPECT_EQ(cells[0], missing ? "nema.vdr" : kHmaxAtContour);
            if (t == 0 && !missing && r > (rows.size() - 1) / 2 + 1) continue;  // its scenarios run
            EXPECT_EQ(cells[status], missing ? "error" : "refused") << t << " " << r;
            EXPECT_EQ(cells[status + 1], missing ? "File not found." : "Edit27: Najvisa kota u slivu") << t << " " << r;
            // A refused data file's inputs keep their values.
            for (std::size_t c = status + 2 + (t == 1 && !missing); c < cells.size(); ++c) {
                EXPECT_EQ(cells[c], "") << t << " " << r << " " << c;
            }
        }
    }
}

struct Bound {
    const char* name;
    std::string toml;               // the study file; empty for none
    std::vector<std::string> args;  // before the data files
    std::size_t files;              // copies of the example
    int status;
    std::string error;  // how standard error begins
};

class SizeBound : public ::testing::TestWithParam<Bound> {};

std::string gridOf(std::size_t steps) {
    std::string toml = "[[sweep]]\ninputs = [\"to\", \"Hgod\"]\ngrid = true\nsteps = [";
    for (std::size_t i = 0; i < steps; ++i) toml += (i > 0 ? ", \"+" : "\"+") + std::to_string(i) + "%\"";
    return toml + "]\n";
}

// No size in the study file or on the command line ends the program badly:
// the memory a study needs is worked out before it starts, and the number of
// threads is bounded by the cores.
TEST_P(SizeBound, IsRefusedOrBoundedBeforeAnyWork) {
    const Bound& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    if (!c.toml.empty()) {
        writeFile(dir.file("s.toml"), c.toml);
        args.insert(args.begin(), {"--study", "s.toml"});
    }
    args.insert(args.end(), c.files, kExample);
    const Outcome o = run(args, dir.path());
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.err.substr(0, c.error.size()), c.error) << o.err;
    if (c.status == 2) {
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;  // one line
        EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"s.toml"});
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 512 * 1024) << "kB at the most of any run so far";
}

const std::string kSampled = "[uncertainty]\nY = \"0.8..1.2\"\nsamples = ";

INSTANTIATE_TEST_SUITE_P(
    Tool, SizeBound,
    ::testing::Values(
        Bound{"twoBillionSamples",
              kSampled + "2000000000\n",
              {"--uncertainty", "u.csv"},
              1,
              2,
              "s.toml: The study needs 74.5 GiB of memory, more than the "},
        Bound{"twoToTheSixtySecondSamples",
              kSampled + "4611686018427387904\n",
              {"--sensitivity", "s.csv"},
              1,
              2,
              "s.toml: The study needs 171798691840.0 GiB of memory, more than the "},
        Bound{"aGridOfAThousandSteps",
              gridOf(1001),
              {"--scenarios", "c.csv"},
              1,
              2,
              "s.toml:1:1: The study has 1002001 scenarios, more than the 1000000 a study may have."},
        Bound{"aGridOfTwentyThousandSteps",
              gridOf(20000),
              {"--scenarios", "c.csv"},
              1,
              2,
              "s.toml:1:1: The study has 400000000 scenarios, more than the 1000000 a study may have."},
        Bound{"tenMillionThreads", "", {"-j", "10000000", "--summary", "t.csv"}, 3, 0, ""},
        Bound{"tenMillionThreadsOfAStudy", "", {"-j", "10000000", "--sensitivity", "s.csv"}, 40, 0, ""},
        Bound{"aMillionThreadsOverThreeThousandFiles", "", {"-j", "1000000", "--summary", "t.csv"}, 3000, 0, ""}),
    vodaris::test::rowName);

// A study within the process's limits but beyond what it needs is refused
// with both figures, before anything is written.
TEST(VodarisReportStudy, AStudyBeyondTheProcesssMemoryLimitIsRefused) {
#if VODARIS_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory takes no address-space limit";
#endif
    TempDir dir;
    writeFile(dir.file("s.toml"), kSampled + "50000000\n");  // 1.9 GiB of outputs
    writeFile(dir.file("run.sh"), "ulimit -v 1048576 && exec \"$@\"\n");
    const Outcome o = runProgram(
        "/bin/sh", {dir.file("run.sh"), kProgram, "--study", "s.toml", "--uncertainty", "u.csv", kExample}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.substr(0, 58), "s.toml: The study needs 1.9 GiB of memory, more than the 1") << o.err;
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"s.toml", "run.sh"}));
}

struct SampleCase {
    const char* name;
    const char* law;
    int status;
    const char* line;  // how the data file's line on standard error goes on
};

class RefusedSamples : public ::testing::TestWithParam<SampleCase> {};

// Refused samples are said where they happen, per data file: the count and
// share on standard error and in the table; above one in a hundred the run
// ends with status 1, a law that refuses every draw with 2.
TEST_P(RefusedSamples, AreSaidPerDataFile) {
    const SampleCase& c = GetParam();
    TempDir dir;
    writeFile(dir.file("s.toml"), std::string("[uncertainty]\nsamples = 20000\nseed = 1\n") + c.law + "\n");
    const Outcome o =
        run({"--study", "s.toml", "--uncertainty", "u.csv", "--sensitivity", "se.csv", kExample}, dir.path());
    EXPECT_EQ(o.status, c.status);
    const std::string line = kExample + ": " + c.line;
    EXPECT_EQ(o.err.substr(0, line.size()), line) << o.err;
    const auto z = vodaris::test::fieldsOf(rowsOf(readFile(dir.file("u.csv"))).at(1) + "\r\n");
    EXPECT_EQ(z[3], std::vector<std::string>({"report", "refused", "error"}).at(static_cast<std::size_t>(c.status)));
    EXPECT_EQ(kExample + ": " + z[4] + "\n", o.err);
}

INSTANTIATE_TEST_SUITE_P(Tool, RefusedSamples,
                         ::testing::Values(SampleCase{"fewInAThousand", "to = \"normal 40%\"", 0, ""},
                                           SampleCase{"aSixth", "to = \"normal 100%\"", 1,
                                                      "3091 of 20000 samples refused (15.46%), the first by Edit38: "},
                                           SampleCase{"everyDraw", "Hmin = \"600..700\"", 2,
                                                      "The law of Hmin refuses every draw: "}),
                         vodaris::test::rowName);

TEST(VodarisReportStudy, SensitivityWithoutAStudyFile) {
    TempDir dir;
    const Outcome o = run({"--sensitivity", "s.csv", kExample}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("s.csv")));
    ASSERT_EQ(rows.size(), 27u);  // the header and 26 inputs
    const auto y = cellsOf(rows[24]);
    EXPECT_EQ(y[2], "Y");
    EXPECT_EQ(y[3], "report");
    EXPECT_EQ(y[7].substr(0, 6), "1.4999");  // E_Wgod of Y, 1.5 by the method
    EXPECT_EQ(y[10], "");                    // no uncertainty, no Sobol index
}

TEST(VodarisReportStudy, TablesOverInputsOrEachOtherAreRefused) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), readFile(kExample));
    writeFile(dir.file("s.toml"), readFile(kStudy));
    // In turn: a table over the study file, two tables under one name, and a table named like a
    // data file although no b.vdr exists. The second argument differs in each, so it serves as the
    // label of a failure.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--study", "s.toml", "--scenarios", "s.toml", "a.vdr"},
             {"--sensitivity", "x.csv", "--uncertainty", "x.csv", "--study", "s.toml", "a.vdr"},
             {"--sensitivity", "b.vdr", "a.vdr"}}) {
        const Outcome o = run(args, dir.path());
        EXPECT_EQ(o.status, 2) << args[1];
        EXPECT_NE(o.err, "");
        EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.vdr", "s.toml"})) << args[1];
    }
    // The folder list would look the same if s.toml had been overwritten, so its bytes are checked
    // too.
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
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], "nema.vdr,,baseline,,error,File not found." + std::string(36, ','));
    EXPECT_EQ(rows[2], "nema.vdr,,higher,,error,File not found." + std::string(36, ','));
    const auto refused = cellsOf(rows[3]), higher = cellsOf(rows[4]);
    EXPECT_EQ(refused[4], "refused");
    EXPECT_EQ(refused[5], "Edit27: Najvisa kota u slivu");
    EXPECT_EQ(higher[2], "higher");
    EXPECT_EQ(higher[3].substr(0, 5), "Hmax=");
    EXPECT_EQ(higher[4], "report");  // Hmax above the highest contour line now
    EXPECT_EQ(higher[30], "");       // no baseline to compare with
}

TEST(VodarisReportStudy, UsageErrors) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--scenarios", "a.csv", kExample},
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
