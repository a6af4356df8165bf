#include "study/study_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "calc/rezultati.h"

namespace vodaris {
namespace {

using test::PrintTo;

using test::workedExampleForm;

// Runs the work on four threads, each taking every fourth index from the top.
void fourThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    // Each index is worked exactly once: with a count of 10, thread 1 takes 9, 5 and 1. An
    // exception leaving the work would end the whole test program, so a run must turn a failed
    // index into a result inside its work.
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is by reference,
        // which holds only because the threads are joined before the function returns.
        threads.emplace_back([&, t] {
            for (std::size_t i = count; i-- > 0;) {
                if (i % 4 == t) work(i);
            }
        });
    }
    for (auto& th : threads) th.join();
}

// Returns a reference into the vector, so the caller must keep the rows in a variable for as long
// as it uses the row. An unknown symbol throws, which fails the test instead of reading a wrong
// row.
const SensitivityRow& rowOf(const std::vector<SensitivityRow>& rows, std::string_view symbol) {
    for (const SensitivityRow& r : rows) {
        if (r.input->symbol == symbol) return r;
    }
    throw std::logic_error("no row");
}

// The name member is what rowName and PrintTo from cases.h read, so it must be unique in the table
// and fit for a GoogleTest name: letters and digits.
struct ElasticityCase {
    const char* name;
    const char* input;
    int output;  // index into the elasticities: Z, Wgod, Ggod, Qmax
    double expected;
};

class Elasticity : public ::testing::TestWithParam<ElasticityCase> {};

