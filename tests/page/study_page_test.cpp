#include "page/study_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../support/page_text.h"
#include "../support/scratch.h"
#include "../support/worked_example.h"
#include "calc/erosion_category.h"
#include "coef/coefficients.h"
#include "command/rezultati_command.h"
#include "model/fields.h"
#include "page/charts.h"
#include "page/html_text.h"
#include "report/report_writer.h"
#include "study/evaluation.h"

namespace vodaris {
namespace {

using test::figureNamed;
using test::figuresIn;
using test::sectionOf;
using test::tableNamed;
using test::tablesIn;
using test::workedExampleForm;

// A data file as the page gets it: the trimmed form, its evaluation.
PageFile pageFile(const WatershedForm& form, const std::string& path) {
    PageFile f;
    f.path = path;
    // The digest is taken over the path, not over file contents, since nothing is read from disk.
    // The provenance test relies on this when it expects sha256(name) beside each name.
    f.digest = sha256(path);
    const TrimmedForm trimmed(form);
    f.form = trimmed.form();
    f.name = trimmed.form().text(field::Name);
    Evaluation e = evaluate(trimmed.form());
    f.message = e.message;
    f.status = e.status == Evaluation::Status::Computed  ? SummaryStatus::Report
               : e.status == Evaluation::Status::Refused ? SummaryStatus::Refused
                                                         : SummaryStatus::Error;
    // Only a computed file carries a computation, so a test needs a file with status Report before
    // it dereferences f.computation.
    if (f.status == SummaryStatus::Report) f.computation = e.computation;
    return f;
}

PageInput pageOf(std::vector<PageFile> files) {
    PageInput in;
    in.version = "9.8.7";
    in.time = 951782400;
    in.files = std::move(files);
    return in;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The golden report's "SYMBOL = VALUE" lines: the value is the number
// after " = ", as the report printed it.
std::vector<std::pair<std::string, std::string>> goldenValues() {
    const std::string bytes = test::readFile(VODARIS_SOURCE_DIR "/examples/primjer.DAT");
    std::vector<std::pair<std::string, std::string>> values;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        const std::size_t eq = line.find(" = ");
        // Head lines such as "Liz :" and the list entries have no equals sign and drop out here,
        // so the lists are checked separately by the test. The name line is skipped by its label,
        // because a name may itself contain the separator.
        if (eq == std::string::npos || line.starts_with("Naziv")) continue;
        const std::string rest = line.substr(eq + 3);
        // The value ends at the first character that cannot belong to a number: 140.35m3/km2god
        // gives 140.35, and the digits inside the unit are not reached. Without a unit
        // find_first_not_of returns npos and substr takes the whole rest.
        values.emplace_back(line.substr(0, eq), rest.substr(0, rest.find_first_not_of("-0123456789.")));
    }
    return values;
}

// Every value of the report, inputs and the 22 results, in its row with
// the report's digits.
TEST(StudyPage, PrintsEveryValueAsTheReportDoes) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    const auto tables = tablesIn(sectionOf(page, "s1"));
    const test::HtmlTable* inputs = tableNamed(tables, "Ulazni podaci");
    const test::HtmlTable* results = tableNamed(tables, "Izlazni podaci");
    ASSERT_TRUE(inputs && results);
    const auto row = [&](const std::string& symbol) -> std::vector<std::string> {
        for (const test::HtmlTable* t : {inputs, results}) {
            for (const auto& r : t->rows) {
                if (!r.empty() && r[0] == symbol) return r;
            }
        }
        return {};
    };
    const auto values = goldenValues();
    ASSERT_EQ(values.size(), 24u + 22u);
    for (const auto& [symbol, value] : values) {
        const auto r = row(symbol);
        ASSERT_EQ(r.size(), 3u) << symbol;
        EXPECT_EQ(r[1], value) << symbol;
    }
    EXPECT_EQ(row("Liz"), (std::vector<std::string>{"Liz", "30.00 25.00 20.00 10.00", "km"}));
    EXPECT_EQ(row("f"), (std::vector<std::string>{"f", "10.00 30.00 30.00 20.00 10.00", "km\xC2\xB2"}));
    // The units as the reader expects them, in UTF-8.
    EXPECT_EQ(row("to")[2],
              "\xC2\xB0"
              "C");
    EXPECT_EQ(row("Ggod/km2")[2], "m\xC2\xB3/km\xC2\xB2/god");
    EXPECT_EQ(row("Wgod")[2], "m\xC2\xB3/god");
    EXPECT_EQ(row("F")[2], "km\xC2\xB2");
}

// A column of numbers lines up on the decimal point: a cell with fewer
// decimals than the column's most gets the missing ones as hidden text. The
// inputs and results have the same rows in every watershed: their padding is
// the style sheet's, by row.
TEST(StudyPage, ValuesAlignOnTheDecimalPoint) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    const auto rule = [](const char* table, int row, const char* pad) {
        return std::string("table.") + table + " tr:nth-child(" + std::to_string(row) +
               ")>td:first-of-type::after{content:'" + pad + "'}";
    };
    // The results have up to four decimals (W, Wgod): Qmax (row 16) two, Z (row 18) three.
    EXPECT_NE(page.find(rule("r", 16, "00")), std::string::npos);
    EXPECT_NE(page.find(rule("r", 18, "0")), std::string::npos);
    EXPECT_EQ(page.find("table.r tr:nth-child(19)>"), std::string::npos) << "Wgod has the four";
    // The inputs up to three (fp): h0 (row 9, after the two lists' rows) none, Hmin (row 11) one.
    EXPECT_NE(page.find(rule("i", 9, ".000")), std::string::npos);
    EXPECT_NE(page.find(rule("i", 11, "00")), std::string::npos);
    EXPECT_EQ(page.find("table.i tr:nth-child(15)>"), std::string::npos) << "fp has the three";
    EXPECT_NE(page.find("<tr><th>h0<td>300<td>m"), std::string::npos);
    EXPECT_NE(page.find("td::after{visibility:hidden}"), std::string::npos);
    // The tables whose rows differ: a class in each cell.
    PageFile f = pageFile(workedExampleForm(), "primjer.vdr");
    const Study laws = parseStudy("[uncertainty]\nsamples = 20\nY = \"0.8..1.2\"\n", "s.toml");
    f.uncertainty = runUncertainty(*f.form, *laws.uncertainty, false, serialFor);
    const std::string study = studyPage(pageOf({f}));
    EXPECT_NE(study.find("<td class=\"a2\">248.82"), std::string::npos) << "Qmax of two decimals among Wgod's four";
    EXPECT_NE(study.find(".a2::after{content:'00'}"), std::string::npos);
}

