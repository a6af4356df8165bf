// vodaris-report --html, run as a user runs it: the page of the data files
// (and of a study), the same bytes under SOURCE_DATE_EPOCH, the refusals.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// 951782400 seconds after 1970-01-01 is 2000-02-29 00:00:00 UTC, the time the page is expected to
// print. Runs whose pages are compared byte for byte both get it, because the time is part of the
// page.
const std::string kEpoch = "SOURCE_DATE_EPOCH=951782400";

// A run whose page carries the date that kEpoch fixes.
Outcome dated(const std::vector<std::string>& args, const std::string& cwd) {
    return run(args, cwd, kProgram, {}, {kEpoch});
}

TEST(HtmlOption, ThePageOfTheDataFiles) {
    TempDir dir;
    const Outcome o = dated({"--html", "s.html", kExample}, dir.path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    const std::string page = readFile(dir.file("s.html"));
    // The version --version gives, the time SOURCE_DATE_EPOCH gives.
    std::string version = run({"--version"}, dir.path()).out;
    version = version.substr(version.find(' ') + 1);
    version.pop_back();
    EXPECT_NE(page.find("Vodaris " + version + ", izra\xC4\x8Dunato 2000-02-29 00:00:00 UTC."), std::string::npos);
    EXPECT_NE(page.find("<tr><th>Ggod<td>14034.97<td>m\xC2\xB3/god"), std::string::npos);
    EXPECT_NE(page.find("= <b>0.359</b>"), std::string::npos);
    EXPECT_EQ(dated({"--html", "t.html", kExample}, dir.path()).status, 0);
    EXPECT_EQ(readFile(dir.file("t.html")), page) << "two runs, the same bytes";
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"s.html", "t.html"}));
}

// A refused file and a missing one: on the page and on standard error, the
// highest status.
TEST(HtmlOption, RefusedAndMissingFiles) {
    TempDir dir;
    std::string bytes = readFile(kExample);
    bytes.replace(bytes.find("\r\n800\r\n"), 7, "\r\n500\r\n");
    writeFile(dir.file("visoko.vdr"), bytes);
    const Outcome o = run({"--html", "s.html", kExample, "visoko.vdr", "nema.vdr"}, dir.path());
    // 2 comes from the missing file and outranks the 1 of the refused one, which the last line of
    // this test checks alone.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "visoko.vdr: Edit27: Najvisa kota u slivu\nnema.vdr: File not found.\n");
    const std::string page = readFile(dir.file("s.html"));
    EXPECT_NE(page.find("3 datoteka: 1 izra\xC4\x8Dunato, 1 odbijeno, 1 s gre\xC5\xA1kom."), std::string::npos);
    EXPECT_EQ(run({"--html", "s.html", "visoko.vdr"}, dir.path()).status, 1);
}

TEST(HtmlOption, WithAStudy) {
    TempDir dir;
    const Outcome o = dated({"--study", kStudy, "--html", "s.html", "-j", "3", kExample}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string page = readFile(dir.file("s.html"));
    EXPECT_NE(page.find(". Scenariji</caption>"), std::string::npos);
    EXPECT_NE(page.find(". Elasti\xC4\x8Dnosti Ggod</figcaption>"), std::string::npos);
    EXPECT_EQ(dated({"--study", kStudy, "--html", "t.html", "-j", "1", kExample}, dir.path()).status, 0);
    EXPECT_EQ(readFile(dir.file("t.html")), page) << "the same bytes on one thread and on three";
}

// A data file whose samples were refused beyond one in a hundred is said on
// standard error, ends the run with status 1 and is flagged on the page;
// a few refused are said and counted, not flagged.
TEST(HtmlOption, RefusedSamplesAreFlagged) {
    TempDir dir;
    for (const auto& [law, status] : std::vector<std::pair<std::string, int>>{{"normal 100%", 1}, {"normal 40%", 0}}) {
        writeFile(dir.file("s.toml"), "[uncertainty]\nsamples = 20000\nseed = 1\nto = \"" + law + "\"\n");
        const Outcome o = dated({"--study", "s.toml", "--html", "s.html", kExample}, dir.path());
        EXPECT_EQ(o.status, status) << law << o.err;
        const std::string said = o.err.substr(kExample.size() + 2);
        ASSERT_EQ(o.err.substr(0, kExample.size() + 2), kExample + ": ") << o.err;
        EXPECT_NE(said.find(" of 20000 samples refused ("), std::string::npos) << said;
        const std::string page = readFile(dir.file("s.html"));
        const bool flagged =
            page.find("<p class=\"warn\">" + said.substr(0, said.size() - 1) + "</p>") != std::string::npos;
        EXPECT_EQ(flagged, status == 1) << law;
    }
}

// Refused before anything is written.
TEST(HtmlOption, Refusals) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), readFile(kExample));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--html", "a.vdr", "a.vdr"}, "a.vdr: Same file as the data file a.vdr.\n"},
        {{"--html", "novi.VDR", "a.vdr"}, "novi.VDR: Named like a data file (.vdr).\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args, dir.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, c.err);
    }
    EXPECT_EQ(readFile(dir.file("a.vdr")), readFile(kExample));
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.vdr"}));
}

