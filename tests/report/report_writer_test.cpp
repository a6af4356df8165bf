/*
 * Checks the text of the report for one watershed: its bytes against a stored file, its line
 * structure, single lines after one value has changed, and its independence from the C locale.
 * Most tests take the Computation of the worked example, overwrite fields in it by hand and print
 * it with report(), so the other values are not computed again and need not fit the edit. The text
 * is then cut into lines() and compared by position or by search. The last test reads the input as
 * structured lines instead of bytes.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <variant>

#include "../support/cases.h"
#include "../support/road.h"
#include "../support/scratch.h"
#include "../support/worked_example.h"
#include "model/number_text.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::readFile;
using test::workedExampleForm;

// VODARIS_SOURCE_DIR has to be defined by the build as a string literal, because the path is
// joined to it by literal concatenation.
const std::string kGoldenPath = VODARIS_SOURCE_DIR "/examples/primjer.DAT";

// std::get throws when compute() returns another alternative than a Computation, so a worked
// example that no longer computes fails the calling test at once.
Computation workedExample() { return std::get<Computation>(compute(workedExampleForm())); }

std::string report(const Computation& c) { return reportBytes(c.input, c.results); }

// The lines of a report without their CR LF; the report must end with one.
std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // `start` moves past both bytes of the line end: for "A\r\nB\r\n" it goes 0, 3, 6 and the loop
    // stops with two lines. Empty lines are kept, since positions in the report are compared by
    // index.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(bytes.substr(start, end - start));
    }
    // Text after the last CR LF is not in the result, so it is reported here. The check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(start, bytes.size()) << "bytes after the last CR LF";
    return out;
}

// The golden file was checked line by line against the report layout: labels,
// decimals, units and the values of the worked example.
TEST(ReportBytes, WorkedExampleMatchesTheGoldenFile) {
    const std::string golden = readFile(kGoldenPath);
    ASSERT_FALSE(golden.empty()) << kGoldenPath;
    EXPECT_EQ(report(workedExample()), golden);
}

TEST(ReportBytes, LineEndsAndDegreeSign) {
    const std::string bytes = report(workedExample());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
        }
    }
    const auto l = lines(bytes);
    // 55 lines are there for every input; the worked example adds 4 entries under "Liz :" and 5
    // under "f :".
    ASSERT_EQ(l.size(), 55u + 4u + 5u);
    EXPECT_EQ(l[0], "Naziv sliva: Primjer sliva");
    EXPECT_EQ(l[3], std::string(38, '-'));
    // The degree sign is the single byte B0, not UTF-8. The C is written as \x43 because a hex
    // escape takes in each hex digit that follows, and "\xB0C" would be read as one number.
    EXPECT_EQ(l[34], "to = 10.00\xB0\x43");
    EXPECT_EQ(l.back(), "Ggod/km2 = 140.35m3/km2god");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(ReportBytes, LineCountIs55PlusTheEntries) {
    Computation c = workedExample();
    c.input.liz.assign(29, Real48::store(1.0L));
    c.input.f.assign(30, Real48::store(2.5L));
    const auto l = lines(report(c));
    ASSERT_EQ(l.size(), 55u + 29u + 30u);
    const auto fHeader = std::find(l.begin(), l.end(), "f :");
    // Has to stop the test on failure, since the lines below step from this iterator.
    ASSERT_NE(fHeader, l.end());
    EXPECT_EQ(std::count(l.begin(), l.end(), "       1.00km"), 29);
    // The 30 entries are at offsets 1 to 30 after the head, the range's end being exclusive;
    // offset 31 is the first line after the list.
    EXPECT_EQ(std::count(fHeader + 1, fHeader + 31, "       2.50km2"), 30);
    EXPECT_EQ(fHeader[31], "h0 = 300m");
}

TEST(ReportBytes, EmptyListsWriteOnlyTheirHeaders) {
    Computation c = workedExample();
    c.input.liz.clear();
    c.input.f.clear();
    const std::string bytes = report(c);
    EXPECT_NE(bytes.find("\r\nFm = 40.00km2\r\nLiz :\r\nf :\r\nh0 = 300m\r\n"), std::string::npos);
    EXPECT_EQ(lines(bytes).size(), 55u);
}

TEST(ReportBytes, NameIsWrittenAsTheTrimmedFieldHolds) {
    // The typed name goes through the whole command here, not through report(). Blanks are cut at
    // both ends, an empty name leaves the label with its trailing blank, and "{" and "~" stay the
    // bytes they are, while the summary table turns "{" into a national letter.
    for (const auto& [typed, firstLine] : std::vector<std::pair<std::string, std::string>>{
             {"", "Naziv sliva: "},
             {"    ", "Naziv sliva: "},
             {"  Sliv ", "Naziv sliva: Sliv"},
             {"Sliv {ume i ~ardaka", "Naziv sliva: Sliv {ume i ~ardaka"}}) {
        WatershedForm form = workedExampleForm();
        form.text(5) = typed;
        const auto outcome = test::runRezultati(form);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
        EXPECT_EQ(lines(std::get<std::string>(outcome)).front(), firstLine) << "typed '" << typed << "'";
    }
}

// `edit` is a plain function pointer, so the lambdas in the table can't capture anything. `line`
// is the complete line without its CR LF, not a part of it.
struct LineCase {
    const char* name;
    void (*edit)(Computation&);
    const char* line;
};

class ReportLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReportLine, IsWritten) {
    Computation c = workedExample();
    GetParam().edit(c);
    const auto l = lines(report(c));
    EXPECT_NE(std::find(l.begin(), l.end(), GetParam().line), l.end()) << GetParam().line;
}

// The values for the rounding rows are exact binary fractions, so they are true ties: 0.125 gives
// 0.13 and 0.0625 gives 0.063, where rounding to even would give 0.12 and 0.062. The unit rows
// show the factor between the held and the printed value: Hmink 0.125 * 1000 = 125.0 m, hbk 2^-10
// * 1000000 = 976.5625, printed as 976.6 mm, and Qmax 0.015625 * 1000 = 15.625, printed as 15.63.
// twoGDF is printed as its root, 6.25 giving 2.50.
INSTANTIATE_TEST_SUITE_P(
    ReportBytes, ReportLine,
    ::testing::Values(
        LineCase{"areaRoundsHalfUp", [](Computation& c) { c.input.F = Real48::store(0.125L); }, "F = 0.13km2"},
        LineCase{"shareHalfUpNotToEven", [](Computation& c) { c.input.fp = Real48::store(0.0625L); }, "fp = 0.063"},
        LineCase{"negativeA", [](Computation& c) { c.results.a = Real48::store(-0.4L); }, "a = -0.40"},
        LineCase{"zeroWithTwoDecimals", [](Computation& c) { c.results.K = Real48(); }, "K = 0.00"},
        LineCase{"zeroWithoutDecimals", [](Computation& c) { c.results.dhk = Real48(); }, "dh = 0m"},
        LineCase{"zeroWithThreeDecimals", [](Computation& c) { c.results.Ru = Real48(); }, "Ru = 0.000"},
        LineCase{"elevationInMetres", [](Computation& c) { c.results.Hmink = Real48::store(0.125L); }, "Hmin = 125.0m"},
        LineCase{"rainInMillimetres", [](Computation& c) { c.results.hbk = Real48::store(0x1p-10L); }, "hb = 976.6mm"},
        LineCase{"dischargeInCubicMetres", [](Computation& c) { c.results.Qmax = Real48::store(0.015625L); },
                 "Qmax = 15.63m3/s"},
        LineCase{"rootOfTwoGDF", [](Computation& c) { c.results.twoGDF = Real48::store(6.25L); },
                 "2gDF^(1/2) = 2.50mkm/s"},
        LineCase{"exponentFormBeforeTheUnit", [](Computation& c) { c.results.Wgod = Real48::store(0x1p120L); },
                 "Wgod =  1.32922799578491587E+0036m3/god"}),
    vodaris::test::rowName);

// The numbers ignore the process locale, also one whose decimal separator is a
// comma.
TEST(ReportBytes, SameBytesUnderADecimalCommaLocale) {
    // Both reference texts must be made before the locale changes, or they would be compared with
    // themselves.
    const std::string report0 = report(workedExample());
    const std::string list0 = formatNumber(convertNumber("1234567.125"), NumberFormat::list());
    // setlocale() with a null pointer only asks for the current name, and a later call may
    // overwrite that string, hence the copy. The destructor puts the locale back also when the
    // skip or a failed ASSERT leaves the test early.
    struct Restore {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, saved.c_str()); }
    } restore;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    // Without a comma in force the checks below would pass and prove nothing.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));

    EXPECT_EQ(report(workedExample()), report0);
    EXPECT_EQ(report0, readFile(kGoldenPath));
    EXPECT_EQ(numberCheck("12,5"), "12.5");
    EXPECT_EQ(convertNumber("12.5"), 12.5L);
    EXPECT_THROW(convertNumber("12,5"), CommandError);
    EXPECT_EQ(formatNumber(convertNumber("1234567.125"), NumberFormat::list()), list0);
    EXPECT_EQ(formatNumber(0.125L, NumberFormat::fixed(2)), "0.13");
    // A coefficient is rounded differently from fixed(2), which would give 1.13 here.
    EXPECT_EQ(formatNumber(1.125L, NumberFormat::coefficient()), "1.10");
    EXPECT_EQ(formatNumber(1e36L, NumberFormat::fixed(2)), " 1.00000000000000000E+0036");
}

}  // namespace
}  // namespace vodaris

namespace vodaris {
namespace {

// The input lines as the page reads them: each list under its head line,
// its entries without a symbol, the values in the printed units.
TEST(InputLines, WorkedExampleInReportOrder) {
    const Computation c = std::get<Computation>(compute(test::workedExampleForm()));
    const std::vector<InputLine> lines = inputLines(c.input, c.results);
    std::string symbols;
    // An entry without a symbol is shown as ".", so the string tells the order of the lines and
    // the length of both lists.
    for (const InputLine& line : lines) symbols += std::string(line.symbol.empty() ? "." : line.symbol) + " ";
    EXPECT_EQ(symbols,
              "F O Lv Lb Fv Fm Liz . . . . f . . . . . h0 dh Hmin Hmax Suma L Lm fp fpp fo fs ft fg hb to "
              "Hgod Y Xa Fi ");
    for (const InputLine& line : lines) EXPECT_EQ(line.value.has_value(), line.symbol != "Liz" && line.symbol != "f");
    // Index 17 follows from the list lengths: 6 single values, the Liz head with 4 entries and the
    // f head with 5 make 6 + 5 + 6 = 17 lines before h0.
    EXPECT_EQ(printedValue(*lines[17].value, lines[17].decimals), "300") << "h0 in m";
    EXPECT_EQ(printedValue(*lines[29].value, lines[29].decimals), "100.0") << "hb in mm";
    EXPECT_EQ(lines[30].unit,
              "\xB0"
              "C");
}

}  // namespace
}  // namespace vodaris