// The integral is the area under the drawn curve; with bands that add up to
// F it is (Hsr - Hmin) / (Hmax - Hmin), 0.359 for the example.
TEST(StudyPage, HypsometricIntegralOfTheExample) {
    const PageFile f = pageFile(workedExampleForm(), "primjer.vdr");
    const auto h = hypsometry(*f.computation);
    ASSERT_TRUE(h);
    EXPECT_NEAR(static_cast<double>(h->integral), 197.5 / 550.0, 1e-12);
    EXPECT_FALSE(h->clamped);
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("Hipsometrijska kriva, integral = <b>0.359</b>"), std::string::npos);
    EXPECT_EQ(page.find("class=\"warn\""), std::string::npos) << "the bands add up to F";
    // The curve's elevations: Hmin, the four contour lines from h0 by dh, Hmax.
    for (const char* label : {"Hmin 250.0 m", ">300 m<", ">400 m<", ">500 m<", ">600 m<", "Hmax 800.0 m"}) {
        EXPECT_NE(page.find(label), std::string::npos) << label;
    }
}

// The area above each elevation falls from the whole to nothing.
TEST(StudyPage, HypsometricCurveRunsFromTheWholeAreaToNone) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    const std::size_t at = page.find("<path class=\"curve\" d=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string d = page.substr(at + 23, page.find('"', at + 23) - at - 23);
    // x = 56 + 270 a, y = 212 - 200 h with h = (H - 250) / 550: (1, 0) at 250,
    // then 0.9, 0.6, 0.3, 0.1 of the bands above 300, 400, 500, 600, and (0, 1) at 800.
    EXPECT_EQ(d, "M326 212L299 193.8L218 157.5L137 121.1L83 84.7L56 12");
}

// Measured bands rarely add up to F: the curve's shares, its axis and its
// integral are all of their sum, and the chart says by how much they differ.
TEST(StudyPage, BandsThatDoNotAddUpToF) {
    WatershedForm form = workedExampleForm();
    form.f = test::contourList({"9", "27", "27", "18", "9"});  // 90 km2 of the 100
    const PageFile f = pageFile(form, "mjereno.vdr");
    ASSERT_EQ(f.status, SummaryStatus::Report);
    const auto h = hypsometry(*f.computation);
    ASSERT_TRUE(h);
    // The same shape as the example's: the same curve and the same area under it,
    // where (Hsr - Hmin) / (Hmax - Hmin) with Hsr over F would give 0.278.
    EXPECT_NEAR(static_cast<double>(h->integral), 197.5 / 550.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(h->bands), 90.0, 1e-9);
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("= <b>0.359</b>"), std::string::npos);
    EXPECT_NE(page.find("a/\xCE\xA3"
                        "f"),
              std::string::npos)
        << "the axis names the sum of the bands";
    EXPECT_NE(page.find("\xCE\xA3"
                        "f = 90.00 km\xC2\xB2 razlikuje se od F = 100.00 km\xC2\xB2 za -10.0 %"),
              std::string::npos);
    // Within 0.5 % no note.
    form.f = test::contourList({"10", "30", "30", "20", "10.4"});
    EXPECT_EQ(studyPage(pageOf({pageFile(form, "blizu.vdr")})).find("razlikuje se od F"), std::string::npos);
}

// Hmin above h0 passes the checks: the contour line below Hmin is drawn on
// the frame, and the chart says so.
TEST(StudyPage, ContourBelowHminStaysInTheFrame) {
    WatershedForm form = workedExampleForm();
    form.text(field::Hmin) = "350";
    const PageFile f = pageFile(form, "nisko.vdr");
    ASSERT_EQ(f.status, SummaryStatus::Report);
    const auto h = hypsometry(*f.computation);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->clamped);
    for (std::size_t k = 0; k < h->height.size(); ++k) {
        EXPECT_GE(h->height[k], 0.0L);
        EXPECT_LE(h->height[k], 1.0L);
    }
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("<p class=\"warn\">Izohipse izvan raspona od Hmin 350.0 m do Hmax 800.0 m: 300 m;"),
              std::string::npos);
    const std::size_t at = page.find("<path class=\"curve\" d=\"");
    ASSERT_NE(at, std::string::npos);
    std::string d = page.substr(at + 23, page.find('"', at + 23) - at - 23);
    for (char& c : d) c = c == 'M' || c == 'L' ? ' ' : c;
    std::istringstream points(d);
    for (double x, y; points >> x >> y;) {
        EXPECT_GE(x, 56.0);
        EXPECT_LE(x, 326.0);
        EXPECT_GE(y, 12.0);
        EXPECT_LE(y, 212.0);
    }
}

