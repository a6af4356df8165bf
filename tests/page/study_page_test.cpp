#include "page/study_page.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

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

using test::workedExampleForm;

// A data file as the page gets it: the trimmed form, its evaluation.
PageFile pageFile(const WatershedForm& form, const std::string& path) {
    PageFile f;
    f.path = path;
    f.digest = sha256(path);
    const TrimmedForm trimmed(form);
    f.form = trimmed.form();
    f.name = trimmed.form().text(field::Name);
    Evaluation e = evaluate(trimmed.form());
    f.message = e.message;
    f.status = e.status == Evaluation::Status::Computed  ? SummaryStatus::Report
               : e.status == Evaluation::Status::Refused ? SummaryStatus::Refused
                                                         : SummaryStatus::Error;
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
        if (eq == std::string::npos || line.starts_with("Naziv")) continue;
        const std::string rest = line.substr(eq + 3);
        values.emplace_back(line.substr(0, eq), rest.substr(0, rest.find_first_not_of("-0123456789.")));
    }
    return values;
}

// Every value of the report, inputs and the 22 results, in its row with
// the report's digits.
TEST(StudyPage, PrintsEveryValueAsTheReportDoes) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    const auto values = goldenValues();
    ASSERT_EQ(values.size(), 24u + 22u);
    for (const auto& [symbol, value] : values) {
        EXPECT_NE(page.find("<tr><th>" + escapedHtml(symbol) + "<td>" + value + "<td>"), std::string::npos)
            << symbol << " = " << value;
    }
    EXPECT_NE(page.find("<tr><th>Liz<td class=\"t\">30.00 25.00 20.00 10.00<td>km"), std::string::npos);
    EXPECT_NE(page.find("<tr><th>f<td class=\"t\">10.00 30.00 30.00 20.00 10.00<td>km2"), std::string::npos);
    EXPECT_NE(page.find("<td>10.00<td>\xC2\xB0" "C"), std::string::npos) << "the unit of to in UTF-8";
}

TEST(StudyPage, HypsometricIntegralOfTheExample) {
    const PageFile f = pageFile(workedExampleForm(), "primjer.vdr");
    const auto integral = hypsometricIntegral(f.computation->results);
    ASSERT_TRUE(integral);
    EXPECT_NEAR(static_cast<double>(*integral), 197.5 / 550.0, 1e-9);
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("(Hmax \xE2\x80\x93 Hmin) = <b>0.359</b>"), std::string::npos);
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
    // x = 60 + 360 a, y = 296 - 280 h with h = (H - 250) / 550: (1, 0) at 250,
    // then 0.9, 0.6, 0.3, 0.1 of the bands above 300, 400, 500, 600, and (0, 1) at 800.
    EXPECT_EQ(d, "M420 296L384 270.5L276 219.6L168 168.7L96 117.8L60 16");
}

// Hmin above Hmax passes the checks (with bands ten times the area, Hsr
// stays above Hmin), but gives no relative height.
TEST(StudyPage, NoCurveWithoutARiseFromHminToHmax) {
    WatershedForm form = workedExampleForm();
    form.text(field::Hmin) = "900";
    form.f = test::contourList({"100", "300", "300", "200", "100"});
    const PageFile f = pageFile(form, "visoko.vdr");
    ASSERT_EQ(f.status, SummaryStatus::Report);
    EXPECT_FALSE(hypsometricIntegral(f.computation->results));
    const std::string page = studyPage(pageOf({f}));
    EXPECT_NE(page.find("<p class=\"note\">Nema krive"), std::string::npos);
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
    EXPECT_EQ(occurrences(page, name), 2u) << "the overview's row and the section's heading";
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
                      EscapeCase{"national_letters", "{uma ~a~ak", "\xC5\xA1uma \xC4\x8D" "a\xC4\x8D" "ak",
                                 "{uma ~a~ak.vdr"},
                      EscapeCase{"letters_and_markup", "<b>[ar</b>", "&lt;b&gt;\xC5\xA0" "ar&lt;/b&gt;",
                                 "&lt;b&gt;[ar&lt;/b&gt;.vdr"}));