// The closed forms of the method on the worked example (to = 10, Lv = 20).
TEST_P(Elasticity, IsTheClosedFormOfTheMethod) {
    // With both pointers null no uncertainty study takes part. A step of 0.01 leaves a small error
    // of its own: for an exponent of 1.5 the central difference is about 6e-6 below 1.5, well
    // inside the tolerance of 1e-4.
    const auto rows = runSensitivity(workedExampleForm(), 0.01L, nullptr, nullptr, serialFor);
    const SensitivityRow& row = rowOf(rows, GetParam().input);
    ASSERT_TRUE(row.elasticity[GetParam().output]) << GetParam().input;
    EXPECT_NEAR(static_cast<double>(*row.elasticity[GetParam().output]), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Study, Elasticity,
                         ::testing::Values(ElasticityCase{"WgodOfY", "Y", 1, 1.5},
                                           ElasticityCase{"WgodOfXa", "Xa", 1, 1.5},
                                           ElasticityCase{"WgodOfHgod", "Hgod", 1, 1.0},
                                           ElasticityCase{"WgodOfTo", "to", 1, 0.5 * 1.0 / (1.0 + 0.1)},
                                           ElasticityCase{"GgodOfLv", "Lv", 2, -20.0 / (20.0 + 10.0)},
                                           ElasticityCase{"GgodOfO", "O", 2, 0.5}, ElasticityCase{"ZOfY", "Y", 0, 1.0},
                                           ElasticityCase{"QmaxOfHgod", "Hgod", 3, 0.0},
                                           // Qmax = A S1 S2 W sqrt(2gDF): A is 0.195 O / Lv.
                                           ElasticityCase{"QmaxOfO", "O", 3, 1.0}),
                         vodaris::test::rowName);

class TemperatureElasticity : public ::testing::TestWithParam<const char*> {};

// Wgod depends on to through sqrt(to / 10 + 0.1), so its elasticity is not constant but climbs
// towards 0.5: to = 0.5 gives 0.5 * 0.05 / 0.15 = 0.167, and to = 25 gives 0.481.
TEST_P(TemperatureElasticity, FollowsTheTemperature) {
    WatershedForm form = workedExampleForm();
    form.text(field::to) = GetParam();
    const double t = static_cast<double>(convertNumber(GetParam())) / 10;
    const auto rows = runSensitivity(form, 0.01L, nullptr, nullptr, serialFor);
    EXPECT_NEAR(static_cast<double>(*rowOf(rows, "to").elasticity[1]), 0.5 * t / (t + 0.1), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Study, TemperatureElasticity, ::testing::Values("0.5", "4", "11.3", "25"));

TEST(Sensitivity, TakesTheStepItIsGiven) {
    const auto rows = runSensitivity(workedExampleForm(), 0.3L, nullptr, nullptr, serialFor);
    // The central difference of Y^1.5 around 1 with a step of 0.3: (1.4822 - 0.5857) / 0.6 =
    // 1.4943. It differs from the derivative 1.5 by 0.0057, so a run that ignored its step
    // argument would fail here.
    const double exact = (std::pow(1.3, 1.5) - std::pow(0.7, 1.5)) / 0.6;
    EXPECT_NEAR(static_cast<double>(*rowOf(rows, "Y").elasticity[1]), exact, 1e-9);
    EXPECT_GT(std::fabs(exact - 1.5), 1e-3);  // the step shows
}

TEST(Sensitivity, LeavesEmptyWhatACheckRefusesOrIsZero) {
    WatershedForm form = workedExampleForm();
    form.text(field::Fm) = "0";
    const auto rows = runSensitivity(form, 0.01L, nullptr, nullptr, serialFor);
    ASSERT_EQ(rows.size(), studyInputs().size());
    EXPECT_EQ(*rowOf(rows, "fp").value, 0.2L);
    EXPECT_FALSE(rowOf(rows, "Fm").elasticity[0]);  // an input of 0
    EXPECT_EQ(*rowOf(rows, "Liz").value, 85.0L);
    EXPECT_FALSE(rowOf(rows, "Y").sobol[2]);
}

// The example watershed as a data file edited by hand for the scenario.
WatershedForm klimaByHand() {
    // Writes out what the scenario's changes come to: 10 + 3.6 = 13.6 and 1000 * (1 - 0.212) =
    // 788. The scenario gives only seven shares and no Xa value, so here the list is filled up
    // with zeros and the text of Xa is set as well.
    WatershedForm form = workedExampleForm();
    form.text(field::to) = "13.6";
    form.text(field::Hgod) = "788";
    form.text(field::Fi) = "0.35";
    form.sharesOf(CoefKind::Xa) = {0, 0, 0, 0, 40, 0, 60, 0, 0, 0};
    form.text(field::Xa) = "0.19";
    return form;
}

Study studyOf(const char* toml) { return parseStudy(toml, "s.toml"); }

TEST(Scenarios, RowsAreTheComputationOfTheEditedDataFile) {
    const Study study = studyOf(R"(
[[scenario]]
name = "klima"
to = "+3.6"
Hgod = "-21.2%"
Fi = "0.35"
Xa = [0, 0, 0, 0, 40, 0, 60]
)");
    const auto rows = runScenarios(workedExampleForm(), study, serialFor);
    // One scenario gives two rows: the unchanged form comes first, as the baseline the others are
    // compared with.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].scenario, "baseline");
    EXPECT_EQ(rows[1].scenario, "klima");
    ASSERT_EQ(rows[1].evaluation.status, Evaluation::Status::Computed);
    const WatershedResults byHand = std::get<Computation>(compute(klimaByHand())).results;
    const WatershedResults& r1 = rows[1].evaluation.computation.results;
    const WatershedResults& r0 = rows[0].evaluation.computation.results;
    // Compared without a tolerance: a scenario must feed the computation the very numbers that
    // typing them into the form would.
    for (StudyOutput o : {kZ, kWgod, kGgod, kGgodPerKm2, kQmax}) EXPECT_EQ(studyOutput(r1, o), studyOutput(byHand, o));
    EXPECT_EQ(*rows[1].changePct[kWgod], (r1.Wgod - r0.Wgod) / r0.Wgod * 100.0L);
    EXPECT_LT(*rows[1].changePct[kGgod], -50.0L);
}

TEST(Scenarios, TheSplitAddsUpToTheChangeOfWgodAndGgod) {
    const Study study = studyOf(R"(
[[scenario]]
to = "+3.6"
Hgod = "-21.2%"
Y = "1.3"
Xa = "0.62"
Fi = "0.35"
F = "-10%"
O = "+5"
Liz = "+20%"
Hmin = "-40"
)");
    const auto rows = runScenarios(workedExampleForm(), study, serialFor);
    const ScenarioRow& row = rows.at(1);
    ASSERT_EQ(row.evaluation.status, Evaluation::Status::Computed);
    const WatershedResults& r0 = rows[0].evaluation.computation.results;
    const WatershedResults& r1 = row.evaluation.computation.results;
    long double w = 0.0L;
    // The split holds logarithms of factor ratios, which add up where the factors multiply. The
    // entries before kLnRu make up Wgod; kLnRu is added only for Ggod, so its place after them in
    // the enumeration matters.
    for (int i = 0; i < kLnRu; ++i) {
        ASSERT_TRUE(row.split[i]) << kSplitNames[i];
        // Each factor is moved by the scenario, so a factor left out of the split cannot hide
        // behind a zero.
        EXPECT_NE(*row.split[i], 0.0L) << kSplitNames[i];
        w += *row.split[i];
    }
    EXPECT_NEAR(static_cast<double>(w), static_cast<double>(std::log(r1.Wgod / r0.Wgod)), 1e-9);
    EXPECT_NEAR(static_cast<double>(w + *row.split[kLnRu]), static_cast<double>(std::log(r1.Ggod / r0.Ggod)), 1e-9);
    EXPECT_NEAR(static_cast<double>(*row.split[kLnY]), 1.5 * std::log(1.3), 1e-11);
    EXPECT_NEAR(static_cast<double>(*row.split[kLnHgod]), std::log(0.788), 1e-11);
}

// The split's terms are exact, but Wgod is made of held values: Hgod in km,
// Z and Wgod itself each rounded to the stored real's 40-bit significand
// (a relative error of at most u = 2^-40 each, Z's taken to the power 1.5).
// On each side ln(Wgod) is off by at most 3.5u from the terms' sum, so their
// sum differs from ln(Wgod1/Wgod0) by at most 7u; Ggod's own rounding adds
// 2u. Over a grid of changes of every factor the sums stay within those
// bounds, and the rounding shows.
TEST(Scenarios, TheSplitsSumIsWithinTheHeldPrecision) {
    const Study study = studyOf(R"(
[[sweep]]
inputs = ["Y", "Hgod"]
grid = true
steps = ["-37%", "-21.3%", "-9.7%", "-1.1%", "+0.3%", "+4.9%", "+13.7%", "+29%", "+61.1%"]
[[sweep]]
inputs = ["Fi", "to"]
grid = true
steps = ["-43%", "-17.9%", "-3.3%", "+2.2%", "+11.1%", "+19.7%", "+47%"]
[[sweep]]
inputs = ["Xa", "F"]
grid = true
steps = ["-33.3%", "-7.1%", "+0.9%", "+8.3%", "+27.7%"]
[[sweep]]
inputs = ["Liz", "f", "Lv", "O", "hb"]
steps = ["-23%", "-4.1%", "+6.7%", "+19.3%"]
)");
    const auto rows = runScenarios(workedExampleForm(), study, fourThreads);
    constexpr long double u = 0x1p-40L;
    constexpr long double kExtended = 0x1p-58L;  // the extended operations and logarithms, with room
    long double worstW = 0.0L, worstG = 0.0L;
    std::size_t compared = 0;
    const WatershedResults& r0 = rows[0].evaluation.computation.results;
    for (const ScenarioRow& row : rows) {
        if (row.evaluation.status != Evaluation::Status::Computed) continue;
        long double w = 0.0L;
        for (int i = 0; i < kLnRu; ++i) w += *row.split[i];
        const WatershedResults& r1 = row.evaluation.computation.results;
        const long double dW = std::fabs(w - std::log(r1.Wgod / r0.Wgod));
        const long double dG = std::fabs(w + *row.split[kLnRu] - std::log(r1.Ggod / r0.Ggod));
        EXPECT_LE(dW, 7 * u + kExtended) << row.scenario;
        EXPECT_LE(dG, 9 * u + kExtended) << row.scenario;
        worstW = std::max(worstW, dW);
        worstG = std::max(worstG, dG);
        ++compared;
    }
    EXPECT_EQ(compared, rows.size());
    EXPECT_GT(worstW, u / 2);  // the held rounding is there to be bounded
    EXPECT_GT(worstG, u / 2);
}

TEST(Scenarios, NoChangeGivesExactlyZero) {
    const auto rows = runScenarios(workedExampleForm(),
                                   studyOf("[[scenario]]\nname = \"same\"\nto = \"+0\"\nfp = \"0%\"\n"), serialFor);
    for (const ScenarioRow& row : rows) {
        for (const auto& pct : row.changePct) EXPECT_EQ(pct, 0.0L) << row.scenario;
        for (const auto& ln : row.split) EXPECT_EQ(ln, 0.0L) << row.scenario;
    }
}

TEST(Scenarios, ARefusedScenarioIsARowThatSaysSo) {
    const auto rows = runScenarios(
        workedExampleForm(), studyOf("[[scenario]]\nname = \"percent shares\"\nfp = \"20\"\n[[scenario]]\nY = \"0\"\n"),
        serialFor);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].evaluation.status, Evaluation::Status::Refused);
    EXPECT_EQ(rows[1].evaluation.message, "Edit31: Zbir fp, fpp i fo mora biti 1.");
    EXPECT_FALSE(rows[1].changePct[kWgod]);
    // Y = 0: the method gives 0, and the factor's cells stay empty.
    EXPECT_EQ(*rows[2].changePct[kWgod], -100.0L);
    EXPECT_FALSE(rows[2].split[kLnY]);
    EXPECT_TRUE(rows[2].split[kLnT]);
}