// The page beside the other outputs of a batch: the same page as alone, the
// other outputs as without it, each file's trouble said once, the highest
// status.
TEST(HtmlOption, BesideTheOtherOutputsOfABatch) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), readFile(kExample));
    const std::vector<std::string> files = {"a.vdr", kHmaxAtContour};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), files.begin(), files.end());
        return dated(args, dir.path());
    };
    ASSERT_EQ(with({"--html", "alone.html"}).status, 1);
    const Outcome o = with({"-d", "reports", "--summary", "t.csv", "--html", "s.html"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
    EXPECT_EQ(readFile(dir.file("s.html")), readFile(dir.file("alone.html")));
    EXPECT_EQ(readFile(dir.file("reports/a.DAT")), readFile(kGolden));
    ASSERT_EQ(with({"--summary", "u.csv"}).status, 1);
    EXPECT_EQ(readFile(dir.file("t.csv")), readFile(dir.file("u.csv")));

    // With the study tables: the page of the study, the tables as without it.
    ASSERT_EQ(with({"--study", kStudy, "--html", "study-alone.html"}).status, 1);
    const Outcome study = with({"--study", kStudy, "--sensitivity", "se.csv", "--html", "study.html", "-j", "2"});
    EXPECT_EQ(study.status, 1) << study.err;
    EXPECT_EQ(readFile(dir.file("study.html")), readFile(dir.file("study-alone.html")));
    ASSERT_EQ(with({"--study", kStudy, "--sensitivity", "se2.csv"}).status, 1);
    EXPECT_EQ(readFile(dir.file("se.csv")), readFile(dir.file("se2.csv")));
    // A study for the page alone, beside the reports.
    EXPECT_EQ(with({"-d", "r2", "--study", kStudy, "--html", "study2.html"}).status, 1);
    EXPECT_EQ(readFile(dir.file("study2.html")), readFile(dir.file("study-alone.html")));
}

// Refused before anything is written: the page over another output, a bad
// study or time, a data file from standard input that would be read twice.
TEST(HtmlOption, BesideOtherOutputsRefusals) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), readFile(kExample));
    writeFile(dir.file("bad.toml"), "[[scenario]]\nname = \"x\"\nQ = \"1\"\n");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {{"-d", "r", "--html", "r/a.DAT", "a.vdr"}, {}, "r/a.DAT: Same file as the output r/a.DAT.\n"},
        {{"--summary", "t.csv", "--html", "t.csv", "a.vdr"}, {}, "t.csv: Same file as the output t.csv.\n"},
        {{"--sensitivity", "s.csv", "--html", "s.csv", "a.vdr"}, {}, "s.csv: Same file as the output s.csv.\n"},
        {{"-d", "r", "--study", "bad.toml", "--html", "s.html", "a.vdr"}, {}, "bad.toml:3:1: Unknown key 'Q'.\n"},
        {{"-d", "r", "--html", "s.html", "a.vdr"},
         {"SOURCE_DATE_EPOCH=x"},
         "SOURCE_DATE_EPOCH: Not a whole number of seconds from 0 to 253402300799.\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args, dir.path(), kProgram, {}, c.env);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.err, c.err);
    }
    const Outcome twice = run({"-d", "r", "--html", "s.html", "-"}, dir.path());
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("--html beside other outputs reads the files twice: not standard input"),
              std::string::npos)
        << twice.err;
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.vdr", "bad.toml"}));
}

// A SOURCE_DATE_EPOCH that gives no time of the page is refused, never
// replaced by the clock.
TEST(HtmlOption, SourceDateEpochThatIsNoTime) {
    TempDir dir;
    for (const char* epoch : {"SOURCE_DATE_EPOCH=yesterday", "SOURCE_DATE_EPOCH=-1",
                              "SOURCE_DATE_EPOCH=", "SOURCE_DATE_EPOCH=253402300800"}) {
        const Outcome o = run({"--html", "s.html", kExample}, dir.path(), kProgram, {}, {epoch});
        EXPECT_EQ(o.status, 2) << epoch;
        EXPECT_EQ(o.err, "SOURCE_DATE_EPOCH: Not a whole number of seconds from 0 to 253402300799.\n") << epoch;
    }
    EXPECT_TRUE(folderEntries(dir.path()).empty());
    EXPECT_EQ(run({"--html", "s.html", kExample}, dir.path(), kProgram, {}, {"SOURCE_DATE_EPOCH=253402300799"}).status,
              0);
    EXPECT_NE(readFile(dir.file("s.html")).find("9999-12-31 23:59:59 UTC"), std::string::npos);
}

}  // namespace
