/*
 * Checks how study texts in TOML are read into scenarios, sweeps, uncertainty laws and a
 * sensitivity step, and which error each broken text gives. Valid texts go through parseStudy and
 * the returned Study is compared field by field; invalid ones must throw a CommandError whose
 * whole text matches. The short notations inside those texts, changes such as "+3.6" and laws such
 * as "normal 5%", are also tested alone through parseChange and parseDistribution. These run from
 * tables of rows, so a new notation or fault is usually one more row. The tests share only
 * constants and need no order.
 */
#include "study/study_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/cases.h"

namespace vodaris {
namespace {

using test::PrintTo;

// The correlation key " Hgod , to " has spaces around its names and gives the pair against the
// form's order, so reading it needs both trimming and a lookup that ignores the order of the two.
const char* const kIssueStudy = R"(
[[scenario]]
name = "klima 2071-2100"
to = "+3.6"
Hgod = "-21.2%"
Fi = "0.35"
Xa = [0, 0, 0, 0, 40, 0, 60]

[[sweep]]
inputs = ["to", "Hgod"]
steps = ["-15%", "+5%"]

[[sweep]]
inputs = ["Liz", "Suma L"]
steps = ["-1", "+1"]
grid = true

[uncertainty]
samples = 20000
seed = 1
Hgod = "±10%"
Y = "0.8..1.2"
Xa = "triangular 0.3 0.4 0.6"
to = "normal 5%"

[uncertainty.correlation]
" Hgod , to " = -0.6
"Y,Xa" = 0.25

[sensitivity]
step = "2%"
)";

TEST(StudyFile, ReadsScenariosSweepsUncertaintyAndStep) {
    const Study s = parseStudy(kIssueStudy, "s.toml");
    // One written scenario, then the plain sweep's 2 inputs times 2 steps taken one input at a
    // time, then the grid's 2 by 2 combinations. It is an ASSERT because the checks below index up
    // to scenario 8.
    ASSERT_EQ(s.scenarios.size(), 1u + 4u + 4u);
    const Scenario& klima = s.scenarios[0];
    EXPECT_EQ(klima.name, "klima 2071-2100");
    // The table has five keys but four changes: name labels the scenario and is not an input.
    ASSERT_EQ(klima.changes.size(), 4u);
    // toml++ keeps a table's keys sorted: the changes come by key.
    EXPECT_EQ(klima.changes[0].input->symbol, "Fi");
    EXPECT_EQ(klima.changes[0].change.kind, Change::Kind::Replace);
    // Compared exactly with a long double literal: where long double is wider than double, an
    // amount that had passed through double would fail here.
    EXPECT_EQ(klima.changes[0].change.amount, 0.35L);
    EXPECT_EQ(klima.changes[1].input->symbol, "Hgod");
    // The percent sign decides the kind even though the text also starts with a sign. The amount
    // stays in percent, -21.2 and not -0.212.
    EXPECT_EQ(klima.changes[1].change.kind, Change::Kind::Percent);
    EXPECT_EQ(klima.changes[1].change.amount, -21.2L);
    EXPECT_EQ(klima.changes[2].input->symbol, "Xa");
    EXPECT_EQ(klima.changes[2].change.kind, Change::Kind::Shares);
    // Xa is written with 7 shares, but the array holds 10: the last three are filled with zeros.
    EXPECT_EQ(klima.changes[2].change.shares, (Shares{0, 0, 0, 0, 40, 0, 60, 0, 0, 0}));
    // This is "to": keys sort by character code, so the lower-case name comes after Fi, Hgod and
    // Xa.
    EXPECT_EQ(klima.changes[3].change.kind, Change::Kind::Add);
    EXPECT_EQ(klima.changes[3].change.amount, 3.6L);

    // In a plain sweep the steps run fastest: input i and step j land at 1 + 2i + j, so Hgod (1)
    // with "+5%" (1) is scenario 4.
    EXPECT_EQ(s.scenarios[1].name, "to -15%");
    EXPECT_EQ(s.scenarios[2].name, "to +5%");
    EXPECT_EQ(s.scenarios[4].name, "Hgod +5%");
    EXPECT_EQ(s.scenarios[4].changes.at(0).change.amount, 5.0L);
    // In the grid the second input's step runs fastest, from index 5 on: scenario 6 is Liz -1 with
    // Suma L +1. Each grid scenario carries one change for each of its two inputs.
    EXPECT_EQ(s.scenarios[5].name, "Liz -1, Suma L -1");
    EXPECT_EQ(s.scenarios[8].name, "Liz +1, Suma L +1");
    ASSERT_EQ(s.scenarios[6].changes.size(), 2u);
    EXPECT_EQ(s.scenarios[6].changes[0].change.amount, -1.0L);
    EXPECT_EQ(s.scenarios[6].changes[1].change.amount, 1.0L);

    // The step is held as a fraction, "2%" as 0.02, unlike a percent change, whose amount stays in
    // percent.
    EXPECT_EQ(s.step, 0.02L);
    ASSERT_TRUE(s.uncertainty);
    EXPECT_EQ(s.uncertainty->samples, 20000u);
    EXPECT_EQ(s.uncertainty->seed, 1u);
    // In the form's order, whatever the file's.
    ASSERT_EQ(s.uncertainty->inputs.size(), 4u);
    // These positions also index the correlation matrix below, stored row by row with entry (i, j)
    // at 4i + j. The pair to and Hgod (0, 1) puts -0.6 at 1 and 4; Y and Xa (2, 3) put 0.25 at 11
    // and 14.
    EXPECT_EQ(s.uncertainty->inputs[0].input->symbol, "to");
    EXPECT_EQ(s.uncertainty->inputs[1].input->symbol, "Hgod");
    EXPECT_EQ(s.uncertainty->inputs[2].input->symbol, "Y");
    EXPECT_EQ(s.uncertainty->inputs[3].input->symbol, "Xa");
    EXPECT_EQ(s.uncertainty->inputs[3].distribution.kind, Distribution::Kind::Triangular);
    // The rank correlations by the inputs' order, both ways, 1 on the diagonal.
    EXPECT_EQ(s.uncertainty->correlation,
              (std::vector<double>{1, -0.6, 0, 0, -0.6, 1, 0, 0, 0, 0, 1, 0.25, 0, 0, 0.25, 1}));
    // Without a correlation table the matrix is left empty rather than filled with an identity
    // matrix. The text also shows that seed may be left out.
    EXPECT_TRUE(
        parseStudy("[uncertainty]\nsamples = 3\nY = \"0.8..1.2\"\n", "s.toml").uncertainty->correlation.empty());
}

TEST(StudyFile, AnEmptyFileIsAStudyOfNothing) {
    const Study s = parseStudy("", "e.toml");
    EXPECT_TRUE(s.scenarios.empty());
    EXPECT_FALSE(s.uncertainty);
    // The default step when no [sensitivity] table is given: 1%, as a fraction.
    EXPECT_EQ(s.step, 0.01L);
}

TEST(StudyInputs, AreTheNumberFieldsListsAndCoefficients) {
    // Adding or removing a study input changes this count.
    EXPECT_EQ(studyInputs().size(), 26u);
    // Lookup is case-sensitive: "F" and "f" are two different inputs.
    for (const char* symbol : {"F", "Liz", "f", "Suma L", "to", "Hgod", "Y", "Xa", "Fi", "hb"}) {
        ASSERT_NE(studyInput(symbol), nullptr) << symbol;
        EXPECT_EQ(studyInput(symbol)->symbol, symbol);
    }
    // A name outside the list gives null and no exception, so callers must check the pointer
    // before using it.
    EXPECT_EQ(studyInput("Naziv sliva"), nullptr);
    EXPECT_EQ(studyInput("Qmax"), nullptr);
}

struct ChangeCase {
    const char* name;
    const char* text;
    Change::Kind kind;
    // In the unit of the text: "5%" is 5.0, not 0.05.
    Ext amount;
};

class ChangeText : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeText, ReadsKindAndAmount) {
    const auto c = parseChange(GetParam().text);
    ASSERT_TRUE(c) << GetParam().text;
    EXPECT_EQ(c->kind, GetParam().kind);
    EXPECT_EQ(c->amount, GetParam().amount);
}

