// vodaris-report's outputs checked before anything is written: never over
// a data file or each other; the reports' names; errors and names as standard
// error shows them.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// --- Outputs never land on inputs, nor on each other --------------------------

// A scratch folder's entry: a copy of the example ("data"), a folder
// ("folder"), a symbolic link ("->TARGET"), a hard link ("=EXISTING") or
// these bytes.
struct Entry {
    std::string path, what;
};

void make(const TempDir& dir, const std::vector<Entry>& entries) {
    for (const auto& [path, what] : entries) {
        const std::string at = dir.file(path);
        std::filesystem::create_directories(std::filesystem::path(at).parent_path());
        if (what == "data") {
            writeFile(at, readFile(kExample));
        } else if (what == "folder") {
            std::filesystem::create_directories(at);
        } else if (what.rfind("->", 0) == 0) {
            std::filesystem::create_symlink(what.substr(2), at);
        } else if (what.rfind("=", 0) == 0) {
            std::filesystem::create_hard_link(dir.file(what.substr(1)), at);
        } else {
            writeFile(at, what);
        }
    }
}

struct RefusalCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;  // run in the scratch folder
    std::string err;
};

class OutputRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Refused before anything is written: exit 2, a line that names both paths,
// and not a byte changed, not even -d's folder made.
TEST_P(OutputRefusal, NothingIsWritten) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const auto before = tree(dir.path());
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(tree(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OutputRefusal,
    ::testing::Values(
        RefusalCase{"reportOverItsDataFile",
                    {{"x.vdr", "data"}},
                    {"-o", "x.vdr", "x.vdr"},
                    "x.vdr: Same file as the data file x.vdr.\n"},
        RefusalCase{"tableOverADataFile",
                    {{"x.vdr", "data"}, {"y.vdr", "data"}},
                    {"--summary", "y.vdr", "x.vdr", "y.vdr"},
                    "y.vdr: Same file as the data file y.vdr.\n"},
        RefusalCase{"folderReportOverADataFile",
                    {{"z.DAT", "data"}},
                    {"-d", ".", "z.DAT"},
                    "./z.DAT: Same file as the data file z.DAT.\n"},
        RefusalCase{"reportOverTheTableInANewFolder",
                    {{"a.vdr", "data"}},
                    {"-d", "out", "--summary", "out/a.DAT", "a.vdr"},
                    "out/a.DAT: Same file as the output out/a.DAT.\n"},
        RefusalCase{"reportOverTheTableSpelledOtherwise",
                    {{"a.vdr", "data"}},
                    {"-d", "out", "--summary", "./out/../out//a.DAT", "a.vdr"},
                    "out/a.DAT: Same file as the output ./out/../out//a.DAT.\n"},
        RefusalCase{"throughASymlink",
                    {{"x.txt", "data"}, {"r.DAT", "->x.txt"}},
                    {"-o", "r.DAT", "x.txt"},
                    "r.DAT: Same file as the data file x.txt.\n"},
        RefusalCase{"throughAHardLink",
                    {{"x.txt", "data"}, {"h.DAT", "=x.txt"}},
                    {"-o", "h.DAT", "x.txt"},
                    "h.DAT: Same file as the data file x.txt.\n"},
        RefusalCase{"throughDotDot",
                    {{"x.txt", "data"}, {"sub", "folder"}},
                    {"-o", "sub/../x.txt", "x.txt"},
                    "sub/../x.txt: Same file as the data file x.txt.\n"},
        RefusalCase{"dataFileThroughASymlinkedFolder",
                    {{"d/x.txt", "data"}, {"e", "->d"}},
                    {"-o", "d/x.txt", "e/x.txt"},
                    "d/x.txt: Same file as the data file e/x.txt.\n"},
        RefusalCase{"danglingLinkToTheTable",
                    {{"x.vdr", "data"}, {"r", "folder"}, {"r/x.DAT", "->../t.csv"}},
                    {"-d", "r", "--summary", "t.csv", "x.vdr"},
                    "r/x.DAT: Same file as the output t.csv.\n"},
        RefusalCase{"reportsHardLinkedToEachOther",
                    {{"a.vdr", "data"}, {"b.vdr", "data"}, {"r/a.DAT", "older"}, {"r/b.DAT", "=r/a.DAT"}},
                    {"-d", "r", "a.vdr", "b.vdr"},
                    "r/b.DAT: Same file as the output r/a.DAT.\n"},
        RefusalCase{"twoDataFilesOfOneName",
                    {{"a/sliv.vdr", "data"}, {"b/sliv.vdr", "data"}},
                    {"-d", "r", "a/sliv.vdr", "b/sliv.vdr"},
                    "r/sliv.DAT: Report of two data files: a/sliv.vdr and b/sliv.vdr.\n"},
        RefusalCase{"twoExtensionsOfOneName",
                    {{"w.vdr", "data"}, {"w.txt", "data"}, {"r", "folder"}},
                    {"-d", "r", "--summary", "t.csv", "w.vdr", "w.txt"},
                    "r/w.DAT: Report of two data files: w.vdr and w.txt.\n"},
        // `--summary slivovi/*.vdr`: the first data file is taken for the table.
        RefusalCase{"tableNameForgotten",
                    {{"slivovi/a.vdr", "data"}, {"slivovi/b.vdr", "data"}},
                    {"--summary", "slivovi/a.vdr", "slivovi/b.vdr"},
                    "slivovi/a.vdr: Named like a data file (.vdr).\n"},
        RefusalCase{"outputNamedLikeADataFile",
                    {{"x.txt", "data"}},
                    {"-o", "NOVI.Vdr", "x.txt"},
                    "NOVI.Vdr: Named like a data file (.vdr).\n"},
        RefusalCase{"everyRefusalShown",
                    {{"x.vdr", "data"}, {"y.vdr", "data"}, {"a/w.vdr", "data"}, {"w.txt", "data"}, {"x.DAT", "data"}},
                    {"-d", ".", "--summary", "t.VDR", "x.vdr", "y.vdr", "a/w.vdr", "w.txt", "x.DAT"},
                    "t.VDR: Named like a data file (.vdr).\n"
                    "./x.DAT: Same file as the data file x.DAT.\n"
                    "./w.DAT: Report of two data files: a/w.vdr and w.txt.\n"
                    "./x.DAT: Same file as the data file x.DAT.\n"}),
    vodaris::test::rowName);

struct NamesCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;
    std::set<std::string> reports;  // what the folder "r" then holds
};

class ReportNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ReportNames, InTheFolder) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(folderEntries(dir.file("r")), c.reports);
    for (const auto& report : c.reports) {
        if (report.ends_with(".DAT")) {
            EXPECT_EQ(readFile(dir.file("r/" + report)), readFile(kGolden)) << report;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, ReportNames,
    ::testing::Values(
        NamesCase{"lastExtensionOnly",
                  {{"r", "folder"}, {"sliv.2024.vdr", "data"}},
                  {"-d", "r", "sliv.2024.vdr"},
                  {"sliv.2024.DAT"}},
        // A report is never hidden.
        NamesCase{"onlyAnExtension", {{"r", "folder"}, {".vdr", "data"}}, {"-d", "r", ".vdr"}, {"vdr.DAT"}},
        NamesCase{"hiddenDataFile", {{"r", "folder"}, {".sliv.vdr", "data"}}, {"-d", "r", ".sliv.vdr"}, {"sliv.DAT"}},
        NamesCase{"noExtension", {{"r", "folder"}, {"sliv", "data"}}, {"-d", "r", "sliv"}, {"sliv.DAT"}},
        NamesCase{"oneDataFileNamedTwice",
                  {{"r", "folder"}, {"x.vdr", "data"}},
                  {"-d", "r", "x.vdr", "./x.vdr", "x.vdr"},
                  {"x.DAT"}},
        NamesCase{"folderMadeWithItsParents", {{"x.vdr", "data"}}, {"-d", "r/a/..", "x.vdr"}, {"a", "x.DAT"}}),
    vodaris::test::rowName);

// An error on the output side names the output, never the data file.
struct OutputErrorCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;
    std::string err;
};

class OutputError : public ::testing::TestWithParam<OutputErrorCase> {};

TEST_P(OutputError, NamesTheOutput) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, OutputError,
                         ::testing::Values(OutputErrorCase{"reportInAMissingFolder",
                                                           {{"x.vdr", "data"}},
                                                           {"-o", "nema/x.DAT", "x.vdr"},
                                                           "nema/x.DAT: Invalid filename.\n"},
                                           OutputErrorCase{"reportWhereAFolderIs",
                                                           {{"x.vdr", "data"}, {"x.DAT", "folder"}},
                                                           {"-o", "x.DAT", "x.vdr"},
                                                           "x.DAT: File access denied.\n"},
                                           OutputErrorCase{"folderWhereAFileIs",
                                                           {{"x.vdr", "data"}, {"r", "a file"}},
                                                           {"-d", "r/s", "x.vdr"},
                                                           "r/s: Invalid filename.\n"},
                                           OutputErrorCase{
                                               "oneReportOfABatch",
                                               {{"x.vdr", "data"}, {"y.vdr", "data"}, {"r/y.DAT", "folder"}},
                                               {"-d", "r", "x.vdr", "y.vdr"},
                                               "r/y.DAT: File access denied.\n"}),
                         vodaris::test::rowName);

