/*
 * Checks the CSV text of the summary table, one row for a data file, along with the column names
 * of all four tables. Most tests build a row with summaryRowText() and compare its cells or its
 * beginning. Text passes through three steps whose order shows in the expected cells: conversion
 * to UTF-8, then an apostrophe before what could be read as a formula, then quoting. Names and
 * messages are held as 8-bit text with national letters, while a path keeps its bytes except those
 * that are not UTF-8. Number cells get no apostrophe, so a negative value stays a number.
 */
#include "report/summary_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "../support/cases.h"
#include "../support/csv_text.h"
#include "../support/worked_example.h"
#include "command/rezultati_command.h"
#include "model/number_text.h"
#include "report/report_writer.h"
#include "report/study_tables.h"

namespace vodaris {
namespace {

using vodaris::test::plainFields;
using vodaris::test::PrintTo;

TEST(SummaryTable, Header) {
    EXPECT_EQ(summaryHead().row,
              "file,name,status,message,A,m,B,asymmetry,Hsr,D,Isr,Hleb,Er,G,K,S1,S2,W,2gDF^(1/2),Qmax,T,Z,Wgod,Ru,Ggod,"
              "Ggod/km2,category,erosion\r\n");
}

// GeoPackage, SQLite and shapefiles fold the case of column names: no two
// columns of a table may differ in case alone, and each has its type.
struct HeadCase {
    const char* name;
    TableHead (*head)();
};

// The quantity that the report prints as "a" has the column name "asymmetry"; as "a" it would fold
// together with the column A and fail here.
class TableColumns : public ::testing::TestWithParam<HeadCase> {};

TEST_P(TableColumns, AreUniqueIgnoringCase) {
    const TableHead head = GetParam().head();
    const std::vector<std::string> names = plainFields(head.row);
    std::set<std::string> folded;
    for (std::string name : names) {
        // tolower() is defined for the values of unsigned char, and a plain char may be negative,
        // hence the parameter type.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(folded.insert(name).second) << name;
    }
    // `types` is written as a CSV row like the names, so equal cell counts mean that no column
    // lacks a type.
    EXPECT_EQ(plainFields(head.types).size(), names.size());
}

INSTANTIATE_TEST_SUITE_P(SummaryTable, TableColumns,
                         ::testing::Values(HeadCase{"summary", summaryHead}, HeadCase{"scenarios", scenariosHead},
                                           HeadCase{"sensitivity", sensitivityHead},
                                           HeadCase{"uncertainty", uncertaintyHead}),
                         vodaris::test::rowName);

// Each quantity is the value its report line prints, in the line's unit,
// before the line rounds it: rounded to the line's decimals it gives the
// report's text.
TEST(SummaryTable, QuantitiesAreTheReportLinesBeforeRounding) {
    const auto outcome = rezultati(TrimmedForm(test::workedExampleForm()));
    ASSERT_TRUE(std::holds_alternative<Report>(outcome));
    const Report& report = std::get<Report>(outcome);
    const WatershedResults& r = report.computation.results;

    const auto fields = plainFields(summaryRowText({"primjer.vdr", "Primjer sliva", SummaryStatus::Report, "", &r}));
    // 4 text cells, 22 quantities in columns 4 to 25, and the category and erosion words in the
    // last two.
    ASSERT_EQ(fields.size(), 28u);
    EXPECT_EQ(fields[0], "primjer.vdr");
    EXPECT_EQ(fields[1], "Primjer sliva");
    EXPECT_EQ(fields[2], "report");
    EXPECT_EQ(fields[3], "");
    const auto lines = resultLines(r);
    // The result lines must come in the order of the columns: line i belongs to cell 4 + i.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = fields[4 + i];
        Ext value = 0;
        // from_chars() has to stop at the end of the cell, which proves that the cell holds a bare
        // number without unit or blank. It also ignores the locale.
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ptr, text.data() + text.size())
            << text;
        // The tolerance is relative and far below the printed decimals, so a cell rounded like its
        // report line would fail. For a value of 0 it is 0, and the cell must match exactly.
        EXPECT_NEAR(value, lines[i].value, std::fabs(lines[i].value) * 1e-16L) << lines[i].symbol;
        const std::string printed = std::string(lines[i].symbol) + " = " +
                                    formatNumber(value, NumberFormat::fixed(lines[i].decimals)) +
                                    std::string(lines[i].unit) + "\r\n";
        // The "\n" ties the search to the start of a line. Without it a short symbol could match
        // the end of a longer one, as m would in Fm.
        EXPECT_NE(report.bytes.find("\n" + printed), std::string::npos) << printed;
    }
    // Hsr and Qmax in the report's m and m3/s, not as the computation holds them.
    EXPECT_EQ(fields[8].substr(0, 6), "447.50");
    EXPECT_EQ(fields[19].substr(0, 6), "248.81");
    EXPECT_EQ(fields[26], "IV");  // Z = 0.346
    EXPECT_EQ(fields[27], "slaba");
}