// A percent sign means Percent, with or without a leading sign; otherwise a leading sign means
// Add, and a bare number means Replace. "-2" therefore subtracts 2, and cannot mean a new value of
// -2.
INSTANTIATE_TEST_SUITE_P(Study, ChangeText,
                         ::testing::Values(ChangeCase{"AddDecimal", "+3.6", Change::Kind::Add, 3.6L},
                                           ChangeCase{"AddNegative", "-2", Change::Kind::Add, -2.0L},
                                           ChangeCase{"PercentNegative", "-21.2%", Change::Kind::Percent, -21.2L},
                                           ChangeCase{"PercentUnsigned", "5%", Change::Kind::Percent, 5.0L},
                                           ChangeCase{"PercentZero", "+0%", Change::Kind::Percent, 0.0L},
                                           ChangeCase{"Replace", "0.35", Change::Kind::Replace, 0.35L},
                                           ChangeCase{"ReplaceExponent", "1e3", Change::Kind::Replace, 1000.0L}),
                         vodaris::test::rowName);

// A plain TEST can share this name with the TEST_P above because the parameterized suite runs as
// Study/ChangeText. A test filter for one does not select the other.
TEST(ChangeText, RefusesWhatIsNoNumber) {
    // The whole text must be used up: "3,5" and "5%%" would pass as 3 and 5% if the rest after a
    // number were ignored.
    for (const char* text : {"", " ", "%", "+", "abc", "3,5", "1..2", "5%%", "+-3"}) {
        EXPECT_FALSE(parseChange(text)) << text;
    }
}

