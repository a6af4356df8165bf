#include "report/inputs_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "storage/data_file.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// The worked example, its coefficients by their shares.
constexpr const char* kExampleHead =
    "name,F,O,Lv,Lb,Fv,Fm,Liz,f,h0,dh,Hmin,Hmax,Suma L,Lm,fp,fpp,fo,fs,ft,fg,hb,to,Hgod,Y5,Xa5,Xa6,Fi6,Fi7";
constexpr const char* kExampleRow =
    "Primjer sliva,100,50,20,15,60,40,30 25 20 10,10 30 30 20 10,300,100,250,800,80,16,0.2,0.3,0.5,0.4,0.4,0.2,"
    "100,10,1000,100,50,50,50,50";

std::string exampleRowWith(std::string_view from, std::string_view to) {
    std::string row = kExampleRow;
    return row.replace(row.find(from), from.size(), to);
}

std::string exampleTable() { return std::string(kExampleHead) + "\r\n" + kExampleRow + "\r\n"; }

std::string reportOf(const WatershedForm& form) {
    const auto outcome = rezultati(TrimmedForm(form));
    EXPECT_TRUE(std::holds_alternative<Report>(outcome));
    return std::holds_alternative<Report>(outcome) ? std::get<Report>(outcome).bytes : std::string();
}

WatershedForm formOf(const InputsRow& row) {
    if (const auto* refusal = std::get_if<std::string>(&row.form)) {
        ADD_FAILURE() << "refused: " << *refusal;
        return {};
    }
    return std::get<WatershedForm>(row.form);
}

std::string refusalOf(const InputsRow& row) {
    const auto* refusal = std::get_if<std::string>(&row.form);
    return refusal ? *refusal : "(read)";
}

TEST(InputsTable, TheWorkedExampleWithItsSharesIsTheWindowsForm) {
    const InputsTable table(exampleTable(), "t.csv");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.dialect(), CsvDialect::Comma);
    EXPECT_EQ(table.place(0), "t.csv:2");
    EXPECT_EQ(formOf(table.row(0)), test::workedExampleForm());
}

// The same watershed as spreadsheets save it: each table computes to the
// worked example's report.
struct DialectCase {
    const char* name;
    std::string bytes;
    CsvDialect dialect;
};

class InputsTableDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(InputsTableDialect, ReadsTheWorkedExample) {
    const InputsTable table(GetParam().bytes, "t.csv");
    EXPECT_EQ(table.dialect(), GetParam().dialect);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(reportOf(formOf(table.row(0))), reportOf(test::workedExampleForm()));
}

std::string semicolonTable(const char* lineEnd) {
    return std::string("name;F;O;Lv;Lb;Fv;Fm;Liz;f;h0;dh;Hmin;Hmax;Suma L;Lm;fp;fpp;fo;fs;ft;fg;hb;to;Hgod;Y;Xa;Fi") +
           lineEnd +
           "Primjer sliva;100;50;20;15;60;40;\"30;25;20;10\";10 30 30 20 10;300;100;250;800;80;16;0,2;0,3;0,5;0,4;"
           "0,4;0,2;100;10;1000;1,00;0,5;0,40" +
           lineEnd;
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, InputsTableDialect,
    ::testing::Values(
        DialectCase{"CommaCrLf", exampleTable(), CsvDialect::Comma},
        DialectCase{"CommaLf", std::string(kExampleHead) + "\n" + kExampleRow + "\n", CsvDialect::Comma},
        DialectCase{"CommaNoLastLineEnd", std::string(kExampleHead) + "\n" + kExampleRow, CsvDialect::Comma},
        DialectCase{"ByteOrderMark", "\xEF\xBB\xBF" + exampleTable(), CsvDialect::Comma},
        DialectCase{"SemicolonDecimalComma", semicolonTable("\r\n"), CsvDialect::Semicolon},
        DialectCase{"SemicolonLfWithMark", "\xEF\xBB\xBF" + semicolonTable("\n"), CsvDialect::Semicolon},
        DialectCase{"EveryCellQuoted",
                    "\"name\";\"F\";\"O\";\"Lv\";\"Lb\";\"Fv\";\"Fm\";\"Liz\";\"f\";\"h0\";\"dh\";\"Hmin\";"
                    "\"Hmax\";\"Suma L\";\"Lm\";\"fp\";\"fpp\";\"fo\";\"fs\";\"ft\";\"fg\";\"hb\";\"to\";"
                    "\"Hgod\";\"Y\";\"Xa\";\"Fi\"\r\n\"Primjer sliva\";\"100\";\"50\";\"20\";\"15\";"
                    "\"60\";\"40\";\"30 25 20 10\";\"10;30;30;20;10\";\"300\";\"100\";\"250\";\"800\";"
                    "\"80\";\"16\";\"0,2\";\"0,3\";\"0,5\";\"0,4\";\"0,4\";\"0,2\";\"100\";\"10\";"
                    "\"1000\";\"1\";\"0,5\";\"0,4\"\r\n",
                    CsvDialect::Semicolon},
        DialectCase{"ColumnsInAnotherOrderBlankRowsBetween",
                    "Fi6,Fi7,Xa5,Xa6,Y5,Hgod,to,hb,fg,ft,fs,fo,fpp,fp,Lm,Suma L,Hmax,Hmin,dh,h0,f,Liz,Fm,"
                    "Fv,Lb,Lv,O,F,name\r\n\r\n,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n50,50,50,50,100,1000,10,"
                    "100,0.2,0.4,0.4,0.5,0.3,0.2,16,80,800,250,100,300,10 30 30 20 10,30 25 20 10,40,60,"
                    "15,20,50,100,Primjer sliva\r\n\r\n",
                    CsvDialect::Comma}),
    test::rowName);