// With no results given, the 24 cells after the message are empty but still written, so the row
// has its 28 columns whatever the status.
TEST(SummaryTable, RefusedAndErrorRowsHaveNoQuantities) {
    EXPECT_EQ(summaryRowText({"a.vdr", "Sliv", SummaryStatus::Refused, "Edit2: Povrsina sliva"}),
              "a.vdr,Sliv,refused,Edit2: Povrsina sliva,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
    EXPECT_EQ(summaryRowText({"nema.vdr", "", SummaryStatus::Error, "File not found."}),
              "nema.vdr,,error,File not found.,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
    // A message holds the field's text as it was typed.
    EXPECT_EQ(summaryRowText({"b.vdr", "", SummaryStatus::Error, "'1,5{' is not a valid floating point value."}),
              "b.vdr,,error,\"'1,5š' is not a valid floating point value.\",,,,,,,,,,,,,,,,,,,,,,,,\r\n");
}

// `held` is the name as the data file holds it, and `field` the finished cell with its quotes.
struct FieldCase {
    const char* name;
    std::string held;
    std::string field;
};

class SummaryField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SummaryField, QuotedWhereNeededAndInUtf8) {
    const auto& c = GetParam();
    const std::string row = summaryRowText({"f.vdr", c.held, SummaryStatus::Refused, "Edit2: Povrsina sliva"});
    // rfind() with position 0 can match only at the start, so this is a test for a prefix. The
    // ",refused," after the cell proves that the cell ends there too.
    EXPECT_EQ(row.rfind("f.vdr," + c.field + ",refused,", 0), 0u) << row;
}

// The path is written as given: its bytes are the system's, not 8-bit text.
TEST(SummaryTable, PathAsGivenQuotedWhereNeeded) {
    const std::string row = summaryRowText({"slivovi/a,{.vdr", "", SummaryStatus::Error, "File not found."});
    EXPECT_EQ(row.rfind("\"slivovi/a,{.vdr\",,error,", 0), 0u) << row;
}

// A comma, a quote or a line break puts the cell in quotes, and a quote inside is doubled. The
// national letters stand in for ASCII signs: "{" becomes š and "^" becomes Č, while the byte B0
// becomes the two UTF-8 bytes of the degree sign.
INSTANTIATE_TEST_SUITE_P(SummaryTable, SummaryField,
                         ::testing::Values(FieldCase{"plain", "Vrbas", "Vrbas"}, FieldCase{"empty", "", ""},
                                           FieldCase{"comma", "Sava, gornji tok", "\"Sava, gornji tok\""},
                                           FieldCase{"quote", "Drina \"mala\"", "\"Drina \"\"mala\"\"\""},
                                           FieldCase{"lineBreak", "Una\r\nSana", "\"Una\r\nSana\""},
                                           // A CR LF data file holds a lone LF as an ordinary character.
                                           FieldCase{"loneLineFeed", "Una\nSana", "\"Una\nSana\""},
                                           FieldCase{"nationalLetters", "Ni{ava i ^ehotina", "Nišava i Čehotina"},
                                           FieldCase{"latin1Byte", "Kota 500\xB0", "Kota 500°"}),
                         vodaris::test::rowName);

// The cells of text are never read as a formula; the number cells stay numbers.
struct TextCellCase {
    const char* name;
    std::string file, held, message;
    std::string start;  // the row's first four cells
};

class SummaryTextCell : public ::testing::TestWithParam<TextCellCase> {};

// Path, name and message are checked in one row, since each of the three can start with text from
// outside the program.
TEST_P(SummaryTextCell, NeverAFormula) {
    const auto& c = GetParam();
    const std::string row = summaryRowText({c.file, c.held, SummaryStatus::Refused, c.message});
    EXPECT_EQ(row.rfind(c.start + ",", 0), 0u) << row;
}

// The signs that call for the apostrophe are =, +, -, @, tab and CR, and only at the very start: a
// blank before them or a place further on changes nothing. "@" in a name has already become Ž when
// the start is looked at, so it gets none. The apostrophe goes inside the quotes. For "ownMark",
// ''+1 gets a third apostrophe because a sign follows the first two, and 'x stays as it is.
INSTANTIATE_TEST_SUITE_P(
    SummaryTable, SummaryTextCell,
    ::testing::Values(TextCellCase{"equals", "=a.vdr", "=1+1", "=x", "'=a.vdr,'=1+1,refused,'=x"},
                      TextCellCase{"plus", "+a.vdr", "+1", "+x", "'+a.vdr,'+1,refused,'+x"},
                      TextCellCase{"minus", "-a.vdr", "-1", "-x", "'-a.vdr,'-1,refused,'-x"},
                      // "@" in a held text is the letter Ž, a path's is "@".
                      TextCellCase{"at", "@a.vdr", "@x", "@x", "'@a.vdr,\xC5\xBDx,refused,\xC5\xBDx"},
                      TextCellCase{"tab", "\ta.vdr", "\t1", "\tx", "'\ta.vdr,'\t1,refused,'\tx"},
                      TextCellCase{"carriageReturn", "\ra.vdr", "\r1", "\rx", "\"'\ra.vdr\",\"'\r1\",refused,\"'\rx\""},
                      TextCellCase{"quotedWithItsMark", "=a,b.vdr", "=1,2", "-\"x\"",
                                   "\"'=a,b.vdr\",\"'=1,2\",refused,\"'-\"\"x\"\"\""},
                      TextCellCase{"elsewhereInTheText", "a=b.vdr", "1+1", "x-1", "a=b.vdr,1+1,refused,x-1"},
                      TextCellCase{"blankFirst", " =a.vdr", " =1", " -x", " =a.vdr, =1,refused, -x"},
                      // A text's own mark before a formula gets one more, so that the mark comes back.
                      TextCellCase{"ownMark", "'=a.vdr", "''+1", "'x", "''=a.vdr,'''+1,refused,'x"}),
    vodaris::test::rowName);

// Writing and reading back must cancel out: "=1+1" is written as "'=1+1" and loses that mark
// again, while "'x" is written unchanged and must keep its apostrophe. None of these texts needs
// quotes, so the written cell can be passed on directly.
TEST(SummaryTable, UnguardedTextIsTheCellBeforeItsMark) {
    for (const std::string cell : {"=1+1", "'=1+1", "''-x", "'x", "x", "", "'", "@", "'\t"}) {
        CsvRow row;
        row.text(cell);
        std::string written = row.take();
        // take() ends the row with CR LF, which is no part of the cell.
        written.resize(written.size() - 2);
        EXPECT_EQ(unguardedText(written), cell);
    }
}

TEST(SummaryTable, NegativeQuantitiesStayNumbers) {
    auto outcome = rezultati(TrimmedForm(test::workedExampleForm()));
    ASSERT_TRUE(std::holds_alternative<Report>(outcome));
    WatershedResults r = std::get<Report>(outcome).computation.results;
    // Set by hand after the computation, to get a negative number into the row.
    r.a = Real48::store(-0.4L);
    const auto fields = plainFields(summaryRowText({"a.vdr", "Sliv", SummaryStatus::Report, "", &r}));
    ASSERT_EQ(fields.size(), 28u);
    // 0.4 has no exact binary form, so the stored value is only close to it and just the first
    // characters are compared.
    EXPECT_EQ(fields[7].substr(0, 5), "-0.40");
}

// A path's bytes are the system's: each that is no part of a UTF-8 character
// becomes U+FFFD, so the whole table reads as UTF-8.
struct PathCase {
    const char* name;
    std::string path, cell;
};

class SummaryPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SummaryPath, WellFormedUtf8) {
    const auto& c = GetParam();
    // The path is passed twice, as the file cell and as the last argument, which is put before the
    // message with ": ". Both places must repair the bytes in the same way.
    const std::string row = summaryRowText({c.path, "", SummaryStatus::Error, "File access denied.", nullptr, c.path});
    EXPECT_EQ(row.rfind(c.cell + ",,error," + c.cell + ": File access denied.,", 0), 0u) << row;
}