struct LawCase {
    const char* name;
    const char* text;
    Distribution::Kind kind;
    bool relative;
    // What these hold depends on the kind: "0.8..1.2" fills a and b, "triangular 0.3 0.4 0.6"
    // fills all three in the order written, and "normal 5%" fills a alone. Those not used must be
    // 0.
    Ext a, b, c;
};

class LawText : public ::testing::TestWithParam<LawCase> {};

TEST_P(LawText, ReadsItsParameters) {
    const auto d = parseDistribution(GetParam().text);
    ASSERT_TRUE(d) << GetParam().text;
    EXPECT_EQ(d->kind, GetParam().kind);
    EXPECT_EQ(d->relative, GetParam().relative);
    // Percentages become fractions here, and the match is exact: 10 divided by 100 gives 0.1L,
    // while multiplying by a rounded 0.01L could miss it by the last bit.
    EXPECT_EQ(d->a, GetParam().a);
    EXPECT_EQ(d->b, GetParam().b);
    EXPECT_EQ(d->c, GetParam().c);
}

using K = Distribution::Kind;
// The plus-minus sign is spelled as its two UTF-8 bytes. The literal is split after them because a
// hex escape takes in every hex digit that follows, and would swallow the "10". Repeated spaces
// between parameters are accepted, and so is a mode equal to the minimum.
INSTANTIATE_TEST_SUITE_P(Study, LawText,
                         ::testing::Values(LawCase{"PlusMinusSign",
                                                   "\xC2\xB1"
                                                   "10%",
                                                   K::Uniform, true, 0.1L, 0, 0},
                                           LawCase{"PlusMinusAscii", "+-10%", K::Uniform, true, 0.1L, 0, 0},
                                           LawCase{"Range", "0.8..1.2", K::Uniform, false, 0.8L, 1.2L, 0},
                                           LawCase{"Triangular", "triangular 0.3 0.4 0.6", K::Triangular, false, 0.3L,
                                                   0.4L, 0.6L},
                                           LawCase{"TriangularModeAtMinimum", "triangular  0.3 0.3 0.6", K::Triangular,
                                                   false, 0.3L, 0.3L, 0.6L},
                                           LawCase{"NormalRelative", "normal 5%", K::Normal, true, 0.05L, 0, 0},
                                           LawCase{"NormalAbsolute", "normal 0.2", K::Normal, false, 0.2L, 0, 0}),
                         vodaris::test::rowName);

TEST(LawText, RefusesBrokenLaws) {
    // Bounds must rise and a mode must lie between them, with some width left: "triangular 1 1 1"
    // is refused. So is "+-100%", whose lower end would reach 0. A bare "10%" is a change but not
    // a law, since it names no shape.
    for (const char* text :
         {"", "uniform", "10%", "+-", "+-x%", "+-100%", "1.2..0.8", "..1", "triangular 0.3 0.4",
          "triangular 0.5 0.4 0.6", "triangular 1 1 1", "normal", "normal -5%", "normal x", "gamma 1 2"}) {
        EXPECT_FALSE(parseDistribution(text)) << text;
    }
}

struct FaultCase {
    const char* name;
    // Owned strings, since several rows are joined at run time from kTwoLaws and the message
    // constants; a pointer into such a temporary would dangle.
    std::string toml;
    std::string error;  // the whole text of the CommandError
};

// Two uncertain inputs, then the head of their correlations on line 5.
const std::string kTwoLaws =
    "[uncertainty]\nsamples = 10\nto = \"normal 5%\"\nHgod = \"+-10%\"\n[uncertainty.correlation]\n";

