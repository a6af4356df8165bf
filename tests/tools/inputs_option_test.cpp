// vodaris-report over a table of watersheds: --inputs wherever data files
// work, --write-vdr and --inputs-table, the way back byte for byte, and a
// table as LibreOffice saves it in both of its dialects.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

const std::string kTable = VODARIS_SOURCE_DIR "/examples/slivovi.csv";
const std::string kSecondExample = VODARIS_SOURCE_DIR "/tests/calc/reference/second_example.vdr";

using Names = std::set<std::string>;

// The table of three watersheds into `dir`, as slivovi.csv.
void putTable(const TempDir& dir) { writeFile(dir.file("slivovi.csv"), readFile(kTable)); }

TEST(VodarisReportInputs, ReportsAndSummaryOfEveryRow) {
    TempDir dir;
    putTable(dir);
    const Outcome o = run({"--inputs", "slivovi.csv", "-d", "rep", "--summary", "s.csv"}, dir.path());
    // One refused row makes the status 1, though the other two rows still get their reports.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "slivovi.csv:4: Edit27: Najvisa kota u slivu\n");
    // Each report is named after the row's data file.
    EXPECT_EQ(folderEntries(dir.file("rep")), (Names{"nisava.DAT", "primjer.DAT"}));
    EXPECT_EQ(readFile(dir.file("rep/primjer.DAT")), readFile(kGolden));
    const std::vector<std::string> rows = rowsOf(readFile(dir.file("s.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "slivovi.csv:2,Primjer sliva,report,," + kExampleValues);
    // rfind with position 0 can match only at the start, so this is a test of the prefix. The name
    // holds a comma and must therefore come out in quotes.
    EXPECT_EQ(rows[2].rfind("slivovi.csv:3,\"Nišava, gornji tok\",report,,", 0), 0u) << rows[2];
    EXPECT_NE(rows[2].find(",III,srednja"), std::string::npos) << rows[2];
    // A refused row stays in the summary, with the message in place of an empty field and
    // kNoValues as its tail.
    EXPECT_EQ(rows[3], "slivovi.csv:4,Lim,refused,Edit27: Najvisa kota u slivu" + kNoValues);
}

TEST(VodarisReportInputs, RefusedCellIsTheRowsOutcomeAndTheOthersGoOn) {
    TempDir dir;
    // Two different faults in a table with semicolons: the list in Lim's Liz cell has -5 as its
    // second value, and Drina's F is empty.
    writeFile(dir.file("t.csv"), "name;F;Liz;Y1;Y2\r\nLim;1;12 -5;50;50\r\nDrina;;1;100;\r\n");
    const Outcome o = run({"--inputs", "t.csv", "--summary", "-"}, dir.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "t.csv:2: Edit1: Liz '-5': Duzina izohipse\nt.csv:3: Edit2: Povrsina sliva\n");
    const std::vector<std::string> rows = rowsOf(o.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "t.csv:2,Lim,refused,Edit1: Liz '-5': Duzina izohipse" + kNoValues);
    EXPECT_EQ(rows[2], "t.csv:3,Drina,refused,Edit2: Povrsina sliva" + kNoValues);
}

TEST(VodarisReportInputs, TableThatIsNoneStopsBeforeAnythingIsWritten) {
    TempDir dir;
    writeFile(dir.file("t.csv"), "name,F,Fs\r\nLim,1,2\r\n");
    const Outcome o = run({"--inputs", "t.csv", "-d", "rep", "--summary", "s.csv"}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "t.csv:1: Unknown column 'Fs'.\n");
    // Neither rep nor s.csv may exist: the header has to be checked before any output is created.
    EXPECT_EQ(folderEntries(dir.path()), Names{"t.csv"});
    const Outcome missing = run({"--inputs", "none.csv", "--summary", "s.csv"}, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "none.csv: File not found.\n");
}

TEST(VodarisReportInputs, WriteVdrGivesEachRowItsDataFile) {
    TempDir dir;
    putTable(dir);
    const Outcome o = run({"--inputs", "slivovi.csv", "--write-vdr", "vdr"}, dir.path());
    // The same table ends with 1 when reports are asked for; here Lim is written like the others,
    // so the status is 0.
    EXPECT_EQ(o.status, 0) << o.err;
    // Named by the file column, else by the name; the check of Hmax is the
    // report's, not the data file's.
    EXPECT_EQ(folderEntries(dir.file("vdr")), (Names{"Lim.vdr", "nisava.vdr", "primjer.vdr"}));
    EXPECT_EQ(readFile(dir.file("vdr/primjer.vdr")), readFile(kExample));
    // Each one the program reads as the window loads it, to the same outcome.
    const Outcome report = run({dir.file("vdr/primjer.vdr")});
    EXPECT_EQ(report.out, readFile(kGolden));
}

TEST(VodarisReportInputs, WriteVdrMakesNamesSafeAndUnique) {
    TempDir dir;
    // Row by row: the folders of ../../escape.vdr are dropped; Lim gives Lim.vdr; LIM differs from
    // it only in case and becomes LIM-2.vdr; a blank name falls back to sliv.vdr; the colon in a:b
    // and the leading dash of -rf each turn into an underscore; and bad gets the extension it
    // lacks. Seven rows must give seven files, none written over another.
    writeFile(dir.file("t.csv"),
              "file,name\r\n../../escape.vdr,a\r\n,Lim\r\n,LIM\r\n, \r\n\"a:b\",x\r\n,\"-rf\"\r\nbad,\"x\"\r\n");
    const Outcome o = run({"--inputs", "t.csv", "--write-vdr", "out"}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(folderEntries(dir.file("out")),
              (Names{"LIM-2.vdr", "Lim.vdr", "_rf.vdr", "a_b.vdr", "bad.vdr", "escape.vdr", "sliv.vdr"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape.vdr")));
}

// With the output folder set to the current one, the row's file name leads back to the table being
// read.
TEST(VodarisReportInputs, DataFileOverTheTableIsRefused) {
    TempDir dir;
    writeFile(dir.file("t.vdr"), "file,name\r\nt.vdr,a\r\n");
    const Outcome o = run({"--inputs", "t.vdr", "--write-vdr", "."}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "./t.vdr: Same file as the data file t.vdr.\n");
    // The status alone would not show a table that was emptied before the refusal, so its bytes
    // are compared too.
    EXPECT_EQ(readFile(dir.file("t.vdr")), "file,name\r\nt.vdr,a\r\n");
}

// Data files to a table and back: the same bytes; a file that cannot be
// read gets no row and is named.
TEST(VodarisReportInputs, InputsTableReadBackGivesTheSameDataFiles) {
    TempDir dir;
    const std::vector<std::string> files = {kExample, kSecondExample, kHmaxAtContour, kYWithComma};
    std::vector<std::string> args = {"--inputs-table", "t.csv"};
    args.insert(args.end(), files.begin(), files.end());
    // The missing file comes last, after four that can be read; the status is 2, yet the table
    // must still be written.
    args.push_back("missing.vdr");
    const Outcome table = run(args, dir.path());
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(table.err, "missing.vdr: File not found.\n");
    // The header and one row for each of the four files that exist, five in all.
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))).size(), files.size() + 1);
    const Outcome back = run({"--inputs", "t.csv", "--write-vdr", "back"}, dir.path());
    EXPECT_EQ(back.status, 0) << back.err;
    for (const std::string& file : files) {
        // Data files come back under their bare file names, so the names in the list have to
        // differ from each other.
        const std::string name = std::filesystem::path(file).filename();
        EXPECT_EQ(readFile(dir.file("back/" + name)), readFile(file)) << name;
    }
    // Standard output, and a name like a data file's refused.
    const std::vector<std::string> written = rowsOf(readFile(dir.file("t.csv")));
    // kExample is the first of the files, so its row is written[1]. The row ends are put back by
    // hand because the whole output is compared.
    EXPECT_EQ(run({"--inputs-table", "-", kExample}).out, written[0] + "\r\n" + written[1] + "\r\n");
    const Outcome vdr = run({"--inputs-table", "x.vdr", kExample}, dir.path());
    EXPECT_EQ(vdr.status, 2);
    EXPECT_EQ(vdr.err, "x.vdr: Named like a data file (.vdr).\n");
}

TEST(VodarisReportInputs, RowsInAStudyAndOnAPage) {
    TempDir dir;
    putTable(dir);
    const Outcome study = run({"--inputs", "slivovi.csv", "--sensitivity", "se.csv"}, dir.path());
    EXPECT_EQ(study.status, 1);
    const std::vector<std::string> rows = rowsOf(readFile(dir.file("se.csv")));
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[1].rfind("slivovi.csv:2,Primjer sliva,F,report,,100,", 0), 0u) << rows[1];
    const Outcome page =
        run({"--inputs", "slivovi.csv", "--html", "p.html"}, dir.path(), kProgram, {}, {"SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(page.status, 1);
    const std::string html = readFile(dir.file("p.html"));
    for (const char* place : {"slivovi.csv:2", "slivovi.csv:3", "slivovi.csv:4"}) {
        EXPECT_NE(html.find(place), std::string::npos) << place;
    }
    // The literal is split because a hex escape takes every hex digit that follows it: joined up,
    // the "a" of "ava" would be read as part of \xA1.
    EXPECT_NE(html.find("Ni\xC5\xA1"
                        "ava, gornji tok"),
              std::string::npos);
}

TEST(VodarisReportInputs, TableFromStandardInput) {
    TempDir dir;
    writeFile(dir.file("in.csv"), readFile(kTable));
    // The test opens this descriptor and closes it itself after the run.
    const int in = ::open(dir.file("in.csv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    const Outcome o = run({"--inputs", "-", "--summary", "-"}, dir.path(), kProgram, {}, {}, in);
    ::close(in);
    EXPECT_EQ(o.status, 1);
    // Guarded as every text cell is.
    EXPECT_EQ(rowsOf(o.out)[1], "'-:2,Primjer sliva,report,," + kExampleValues);
}

// The watersheds of the table typed into a spreadsheet, as an .ods file that
// LibreOffice saves as CSV twice: set to English (comma, point) and to
// Croatian (semicolon, decimal comma). Both read to the same results.
std::string cell(const std::string& text) {
    // The text goes into the XML as it is, so it must not hold "<" or "&"; the double quotes used
    // below are allowed in element content.
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}
// office:value takes a decimal point whatever the locale, so 800.5 is stored as a number and
// LibreOffice picks the decimal sign when it saves the CSV.
std::string number(const std::string& value) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value +
           "</text:p></table:table-cell>";
}

std::string spreadsheet() {
    // The order must match the cells that row writes: the name, six numbers, the two lists and 21
    // more values, 30 columns in all.
    const std::vector<std::string> head = {"name", "F",    "O",    "Lv",     "Lb", "Fv", "Fm",  "Liz", "f",   "h0",
                                           "dh",   "Hmin", "Hmax", "Suma L", "Lm", "fp", "fpp", "fo",  "fs",  "ft",
                                           "fg",   "hb",   "to",   "Hgod",   "Y1", "Y5", "Xa5", "Xa6", "Fi6", "Fi7"};
    const auto row = [](const std::string& name, const std::string& hmax, const std::string& y1,
                        const std::string& y5) {
        std::string r = "<table:table-row>" + cell(name);
        for (const char* v : {"100", "50", "20", "15", "60", "40"}) r += number(v);
        // Several values share one cell here, so these two are text and not numbers.
        r += cell("30 25 20 10") + cell("10 30 30 20 10");
        for (const std::string& v : {std::string("300"),
                                     std::string("100"),
                                     std::string("250"),
                                     hmax,
                                     std::string("80"),
                                     std::string("16"),
                                     std::string("0.2"),
                                     std::string("0.3"),
                                     std::string("0.5"),
                                     std::string("0.4"),
                                     std::string("0.4"),
                                     std::string("0.2"),
                                     std::string("100"),
                                     std::string("10.5"),
                                     std::string("1000"),
                                     y1,
                                     y5,
                                     std::string("50"),
                                     std::string("50"),
                                     std::string("50"),
                                     std::string("50")}) {
            // An empty value still needs its cell, or each value after it would move one column to
            // the left.
            r += v.empty() ? "<table:table-cell/>" : number(v);
        }
        return r + "</table:table-row>";
    };
    std::string headRow = "<table:table-row>";
    for (const std::string& h : head) headRow += cell(h);
    headRow += "</table:table-row>";
    // Primjer sliva and Lim differ only in name and Hmax, 800 against 600, so it is the 600 that
    // gets Lim refused. The middle row brings what the dialects treat differently or must quote: a
    // fraction, a comma and double quotes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"Slivovi\">" +
           headRow + row("Primjer sliva", "800", "", "100") +
           row("Ni\xC5\xA1"
               "ava, \"gornji\" tok",
               "800.5", "50", "50") +
           row("Lim", "600", "", "100") + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

TEST(VodarisReportInputs, BothDialectsOfLibreOfficeReadToTheSameResults) {
    if (!haveProgram("soffice") || !haveProgram("timeout")) GTEST_SKIP() << "no LibreOffice";
    TempDir dir;
    writeFile(dir.file("slivovi.fods"), spreadsheet());
    // Its own profile and home, so that it never meets the user's, and a
    // bound on its time.
    const auto soffice = [&](const std::string& profile, const std::string& locale,
                             const std::vector<std::string>& args) {
        // The first argument is timeout's limit in seconds, and the command it runs follows.
        std::vector<std::string> all = {"120", "soffice", "-env:UserInstallation=file://" + dir.file(profile),
                                        "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        return runProgram("/usr/bin/timeout", all, dir.path(), {},
                          {"HOME=" + dir.path(), "LC_ALL=" + locale, "LANG=" + locale});
    };
    // Both CSV files are then made from this one .ods, so they differ only by locale and
    // separator.
    ASSERT_EQ(soffice("p1", "C.UTF-8", {"--convert-to", "ods", "slivovi.fods"}).status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir.file("slivovi.ods")));
    // 44 is the character code of the comma and 34 that of the double quote; the Croatian call has
    // 59, the semicolon, instead.
    const Outcome english =
        soffice("p2", "en_US.UTF-8",
                {"--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", "en", "slivovi.ods"});
    const Outcome croatian =
        soffice("p3", "hr_HR.UTF-8",
                {"--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir", "hr", "slivovi.ods"});
    ASSERT_EQ(english.status, 0) << english.err;
    ASSERT_EQ(croatian.status, 0) << croatian.err;
    const std::string en = readFile(dir.file("en/slivovi.csv")), hr = readFile(dir.file("hr/slivovi.csv"));
    // These two checks make sure that the dialects really differ; otherwise equal summaries would
    // prove nothing.
    ASSERT_NE(en.find(",800.5,"), std::string::npos) << en;
    ASSERT_NE(hr.find(";800,5;"), std::string::npos) << hr;
    // Each run starts in the folder of its own slivovi.csv, so the places in both outputs read the
    // same and the summaries can be compared whole.
    const auto summary = [&](const std::string& folder) {
        const Outcome o = run({"--inputs", "slivovi.csv", "--summary", "-"}, dir.file(folder));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a lambda that returns
        // a value.
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.err, "slivovi.csv:4: Edit27: Najvisa kota u slivu\n");
        return o.out;
    };
    const std::string fromEnglish = summary("en");
    EXPECT_EQ(fromEnglish, summary("hr"));
    const std::vector<std::string> rows = rowsOf(fromEnglish);
    ASSERT_EQ(rows.size(), 4u);
    // The quotes around gornji are doubled inside the quoted field, as CSV requires.
    EXPECT_EQ(rows[2].rfind("slivovi.csv:3,\"Nišava, \"\"gornji\"\" tok\",report,,", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3], "slivovi.csv:4,Lim,refused,Edit27: Najvisa kota u slivu" + kNoValues);
}

}  // namespace
