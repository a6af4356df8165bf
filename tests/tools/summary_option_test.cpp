// vodaris-report --summary: the table of reports, refusals and errors, with
// and without -d, its column types, its cells safe for spreadsheets.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// --- The summary table -------------------------------------------------------

TEST(VodarisReport, SummaryTableOfReportsRefusalsAndErrors) {
    TempDir dir;
    writeFile(dir.file("sava.vdr"), exampleNamed("Sava, \"gornja\" {abac"));
    writeFile(dir.file("t.csv"), std::string(9000, 'x'));
    const Outcome o =
        run({"--summary", "t.csv", kExample, "sava.vdr", kHmaxAtContour, "nema.vdr", kYWithComma}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n" + "nema.vdr: File not found.\n" + kYWithComma +
                         ": '1,00' is not a valid floating point value.\n");
    const std::vector<std::string> expected = {
        kHeader,
        kExample + ",Primjer sliva,report,," + kExampleValues,
        "sava.vdr,\"Sava, \"\"gornja\"\" šabac\",report,," + kExampleValues,
        kHmaxAtContour + ",Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues,
        "nema.vdr,,error,File not found." + kNoValues,
        kYWithComma + ",Y sa zarezom,error,\"'1,00' is not a valid floating point value.\"" + kNoValues,
    };
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))), expected);
    // Without -d no report is written, and the table leaves no temporary;
    // beside it stand its column types for GIS readers.
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"sava.vdr", "t.csv", "t.csvt"}));
    std::string types = "\"String\",\"String\",\"String\",\"String\"";
    for (int i = 0; i < 22; ++i) types += ",\"Real\"";
    EXPECT_EQ(readFile(dir.file("t.csvt")), types + ",\"String\",\"String\"\r\n");
}

// GDAL takes the column types: the quantities read as numbers, so a GIS can
// colour the watersheds by Z.
TEST(VodarisReport, SummaryColumnTypesAsGdalReadsThem) {
    if (!haveProgram("ogrinfo")) GTEST_SKIP() << "no ogrinfo (gdal-bin)";
    TempDir dir;
    ASSERT_EQ(run({"--summary", "sliv.CSV", kExample}, dir.path()).status, 0);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"sliv.CSV", "sliv.csvt"}));
    const std::string fields = dir.file("fields");
    ASSERT_EQ(std::system(("ogrinfo -ro -al -so " + dir.file("sliv.CSV") + " >" + fields + " 2>&1").c_str()), 0);
    const std::string info = readFile(fields);
    for (const char* field :
         {"Z: Real", "Ggod: Real", "Qmax: Real", "Ggod/km2: Real", "name: String", "category: String"}) {
        EXPECT_NE(info.find(field), std::string::npos) << field << " in\n" << info;
    }
}

// GeoPackage and SQLite fold the case of column names: the table converts
// whole, no column renamed, and SQLite reads the shape index and the
// asymmetry each from its own column.
TEST(VodarisReport, SummaryTableConvertsToAGeoPackageWhole) {
    if (!haveProgram("ogr2ogr") || !haveProgram("sqlite3")) GTEST_SKIP() << "no ogr2ogr (gdal-bin) or sqlite3";
    TempDir dir;
    ASSERT_EQ(run({"--summary", "sliv.csv", kExample}, dir.path()).status, 0);
    const std::string log = dir.file("log"), query = dir.file("query");
    ASSERT_EQ(std::system(("cd " + dir.path() + " && ogr2ogr -f GPKG sliv.gpkg sliv.csv >" + log + " 2>&1").c_str()),
              0);
    EXPECT_EQ(readFile(log), "") << "ogr2ogr renamed a column";
    ASSERT_EQ(std::system(
                  ("sqlite3 " + dir.file("sliv.gpkg") +
                   " \"SELECT name FROM pragma_table_info('sliv') WHERE name <> 'fid';"
                   " SELECT A = 0.4875000000001819, asymmetry = 0.40000000000009095, typeof(asymmetry) FROM sliv;\" >" +
                   query + " 2>&1")
                      .c_str()),
              0);
    std::string columns = kHeader + "\n";
    std::replace(columns.begin(), columns.end(), ',', '\n');
    EXPECT_EQ(readFile(query), columns + "1|1|real\n");
}

// A number text with a NUL in it is quoted whole, on standard error and in
// the table, alone and in a batch.
TEST(VodarisReport, ErrorTextKeepsANulByte) {
    TempDir dir;
    std::string example = readFile(kExample);
    const std::string yLine = "\r\n1.00\r\n", nulText(
                                                  "7\0"
                                                  "5",
                                                  3);
    ASSERT_NE(example.find(yLine), std::string::npos);
    writeFile(dir.file("nul.vdr"), example.replace(example.find(yLine), yLine.size(), "\r\n" + nulText + "\r\n"));
    const std::string message = "'" + nulText + "' is not a valid floating point value.";

    const Outcome alone = run({"nul.vdr"}, dir.path());
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err, "nul.vdr: " + message + "\n");

    const Outcome batch = run({"--summary", "t.csv", "nul.vdr", kExample}, dir.path());
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err, "nul.vdr: " + message + "\n");
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "nul.vdr,Primjer sliva,error," + message + kNoValues);
}