// A table that is none stops before any row, with its place.
struct BrokenCase {
    const char* name;
    std::string bytes;
    std::string error;
};

class InputsTableBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(InputsTableBroken, SaysWhereAndWhat) {
    try {
        const InputsTable table(GetParam().bytes, "t.csv");
        ADD_FAILURE() << "read " << table.size() << " rows";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InputsTableBroken,
    ::testing::Values(
        BrokenCase{"UnknownColumn", "name,F,Fs\r\na,1,2\r\n", "t.csv:1: Unknown column 'Fs'"},
        BrokenCase{"ColumnCaseMatters", "name;Hgod;HGOD\r\n", "t.csv:1: Unknown column 'HGOD'"},
        BrokenCase{"EighthXaShare", "name,Xa8\r\na,1\r\n", "t.csv:1: Unknown column 'Xa8'"},
        BrokenCase{"RepeatedColumn", "name,F, F\r\na,1,2\r\n", "t.csv:1: A second column 'F'"},
        BrokenCase{"EmptyColumnName", "name,,F\r\na,,1\r\n", "t.csv:1: Unknown column ''"},
        BrokenCase{"TabsBetweenColumns", "name\tF\r\na\t1\r\n",
                   "t.csv:1: No ',' or ';' between the columns of the header: neither dialect of a spreadsheet's CSV"},
        BrokenCase{"BothSeparators", "name,F;O\r\na,1;2\r\n",
                   "t.csv:1: Both ',' and ';' in the header: its columns cannot be told apart"},
        BrokenCase{"QuoteNeverClosed", "name,F\r\na,1\r\n\"b\r\n,2\r\n",
                   "t.csv:3: A quoted cell without its closing quote"},
        BrokenCase{"TextAfterTheClosingQuote", "name,F\r\n\"a\"b,1\r\n",
                   "t.csv:2: Text after the closing quote of a cell"},
        BrokenCase{"HeaderOnly", "name,F\r\n", "t.csv:2: No watershed in the table"},
        BrokenCase{"Empty", "",
                   "t.csv:1: No ',' or ';' between the columns of the header: neither dialect of a "
                   "spreadsheet's CSV"}),
    test::rowName);

// A row that the form cannot take is refused with the field and the cell;
// the rows after it are read.
struct RefusedCase {
    const char* name;
    std::string head;
    std::string row;
    std::string refusal;
};

class InputsTableRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(InputsTableRefused, NamesTheFieldAndTheCell) {
    // The next row: a name, the other cells empty.
    const std::string& head = GetParam().head;
    const char separator = head.find(';') != std::string::npos ? ';' : ',';
    const std::string next(static_cast<std::size_t>(std::count(head.begin(), head.end(), separator)), separator);
    const InputsTable table(head + "\r\n" + GetParam().row + "\r\n" + "b" + next + "\r\n", "t.csv");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(refusalOf(table.row(0)), GetParam().refusal);
    EXPECT_EQ(formOf(table.row(1)).text(field::Name), "b");
}

std::string manyEntries(int n) {
    std::string cell;
    for (int i = 0; i < n; ++i) cell += (i ? " " : "") + integerText(i + 1);
    return cell;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InputsTableRefused,
    ::testing::Values(
        RefusedCase{"ListEntryWithASign", kExampleHead, exampleRowWith(",10 30 30", ",-5 30 30"),
                    "Edit3: f '-5': Povrsina izmedju susjednih izohipsi"},
        RefusedCase{"ListEntryWithAnExponent", "name,Liz", "a,1e3", "Edit1: Liz '1e3': Duzina izohipse"},
        RefusedCase{"ListEntryTwoPoints", "name,Liz", "a,\"1.2.3;4\"", "Edit1: Liz '1.2.3': Duzina izohipse"},
        RefusedCase{"ThirtyOneEntries", "name,f", "a," + manyEntries(31), "Edit3: f: Range check error"},
        RefusedCase{"ShareNoNumber", "name,Y1,Y2", "a,50,half", "Edit10: Y2 'half': Invalid numeric input"},
        RefusedCase{"ShareWithAFraction", "name;Xa1;Xa2", "a;49,5;50,5", "Edit11: Xa1 '49,5': Invalid numeric input"},
        RefusedCase{"ShareBelowZero", "name,Fi1,Fi2", "a,110,-10", "Edit12: Fi2 '-10': Invalid numeric input"},
        RefusedCase{"SharesNotAHundred", "name,Y1,Y10", "a,50,40", "Edit10: Y: Zbir procenata mora biti 100."},
        RefusedCase{"KeptShareBeyondSixteenBits", "name,Y,Y1", "a,1.00,40000", "Edit10: Y1 '40000': Range check error"},
        RefusedCase{"NameTooLong", "name,F", std::string(256, 'x') + ",1", "Edit5: name: More than 255 characters"},
        RefusedCase{"CellTooMany", "name,F", "\"Lim, gornji\",1,2", "3 cells, the header has 2 columns"},
        RefusedCase{"CellTooFew", "name,F,O", "Lim,1", "2 cells, the header has 3 columns"},
        // A name with a comma saved without its quotes moves every cell after it.
        RefusedCase{"UnquotedCommaInTheName", kExampleHead, std::string("Nisava, gornji tok") + (kExampleRow + 13),
                    "30 cells, the header has 29 columns"}),
    test::rowName);

TEST(InputsTable, ACellIsTheFieldTextTheChecksJudge) {
    const InputsTable table(std::string(kExampleHead) + "\r\n" + std::string(kExampleRow).replace(14, 3, "\" 12,5 \"") +
                                "\r\n" + std::string(kExampleRow).replace(14, 3, "abc") + "\r\n" +
                                std::string(kExampleRow).replace(14, 3, "") + "\r\n",
                            "t.csv");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(formOf(table.row(0)).text(field::F), " 12,5 ");
    for (std::size_t i = 1; i < 3; ++i) {
        const auto outcome = rezultati(TrimmedForm(formOf(table.row(i))));
        ASSERT_TRUE(std::holds_alternative<CheckFailure>(outcome)) << i;
        EXPECT_EQ(std::get<CheckFailure>(outcome).field, field::F) << i;
    }
    WatershedForm twelveAndAHalf = test::workedExampleForm();
    twelveAndAHalf.text(field::F) = "12.5";
    EXPECT_EQ(reportOf(formOf(table.row(0))), reportOf(twelveAndAHalf));
}

TEST(InputsTable, ListEntriesKeepTheirTextAndTakeTheListsExponentForm) {
    const InputsTable table("name,Liz,f\r\na,\"12,5 ;007;  .5\",1.2E-5 1.23456789012346E17\r\n", "t.csv");
    const WatershedForm form = formOf(table.row(0));
    ASSERT_EQ(form.liz.count(), 3);
    EXPECT_EQ(form.liz.entries[0].text, "12.5");
    EXPECT_EQ(form.liz.entries[1].text, "007");
    EXPECT_EQ(form.liz.entries[1].value, convertAndStore("7"));
    EXPECT_EQ(form.liz.entries[2].text, ".5");
    ASSERT_EQ(form.f.count(), 2);
    EXPECT_EQ(form.f.entries[0].text, "1.2E-5");
    EXPECT_EQ(form.f.entries[0].value, convertAndStore("0.000012"));
}

TEST(InputsTable, AnEntryTooLargeForTheRealFailsAsInADataFile) {
    const InputsTable table("name,Liz\r\na,1" + std::string(40, '0') + "\r\n", "t.csv");
    try {
        table.row(0);
        ADD_FAILURE() << "read";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), kOverflowText);
    }
}