// A list entry beyond the stored real cannot be typed: its scenario, sample
// or step ends with the overflow error, and the others go on, on any thread.
TEST(Scenarios, AChangeBeyondTheStoredRealIsAnError) {
    const auto rows = runScenarios(workedExampleForm(),
                                   studyOf("[[scenario]]\nLiz = \"+1e40\"\n[[scenario]]\nto = \"+1\"\n"), fourThreads);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].evaluation.status, Evaluation::Status::Error);
    EXPECT_EQ(rows[1].evaluation.message, "Floating point overflow.");
    EXPECT_EQ(rows[2].evaluation.status, Evaluation::Status::Computed);
    // Entries of up to 30 times 2e37 times a normal number: those beyond
    // 1.7e38, from about 0.28 standard deviations on, overflow.
    const Study wide = studyOf("[uncertainty]\nsamples = 200\nLiz = \"normal 2e39%\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *wide.uncertainty, false, fourThreads);
    EXPECT_GT(u.refused, 120u);
    EXPECT_LT(u.refused, 190u);
    EXPECT_EQ(u.samples, 200u);
    // Ten times wider, every draw overflows: the law is named before any sample.
    const Study wider = studyOf("[uncertainty]\nsamples = 200\nLiz = \"normal 1e40%\"\n");
    const UncertaintyResult none = runUncertainty(workedExampleForm(), *wider.uncertainty, false, fourThreads);
    EXPECT_EQ(none.status, Evaluation::Status::Error);
    EXPECT_EQ(none.message, "The law of Liz refuses every draw: Floating point overflow.");
    EXPECT_EQ(none.samples, 0u);
}

