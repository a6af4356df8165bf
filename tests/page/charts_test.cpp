#include "page/charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "command/rezultati_command.h"
#include "page/html_text.h"
#include "page/study_page.h"
#include "study/evaluation.h"
#include "study/study_run.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct SvgNumberCase {
    const char* name;
    Ext value;
    std::string text;
};

class SvgNumber : public ::testing::TestWithParam<SvgNumberCase> {};

TEST_P(SvgNumber, OneDecimalAtMost) { EXPECT_EQ(svgNumber(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Charts, SvgNumber,
                         ::testing::Values(SvgNumberCase{"whole", 190.0L, "190"},
                                           SvgNumberCase{"oneDecimal", 105.25L, "105.3"},
                                           SvgNumberCase{"negative", -12.5L, "-12.5"},
                                           // Never "-0": not for a negative zero, nor for what rounds to it.
                                           SvgNumberCase{"negativeZero", -0.0L, "0"},
                                           SvgNumberCase{"roundsToNegativeZero", -0.04L, "0"}),
                         vodaris::test::rowName);

// The bars' labels are cut after 30 letters, not bytes: a name of Croatian
// letters takes two bytes each.
TEST(Charts, LabelsCutAfterThirtyLetters) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "\xC5\xA1";  // š
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string whole = barChart({{thirty, 1.0L, "1", -1}}, {"t", "d"}, "u");
    EXPECT_NE(whole.find(">" + thirty + "</text>"), std::string::npos) << whole;
    EXPECT_EQ(whole.find(ellipsis), std::string::npos);
    const std::string cut = barChart({{thirty + "\xC5\xA1", 1.0L, "1", -1}}, {"t", "d"}, "u");
    EXPECT_NE(cut.find(">" + thirty + ellipsis + "</text>"), std::string::npos) << cut;
}

// The tornado of Ggod's elasticities runs from the largest by size to the
// smallest, whatever their signs: the example's inputs have both.
TEST(StudyPage, TornadoOrderedBySize) {
    const TrimmedForm trimmed(test::workedExampleForm());
    PageFile f;
    f.path = "primjer.vdr";
    f.form = trimmed.form();
    f.name = trimmed.form().text(field::Name);
    const Evaluation e = evaluate(trimmed.form());
    ASSERT_EQ(e.status, Evaluation::Status::Computed);
    f.status = SummaryStatus::Report;
    f.computation = e.computation;
    f.sensitivity = runSensitivity(*f.form, 0.01L, nullptr, nullptr, serialFor);
    std::map<std::string, Ext> sizes;
    bool negative = false;
    for (const SensitivityRow& row : f.sensitivity) {
        if (!row.input || !row.elasticity[2]) continue;
        sizes[std::string(row.input->symbol)] = std::abs(*row.elasticity[2]);
        negative = negative || *row.elasticity[2] < 0;
    }
    ASSERT_TRUE(negative);
    PageInput in;
    in.files = {f};
    const std::string page = studyPage(in);
    const std::size_t tornado = page.find("Elasti\xC4\x8Dnosti Ggod</figcaption>");
    ASSERT_NE(tornado, std::string::npos);
    const std::size_t end = page.find("</figure>", tornado);
    // The labels, left of the bars, in the order they are drawn.
    std::vector<std::string> labels;
    const std::string mark = "class=\"e\"";
    for (std::size_t at = page.find(mark, tornado); at < end; at = page.find(mark, at + 1)) {
        const std::size_t first = page.find('>', at) + 1;
        labels.push_back(page.substr(first, page.find('<', first) - first));
    }
    ASSERT_EQ(labels.size(), sizes.size());
    for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_GE(sizes.at(labels[i - 1]), sizes.at(labels[i])) << labels[i - 1] << " before " << labels[i];
    }
}

}  // namespace
}  // namespace vodaris