struct LabelCase {
    const char* name;
    std::vector<Ext> wanted;
    std::vector<bool> keep;
    std::size_t shown;  // how many find room
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class SpreadLabelsTest : public ::testing::TestWithParam<LabelCase> {};

// No label overprints another: each is at least the gap from the next,
// within the frame, the kept ones always shown, each near its point.
TEST_P(SpreadLabelsTest, NoLabelOverprintsAnother) {
    const LabelCase& c = GetParam();
    constexpr Ext kGap = 13, kTop = 18, kBottom = 258;
    const auto at = spreadLabels(c.wanted, c.keep, kGap, kTop, kBottom);
    ASSERT_EQ(at.size(), c.wanted.size());
    std::optional<Ext> last;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (c.keep[i]) {
            EXPECT_TRUE(at[i]) << i;
        }
        if (!at[i]) continue;
        ++shown;
        EXPECT_GE(*at[i], kTop);
        EXPECT_LE(*at[i], kBottom);
        if (last) {
            EXPECT_GE(*at[i] - *last, kGap - 1e-9L) << i;
        }
        last = at[i];
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SpreadLabelsTest,
    ::testing::Values(
        // Each where it is wanted.
        LabelCase{"apart", {20, 100, 200, 250}, {true, false, false, true}, 4},
        // Hmax at 601 m over a contour line at 600 m: both, pushed apart.
        LabelCase{"hmax_over_the_last_contour", {18, 18.4, 100, 258}, {true, false, false, true}, 4},
        LabelCase{"crowded_at_the_bottom", {250, 252, 254, 256, 258}, {true, false, false, false, true}, 5},
        // 30 contour lines do not fit at 13 apart: Hmin and Hmax and every other one that fits.
        LabelCase{"too_many",
                  std::vector<Ext>{18,  26,  34,  42,  50,  58,  66,  74,  82,  90,  98,  106, 114, 122, 130, 138,
                                   146, 154, 162, 170, 178, 186, 194, 202, 210, 218, 226, 234, 242, 250, 258},
                  [] {
                      std::vector<bool> keep(31, false);
                      keep.front() = keep.back() = true;
                      return keep;
                  }(),
                  19}),
    [](const auto& info) { return std::string(info.param.name); });

// Hmin above Hmax passes the checks (with bands ten times the area, Hsr
// stays above Hmin), but gives no relative height.
TEST(StudyPage, NoCurveWithoutARiseFromHminToHmax) {
    WatershedForm form = workedExampleForm();
    form.text(field::Hmin) = "900";
    form.f = test::contourList({"100", "300", "300", "200", "100"});
    const PageFile f = pageFile(form, "visoko.vdr");
    ASSERT_EQ(f.status, SummaryStatus::Report);
    EXPECT_FALSE(hypsometry(*f.computation));
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("<p class=\"note\">Hipsometrijska kriva: nema je"), std::string::npos);
    EXPECT_EQ(page.find("<path class=\"curve\""), std::string::npos);
}

// A long name is cut in the bars, so that it never runs into them, and kept
// whole in the tables and the heading.
TEST(StudyPage, LongNamesCutInTheBars) {
    WatershedForm form = workedExampleForm();
    const std::string name = "Sliv rijeke sa vrlo dugim imenom koje ne staje u grafikon";
    form.text(field::Name) = name;
    const std::string page = studyPage(pageOf({pageFile(form, "dugo.vdr")}));
    EXPECT_EQ(occurrences(page, ">" + name.substr(0, 30) + "\xE2\x80\xA6</text>"), 2u);
    EXPECT_EQ(occurrences(page, name), 3u) << "the contents, the overview's row and the section's heading";
}

struct EscapeCase {
    const char* name;
    std::string held;   // as a data file holds it
    std::string shown;  // as the page must show it
    std::string path;   // the path HELD.vdr as the page must show it
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

// Names, paths and messages are text, never markup, wherever they appear.
TEST_P(EscapeTest, NamePathAndMessageShowAsText) {
    const EscapeCase& c = GetParam();
    WatershedForm form = workedExampleForm();
    form.text(field::Name) = c.held;
    PageFile refused = pageFile(WatershedForm{}, c.held + ".vdr");
    refused.message = c.held;
    const std::string page = studyPage(pageOf({pageFile(form, c.held + ".vdr"), refused}));
    EXPECT_GE(occurrences(page, c.shown), 4u) << "the overview, the chart, the heading and the message";
    EXPECT_GE(occurrences(page, c.path), 4u) << "the path in the overview, the section, the provenance";
    if (c.held.find_first_of("<>&\"'") != std::string::npos) {
        EXPECT_EQ(page.find(c.held), std::string::npos);
    }
    // No control character goes into the page raw, but its own line ends.
    for (char ch : page) {
        const auto byte = static_cast<unsigned char>(ch);
        ASSERT_TRUE(byte >= 0x20 || ch == '\n') << "byte " << static_cast<int>(byte);
    }
    EXPECT_EQ(page.find("\xC2\x85"), std::string::npos) << "no C1 control either";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTest,
    ::testing::Values(EscapeCase{"script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
                                 "&lt;script&gt;alert(1)&lt;/script&gt;.vdr"},
                      EscapeCase{"ampersand", "Drina & Lim", "Drina &amp; Lim", "Drina &amp; Lim.vdr"},
                      EscapeCase{"quotes", "\"Una\" 'gornja'", "&quot;Una&quot; &#39;gornja&#39;",
                                 "&quot;Una&quot; &#39;gornja&#39;.vdr"},
                      EscapeCase{"attribute", "x\" onload=\"y", "x&quot; onload=&quot;y", "x&quot; onload=&quot;y.vdr"},
                      // A path is no 8-bit text of the program: its braces stay braces.
                      EscapeCase{"national_letters", "{uma ~a~ak",
                                 "\xC5\xA1uma \xC4\x8D"
                                 "a\xC4\x8D"
                                 "ak",
                                 "{uma ~a~ak.vdr"},
                      EscapeCase{"letters_and_markup", "<b>[ar</b>",
                                 "&lt;b&gt;\xC5\xA0"
                                 "ar&lt;/b&gt;",
                                 "&lt;b&gt;[ar&lt;/b&gt;.vdr"},
                      // Control characters as standard error shows them.
                      EscapeCase{"controls",
                                 "a\x1b"
                                 "b\tc\rd",
                                 "a\\x1bb\\tc\\rd", "a\\x1bb\\tc\\rd.vdr"},
                      // A held 0x85 stands for no character, and a path's is no UTF-8: U+FFFD.
                      EscapeCase{"c1_byte", "a\x85z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz.vdr"}));

// A path's bytes that are not UTF-8 are U+FFFD each, as the summary table
// writes them; the name's bytes are the program's 8-bit text.
TEST(StudyPage, PathNotInUtf8ShowsReplacementCharacters) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "a\xFF\xFE<.vdr")}));
    EXPECT_NE(page.find("a\xEF\xBF\xBD\xEF\xBF\xBD&lt;.vdr"), std::string::npos);
    // The byte FF never occurs in valid UTF-8, so one hit means that a raw path byte reached the
    // page.
    EXPECT_EQ(page.find("\xFF"), std::string::npos);
}

