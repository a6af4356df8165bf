// Runs the built vodaris-report program on one data file, as a user runs it:
// its output bytes, its exit statuses, its usage, and where the options may stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

TEST(VodarisReport, WritesTheReportToStandardOutput) {
    const Outcome o = run({kExample});
    EXPECT_EQ(o.status, 0);
    // The comparison is byte for byte, so a changed line end or a degree sign in another encoding
    // fails here as surely as a wrong number.
    EXPECT_EQ(o.out, readFile(kGolden));
    EXPECT_EQ(o.err, "");
}

// A report that cannot reach standard output is a failure, not a success.
TEST(VodarisReport, FullStandardOutputExitsWithTwo) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The message names the data file whose report was lost, also with -o -.
    for (const auto& args : std::vector<std::vector<std::string>>{{kExample}, {"-o", "-", kExample}}) {
        const Outcome o = run(args, {}, kProgram, "/dev/full");
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.err, kExample + ": I/O error writing standard output.\n");
    }
}

TEST(VodarisReport, OutputFileReplacesAnEarlierOne) {
    TempDir dir;
    const std::string out = dir.file("izvjestaj.txt");
    // Filler that no report contains: if a single x of the old file survived, the comparison with
    // the golden report below would fail.
    writeFile(out, std::string(5000, 'x'));
    const Outcome o = run({"-o", out, kExample});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(out), readFile(kGolden));
    // The folder may hold the report and nothing else, so a temporary file left behind by the
    // replacement would be caught here.
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"izvjestaj.txt"});
}

TEST(VodarisReport, RefusedCheckExitsWithOne) {
    const Outcome o = run({kHmaxAtContour});
    // Status 1 is kept for data that was read but refused by a check; anything that could not be
    // read, parsed or written gives 2. Scripts can tell the two apart, and a batch reports the
    // higher one.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
}

TEST(VodarisReport, EndingErrorExitsWithTwo) {
    const Outcome o = run({kYWithComma});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kYWithComma + ": '1,00' is not a valid floating point value.\n");

    // A relative name is echoed as it was given and not turned into a full path.
    const Outcome missing = run({"nema.vdr"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "nema.vdr: File not found.\n");
}

// Files made on Linux, and a Ctrl-Z that ends a line's text, read as the
// window reads them.
TEST(VodarisReport, LfLineEndsAndCtrlZInALine) {
    TempDir dir;
    std::string lfOnly = readFile(kExample);
    // Erasing at the match removes only the CR, and the position then points at the LF, where the
    // next search goes on. For "a\r\nb" the match is at 1, the text becomes "a\nb", and position 1
    // is the line feed.
    for (auto at = lfOnly.find("\r\n"); at != std::string::npos; at = lfOnly.find("\r\n", at)) lfOnly.erase(at, 1);
    std::string ctrlZ = readFile(kExample);
    // The 7 characters are CR LF, 100 and CR LF, so only a line that is exactly 100 matches. The
    // text after the Ctrl-Z must be ignored up to the line end, or the report would differ from
    // the golden one. If the example lost that line, replace would throw at npos and the test
    // would fail instead of checking nothing.
    ctrlZ.replace(ctrlZ.find("\r\n100\r\n"), 7, "\r\n100\x1Ajunk\r\n");
    for (const auto& [name, bytes] : {std::pair{"lf.vdr", lfOnly}, std::pair{"ctrlz.vdr", ctrlZ}}) {
        writeFile(dir.file(name), bytes);
        const Outcome o = run({dir.file(name)});
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.err, "") << name;
        EXPECT_EQ(o.out, readFile(kGolden)) << name;
    }
}

TEST(VodarisReport, FolderModeGoesOnAfterAFailure) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    const std::string second = dir.file("drugi.vdr");
    writeFile(second, readFile(kExample));
    const std::string missing = dir.file("nema.vdr");

    // Good and bad files alternate, so a run that stopped at the first failure would miss
    // drugi.DAT, whose data file comes last.
    const Outcome o = run({"-d", reports, kHmaxAtContour, kExample, missing, kYWithComma, second});
    EXPECT_EQ(o.status, 2);  // the highest of 1, 0, 2, 2, 0
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n" + missing + ": File not found.\n" +
                         kYWithComma + ": '1,00' is not a valid floating point value.\n");
    // A report takes its data file's name with the extension changed to .DAT; the three files that
    // failed leave no entry, not even an empty one.
    EXPECT_EQ(folderEntries(reports), (std::set<std::string>{"drugi.DAT", "primjer.DAT"}));
    EXPECT_EQ(readFile(reports + "/primjer.DAT"), readFile(kGolden));
    EXPECT_EQ(readFile(reports + "/drugi.DAT"), readFile(kGolden));

    // The same folder is used again, so primjer.DAT is replaced here. With outcomes 0 and 1 the
    // status is 1, which shows that 2 above came from the errors and not from the refusal.
    const Outcome refusedOnly = run({"-d", reports, kExample, kHmaxAtContour});
    EXPECT_EQ(refusedOnly.status, 1);
}