// With -d both: the reports and the table; a report that cannot be written is
// an error row, and its message names the report, not the data file.
TEST(VodarisReport, SummaryWithFolderWritesBoth) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    writeFile(dir.file("drugi.vdr"), exampleNamed("Drugi"));
    dir.folder("reports/blokiran.DAT");
    writeFile(dir.file("blokiran.vdr"), readFile(kExample));
    const Outcome o =
        run({"-d", reports, "--summary", dir.file("t.csv"), kExample, dir.file("drugi.vdr"), dir.file("blokiran.vdr")});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, reports + "/blokiran.DAT: File access denied.\n");
    EXPECT_EQ(readFile(reports + "/primjer.DAT"), readFile(kGolden));
    EXPECT_EQ(readFile(reports + "/drugi.DAT"), goldenNamed("Drugi"));
    EXPECT_EQ(folderEntries(reports), (std::set<std::string>{"blokiran.DAT", "drugi.DAT", "primjer.DAT"}));
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], dir.file("drugi.vdr") + ",Drugi,report,," + kExampleValues);
    EXPECT_EQ(rows[3], dir.file("blokiran.vdr") + ",Primjer sliva,error," + reports +
                           "/blokiran.DAT: File access denied." + kNoValues);
}

// A table that cannot be written ends the run before any file is read.
TEST(VodarisReport, TableInAMissingFolderExitsWithTwo) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    const std::string table = dir.file("nema/t.csv");
    const Outcome o = run({"-d", reports, "--summary", table, kExample});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, table + ": Invalid filename.\n");
    EXPECT_TRUE(folderEntries(reports).empty());
}

// The numbers ignore the locale, also one whose decimal separator is a comma.
TEST(VodarisReport, TableUnderACommaLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string before = saved ? saved : "C";
    const bool installed = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, before.c_str());
    if (!installed) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    TempDir dir;
    const Outcome o =
        run({"--summary", "t.csv", kExample}, dir.path(), kProgram, {}, {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(readFile(dir.file("t.csv")),
              kHeader + "\r\n" + kExample + ",Primjer sliva,report,," + kExampleValues + "\r\n");
}

struct CellCase {
    const char* name;
    std::string file;      // the data file's name
    std::string heldName;  // the watershed name in it
    std::string row;       // the start of its row
};

class SummaryCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(SummaryCells, SafeForSpreadsheets) {
    const auto& c = GetParam();
    TempDir dir;
    writeFile(dir.file(c.file), exampleNamed(c.heldName));
    const Outcome o = run({"--summary", "t.csv", c.file}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.row + ",report,," + kExampleValues);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, SummaryCells,
                         ::testing::Values(CellCase{"formulaName", "a.vdr", "=HYPERLINK(\"http://x\")",
                                                    "a.vdr,\"'=HYPERLINK(\"\"http://x\"\")\""},
                                           CellCase{"plusName", "a.vdr", "+1", "a.vdr,'+1"},
                                           CellCase{"minusName", "a.vdr", "-1+2", "a.vdr,'-1+2"},
                                           // "@" in a name is the letter Ž.
                                           CellCase{"atName", "a.vdr", "@SUM(A1)", "a.vdr,\xC5\xBDSUM(A1)"},
                                           CellCase{"atPath", "@SUM(A1).vdr", "Vrbas", "'@SUM(A1).vdr,Vrbas"},
                                           CellCase{"tabName", "a.vdr", "\t=1", "a.vdr,'\t=1"},
                                           CellCase{"formulaPath", "=1+1.vdr", "Vrbas", "'=1+1.vdr,Vrbas"},
                                           CellCase{"blanksAroundName", "a.vdr", "   Vrbas  ", "a.vdr,Vrbas"},
                                           CellCase{"loneLineFeedInName", "a.vdr", "Una\nSana", "a.vdr,\"Una\nSana\""},
                                           CellCase{"pathNotUtf8", "a\xFF\xC3.vdr", "Vrbas",
                                                    "a\xEF\xBF\xBD\xEF\xBF\xBD.vdr,Vrbas"},
                                           CellCase{"pathInUtf8",
                                                    "\xC5\xA1"
                                                    "abac.vdr",
                                                    "Vrbas",
                                                    "\xC5\xA1"
                                                    "abac.vdr,Vrbas"}),
                         vodaris::test::rowName);

}  // namespace