// The outcomes of a group's reports name their files by place: a report that
// fails after files without one still lands on its own file's line and row.
TEST(VodarisReport, BatchOutcomesWhenIdsDifferFromPositions) {
    TempDir dir;
    make(dir, {{"c.vdr", "data"}, {"d.vdr", "data"}, {"r/c.DAT", "folder"}});
    writeFile(dir.file("a.vdr"), readFile(kHmaxAtContour));
    const Outcome o = run({"-d", "r", "--summary", "t.csv", "a.vdr", "nema.vdr", "c.vdr", "d.vdr"}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "a.vdr: Edit27: Najvisa kota u slivu\nnema.vdr: File not found.\nr/c.DAT: File access denied.\n");
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], "a.vdr,Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues);
    EXPECT_EQ(rows[2], "nema.vdr,,error,File not found." + kNoValues);
    EXPECT_EQ(rows[3], "c.vdr,Primjer sliva,error,r/c.DAT: File access denied." + kNoValues);
    EXPECT_EQ(rows[4], "d.vdr,Primjer sliva,report,," + kExampleValues);
    EXPECT_EQ(folderEntries(dir.file("r")), (std::set<std::string>{"c.DAT", "d.DAT"}));
}

// --- Texts that cannot do harm or mislead ------------------------------------------

struct ShownNameCase {
    const char* name;
    std::string file;   // a data file that does not exist
    std::string shown;  // its name on standard error
};

class ShownName : public ::testing::TestWithParam<ShownNameCase> {};

// A crafted name can neither forge a line nor drive the terminal; the table
// keeps its bytes as UTF-8.
TEST_P(ShownName, ControlCharactersEscaped) {
    const auto& c = GetParam();
    TempDir dir;
    const Outcome one = run({c.file}, dir.path());
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(one.err, c.shown + ": File not found.\n");
    const Outcome batch = run({"-d", "r", c.file, "nema.vdr"}, dir.path());
    EXPECT_EQ(batch.err, c.shown + ": File not found.\nnema.vdr: File not found.\n");
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, ShownName,
    ::testing::Values(ShownNameCase{"plain", "a.vdr", "a.vdr"},
                      ShownNameCase{"nationalLetters",
                                    "\xC5\xA1"
                                    "abac.vdr",
                                    "\xC5\xA1"
                                    "abac.vdr"},
                      ShownNameCase{"newline", "a\nb.vdr: Edit2: x\nc.vdr", "a\\nb.vdr: Edit2: x\\nc.vdr"},
                      ShownNameCase{"escape", "\x1b[2J\x1b]0;t\x07.vdr", "\\x1b[2J\\x1b]0;t\\x07.vdr"},
                      ShownNameCase{"carriageReturnAndTab", "a\rb\t.vdr", "a\\rb\\t.vdr"},
                      ShownNameCase{"delete", "a\x7f.vdr", "a\\x7f.vdr"},
                      ShownNameCase{"c1ControlInUtf8",
                                    "a\xC2\x9B"
                                    "2J.vdr",
                                    "a\\xc2\\x9b2J.vdr"},
                      ShownNameCase{"c1ControlByte",
                                    "a\x9B"
                                    "2J.vdr",
                                    "a\\x9b2J.vdr"},
                      ShownNameCase{"latin1Byte", "a\xE9.vdr", "a\xE9.vdr"}),
    vodaris::test::rowName);

// Outputs are named the same way when they are refused or fail.
TEST(VodarisReport, OutputNamesEscaped) {
    TempDir dir;
    writeFile(dir.file("x.vdr"), readFile(kExample));
    const Outcome refused = run({"--summary", "t\n.vdr", "x.vdr"}, dir.path());
    EXPECT_EQ(refused.err, "t\\n.vdr: Named like a data file (.vdr).\n");
    const Outcome failed = run({"-o", "nema\x1b/x.DAT", "x.vdr"}, dir.path());
    EXPECT_EQ(failed.err, "nema\\x1b/x.DAT: Invalid filename.\n");
}

}  // namespace