const std::string kReplacement = "\xEF\xBF\xBD";

// Each bad byte is replaced by itself, not the broken character as a whole: the cut E2 82 gives
// two signs and the surrogate ED A0 80 three. Reading goes on at the very next byte, so the "t"
// after E9 survives although E9 announces two more bytes.
INSTANTIATE_TEST_SUITE_P(
    SummaryTable, SummaryPath,
    ::testing::Values(PathCase{"ascii", "r/a.DAT", "r/a.DAT"},
                      // A path's "{" is no national letter.
                      PathCase{"braces", "r/{a}.DAT", "r/{a}.DAT"},
                      PathCase{"utf8",
                               "r/\xC5\xA1"
                               "abac\xF0\x9F\x8C\x8A.DAT",
                               "r/\xC5\xA1"
                               "abac\xF0\x9F\x8C\x8A.DAT"},
                      PathCase{"latin1", "r/\xE9t\xE9.DAT", "r/" + kReplacement + "t" + kReplacement + ".DAT"},
                      PathCase{"cutShort", "r/a\xE2\x82", "r/a" + kReplacement + kReplacement},
                      PathCase{"overlong", "r/\xC0\xAF", "r/" + kReplacement + kReplacement},
                      PathCase{"surrogate", "r/\xED\xA0\x80", "r/" + kReplacement + kReplacement + kReplacement},
                      PathCase{"loneContinuation", "\x80r", kReplacement + "r"}),
    vodaris::test::rowName);