// A coefficient from its shares, its value, or both.
struct CoefficientCase {
    const char* name;
    std::string table;
    std::string y;
    Shares shares;
};

class InputsTableCoefficient : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(InputsTableCoefficient, IsWhatTheWindowWouldHold) {
    const InputsTable table(GetParam().table, "t.csv");
    const WatershedForm form = formOf(table.row(0));
    EXPECT_EQ(form.text(field::Y), GetParam().y);
    EXPECT_EQ(form.sharesOf(CoefKind::Y), GetParam().shares);
}

INSTANTIATE_TEST_SUITE_P(
    Coefficients, InputsTableCoefficient,
    ::testing::Values(
        CoefficientCase{"SharesWeightedAsUnos", "name,Y1,Y10\r\na,50,50\r\n", "1.10", {50, 0, 0, 0, 0, 0, 0, 0, 0, 50}},
        CoefficientCase{
            "SharesWithEmptyCells", "name,Y1,Y2,Y7\r\na,,30,70\r\n", "1.00", {0, 30, 0, 0, 0, 0, 70, 0, 0, 0}},
        CoefficientCase{"ValueAlone", "name,Y\r\na,0.85\r\n", "0.85", {}},
        CoefficientCase{"ValueWithDecimalComma", "name;Y\r\na;0,85\r\n", "0.85", {}},
        CoefficientCase{"ValueWithDecimalCommaInCommaTable", "name,Y\r\na,\"0,85\"\r\n", "0,85", {}},
        CoefficientCase{
            "ValueKeepsItsShares", "name,Y,Y1,Y2\r\na,1.75,10,-3\r\n", "1.75", {10, -3, 0, 0, 0, 0, 0, 0, 0, 0}},
        CoefficientCase{"NeitherLeavesItForTheChecks", "name,Y,Y1\r\na,,\r\n", "", {}}),
    test::rowName);