// A watershed with a refused check and one ended by an error: in the
// overview with status and message, without a section of their own.
TEST(StudyPage, RefusedAndFailedFilesInTheOverview) {
    WatershedForm refusedForm = workedExampleForm();
    refusedForm.text(field::F) = "sto";
    WatershedForm failedForm = workedExampleForm();
    failedForm.text(field::Lv) = "0";
    const PageFile refused = pageFile(refusedForm, "refused.vdr");
    const PageFile failed = pageFile(failedForm, "failed.vdr");
    ASSERT_EQ(refused.status, SummaryStatus::Refused);
    ASSERT_EQ(failed.status, SummaryStatus::Error);
    PageFile unread;
    unread.path = "missing.vdr";
    unread.message = "No such file or directory.";
    unread.output = "out/missing.DAT";
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "good.vdr"), refused, failed, unread}));
    EXPECT_NE(page.find("4 datoteka: 1 izra\xC4\x8Dunato, 1 odbijeno, 2 s gre\xC5\xA1kom."), std::string::npos);
    EXPECT_NE(page.find("<td class=\"t refused\">odbijen<td class=\"t msg\">" + escapedHeld(refused.message)),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"t error\">gre\xC5\xA1ka<td class=\"t msg\">" + escapedHeld(failed.message)),
              std::string::npos);
    EXPECT_NE(page.find("out/missing.DAT: No such file or directory."), std::string::npos);
    EXPECT_NE(page.find("<code>nije pro\xC4\x8Ditana</code>"), std::string::npos);
    // One section per computed watershed and the provenance.
    EXPECT_EQ(occurrences(page, "<section class=\"shed\""), 2u);
}

// The bars run from the largest value down, each in its category's colour.
TEST(StudyPage, OverviewBarsSortedWithTheirCategory) {
    WatershedForm low = workedExampleForm();
    low.text(field::Name) = "Nizak";
    low.text(field::Y) = "0.40";
    WatershedForm high = workedExampleForm();
    high.text(field::Name) = "Visok";
    high.text(field::Y) = "1.60";
    const PageFile lowFile = pageFile(low, "low.vdr"), middle = pageFile(workedExampleForm(), "mid.vdr"),
                   highFile = pageFile(high, "high.vdr");
    const std::string page = studyPage(pageOf({lowFile, middle, highFile}));
    const std::size_t chart = page.find("Koeficijent erozije Z po slivu</figcaption>");
    ASSERT_NE(chart, std::string::npos);
    const std::size_t a = page.find(">Visok<", chart), b = page.find(">Primjer sliva<", chart),
                      c = page.find(">Nizak<", chart);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    for (const PageFile* f : {&lowFile, &middle, &highFile}) {
        const Ext Z = f->computation->results.Z;
        const std::string label = printedValue(Z, 3) + " (" + std::string(erosionCategory(Z).numeral) + ")";
        EXPECT_NE(page.find(label, chart), std::string::npos) << label;
    }
    EXPECT_NE(erosionCategoryIndex(lowFile.computation->results.Z),
              erosionCategoryIndex(highFile.computation->results.Z));
}

TEST(StudyPage, LegendNamesTheFiveCategoriesWithTheirRanges) {
    const std::string legend = categoryLegend();
    for (const char* entry : {"I ekscesivna: Z \xE2\x89\xA5 1.01", "II jaka: 0.71 \xE2\x89\xA4 Z \xE2\x89\xA4 1.00",
                              "III srednja: 0.41 \xE2\x89\xA4 Z \xE2\x89\xA4 0.70",
                              "IV slaba: 0.20 \xE2\x89\xA4 Z \xE2\x89\xA4 0.40", "V vrlo slaba: Z \xE2\x89\xA4 0.19"}) {
        EXPECT_NE(legend.find(entry), std::string::npos) << entry;
    }
}

// The gauge puts Z's mark inside the band of Z's category: the bands end
// where the categories do, at 0.195, 0.405, 0.705 and 1.005.
class GaugeTest : public ::testing::TestWithParam<Ext> {};

// The gauge as the page draws it: on the common scale, its bands from the
// page's definitions.
std::string drawnGauge(Ext Z, const std::string& text) {
    const std::string gauge = zGauge(Z, text);
    return gauge.find("<use href=\"#zg\"/>") == std::string::npos ? gauge : chartDefinitions() + gauge;
}