// `length` is the size of the character at the start of the text, with 0 for an empty text or one
// that does not begin with a complete, well-formed character. Whatever follows the first character
// does not count, as in "ab" with 1.
struct Utf8Case {
    const char* name;
    std::string text;
    std::size_t length;
};

class Utf8Sequence : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Sequence, Length) { EXPECT_EQ(utf8SequenceLength(GetParam().text), GetParam().length); }

// The rows stand in pairs on both sides of a limit: C2 80 is the first character of two bytes
// while C1 BF would be U+007F written too long, and E0 A0 80 is U+0800 while E0 9F BF would be
// U+07FF. ED 9F BF is the last before the surrogates, and F4 8F BF BF is U+10FFFF, the last of
// all. The NUL counts as a character of one byte and is built with a length, because a literal
// would end at it.
INSTANTIATE_TEST_SUITE_P(
    SummaryTable, Utf8Sequence,
    ::testing::Values(Utf8Case{"empty", "", 0}, Utf8Case{"ascii", "ab", 1}, Utf8Case{"nul", std::string(1, '\0'), 1},
                      Utf8Case{"twoBytes", "\xC2\x80x", 2}, Utf8Case{"overlongTwo", "\xC1\xBF", 0},
                      Utf8Case{"threeBytes", "\xE0\xA0\x80", 3}, Utf8Case{"overlongThree", "\xE0\x9F\xBF", 0},
                      Utf8Case{"lastBeforeSurrogates", "\xED\x9F\xBF", 3}, Utf8Case{"surrogate", "\xED\xA0\x80", 0},
                      Utf8Case{"fourBytes", "\xF0\x90\x80\x80", 4}, Utf8Case{"overlongFour", "\xF0\x8F\xBF\xBF", 0},
                      Utf8Case{"last", "\xF4\x8F\xBF\xBF", 4}, Utf8Case{"pastLast", "\xF4\x90\x80\x80", 0},
                      Utf8Case{"noSuchLead", "\xF5\x80\x80\x80", 0}, Utf8Case{"cutShort", "\xE2\x82", 0},
                      Utf8Case{"badThirdByte", "\xE2\x82x", 0}, Utf8Case{"continuation", "\x80", 0},
                      Utf8Case{"ff", "\xFF", 0}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
