#include "report/summary_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "../support/worked_example.h"
#include "command/rezultati_command.h"
#include "model/number_text.h"
#include "report/report_writer.h"

namespace vodaris {
namespace {

// The fields of a row without quoted fields, its CR LF removed.
std::vector<std::string> plainFields(std::string row) {
    EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
    row.resize(row.size() - 2);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1) {
        fields.push_back(row.substr(start, comma - start));
    }
    fields.push_back(row.substr(start));
    return fields;
}

TEST(SummaryTable, Header) {
    EXPECT_EQ(summaryHeader(),
              "file,name,status,message,A,m,B,a,Hsr,D,Isr,Hleb,Er,G,K,S1,S2,W,2gDF^(1/2),Qmax,T,Z,Wgod,Ru,Ggod,"
              "Ggod/km2,category,erosion\r\n");
}

// Each quantity is the value its report line prints, in the line's unit,
// before the line rounds it: rounded to the line's decimals it gives the
// report's text.
TEST(SummaryTable, QuantitiesAreTheReportLinesBeforeRounding) {
    const auto outcome = rezultati(TrimmedForm(test::workedExampleForm()));
    ASSERT_TRUE(std::holds_alternative<Report>(outcome));
    const Report& report = std::get<Report>(outcome);
    const WatershedResults& r = report.computation.results;

    const auto fields = plainFields(summaryRowText({"primjer.vdr", "Primjer sliva", SummaryStatus::Report, "", &r}));
    ASSERT_EQ(fields.size(), 28u);
    EXPECT_EQ(fields[0], "primjer.vdr");
    EXPECT_EQ(fields[1], "Primjer sliva");
    EXPECT_EQ(fields[2], "report");
    EXPECT_EQ(fields[3], "");
    const auto lines = resultLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = fields[4 + i];
        Ext value = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ptr, text.data() + text.size())
            << text;
        EXPECT_NEAR(value, lines[i].value, std::fabs(lines[i].value) * 1e-16L) << lines[i].symbol;
        const std::string printed = std::string(lines[i].symbol) + " = " +
                                    formatNumber(value, NumberFormat::fixed(lines[i].decimals)) +
                                    std::string(lines[i].unit) + "\r\n";
        EXPECT_NE(report.bytes.find("\n" + printed), std::string::npos) << printed;
    }
    // Hsr and Qmax in the report's m and m3/s, not as the computation holds them.
    EXPECT_EQ(fields[8].substr(0, 6), "447.50");
    EXPECT_EQ(fields[19].substr(0, 6), "248.81");
    EXPECT_EQ(fields[26], "IV");  // Z = 0.346
    EXPECT_EQ(fields[27], "slaba");
}

TEST(SummaryTable, RefusedAndErrorRowsHaveNoQuantities) {
    EXPECT_EQ(summaryRowText({"a.vdr", "Sliv", SummaryStatus::Refused, "Edit2: Povrsina sliva"}),
              "a.vdr,Sliv,refused,Edit2: Povrsina sliva,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
    EXPECT_EQ(summaryRowText({"nema.vdr", "", SummaryStatus::Error, "File not found."}),
              "nema.vdr,,error,File not found.,,,,,,,,,,,,,,,,,,,,,,,,\r\n");
    // A message holds the field's text as it was typed.
    EXPECT_EQ(summaryRowText({"b.vdr", "", SummaryStatus::Error, "'1,5{' is not a valid floating point value."}),
              "b.vdr,,error,\"'1,5š' is not a valid floating point value.\",,,,,,,,,,,,,,,,,,,,,,,,\r\n");
}

struct FieldCase {
    const char* name;
    std::string held;
    std::string field;
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

class SummaryField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SummaryField, QuotedWhereNeededAndInUtf8) {
    const auto& c = GetParam();
    const std::string row = summaryRowText({"f.vdr", c.held, SummaryStatus::Refused, "Edit2: Povrsina sliva"});
    EXPECT_EQ(row.rfind("f.vdr," + c.field + ",refused,", 0), 0u) << row;
}

// The path is written as given: its bytes are the system's, not 8-bit text.
TEST(SummaryTable, PathAsGivenQuotedWhereNeeded) {
    const std::string row = summaryRowText({"slivovi/a,{.vdr", "", SummaryStatus::Error, "File not found."});
    EXPECT_EQ(row.rfind("\"slivovi/a,{.vdr\",,error,", 0), 0u) << row;
}

INSTANTIATE_TEST_SUITE_P(
    SummaryTable, SummaryField,
    ::testing::Values(FieldCase{"plain", "Vrbas", "Vrbas"}, FieldCase{"empty", "", ""},
                      FieldCase{"comma", "Sava, gornji tok", "\"Sava, gornji tok\""},
                      FieldCase{"quote", "Drina \"mala\"", "\"Drina \"\"mala\"\"\""},
                      FieldCase{"lineBreak", "Una\r\nSana", "\"Una\r\nSana\""},
                      FieldCase{"nationalLetters", "Ni{ava i ^ehotina", "Nišava i Čehotina"},
                      FieldCase{"latin1Byte", "Kota 500\xB0", "Kota 500°"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vodaris