// Positions count from 1. An unknown key is reported at the key, a bad value at the value, and a
// bad list entry at that entry: "t0" in the second place of inputs is at column 17. A missing key
// has no place of its own, so its table's header is given.
class StudyFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StudyFault, StopsWithFileLineColumnAndWhat) {
    try {
        // The path is only a label for the message, and must come back unchanged, directory
        // included.
        parseStudy(GetParam().toml, "dir/s.toml");
        FAIL() << "no error for " << GetParam().toml;
    } catch (const CommandError& e) {
        // The whole text is compared, so rewording a message or shifting a column breaks rows. An
        // exception of another type is not caught here and fails the test.
        EXPECT_EQ(e.text(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Study, StudyFault,
    ::testing::Values(
        FaultCase{"UnknownInput", "[[scenario]]\nname = \"a\"\nTo = \"+1\"\n", "dir/s.toml:3:1: Unknown key 'To'"},
        FaultCase{"UnknownIndented", "[[scenario]]\n  Qmax = \"+1\"\n", "dir/s.toml:2:3: Unknown key 'Qmax'"},
        FaultCase{"UnknownTable", "[scenarios]\n", "dir/s.toml:1:2: Unknown key 'scenarios'"},
        FaultCase{"NotAChange", "[[scenario]]\nto = \"warm\"\n",
                  "dir/s.toml:2:6: Not a change of a value (\"+3.6\", \"-21.2%\", \"0.35\")"},
        FaultCase{"IntegerChange", "[[scenario]]\nto = 3\n",
                  "dir/s.toml:2:6: A change is a text: \"+3\" to add 3, \"3\" to replace the value"},
        FaultCase{"NameNotText", "[[scenario]]\nname = 5\n", "dir/s.toml:2:8: Not a text"},
        FaultCase{"SharesTooFew", "[[scenario]]\nXa = [0, 0, 0, 0, 40, 60]\n",
                  "dir/s.toml:2:6: Xa needs 7 whole percentages adding up to 100"},
        FaultCase{"SharesSumWrong", "[[scenario]]\nXa = [0, 0, 0, 0, 40, 0, 50]\n",
                  "dir/s.toml:2:6: Xa needs 7 whole percentages adding up to 100"},
        FaultCase{"ShareNotWhole", "[[scenario]]\nY = [0, 0, 0, 0, 0, 0, 0, 0, 0, 100.0]\n",
                  "dir/s.toml:2:33: Y needs 10 whole percentages adding up to 100"},
        FaultCase{"ShareAbove100", "[[scenario]]\nFi = [0, 0, 0, 0, 0, 0, 0, 0, 110, -10]\n",
                  "dir/s.toml:2:31: Fi needs 10 whole percentages adding up to 100"},
        FaultCase{"ListForNumber", "[[scenario]]\nto = [1, 2]\n",
                  "dir/s.toml:2:6: Not a change of a value (\"+3.6\", \"-21.2%\", \"0.35\")"},
        FaultCase{"SweepUnknownInput", "[[sweep]]\ninputs = [\"to\", \"t0\"]\nsteps = [\"+1%\"]\n",
                  "dir/s.toml:2:17: Unknown key 't0'"},
        FaultCase{"SweepBadStep", "[[sweep]]\ninputs = [\"to\"]\nsteps = [\"+1%\", \"x\"]\n",
                  "dir/s.toml:3:17: Not a change of a value (\"+3.6\", \"-21.2%\", \"0.35\")"},
        FaultCase{"GridOfOne", "[[sweep]]\ninputs = [\"to\"]\nsteps = [\"+1%\"]\ngrid = true\n",
                  "dir/s.toml:2:10: A grid needs two inputs"},
        FaultCase{"NoSteps", "[[sweep]]\ninputs = [\"to\"]\nsteps = []\n", "dir/s.toml:3:9: Not a list of texts"},
        FaultCase{"NoStepsKey", "[[sweep]]\ninputs = [\"to\"]\n", "dir/s.toml:1:1: Not a list of texts"},
        FaultCase{"GridNotBool", "[[sweep]]\ninputs = [\"to\"]\nsteps = [\"+1%\"]\ngrid = 1\n",
                  "dir/s.toml:4:8: Not true or false"},
        FaultCase{"NoSamples", "[uncertainty]\nsamples = 0\n", "dir/s.toml:2:11: Not a whole number of 1 or more"},
        FaultCase{"NegativeSeed", "[uncertainty]\nsamples = 10\nseed = -1\n",
                  "dir/s.toml:3:8: Not a whole number of 0 or more"},
        FaultCase{"SamplesMissing", "[uncertainty]\nseed = 1\n",
                  "dir/s.toml:1:1: Not a whole number of 1 or more: samples"},
        FaultCase{"BrokenLaw", "[uncertainty]\nsamples = 10\nY = \"0.8..\"\n",
                  "dir/s.toml:3:5: Not a distribution (\"\xC2\xB1"
                  "10%\", \"0.8..1.2\", \"triangular 0.3 0.4 0.6\", \"normal 5%\")"},
        FaultCase{"ZeroStep", "[sensitivity]\nstep = \"0%\"\n",
                  "dir/s.toml:2:8: Not a step (\"1%\", more than 0 and less than 100 %)"},
        FaultCase{"UnknownSensitivityKey", "[sensitivity]\nsteps = \"1%\"\n", "dir/s.toml:2:1: Unknown key 'steps'"},
        FaultCase{"ScenarioNotTable", "scenario = 1\n", "dir/s.toml:1:12: Not a table"},
        // A contour list is scaled: no new value, no range of values.
        FaultCase{"ListReplaced", "[[scenario]]\nLiz = \"30\"\n",
                  "dir/s.toml:2:7: " + std::string(kStudyListChangeText)},
        FaultCase{"ListSweptToAValue", "[[sweep]]\ninputs = [\"to\", \"f\"]\nsteps = [\"+1%\", \"2\"]\n",
                  "dir/s.toml:3:17: " + std::string(kStudyListChangeText)},
        FaultCase{"ListInARange", "[uncertainty]\nsamples = 10\nLiz = \"5..30\"\n",
                  "dir/s.toml:3:7: " + std::string(kStudyListLawText)},
        FaultCase{"ListTriangular", "[uncertainty]\nsamples = 10\nf = \"triangular 1 2 3\"\n",
                  "dir/s.toml:3:5: " + std::string(kStudyListLawText)},
        FaultCase{"GridOfOneInputTwice", "[[sweep]]\ninputs = [\"to\", \"to\"]\nsteps = [\"+1%\"]\ngrid = true\n",
                  "dir/s.toml:2:10: A grid needs two inputs"},
        // Correlations of the uncertain inputs.
        FaultCase{"CorrelationOfACertainInput", kTwoLaws + std::string("\"to,Y\" = 0.5\n"),
                  "dir/s.toml:6:1: " + std::string(kStudyCorrelationPairText)},
        FaultCase{"CorrelationWithItself", kTwoLaws + std::string("\"to,to\" = 0.5\n"),
                  "dir/s.toml:6:1: " + std::string(kStudyCorrelationPairText)},
        FaultCase{"CorrelationNoPair", kTwoLaws + std::string("to = 0.5\n"),
                  "dir/s.toml:6:1: " + std::string(kStudyCorrelationPairText)},
        FaultCase{"CorrelationOfOne", kTwoLaws + std::string("\"to,Hgod\" = 1\n"),
                  "dir/s.toml:6:13: " + std::string(kStudyCorrelationText)},
        FaultCase{"CorrelationAsText", kTwoLaws + std::string("\"to,Hgod\" = \"-0.6\"\n"),
                  "dir/s.toml:6:13: " + std::string(kStudyCorrelationText)},
        FaultCase{"CorrelationTwice", kTwoLaws + std::string("\"to,Hgod\" = 0.5\n\"Hgod, to\" = 0.5\n"),
                  "dir/s.toml:6:1: " + std::string(kStudyCorrelationTwiceText)},
        // Each pair alone is possible, the three together are not.
        FaultCase{"CorrelationsNotPositiveDefinite",
                  "[uncertainty]\nsamples = 10\nto = \"normal 5%\"\nHgod = \"+-10%\"\nY = \"0.8..1.2\"\n"
                  "[uncertainty.correlation]\n\"to,Hgod\" = 0.9\n\"to,Y\" = 0.9\n\"Hgod,Y\" = -0.9\n",
                  "dir/s.toml:6:1: " + std::string(kStudyNotPositiveDefiniteText)},
        FaultCase{"CorrelationNotATable", "[uncertainty]\nsamples = 10\ncorrelation = 1\n",
                  "dir/s.toml:3:15: Not a table"},
        // The parser's own syntax errors.
        FaultCase{"DuplicateKey", "[[scenario]]\nto = \"+1\"\nto = \"+2\"\n",
                  "dir/s.toml:3:6: Error while parsing key-value pair: cannot redefine existing string 'to'"},
        FaultCase{"BrokenHeader", "[[scenario]\n",
                  "dir/s.toml:1:12: Error while parsing table header: expected ']', saw '\\n'"}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