// A path's bytes that are not UTF-8 are U+FFFD each, as the summary table
// writes them; the name's bytes are the program's 8-bit text.
TEST(StudyPage, PathNotInUtf8ShowsReplacementCharacters) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "a\xFF\xFE<.vdr")}));
    EXPECT_NE(page.find("a\xEF\xBF\xBD\xEF\xBF\xBD&lt;.vdr"), std::string::npos);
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
    const std::string page =
        studyPage(pageOf({pageFile(workedExampleForm(), "good.vdr"), refused, failed, unread}));
    EXPECT_NE(page.find("4 datoteka: 1 izra\xC4\x8Dunato, 1 odbijeno, 2 s gre\xC5\xA1kom."), std::string::npos);
    EXPECT_NE(page.find("<td class=\"t refused\">odbijen<td class=\"t msg\">" + escapedHeld(refused.message)),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"t error\">gre\xC5\xA1ka<td class=\"t msg\">" + escapedHeld(failed.message)),
              std::string::npos);
    EXPECT_NE(page.find("out/missing.DAT: No such file or directory."), std::string::npos);
    EXPECT_NE(page.find("<code>nije pro\xC4\x8Ditana</code>"), std::string::npos);
    // One section per computed watershed and the provenance.
    EXPECT_EQ(occurrences(page, "<section class=\"shed\">"), 2u);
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
    const std::size_t chart = page.find("<h3>Koeficijent erozije Z po slivu</h3>");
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
    EXPECT_NE(categoryIndex(lowFile.computation->results.Z), categoryIndex(highFile.computation->results.Z));
}

TEST(StudyPage, LegendNamesTheFiveCategoriesWithTheirRanges) {
    const std::string legend = categoryLegend();
    for (const char* entry : {"I ekscesivna: Z \xE2\x89\xA5 1.01", "II jaka: 0.71 \xE2\x89\xA4 Z \xE2\x89\xA4 1.00",
                              "III srednja: 0.41 \xE2\x89\xA4 Z \xE2\x89\xA4 0.70",
                              "IV slaba: 0.20 \xE2\x89\xA4 Z \xE2\x89\xA4 0.40", "V vrlo slaba: Z \xE2\x89\xA4 0.19"}) {
        EXPECT_NE(legend.find(entry), std::string::npos) << entry;
    }
}

// The gauge puts Z's mark inside its category's band.
TEST(StudyPage, GaugeMarksZAmongTheBounds) {
    const std::string gauge = zGauge(0.346L, "0.346");
    EXPECT_NE(gauge.find("Z = 0.346"), std::string::npos);
    // 0 to 1.5 over x 20 to 660: Z at 167.6, IV's band from 0.20 (105.3) to 0.41 (194.9).
    EXPECT_NE(gauge.find("<line class=\"mark\" x1=\"167.6\""), std::string::npos);
    EXPECT_NE(gauge.find("<rect x=\"105.3\" y=\"30\" width=\"89.6\""), std::string::npos);
    EXPECT_NE(zGauge(2.4L, "2.400").find("<line class=\"mark\" x1=\"588.9\""), std::string::npos)
        << "a Z above 1.5 widens the scale to 2.7";
}