TEST(InputsTable, QuotedCellsHoldSeparatorsQuotesAndLineBreaks) {
    const InputsTable table(
        "name,F,file\r\n\"Ni\xC5\xA1"
        "ava, \"\"gornji\"\"\ntok\",1,a.vdr\r\n'=HYPERLINK(1),2,'-b.vdr\r\n''-c,3,\r\n",
        "t.csv");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.place(1), "t.csv:4");
    EXPECT_EQ(formOf(table.row(0)).text(field::Name), "Ni{ava, \"gornji\"\ntok");
    EXPECT_EQ(table.row(0).file, "a.vdr");
    EXPECT_EQ(formOf(table.row(1)).text(field::Name), "=HYPERLINK(1)");
    EXPECT_EQ(table.row(1).file, "-b.vdr");
    EXPECT_EQ(formOf(table.row(2)).text(field::Name), "'-c");
}

// UTF-8 (with or without its mark) gives the program's letters; a table that
// is no UTF-8 is the program's 8-bit text as it stands.
struct EncodingCase {
    const char* name;
    std::string table;
    std::string held;
};

class InputsTableEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(InputsTableEncoding, GivesTheHeldName) {
    EXPECT_EQ(formOf(InputsTable(GetParam().table, "t.csv").row(0)).text(field::Name), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Encodings, InputsTableEncoding,
                         ::testing::Values(EncodingCase{"Utf8",
                                                        "name,F\r\n\xC5\xA0"
                                                        "ar planina,1\r\n",
                                                        "[ar planina"},
                                           EncodingCase{"Utf8WithMark",
                                                        "\xEF\xBB\xBFname,F\r\nDrina \xC4\x8C"
                                                        "ajni\xC4\x8D"
                                                        "e,1\r\n",
                                                        "Drina ^ajni~e"},
                                           EncodingCase{"Utf8LatinLetter", "name,F\r\nCaf\xC3\xA9 \xC2\xB0,1\r\n",
                                                        "Caf\xE9 \xB0"},
                                           EncodingCase{"Utf8OtherLetter", "name,F\r\n\xCE\xA3 sliv,1\r\n", "? sliv"},
                                           EncodingCase{"EightBit", "name,F\r\nNi{ava \xB0,1\r\n", "Ni{ava \xB0"},
                                           EncodingCase{"EightBitLatin1", "name;F\r\nCaf\xE9;1\r\n", "Caf\xE9"}),
                         test::rowName);

TEST(InputsTable, WrittenHeadNamesEveryColumnInTheFormsOrder) {
    EXPECT_EQ(inputsTableHead(),
              "file,name,F,O,Lv,Lb,Fv,Fm,Liz,f,h0,dh,Hmin,Hmax,Suma L,Lm,fp,fpp,fo,fs,ft,fg,hb,to,Hgod,"
              "Y,Y1,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,Y10,Xa,Xa1,Xa2,Xa3,Xa4,Xa5,Xa6,Xa7,Fi,Fi1,Fi2,Fi3,Fi4,Fi5,Fi6,Fi7,Fi8,Fi9,"
              "Fi10,Liz entry,f entry\r\n");
}

TEST(InputsTable, WrittenRowOfTheWorkedExample) {
    WatershedForm form = test::workedExampleForm();
    form.text(field::Name) = "Ni{ava, gornji tok";
    form.text(field::Xa) = "";
    form.text(field::Liz) = "12";
    EXPECT_EQ(inputsTableRow("-n.vdr", form),
              "'-n.vdr,\"Nišava, gornji tok\",100,50,20,15,60,40,30 25 20 10,10 30 30 20 10,300,100,250,800,"
              "80,16,0.2,0.3,0.5,0.4,0.4,0.2,100,10,1000,1.00,0,0,0,0,100,0,0,0,0,0,,,,,,,,,0.40,0,0,0,0,0,50,50,0,"
              "0,0,12,\r\n");
}

// The way back over random data files: every data file that the program
// reads back as it stands comes out of its table row byte for byte.
WatershedForm randomForm(std::mt19937_64& random) {
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto text = [&] {
        static const std::vector<std::string> typical = {"",
                                                         "12",
                                                         "12,5",
                                                         "0.2",
                                                         " 7 ",
                                                         "abc",
                                                         "=1+1",
                                                         "-3",
                                                         "'+x",
                                                         "\"q\"",
                                                         "a;b",
                                                         "a,b",
                                                         "Ni{ava",
                                                         "\xB0"
                                                         "C"};
        if (pick(3) > 0) return typical[pick(typical.size())];
        std::string t;
        for (std::size_t i = pick(40); i > 0; --i) {
            char c;
            // A byte from 0x80 to 0x9F stands for no character: a table shows it as U+FFFD.
            do c = static_cast<char>(random());
            while (c == '\r' || c == '\x1a' ||
                   (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0));
            t += c;
        }
        return t;
    };
    const auto list = [&] {
        ContourList l;
        for (std::size_t i = pick(ContourList::kCapacity + 1); i > 0; --i) {
            const Ext value = static_cast<Ext>(random() % 100000) / std::pow(10.0L, static_cast<int>(pick(12)) - 3);
            std::string t = formatNumber(value, NumberFormat::list());
            // Typed with more digits than the list shows: 012. or 00.50.
            if (t.find('E') == std::string::npos && pick(4) == 0) {
                t = "0" + t + (t.find('.') == std::string::npos ? "." : "0");
            }
            l.entries.push_back({t, convertAndStore(t)});
        }
        return l;
    };
    WatershedForm form;
    for (const FieldInfo& info : kFields) form.text(info.number) = text();
    for (const CoefKind kind : kCoefKinds) {
        if (pick(3) == 0) form.text(coefField(kind)) = "";
        for (int i = 0; i < categoryCount(kind); ++i) {
            form.sharesOf(kind)[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(pick(4) ? random() % 101 : random());
        }
        if (form.text(coefField(kind)).empty()) form.sharesOf(kind) = {};
    }
    form.liz = list();
    form.f = list();
    return form;
}

TEST(InputsTable, RoundTripOfRandomDataFilesIsByteIdentical) {
    std::mt19937_64 random(28);
    std::string table = inputsTableHead();
    std::vector<std::string> files;
    while (files.size() < 400) {
        const std::string bytes = dataFileBytes(randomForm(random));
        const WatershedForm read = readDataFile(bytes, WatershedForm{});
        if (dataFileBytes(read) != bytes) continue;  // a file the program itself would not keep as it stands
        files.push_back(bytes);
        table += inputsTableRow("f" + integerText(static_cast<long>(files.size())) + ".vdr", read);
    }
    const InputsTable back(table, "t.csv");
    ASSERT_EQ(back.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const InputsRow row = back.row(i);
        ASSERT_TRUE(std::holds_alternative<WatershedForm>(row.form)) << back.place(i) << ": " << refusalOf(row);
        EXPECT_EQ(row.file, "f" + integerText(static_cast<long>(i + 1)) + ".vdr");
        EXPECT_EQ(dataFileBytes(std::get<WatershedForm>(row.form)), files[i]) << back.place(i);
    }
}

}  // namespace
}  // namespace vodaris