TEST_P(GaugeTest, MarkInTheBandOfItsCategory) {
    const Ext Z = Real48::store(GetParam());
    const std::string gauge = drawnGauge(Z, printedValue(Z, 3));
    const auto attribute = [](const std::string& element, const std::string& name) {
        const std::size_t at = element.find(" " + name + "=\"") + name.size() + 3;
        return std::stod(element.substr(at, element.find('"', at) - at));
    };
    const std::size_t mark = gauge.find("<line class=\"mark\"");
    ASSERT_NE(mark, std::string::npos);
    const double x = attribute(gauge.substr(mark, 80), "x1");
    // The bands from V to I, each labelled with its numeral.
    std::vector<std::pair<double, double>> bands;
    for (std::size_t at = gauge.find("<rect"); at != std::string::npos && bands.size() < 5;
         at = gauge.find("<rect", at + 1)) {
        const std::string rect = gauge.substr(at, gauge.find("/>", at) - at);
        bands.emplace_back(attribute(rect, "x"), attribute(rect, "x") + attribute(rect, "width"));
    }
    ASSERT_EQ(bands.size(), 5u);
    const std::size_t band = erosionCategoryIndex(Z);
    EXPECT_GT(x, bands[band].first) << "Z = " << static_cast<double>(Z);
    EXPECT_LT(x, bands[band].second) << "Z = " << static_cast<double>(Z);
    EXPECT_NE(gauge.find(">" + std::string(kErosionCategories[band].category.numeral) + "</text>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GaugeTest,
                         ::testing::Values(0.05L, 0.194L, 0.196L, 0.346L, 0.404L, 0.406L, 0.704L, 0.706L, 1.004L,
                                           1.006L, 1.4L, 2.4L));

TEST(StudyPage, GaugeTicksAtTheCategoryBounds) {
    const std::string gauge = drawnGauge(0.346L, "0.346");
    for (const char* tick : {">0.195<", ">0.405<", ">0.705<", ">1.005<", ">1.5<"}) {
        EXPECT_NE(gauge.find(tick), std::string::npos) << tick;
    }
    EXPECT_NE(gauge.find("Z = 0.346"), std::string::npos);
    EXPECT_NE(zGauge(2.4L, "2.400").find(">2.7<"), std::string::npos) << "a Z above 1.5 widens its own scale";
}

// The relative luminance of "#rrggbb" or "#rgb", as WCAG defines it.
double luminance(std::string hex) {
    if (hex.size() == 4) hex = {'#', hex[1], hex[1], hex[2], hex[2], hex[3], hex[3]};
    const auto channel = [&](std::size_t at) {
        const double c = std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

double contrast(const std::string& a, const std::string& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Printed in grey, the five colours keep their order, I darkest, and stay apart.
TEST(StudyPage, CategoryColoursOrderedInLightness) {
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_GT(luminance(std::string(categoryColour(i))), luminance(std::string(categoryColour(i - 1))) + 0.1) << i;
    }
}

// Every text colour of the style sheet on white, and each band's numeral on
// its band, at least 4.5:1.
TEST(StudyPage, TextContrast) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    const std::string style = page.substr(page.find("<style>"), page.find("</style>") - page.find("<style>"));
    std::size_t colours = 0;
    for (std::size_t at = style.find("color:#"); at != std::string::npos; at = style.find("color:#", at + 1)) {
        if (at > 0 && style[at - 1] == '-') continue;  // background-color
        std::size_t end = at + 7;
        while (end < style.size() && std::isxdigit(static_cast<unsigned char>(style[end]))) ++end;
        const std::string colour = style.substr(at + 6, end - at - 6);
        EXPECT_GE(contrast(colour, "#ffffff"), 4.5) << colour;
        ++colours;
    }
    EXPECT_GE(colours, 5u);
    // The numerals of the gauge's bands, V to I, and the chart text's colour.
    const std::string bands = chartDefinitions();
    const std::string text = style.substr(style.find("svg text{"), 80);
    const std::string ink = text.substr(text.find("fill:") + 5, 4);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string numeral(kErosionCategories[i].category.numeral);
        const std::size_t at = bands.find(">" + numeral + "</text>");
        ASSERT_NE(at, std::string::npos) << numeral;
        const std::string element = bands.substr(bands.rfind("<text", at), at - bands.rfind("<text", at));
        const std::size_t fill = element.find("fill:");
        const std::string colour = fill == std::string::npos ? ink : element.substr(fill + 5, 4);
        EXPECT_GE(contrast(colour, std::string(categoryColour(i))), 4.5) << numeral << " in " << colour;
    }
}

TEST(StudyPage, SharesWithTheirCategoryCaptions) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    // Y all in category 5, Xa half and half in 5 and 6, Fi in 6 and 7.
    for (auto [kind, category, share] : {std::tuple{CoefKind::Y, 5, 100},
                                         {CoefKind::Xa, 5, 50},
                                         {CoefKind::Xa, 6, 50},
                                         {CoefKind::Fi, 6, 50},
                                         {CoefKind::Fi, 7, 50}}) {
        const std::string row = "<tr><th>" + std::to_string(category) + ". " +
                                escapedHeld(categoryText(kind, category)) + "<td>" + std::to_string(share) + " %";
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
    EXPECT_NE(page.find("Ure\xC4\x91"
                        "enje sliva (Xa):"),
              std::string::npos)
        << "the caption's national letter";
}

// Nothing that a browser would fetch: the page stands alone, its links
// lead to its own sections.
TEST(StudyPage, NoExternalReference) {
    PageFile refused = pageFile(WatershedForm{}, "x.vdr");
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr"), refused}));
    for (const char* reference : {"http:", "https:", "@import", "src=", "<script", "<link"}) {
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
    }
    for (std::size_t at = page.find("url("); at != std::string::npos; at = page.find("url(", at + 1)) {
        EXPECT_EQ(page[at + 4], '#') << page.substr(at, 20);
    }
    std::size_t links = 0;
    for (std::size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
        ++links;
        const std::string target = page.substr(at + 6, page.find('"', at + 6) - at - 6);
        ASSERT_TRUE(target.starts_with("#")) << target;
        EXPECT_NE(page.find("id=\"" + target.substr(1) + "\""), std::string::npos) << target;
    }
    EXPECT_GE(links, 4u) << "the contents and the overview's link to the watershed";
}

// A report's structure: the language, the viewport for a phone, a title
// that names the study, captions on every table and figure, a title in
// every chart, the header row of every table apart, the study's title and
// page numbers on every printed page.
TEST(StudyPage, ReadsLikeAReport) {
    PageInput in = pageOf({pageFile(workedExampleForm(), "primjer.vdr")});
    in.study = PageStudy{"studije/klima \"2071\".toml", sha256("study"), {}};
    const std::string page = studyPage(in);
    EXPECT_NE(page.find("<html lang=\"hr\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Vodaris: studija klima &quot;2071&quot;.toml</title>"), std::string::npos);
    EXPECT_EQ(occurrences(page, "<table"), occurrences(page, "<thead><tr><th scope=\"col\">"));
    EXPECT_EQ(occurrences(page, "<table"), occurrences(page, "<caption>Tablica "));
    EXPECT_EQ(occurrences(page, "<figure>"), occurrences(page, "<figcaption>Slika "));
    EXPECT_GE(occurrences(page, "<figure>"), 4u);
    std::size_t charts = 0;
    for (std::size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
        if (page.substr(at, 17) == "<svg class=\"defs\"") continue;  // the charts' shared parts
        EXPECT_EQ(page.substr(page.find('>', at) + 1, 7), "<title>") << "chart " << charts;
        ++charts;
    }
    EXPECT_EQ(charts, occurrences(page, "<desc>"));
    EXPECT_NE(page.find("<th scope=\"col\">"), std::string::npos);
    EXPECT_NE(page.find("<th scope=\"row\""), std::string::npos);
    EXPECT_NE(page.find("counter(page)"), std::string::npos);
    EXPECT_NE(page.find("@top-left{content:\"Vodaris\\3a  studija klima \\22 2071\\22 \\2e toml\";"),
              std::string::npos);
    for (const char* id : {"uvod", "sadrzaj", "pregled", "pretpostavke", "s1", "porijeklo"}) {
        EXPECT_NE(page.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    }
}

struct CssCase {
    const char* name;
    std::string text, css;
    friend void PrintTo(const CssCase& c, std::ostream* os) { *os << c.name; }
};

class CssStringTest : public ::testing::TestWithParam<CssCase> {};

// Nothing in a title ends the CSS string or the style sheet.
TEST_P(CssStringTest, EscapesAllButLettersDigitsAndBlanks) { EXPECT_EQ(cssString(GetParam().text), GetParam().css); }

INSTANTIATE_TEST_SUITE_P(Texts, CssStringTest,
                         ::testing::Values(CssCase{"plain", "Studija 1", "\"Studija 1\""},
                                           CssCase{"quote", "a\"b", "\"a\\22 b\""},
                                           CssCase{"backslash", "a\\b", "\"a\\5c b\""},
                                           CssCase{"end_of_style", "</style>", "\"\\3c \\2f style\\3e \""},
                                           CssCase{"line_end", "a\nb", "\"a\\a b\""},
                                           CssCase{"national_letters", "\xC5\xA1uma", "\"\xC5\xA1uma\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The overview's paths: the fewest last folders that tell two files of one
// name apart, a long one without its middle; the whole path in the section
// and the provenance.
TEST(StudyPage, LongPathsShortenedInTheOverview) {
    const std::string folder(100, 'x');
    const std::string a = "/" + folder + "/gornji/sliv.vdr", b = "/" + folder + "/donji/sliv.vdr";
    const std::string alone = "/" + folder + "/jedan-vrlo-dugi-naziv-datoteke-mjerenja-slivova-2026.vdr";
    const std::string page = studyPage(pageOf(
        {pageFile(workedExampleForm(), a), pageFile(workedExampleForm(), b), pageFile(workedExampleForm(), alone)}));
    const auto overview = tablesIn(sectionOf(page, "pregled"));
    ASSERT_FALSE(overview.empty());
    const auto& rows = overview[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "gornji/sliv.vdr");
    EXPECT_EQ(rows[1][0], "donji/sliv.vdr");
    EXPECT_EQ(rows[2][0], "jedan-vrlo-dugi-\xE2\x80\xA6oteke-mjerenja-slivova-2026.vdr");
    for (const std::string& path : {a, b, alone}) {
        EXPECT_EQ(occurrences(page, path), 2u) << "the section and the provenance";
    }
}

TEST(StudyPage, SameValuesSameBytes) {
    // Each call builds the form, evaluates it and renders anew, so a value taken from the clock
    // instead of the time argument could show up as a difference.
    const auto make = [](std::int64_t time) {
        PageInput in = pageOf({pageFile(workedExampleForm(), "primjer.vdr")});
        in.time = time;
        return studyPage(in);
    };
    EXPECT_EQ(make(951782400), make(951782400));
    EXPECT_NE(make(951782400), make(951782401));
    EXPECT_NE(make(951782400).find("Vodaris 9.8.7, izra\xC4\x8Dunato 2000-02-29 00:00:00 UTC."), std::string::npos);
}

TEST(StudyPage, ProvenanceNamesEveryFileWithItsDigest) {
    PageInput in = pageOf({pageFile(workedExampleForm(), "a.vdr"), pageFile(workedExampleForm(), "b.vdr")});
    in.study = PageStudy{"s.toml", sha256("study"), {}};
    const std::string page = studyPage(in);
    const std::size_t provenance = page.find("<h2>Porijeklo podataka</h2>");
    ASSERT_NE(provenance, std::string::npos);
    for (const char* name : {"a.vdr", "b.vdr"}) {
        EXPECT_NE(page.find(std::string(name) + "<td class=\"t\"><code>" + hexDigest(sha256(name)), provenance),
                  std::string::npos)
            << name;
    }
    EXPECT_NE(page.find("studija: s.toml<td class=\"t\"><code>" + hexDigest(sha256("study")), provenance),
              std::string::npos);
    EXPECT_NE(page.find("Hgod mm; ", provenance), std::string::npos);
    EXPECT_NE(page.find("Liz km; f km\xC2\xB2; ", provenance), std::string::npos);
    EXPECT_NE(page.find("Ggod/km2 m\xC2\xB3/km\xC2\xB2/god.</p>", provenance), std::string::npos);
}

struct TimeCase {
    const char* name;
    const char* sourceDateEpoch;
    std::int64_t expected;
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }
};

class PageTimeTest : public ::testing::TestWithParam<TimeCase> {};

// SOURCE_DATE_EPOCH as a whole number of seconds up to the end of 9999;
// anything else is refused (-1 here), never taken for the clock.
TEST_P(PageTimeTest, SourceDateEpochWhenItIsAWholeNumber) {
    EXPECT_EQ(pageTime(GetParam().sourceDateEpoch, 1234).value_or(-1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Epochs, PageTimeTest,
                         ::testing::Values(TimeCase{"unset", nullptr, 1234}, TimeCase{"set", "951782400", 951782400},
                                           TimeCase{"zero", "0", 0},
                                           TimeCase{"last_second_of_9999", "253402300799", 253402300799},
                                           TimeCase{"year_10000", "253402300800", -1},
                                           TimeCase{"overflow", "99999999999999999999", -1}, TimeCase{"empty", "", -1},
                                           TimeCase{"negative", "-1", -1}, TimeCase{"plus", "+5", -1},
                                           TimeCase{"blank", " 5", -1}, TimeCase{"not_a_number", "yesterday", -1},
                                           TimeCase{"trailing", "12x", -1}, TimeCase{"fraction", "1.5", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StudyPage, UtcText) {
    EXPECT_EQ(utcText(0), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(utcText(-1), "1969-12-31 23:59:59 UTC");
    EXPECT_EQ(utcText(951782400), "2000-02-29 00:00:00 UTC");
    EXPECT_EQ(utcText(4102444799), "2099-12-31 23:59:59 UTC");
    EXPECT_EQ(utcText(253402300799), "9999-12-31 23:59:59 UTC");
}

// With a study: the scenario table and its chart, the elasticities, the
// uncertainty of Ggod and the category probabilities.
TEST(StudyPage, StudySections) {
    const Study study = parseStudy(
        "[[scenario]]\nname = \"klima <2071>\"\nto = \"+3.6\"\nHgod = \"-21.2%\"\n"
        "[[scenario]]\nname = \"bez \u0161ume\"\nHmax = \"300\"\n"
        "[uncertainty]\nsamples = 200\nseed = 1\nHgod = \"\u00b110%\"\nY = \"0.8..1.2\"\n",
        "s.toml");
    PageFile f = pageFile(workedExampleForm(), "primjer.vdr");
    f.scenarios = runScenarios(*f.form, study, serialFor);
    f.uncertainty = runUncertainty(*f.form, *study.uncertainty, true, serialFor);
    f.sensitivity = runSensitivity(*f.form, study.step, &*study.uncertainty, &*f.uncertainty, serialFor);
    ASSERT_EQ(f.scenarios.size(), 3u);
    ASSERT_TRUE(f.scenarios[1].changePct[kGgod]);
    PageInput in = pageOf({f});
    in.study = PageStudy{"s.toml", sha256("study"), study};
    const std::string page = studyPage(in);
    const auto tables = tablesIn(sectionOf(page, "s1"));
    const auto figures = figuresIn(sectionOf(page, "s1"));

    EXPECT_NE(page.find("<tr><th scope=\"row\">baseline<td class=\"t report\">"), std::string::npos);
    const std::string change = printedValue(*f.scenarios[1].changePct[kGgod], 2);
    EXPECT_NE(page.find("<tr><th scope=\"row\">klima &lt;2071&gt;<td class=\"t report\">"), std::string::npos);
    EXPECT_NE(page.find("<td>" + change + "<td class=\"t\">\n"), std::string::npos) << change;
    EXPECT_NE(page.find(">" + change + " %<"), std::string::npos) << "the bar of the change";
    EXPECT_NE(page.find("<tr><th scope=\"row\">bez \xC5\xA1ume<td class=\"t refused\">odbijen"), std::string::npos);
    // The refused scenario is in the chart too, as refused.
    const test::HtmlFigure* changes = figureNamed(figures, "Promjena Ggod po scenariju");
    ASSERT_TRUE(changes);
    const auto& t = changes->texts;
    const auto refusedLabel = std::find(t.begin(), t.end(), "bez \xC5\xA1ume");
    ASSERT_NE(refusedLabel, t.end());
    EXPECT_EQ(*(refusedLabel + 1), "odbijen");

    // What each scenario changes, before and after, on this watershed.
    const test::HtmlTable* inputs = tableNamed(tables, "Ulazi scenarija prije i poslije");
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->rows, (std::vector<std::vector<std::string>>{{"klima <2071>", "Hgod", "1000", "788"},
                                                                   {"klima <2071>", "to", "10", "13.6"},
                                                                   {"bez \xC5\xA1ume", "Hmax", "800", "300"}}));
    // The study's assumptions: the changes as the study file gives them, the laws, samples and seed.
    const auto assumed = tablesIn(sectionOf(page, "pretpostavke"));
    const test::HtmlTable* laws = tableNamed(assumed, "Zakoni razdiobe");
    ASSERT_TRUE(laws);
    EXPECT_EQ(laws->rows, (std::vector<std::vector<std::string>>{{"Hgod",
                                                                  "jednolika, \xC2\xB1"
                                                                  "10 % vrijednosti"},
                                                                 {"Y", "jednolika od 0.8 do 1.2"}}));
    const test::HtmlTable* written = tableNamed(assumed, "Promjene ulaza po scenariju");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->rows.at(0), (std::vector<std::string>{"klima <2071>", "Hgod", "-21.2 %"}));
    EXPECT_EQ(written->rows.at(1), (std::vector<std::string>{"klima <2071>", "to", "+3.6"}));
    EXPECT_NE(sectionOf(page, "pretpostavke").find("200 uzoraka po slivu, sjeme 1;"), std::string::npos);

    // The tornado, the largest elasticity first: Y and Xa at 1.5 before Hgod at 1.
    const std::size_t tornado = page.find("Elasti\xC4\x8Dnosti Ggod</figcaption>");
    ASSERT_NE(tornado, std::string::npos);
    EXPECT_LT(page.find(">Y<", tornado), page.find(">Hgod<", tornado));
    // Z and Wgod grow with Y as Y and Y^1.5 do, Qmax not at all.
    const test::HtmlTable* sensitivity = tableNamed(tables, "Osjetljivost");
    ASSERT_TRUE(sensitivity);
    const auto y =
        std::find_if(sensitivity->rows.begin(), sensitivity->rows.end(), [](const auto& r) { return r.at(0) == "Y"; });
    ASSERT_NE(y, sensitivity->rows.end());
    EXPECT_EQ(std::vector<std::string>(y->begin(), y->begin() + 6),
              (std::vector<std::string>{"Y", "1", "1.000", "1.500", "1.500", "0.000"}));
    for (const SensitivityRow& row : f.sensitivity) {
        const auto& ggod = row.sobol[2];
        if (!ggod) continue;
        EXPECT_NE(page.find("<td>" + printedValue(static_cast<Ext>(ggod->first), 3) + "<td>" +
                            printedValue(static_cast<Ext>(ggod->total), 3) + "\n"),
                  std::string::npos)
            << row.input->symbol;
    }

    const OutputStatistics& g = f.uncertainty->outputs[kGgod];
    for (const auto& v : {g.p05, g.p50, g.p95}) {
        EXPECT_NE(page.find(printedValue(static_cast<Ext>(*v), 2)), std::string::npos);
    }
    EXPECT_NE(page.find("Ggod: 5, 50 i 95 %</figcaption>"), std::string::npos);
    EXPECT_NE(page.find("200 uzoraka, 0 odbijeno."), std::string::npos);
    // The outputs in the report's units: Qmax, which neither Hgod nor Y moves, in m3/s as the report has it.
    const test::HtmlTable* spread = tableNamed(tables, "Nesigurnost rezultata");
    ASSERT_TRUE(spread);
    ASSERT_EQ(spread->rows.size(), 5u);
    EXPECT_EQ(spread->rows[4],
              (std::vector<std::string>{"Qmax m\xC2\xB3/s", "248.82", "0.00", "248.82", "248.82", "248.82"}));
    const std::size_t categories = page.find(
        "Vjerovatno\xC4\x87"
        "e kategorija erozije</figcaption>");
    ASSERT_NE(categories, std::string::npos);
    for (std::size_t i = 0; i < 5; ++i) {
        if (f.uncertainty->categories[i].value_or(0.0) <= 0.0) continue;
        EXPECT_NE(page.find(std::string(kErosionCategories[i].category.numeral) + " " +
                                printedValue(static_cast<Ext>(*f.uncertainty->categories[i]) * 100, 1) + " %",
                            categories),
                  std::string::npos);
    }
}

// A thousand watersheds make a page well under 10 MB.
TEST(StudyPage, ThousandWatershedsStaySmall) {
    std::vector<PageFile> files(1000, pageFile(workedExampleForm(), "primjer.vdr"));
    const std::string page = studyPage(pageOf(std::move(files)));
    EXPECT_LT(page.size(), 10u * 1000 * 1000);
    EXPECT_EQ(occurrences(page, "<section class=\"shed\""), 1001u);
    // Beyond 100 watersheds the overview draws how each category spreads, not a bar each.
    EXPECT_EQ(occurrences(page, "po kategorijama erozije</figcaption>"), 2u);
    EXPECT_EQ(occurrences(page, " po slivu</figcaption>"), 0u);
    EXPECT_EQ(occurrences(page, "<a href=\"#s"), 2000u) << "the contents and the overview link each watershed";
}

// Up to 100, a bar each, in parts that fit a printed page, each with its axis.
TEST(StudyPage, OverviewBarsInPageSizedParts) {
    std::vector<PageFile> files(100, pageFile(workedExampleForm(), "primjer.vdr"));
    const std::string page = studyPage(pageOf(std::move(files)));
    const auto figures = figuresIn(sectionOf(page, "pregled"));
    const test::HtmlFigure* z = figureNamed(figures, "Koeficijent erozije Z po slivu");
    ASSERT_TRUE(z);
    EXPECT_EQ(std::count(z->texts.begin(), z->texts.end(), "0.346 (IV)"), 100);
    const std::size_t at = page.find("Koeficijent erozije Z po slivu</figcaption>");
    const std::string figure = page.substr(at, page.find("</figure>", at) - at);
    EXPECT_EQ(occurrences(figure, "<svg"), 3u) << "34, 34 and 32 bars";
    EXPECT_EQ(occurrences(figure, ">Z</text>"), 3u) << "each part with its axis";
}

}  // namespace
}  // namespace vodaris