TEST(StudyPage, SharesWithTheirCategoryCaptions) {
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr")}));
    // Y all in category 5, Xa half and half in 5 and 6, Fi in 6 and 7.
    for (auto [kind, category, share] : {std::tuple{CoefKind::Y, 5, 100}, {CoefKind::Xa, 5, 50},
                                         {CoefKind::Xa, 6, 50}, {CoefKind::Fi, 6, 50}, {CoefKind::Fi, 7, 50}}) {
        const std::string row = "<tr><td class=\"t\">" + std::to_string(category) + ". " +
                                escapedHeld(categoryText(kind, category)) + "<td>" + std::to_string(share) + " %";
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
    EXPECT_NE(page.find("Ure\xC4\x91" "enje sliva (Xa):"), std::string::npos) << "the caption's national letter";
}

// Nothing that a browser would fetch: the page stands alone.
TEST(StudyPage, NoExternalReference) {
    PageFile refused = pageFile(WatershedForm{}, "x.vdr");
    const std::string page = studyPage(pageOf({pageFile(workedExampleForm(), "primjer.vdr"), refused}));
    for (const char* reference : {"http:", "https:", "url(", "@import", "src=", "href=", "<script", "<link"}) {
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
    }
}

TEST(StudyPage, SameValuesSameBytes) {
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
    in.study = PageStudy{"s.toml", sha256("study")};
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
    EXPECT_NE(page.find("Liz km; f km2; ", provenance), std::string::npos);
    EXPECT_NE(page.find("Ggod/km2 m3/km2god.</p>", provenance), std::string::npos);
}

struct TimeCase {
    const char* name;
    const char* sourceDateEpoch;
    std::int64_t expected;
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }
};

class PageTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PageTimeTest, SourceDateEpochWhenItIsAWholeNumber) {
    EXPECT_EQ(pageTime(GetParam().sourceDateEpoch, 1234), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Epochs, PageTimeTest,
                         ::testing::Values(TimeCase{"unset", nullptr, 1234}, TimeCase{"set", "951782400", 951782400},
                                           TimeCase{"zero", "0", 0}, TimeCase{"empty", "", 1234},
                                           TimeCase{"not_a_number", "yesterday", 1234},
                                           TimeCase{"trailing", "12x", 1234}, TimeCase{"fraction", "1.5", 1234}));

TEST(StudyPage, UtcText) {
    EXPECT_EQ(utcText(0), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(utcText(-1), "1969-12-31 23:59:59 UTC");
    EXPECT_EQ(utcText(951782400), "2000-02-29 00:00:00 UTC");
    EXPECT_EQ(utcText(4102444799), "2099-12-31 23:59:59 UTC");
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
    const std::string page = studyPage(pageOf({f}));

    EXPECT_NE(page.find("<tr><th>baseline<td class=\"t report\">"), std::string::npos);
    const std::string change = printedValue(*f.scenarios[1].changePct[kGgod], 2);
    EXPECT_NE(page.find("<tr><th>klima &lt;2071&gt;<td class=\"t report\">"), std::string::npos);
    EXPECT_NE(page.find("<td>" + change + "<td class=\"t\">\n"), std::string::npos) << change;
    EXPECT_NE(page.find(">" + change + " %<"), std::string::npos) << "the bar of the change";
    EXPECT_NE(page.find("<tr><th>bez \xC5\xA1ume<td class=\"t refused\">odbijen"), std::string::npos);

    // The tornado, the largest elasticity first: Y and Xa at 1.5 before Hgod at 1.
    const std::size_t tornado = page.find("<h3>Elasti\xC4\x8Dnosti Ggod</h3>");
    ASSERT_NE(tornado, std::string::npos);
    EXPECT_LT(page.find(">Y<", tornado), page.find(">Hgod<", tornado));
    // Z and Wgod grow with Y as Y and Y^1.5 do, Qmax not at all.
    EXPECT_NE(page.find("<tr><th>Y<td>1<td>1.000<td>1.500<td>1.500<td>0.000<td>"), std::string::npos);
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
    EXPECT_NE(page.find("<h3>Ggod: 5, 50 i 95 %</h3>"), std::string::npos);
    EXPECT_NE(page.find("200 uzoraka, 0 odbijeno."), std::string::npos);
    const std::size_t categories = page.find("<h3>Vjerovatno\xC4\x87" "e kategorija erozije</h3>");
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
    EXPECT_EQ(occurrences(page, "<section class=\"shed\">"), 1001u);
}

}  // namespace
}  // namespace vodaris
