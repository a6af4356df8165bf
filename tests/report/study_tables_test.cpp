/*
 * Checks the CSV rows of the scenario, sensitivity and uncertainty tables. Most tests parse a
 * small study, run it on the form of the worked example, turn the result into row text and compare
 * the cells by position. The column numbers therefore follow the head rows in the first test, and
 * a column put in between shifts them. Many expected numbers are formatted from the results of the
 * same run, so these checks show that a value lands in its column with full precision, not that
 * the value itself is right.
 */
#include "report/study_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/csv_text.h"
#include "../support/worked_example.h"
#include "model/number_text.h"
#include "report/summary_table.h"

namespace vodaris {
namespace {

using vodaris::test::fieldsOf;
using vodaris::test::plainFields;

Study studyOf(const char* toml) { return parseStudy(toml, "s.toml"); }

// Counted from 0, the scenario table has its quantities from column 6 and its changes from 30, the
// sensitivity table has its sample indices from 10, and the uncertainty table has its category
// shares from 12. The tests below use these numbers.
TEST(StudyTables, Headers) {
    EXPECT_EQ(scenariosHead().row,
              "file,name,scenario,changes,status,message,A,m,B,asymmetry,Hsr,D,Isr,Hleb,Er,G,K,S1,S2,W,2gDF^(1/"
              "2),Qmax,T,Z,Wgod,Ru,"
              "Ggod,Ggod/km2,category,erosion,dZ_pct,dWgod_pct,dGgod_pct,dGgod/km2_pct,dQmax_pct,lnT,lnHgod,lnY,lnXa,"
              "lnFiIsr,lnF,lnRu\r\n");
    EXPECT_EQ(sensitivityHead().row,
              "file,name,input,status,message,value,E_Z,E_Wgod,E_Ggod,E_Qmax,S1_Z,ST_Z,S1_Wgod,ST_Wgod,S1_Ggod,ST_Ggod,"
              "S1_Qmax,ST_Qmax,sobol_samples\r\n");
    EXPECT_EQ(uncertaintyHead().row,
              "file,name,quantity,status,message,samples,refused,mean,sd,p05,p50,p95,P_I,P_II,P_III,P_IV,P_V\r\n");
}

TEST(StudyTables, ScenarioRowsCarryTheQuantitiesAndTheSplit) {
    const auto rows =
        runScenarios(test::workedExampleForm(),
                     studyOf("[[scenario]]\nname = \"Y0\"\nY = \"0\"\n[[scenario]]\nname = \"-hb\"\nhb = \"-200\"\n"
                             "[[scenario]]\nname = \"wet\"\nHgod = \"+10%\"\n"),
                     serialFor);
    // The baseline comes first, so the three scenarios of the study are rows 1 to 3 in the order
    // they were written.
    ASSERT_EQ(rows.size(), 4u);
    const auto base = plainFields(scenarioRowText("a.vdr", "Primjer sliva", rows[0]));
    ASSERT_EQ(base.size(), 42u);
    EXPECT_EQ(base[2], "baseline");
    EXPECT_EQ(base[3], "");  // the baseline changes nothing
    EXPECT_EQ(base[4], "report");
    EXPECT_EQ(base[5], "");
    // The quantities as the summary table writes them.
    const WatershedResults& r0 = rows[0].evaluation.computation.results;
    const auto summary = plainFields(summaryRowText({"a.vdr", "Primjer sliva", SummaryStatus::Report, "", &r0}));
    // A scenario row has two text cells more than a summary row, scenario and changes, which moves
    // each quantity by 2.
    for (std::size_t i = 4; i < summary.size(); ++i) EXPECT_EQ(base[i + 2], summary[i]) << i;
    // The baseline is compared with itself: five changes of 0 % and seven logarithms of the ratio
    // 1, which are 0 and not left empty.
    for (std::size_t i = 30; i < 42; ++i) EXPECT_EQ(base[i], "0") << i;

    const auto y0 = plainFields(scenarioRowText("a.vdr", "Primjer sliva", rows[1]));
    EXPECT_EQ(y0[3], "Y=0");
    // With Y = 0 no Wgod is left, a change of -100 %. T does not depend on Y, so its ratio stays 1
    // and the logarithm 0, while the ratio of Y itself is 0 and has no logarithm.
    EXPECT_EQ(y0[31], "-100");  // dWgod_pct
    EXPECT_EQ(y0[35], "0");     // lnT
    EXPECT_EQ(y0[37], "");      // lnY: Y is 0 on one side
    const auto hb = plainFields(scenarioRowText("a.vdr", "Primjer sliva", rows[2]));
    EXPECT_EQ(hb[2], "'-hb");     // never a formula
    EXPECT_EQ(hb[3], "hb=-100");  // what the refused scenario wrote
    EXPECT_EQ(hb[4], "refused");
    EXPECT_EQ(hb[5], "Edit37: Visina bujicne kise");
    // A refused scenario has neither quantities nor a split. Its cells are empty, because a 0
    // would read as a result.
    for (std::size_t i = 6; i < 42; ++i) EXPECT_EQ(hb[i], "") << i;
    const auto wet = plainFields(scenarioRowText("a.vdr", "Primjer sliva", rows[3]));
    const WatershedResults& r3 = rows[3].evaluation.computation.results;
    EXPECT_EQ(wet[3], "Hgod=1100");
    // The cell is compared as text, so the change is worked out from the unrounded results, not
    // from the printed ones.
    EXPECT_EQ(wet[32], formatNumber((r3.Ggod - r0.Ggod) / r0.Ggod * 100.0L, NumberFormat::full()));
    // Hgod goes from 1000 to 1100, and the split holds the natural logarithm of that ratio, 1.1.
    EXPECT_EQ(wet[36], formatNumber(std::log(1.1L), NumberFormat::full()));
}

TEST(StudyTables, ANameWithACommaIsQuoted) {
    const auto rows =
        runScenarios(test::workedExampleForm(),
                     studyOf("[[sweep]]\ninputs = [\"to\", \"Hgod\"]\nsteps = [\"+1\"]\ngrid = true\n"), serialFor);
    // Row 1 is the one grid point of two inputs with one step each: to = 10 + 1 and Hgod = 1000 +
    // 1. The sweep joins the parts of its name with a comma, which needs quotes, and the changes
    // with a semicolon, which does not. at() throws if the sweep gave no row beside the baseline.
    const std::string text = scenarioRowText("a.vdr", "x", rows.at(1));
    EXPECT_EQ(text.substr(0, 50), "a.vdr,x,\"to +1, Hgod +1\",to=11; Hgod=1001,report,,");
}

// A study file is UTF-8: its scenario names reach the table as they were typed.
TEST(StudyTables, ScenarioNamesStayUtf8) {
    const auto rows =
        runScenarios(test::workedExampleForm(),
                     studyOf("[[scenario]]\nname = \"po\u0161umljavanje \u017eupe\"\nY = \"0.9\"\n"), serialFor);
    const auto fields = plainFields(scenarioRowText("a.vdr", "x", rows.at(1)));
    ASSERT_GT(fields.size(), 2u);
    // The bytes C5 A1 have to stay together as one character, not be converted one by one like the
    // 8-bit text of a data file's name.
    EXPECT_EQ(fields[2], "po\xC5\xA1umljavanje \xC5\xBEupe");
}

TEST(StudyTables, SensitivityRowsLeaveEmptyWhatIsNotKnown) {
    const Study study = studyOf("[uncertainty]\nsamples = 50\nHgod = \"+-10%\"\nY = \"0.9..1.1\"\n");
    // The sensitivity run below takes its sample indices from this result, so the uncertainty run
    // has to come first and use the same form and study.
    const UncertaintyResult u = runUncertainty(test::workedExampleForm(), *study.uncertainty, true, serialFor);
    const auto rows = runSensitivity(test::workedExampleForm(), 0.01L, &*study.uncertainty, &u, serialFor);
    for (const SensitivityRow& r : rows) {
        const auto f = fieldsOf(sensitivityRowText("a.vdr", "n", r));
        ASSERT_EQ(f.size(), 19u);
        EXPECT_EQ(f[2], r.input->symbol);
        EXPECT_EQ(f[3], r.status == Evaluation::Status::Computed ? "report" : "refused");
        EXPECT_EQ(f[4], r.message);
        if (r.input->symbol == "Hgod") {
            EXPECT_EQ(f[5], "1000");
            EXPECT_EQ(f[9], "0");  // Qmax does not depend on Hgod
            // S1 and ST of Z, Wgod, Ggod, Qmax: Z and Qmax do not move with
            // the samples of Hgod and Y alike, so Qmax has no spread.
            EXPECT_EQ(f[14], formatNumber(r.sobol[2]->first, NumberFormat::full()));
            // The sample columns come in pairs: S1 in 10 + 2q and ST in 11 + 2q, with q counting
            // Z, Wgod, Ggod, Qmax from 0. Ggod has q = 2 and so fills 14 and 15.
            EXPECT_EQ(f[15], formatNumber(r.sobol[2]->total, NumberFormat::full()));
            EXPECT_EQ(f[12], formatNumber(r.sobol[1]->first, NumberFormat::full()));
            // Without spread there is no variance to share out, so the cells are empty and not 0.
            // Column 9 does hold a 0, since that elasticity is known.
            EXPECT_EQ(f[16], "");
            EXPECT_EQ(f[17], "");
            EXPECT_EQ(f[18], integerText(static_cast<long>(u.sobolRows)));
        } else if (r.input->symbol == "fp") {
            EXPECT_EQ(f[5], "0.2");
            EXPECT_NE(f[9], "");  // the other shares move with fp
            // fp is not in the [uncertainty] table of the study, so it has an elasticity but no
            // sample index.
            EXPECT_EQ(f[10], "");
        } else if (r.input->symbol == "to") {
            EXPECT_NE(f[7], "");
            EXPECT_EQ(f[10], "");  // not uncertain
            EXPECT_EQ(f[18], "");
        }
    }
}

TEST(StudyTables, UncertaintyRowsPerQuantityWithCategoriesOnZ) {
    const Study study = studyOf("[uncertainty]\nsamples = 200\nHmin = \"400..500\"\n");
    const UncertaintyResult u = runUncertainty(test::workedExampleForm(), *study.uncertainty, true, serialFor);
    const std::string text = uncertaintyRowsText("a.vdr", "n", u);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        // The CR LF stays on each piece, since fieldsOf() is given complete rows here as in the
        // other tests.
        lines.push_back(text.substr(start, end + 2 - start));
    }
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string> quantities = {"Z", "Wgod", "Ggod", "Ggod/km2", "Qmax"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto f = fieldsOf(lines[i]);
        ASSERT_EQ(f.size(), 17u);
        EXPECT_EQ(f[2], quantities[i]);
        // The limit is passed with 3 or more refused samples out of 200. The row still has its
        // counts and its mean, unlike the row of a refused scenario.
        EXPECT_EQ(f[3], "refused");  // more than one sample in a hundred
        EXPECT_EQ(f[4], u.message);
        EXPECT_EQ(f[5], "200");
        EXPECT_EQ(f[6], integerText(static_cast<long>(u.refused)));
        EXPECT_EQ(f[7], formatNumber(*u.outputs[i].mean, NumberFormat::full()));
        // The shares of the categories belong to Z, which is row 0; the other four rows leave the
        // cells empty.
        EXPECT_EQ(f[12].empty(), i != 0) << i;
    }
    EXPECT_GT(u.refused, 0u);
}

// A data file that was never sampled (it could not be read, or it does not
// compute) has its five rows, with the reason and no numbers, not even counts.
TEST(StudyTables, UnsampledUncertaintyRowsSayWhy) {
    // Just the status and the message are set. The five rows with their quantity names must come
    // out all the same, each with 12 empty cells after the message.
    UncertaintyResult none;
    none.status = Evaluation::Status::Error;
    none.message = "File not found.";
    const std::string text = uncertaintyRowsText("-x.vdr", "", none);
    EXPECT_EQ(
        text,
        "'-x.vdr,,Z,error,File not found.,,,,,,,,,,,,\r\n'-x.vdr,,Wgod,error,File not found.,,,,,,,,,,,,\r\n"
        "'-x.vdr,,Ggod,error,File not found.,,,,,,,,,,,,\r\n'-x.vdr,,Ggod/km2,error,File not found.,,,,,,,,,,,,\r\n"
        "'-x.vdr,,Qmax,error,File not found.,,,,,,,,,,,,\r\n");
}

}  // namespace
}  // namespace vodaris