TEST(Scenarios, WithoutABaselineNoRowIsCompared) {
    WatershedForm form = workedExampleForm();
    // At 500 the mean elevation is 435 + 25 = 460, below Hmin, so the baseline fails; at 250 it is
    // 447.5 and the scenario computes.
    form.text(field::Hmin) = "500";
    const auto rows = runScenarios(form, studyOf("[[scenario]]\nHmin = \"250\"\n"), serialFor);
    EXPECT_EQ(rows[0].evaluation.status, Evaluation::Status::Error);
    EXPECT_EQ(rows[1].evaluation.status, Evaluation::Status::Computed);
    EXPECT_FALSE(rows[1].changePct[kZ]);
}

TEST(Uncertainty, QuantilesOfWgodAreThoseOfTheUniformLaw) {
    const Study study = studyOf("[uncertainty]\nsamples = 20000\nseed = 1\nHgod = \"+-10%\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, serialFor);
    const double w0 = static_cast<double>(std::get<Computation>(compute(workedExampleForm())).results.Wgod);
    EXPECT_EQ(u.samples, 20000u);
    EXPECT_EQ(u.refused, 0u);
    const OutputStatistics& w = u.outputs[kWgod];
    EXPECT_NEAR(*w.p05 / w0, 0.91, 0.002);
    EXPECT_NEAR(*w.p50 / w0, 1.00, 0.002);
    EXPECT_NEAR(*w.p95 / w0, 1.09, 0.002);
    EXPECT_NEAR(*w.mean / w0, 1.0, 0.002);
    EXPECT_NEAR(*w.sd / w0, 0.2 / std::sqrt(12.0), 0.002);
    // Qmax, in m3/s as the report prints it, does not move with Hgod.
    EXPECT_EQ(*u.outputs[kQmax].sd, 0.0);
    EXPECT_NEAR(*u.outputs[kQmax].mean, 248.81521082807012, 1e-9);
    // Z does not move with Hgod: every sample in category IV.
    EXPECT_EQ(*u.outputs[kZ].sd, 0.0);
    EXPECT_EQ(*u.categories[3], 1.0);
    EXPECT_EQ(*u.categories[0], 0.0);
}

TEST(Uncertainty, SobolIndicesOfTheProductYHgod) {
    const Study study = studyOf("[uncertainty]\nsamples = 20000\nseed = 2\nY = \"0.8..1.2\"\nHgod = \"+-10%\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    // Ggod = c Y^1.5 Hgod: g = Y^1.5 on [0.8, 1.2], h = Hgod on [900, 1100].
    const double a = 0.8, b = 1.2;
    const double eg = (std::pow(b, 2.5) - std::pow(a, 2.5)) / (2.5 * (b - a));
    const double eg2 = (std::pow(b, 4) - std::pow(a, 4)) / (4 * (b - a));
    const double eh = 1000, eh2 = 1000.0 * 1000.0 + 200.0 * 200.0 / 12;
    const double v = eg2 * eh2 - eg * eg * eh * eh, vy = (eg2 - eg * eg) * eh * eh, vh = eg * eg * (eh2 - eh * eh);
    ASSERT_EQ(u.sobol.size(), 2u);  // Hgod, then Y, in the form's order
    const auto& hgod = *u.sobol[0][2];
    const auto& y = *u.sobol[1][2];
    EXPECT_NEAR(y.first, vy / v, 0.02);
    EXPECT_NEAR(hgod.first, vh / v, 0.02);
    EXPECT_NEAR(y.total, 1 - vh / v, 0.02);
    EXPECT_NEAR(hgod.total, 1 - vy / v, 0.02);
    EXPECT_GT(vy / v, 0.85);  // the closed forms tell the two apart
    const auto rows = runSensitivity(workedExampleForm(), 0.01L, &*study.uncertainty, &u, serialFor);
    EXPECT_EQ(rowOf(rows, "Y").sobol[2]->first, y.first);
    EXPECT_EQ(rowOf(rows, "Hgod").sobol[2]->total, hgod.total);
    EXPECT_FALSE(rowOf(rows, "to").sobol[2]);
}

TEST(Uncertainty, SameSeedSameNumbersOnAnyThreads) {
    const Study study = studyOf(
        "[uncertainty]\nsamples = 500\nseed = 9\nY = \"triangular 0.8 1 1.3\"\nto = \"normal 5%\"\nLiz = \"+-20%\"\n");
    const UncertaintyResult one = runUncertainty(workedExampleForm(), *study.uncertainty, true, serialFor);
    const UncertaintyResult four = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    for (int o = 0; o < kStudyOutputs; ++o) {
        EXPECT_EQ(one.outputs[o].mean, four.outputs[o].mean);
        EXPECT_EQ(one.outputs[o].p95, four.outputs[o].p95);
    }
    ASSERT_EQ(one.sobol.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(one.sobol[i][2]->total, four.sobol[i][2]->total);
    const Study other = studyOf(
        "[uncertainty]\nsamples = 500\nseed = 10\nY = \"triangular 0.8 1 1.3\"\nto = \"normal 5%\"\nLiz = \"+-20%\"\n");
    EXPECT_NE(runUncertainty(workedExampleForm(), *other.uncertainty, false, serialFor).outputs[kGgod].mean,
              one.outputs[kGgod].mean);
}

// Wgod grows with T and Hgod: drawn against each other, its spread shrinks;
// the Sobol indices, which assume independent inputs, are not given.
TEST(Uncertainty, CorrelatedInputsMoveTheSpreadAndGiveNoSobolIndices) {
    const char* laws = "[uncertainty]\nsamples = 4000\nseed = 5\nto = \"normal 20%\"\nHgod = \"+-20%\"\n";
    const Study independent = studyOf(laws);
    const Study against = studyOf((std::string(laws) + "[uncertainty.correlation]\n\"to,Hgod\" = -0.8\n").c_str());
    const UncertaintyResult a = runUncertainty(workedExampleForm(), *independent.uncertainty, true, fourThreads);
    const UncertaintyResult b = runUncertainty(workedExampleForm(), *against.uncertainty, true, fourThreads);
    EXPECT_LT(*b.outputs[kWgod].sd, 0.8 * *a.outputs[kWgod].sd);
    // The same draws, paired anew: each input's own quantiles stay.
    EXPECT_NEAR(*b.outputs[kWgod].mean / *a.outputs[kWgod].mean, 1.0, 0.01);
    EXPECT_FALSE(a.correlated);
    EXPECT_EQ(a.sobol.size(), 2u);
    EXPECT_TRUE(b.correlated);
    EXPECT_TRUE(b.sobol.empty());
    const UncertaintyResult serial = runUncertainty(workedExampleForm(), *against.uncertainty, true, serialFor);
    EXPECT_EQ(serial.outputs[kGgod].mean, b.outputs[kGgod].mean);
    EXPECT_EQ(serial.outputs[kGgod].p95, b.outputs[kGgod].p95);
    const auto rows = runSensitivity(workedExampleForm(), 0.01L, &*against.uncertainty, &b, serialFor);
    EXPECT_FALSE(rowOf(rows, "to").sobol[2]);
    EXPECT_EQ(rowOf(rows, "to").message, kStudyCorrelatedSobolText);
    EXPECT_EQ(rowOf(rows, "Hgod").message, kStudyCorrelatedSobolText);
    EXPECT_EQ(rowOf(rows, "Y").message, "");
}

// The Sobol sample sets only when the indices are asked for: the same
// statistics of A either way.
TEST(Uncertainty, SobolSetsOnlyWhenAsked) {
    const Study study = studyOf("[uncertainty]\nsamples = 300\nseed = 8\nY = \"0.8..1.2\"\nLiz = \"normal 5%\"\n");
    const UncertaintyResult with = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    const UncertaintyResult without = runUncertainty(workedExampleForm(), *study.uncertainty, false, fourThreads);
    EXPECT_EQ(with.sobol.size(), 2u);
    EXPECT_EQ(with.sobolRows, 300u);
    EXPECT_TRUE(without.sobol.empty());
    for (int o = 0; o < kStudyOutputs; ++o) {
        EXPECT_EQ(with.outputs[o].mean, without.outputs[o].mean);
        EXPECT_EQ(with.outputs[o].sd, without.outputs[o].sd);
        EXPECT_EQ(with.outputs[o].p05, without.outputs[o].p05);
    }
}

// Every output's indices: Z moves with Y (and not with the contour lines'
// scale, which keeps Isr), Qmax not with Y at all.
TEST(Uncertainty, SobolIndicesOfEveryOutput) {
    const Study study = studyOf("[uncertainty]\nsamples = 20000\nseed = 3\nLv = \"+-10%\"\nY = \"0.8..1.2\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    ASSERT_EQ(u.sobol.size(), 2u);  // Lv, then Y
    const SensitivitySobol &lv = u.sobol[0], &y = u.sobol[1];
    EXPECT_NEAR(y[0]->first, 1.0, 0.02);  // Z = Y Xa (...): Y alone
    EXPECT_NEAR(lv[0]->total, 0.0, 0.02);
    EXPECT_NEAR(lv[3]->first, 1.0, 0.02);  // Qmax: Lv alone
    EXPECT_NEAR(y[3]->total, 0.0, 1e-9);
    EXPECT_GT(y[2]->first, lv[2]->first);  // Ggod: Y^1.5 against the Lv of Ru
}

// A share under a law moves the others of its triple with every draw: no
// sample breaks the sum, and Qmax spreads with the runoff coefficient.
TEST(Uncertainty, AShareUnderALawKeepsItsTripleAtOne) {
    const Study study = studyOf("[uncertainty]\nsamples = 2000\nfp = \"+-10%\"\nfg = \"normal 20%\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    EXPECT_EQ(u.refused, 0u);
    EXPECT_GT(*u.outputs[kQmax].sd, 0.0);
    EXPECT_EQ(*u.outputs[kGgod].sd, 0.0);  // Ggod does not depend on the shares
    ASSERT_EQ(u.sobol.size(), 2u);
    EXPECT_GT(u.sobol[1][3]->first, u.sobol[0][3]->first);  // fg's wider law moves Qmax more
}

TEST(Uncertainty, RefusedSamplesAreCountedNotDropped) {
    // Hmin above the mean elevation ends the computation at Qmax. Hmin is
    // also the lowest band's lower edge: the mean is 435 m + 0.05 Hmin, so
    // from Hmin = 435 / 0.95 m on.
    const Study study = studyOf("[uncertainty]\nsamples = 4000\nHmin = \"400..500\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, serialFor);
    EXPECT_EQ(u.samples, 4000u);
    EXPECT_NEAR(static_cast<double>(u.refused) / 4000.0, (500 - 435 / 0.95) / 100, 0.025);
    // Qmax in m3/s as the report prints it, 248.82 for the example: a higher Hmin lowers it.
    EXPECT_LT(*u.outputs[kQmax].p95, 248.8);
    EXPECT_GT(*u.outputs[kQmax].p05, 0.0);
}

struct ChangesCase {
    const char* name;
    const char* scenario;  // the keys of one [[scenario]]
    const char* changes;
};

class ScenarioChanges : public ::testing::TestWithParam<ChangesCase> {};

// What a scenario wrote into the data file, input by input in the form's
// order, as the data file holds it; nothing for a change that changes nothing.
TEST_P(ScenarioChanges, ListEveryChangedInputAsWritten) {
    const auto rows = runScenarios(workedExampleForm(),
                                   studyOf((std::string("[[scenario]]\n") + GetParam().scenario).c_str()), serialFor);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].changes, "");
    EXPECT_EQ(rows[1].changes, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Study, ScenarioChanges,
    ::testing::Values(ChangesCase{"climate", "to = \"+3.6\"\nHgod = \"-21.2%\"\n", "to=13.6; Hgod=788"},
                      ChangesCase{"inTheFormsOrder", "Hgod = \"+1\"\nto = \"-1\"\n", "to=9; Hgod=1001"},
                      ChangesCase{"shares", "Xa = [0, 0, 0, 0, 0, 50, 50]\n", "Xa=0.33 (0 0 0 0 0 50 50)"},
                      ChangesCase{"everyEntryOfAList", "Liz = \"+10%\"\n", "Liz=33 27.5 22 11"},
                      ChangesCase{"aRefusedValue", "hb = \"-200\"\n", "hb=-100"},
                      ChangesCase{"nothing", "to = \"+0\"\nY = \"0%\"\n", ""}),
    vodaris::test::rowName);

struct SensitivityStatusCase {
    const char* name;
    int field;
    const char* text;  // the field's text in the worked example
    const char* input;
    Evaluation::Status status;
    const char* message;
    bool numbers;  // the elasticities are there
};

class SensitivityStatus : public ::testing::TestWithParam<SensitivityStatusCase> {};

// A row without its elasticities says why: the baseline's refusal, a side's
// (with the step), or an input of 0.
TEST_P(SensitivityStatus, SaysWhyARowHasNoNumbers) {
    const SensitivityStatusCase& c = GetParam();
    WatershedForm form = workedExampleForm();
    form.text(c.field) = c.text;
    const auto rows = runSensitivity(form, 0.01L, nullptr, nullptr, serialFor);
    const SensitivityRow& row = rowOf(rows, c.input);
    EXPECT_EQ(row.status, c.status);
    EXPECT_EQ(row.message, c.message);
    EXPECT_EQ(row.elasticity[kZ].has_value(), c.numbers);
    EXPECT_EQ(rowOf(rows, "F").status, c.field == field::Hmin ? c.status : Evaluation::Status::Computed);
}

INSTANTIATE_TEST_SUITE_P(
    Study, SensitivityStatus,
    ::testing::Values(SensitivityStatusCase{"computed", field::Hmax, "800", "Hmax", Evaluation::Status::Computed, "",
                                            true},
                      SensitivityStatusCase{"aSideRefused", field::Hmax, "605", "Hmax", Evaluation::Status::Refused,
                                            "At -1%: Edit27: Najvisa kota u slivu", false},
                      SensitivityStatusCase{"theBaselineEnded", field::Hmin, "500", "Y", Evaluation::Status::Error,
                                            "Invalid floating point operation.", false}),
    vodaris::test::rowName);

TEST(Sensitivity, AnInputOfZeroHasNoElasticityAndSaysSo) {
    WatershedForm form = workedExampleForm();
    form.text(field::fs) = "0.6";
    form.text(field::fg) = "0";
    const auto rows = runSensitivity(form, 0.01L, nullptr, nullptr, serialFor);
    const SensitivityRow& fg = rowOf(rows, "fg");
    EXPECT_EQ(fg.status, Evaluation::Status::Computed);
    EXPECT_EQ(fg.message, "No elasticity of an input of 0.");
    EXPECT_FALSE(fg.elasticity[kGgod]);
    EXPECT_EQ(rowOf(rows, "to").message, "");
}

struct RefusedShareCase {
    const char* name;
    const char* law;  // a line of [uncertainty]
    Evaluation::Status status;
    const char* message;  // how the message begins
};

class RefusedShare : public ::testing::TestWithParam<RefusedShareCase> {};

// The refused samples are said where they happen: up to one in a hundred
// the result stands with its count; beyond, it is flagged refused; a law
// that refuses every draw is an error before anything is sampled.
TEST_P(RefusedShare, FlagsTheResult) {
    const Study study = studyOf((std::string("[uncertainty]\nsamples = 4000\nseed = 3\n") + GetParam().law).c_str());
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    EXPECT_EQ(u.status, GetParam().status);
    EXPECT_EQ(u.message.substr(0, std::string(GetParam().message).size()), GetParam().message) << u.message;
    if (u.samples == 0) {
        EXPECT_FALSE(u.outputs[kGgod].mean);
        return;
    }
    EXPECT_LE(u.sobolRows, u.samples - u.refused);
    EXPECT_EQ(u.message.empty(), u.refused == 0) << u.message;
}

INSTANTIATE_TEST_SUITE_P(
    Study, RefusedShare,
    ::testing::Values(RefusedShareCase{"none", "to = \"normal 5%\"\n", Evaluation::Status::Computed, ""},
                      // to below -1 degree leaves T without a root: 2.75 standard deviations.
                      RefusedShareCase{"aFewInAThousand", "to = \"normal 40%\"\n", Evaluation::Status::Computed, ""},
                      RefusedShareCase{"aSixth", "to = \"normal 100%\"\n", Evaluation::Status::Refused, ""},
                      RefusedShareCase{"everyDraw", "Hmin = \"600..700\"\n", Evaluation::Status::Error,
                                       "The law of Hmin refuses every draw: "}),
    vodaris::test::rowName);

TEST(Uncertainty, TheRefusedCountAndShareAreInTheMessage) {
    const Study study = studyOf("[uncertainty]\nsamples = 20000\nseed = 1\nto = \"normal 100%\"\n");
    const UncertaintyResult u = runUncertainty(workedExampleForm(), *study.uncertainty, true, fourThreads);
    EXPECT_EQ(u.refused, 3091u);
    EXPECT_EQ(u.message,
              "3091 of 20000 samples refused (15.46%), the first by Edit38: Srednja godisnja temperatura vazduha");
    EXPECT_EQ(u.status, Evaluation::Status::Refused);
}

}  // namespace
}  // namespace vodaris