TEST(VodarisReport, Help) {
    const Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The same test is used for the version and for usage errors.
    EXPECT_EQ(o.out.rfind("Usage: vodaris-report FILE.vdr\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("-d DIR"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

TEST(VodarisReport, UsageErrorsExitWithTwo) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"-x", kExample},
                                               {kExample, kExample},
                                               {"-o", "a", "-d", "b", kExample},
                                               {kExample, "-o"},
                                               {"-o", "a", "--summary", "t.csv", kExample},
                                               {kExample, "--summary"},
                                               // -j takes a plain number, not the data file's integer texts.
                                               {"-j", "$10", "-o", "-", kExample},
                                               {"-j", " +3", "-o", "-", kExample}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.out, "");
        // One line of what is wrong and where the help is, not the whole help.
        EXPECT_EQ(o.err.rfind("vodaris-report: ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;
        EXPECT_TRUE(o.err.ends_with("\nTry 'vodaris-report --help'.\n")) << o.err;
    }
}

// The command-line program writes only where it is told: never a REZULT.DAT
// beside itself or in the working folder.
TEST(VodarisReport, NeverWritesRezultDat) {
    TempDir dir;
    // The program is copied into a folder of its own so that files written beside the executable
    // can be noticed, which the build folder with its other contents would not allow.
    const std::string bin = dir.folder("bin");
    const std::string work = dir.folder("work");
    const std::string program = bin + "/vodaris-report";
    std::filesystem::copy_file(kProgram, program);
    // Gives the owner read, write and execute rights, so that the copy can be started whatever
    // mode the copying left it with.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    EXPECT_EQ(run({kExample}, work, program).status, 0);
    EXPECT_EQ(run({"-o", work + "/out.DAT", kExample}, work, program).status, 0);
    EXPECT_EQ(run({"-d", work, kExample}, work, program).status, 0);
    EXPECT_EQ(folderEntries(bin), std::set<std::string>{"vodaris-report"});
    // The three runs share this folder: the one to standard output adds nothing, -o adds out.DAT
    // and -d adds primjer.DAT. Any further name means that the program wrote where it was not told
    // to.
    EXPECT_EQ(folderEntries(work), (std::set<std::string>{"out.DAT", "primjer.DAT"}));
}

TEST(VodarisReport, Version) {
    const Outcome o = run({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("vodaris-report ", 0), 0u) << o.out;
    EXPECT_EQ(o.err, "");
}

// The options may stand anywhere among the files; the rows keep the files'
// order however the names were told apart from the options' values.
struct PlacesCase {
    const char* name;
    // The complete command line. Each case has to name the same three files, use t.csv as the
    // table and r as the folder, because the test's expectations are fixed to these.
    std::vector<std::string> args;
};

class OptionPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(OptionPlaces, FilesKeepTheirOrder) {
    TempDir dir;
    dir.folder("r");
    // Each file holds its own stem as the watershed name, so a row that mixed up two files would
    // show the wrong name next to the path.
    for (const char* n : {"a", "b", "-c"}) writeFile(dir.file(std::string(n) + ".vdr"), exampleNamed(n));
    const Outcome o = run(GetParam().args, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "a.vdr,a,report,," + kExampleValues);
    EXPECT_EQ(rows[2], "b.vdr,b,report,," + kExampleValues);
    // A text cell that begins with "-" is no formula for a spreadsheet.
    EXPECT_EQ(rows[3], "'-c.vdr,'-c,report,," + kExampleValues);
    // The apostrophe put before "-c.vdr" in the table belongs to that cell alone; the report on
    // disk is plainly -c.DAT.
    EXPECT_EQ(folderEntries(dir.path() + "/r"), (std::set<std::string>{"-c.DAT", "a.DAT", "b.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OptionPlaces,
    ::testing::Values(PlacesCase{"first", {"--summary", "t.csv", "-d", "r", "a.vdr", "b.vdr", "--", "-c.vdr"}},
                      PlacesCase{"between", {"a.vdr", "--summary", "t.csv", "b.vdr", "-d", "r", "--", "-c.vdr"}},
                      PlacesCase{"last", {"a.vdr", "b.vdr", "-q", "-dr", "--summary=t.csv", "--", "-c.vdr"}},
                      PlacesCase{"flagBeforeFiles",
                                 {"-q", "a.vdr", "b.vdr", "-d", "r", "--summary", "t.csv", "--", "-c.vdr"}}),
    vodaris::test::rowName);

}  // namespace
