/*
 * Runs the report command on a sample watershed form with one or a few edits per table row and
 * checks how it ends: a failed check naming a field, a thrown error, or a report. Edits are
 * closures that change a fresh copy of the form, so a row states just its difference from the
 * example. Rows that test refusals, errors and the report text go through test::runRezultati,
 * which trims the form in place. Rows that test numbers call compute through computeOrFail and
 * read one result through a member pointer. Many expected numbers follow from the example's
 * inputs, so a change to the example means working them out again.
 */
#include "calc/rezultati.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "../support/cases.h"
#include "../support/road.h"
#include "../support/worked_example.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::contourList;
using test::workedExampleForm;

using Edit = std::function<void(WatershedForm&)>;

// The closure owns its copy of the text, since the tables keep it long after the argument is gone.
// Taking a std::string also keeps an embedded NUL, which the yWithNul row relies on.
Edit setText(int field, std::string text) {
    return [field, text](WatershedForm& f) { f.text(field) = text; };
}

// Applies a, then b, so b wins if both touch the same field. Nesting calls gives three or more
// edits.
Edit both(Edit a, Edit b) {
    return [a, b](WatershedForm& f) {
        a(f);
        b(f);
    };
}

// Both lists are converted before the closure is made: the arrays behind an initializer_list die
// with the calling expression, so capturing the lists themselves would leave dangling pointers.
// Either list may be empty.
Edit setLists(std::initializer_list<const char*> liz, std::initializer_list<const char*> f) {
    ContourList l = contourList(liz), a = contourList(f);
    return [l, a](WatershedForm& form) {
        form.liz = l;
        form.f = a;
    };
}

// h0 = 500, dh = 250 and three contour lines: the highest lies at 1000 m.
Edit threeContoursUpTo1000(std::string hmax) {
    // The highest line lies at h0 + (lines - 1) * dh = 500 + 2 * 250 = 1000 m. Hmax has to be
    // strictly above it, so "1000" is refused here and "1001" passes in PassingInput. Four areas
    // go with the three lengths to satisfy the count rule, which is checked earlier.
    return both(setLists({"30", "25", "20"}, {"10", "30", "30", "30"}),
                both(both(setText(24, "500"), setText(25, "250")), setText(27, hmax)));
}

// --- The checks, in the order the command runs them ------------------------

struct CheckCase {
    const char* name;
    Edit edit;
    // The number of the form field to return to, and a message that is empty for every check
    // except the count rule and the two share sums.
    CheckFailure failure;
};

class FailingCheck : public ::testing::TestWithParam<CheckCase> {};

// The worked example with one thing broken stops at the first failing check.
TEST_P(FailingCheck, GivesItsFieldAndMessage) {
    // Built anew for each row, because the run writes the trimmed texts back into the form.
    WatershedForm form = workedExampleForm();
    GetParam().edit(form);
    const auto outcome = test::runRezultati(form);
    // Has to stop the test here: std::get on the other alternative would throw instead of giving a
    // readable failure.
    ASSERT_TRUE(std::holds_alternative<CheckFailure>(outcome)) << "the report was made";
    EXPECT_EQ(std::get<CheckFailure>(outcome).field, GetParam().failure.field);
    EXPECT_EQ(std::get<CheckFailure>(outcome).message, GetParam().failure.message);
}

const std::string kCount = kCountRuleMessage;
const std::string kPermeability = kPermeabilitySumMessage;
const std::string kLandCover = kLandCoverSumMessage;

// The number fields refuse signs, exponents, a second separator, inner blanks and trailing
// characters; a leading tab is refused although outer spaces are trimmed. The f list needs one
// entry more than liz: three of each points to field 3, two lengths with four areas to field 1. In
// the example the top contour is 300 + 3 * 100 = 600 m, so an Hmax of 600 fails. Three shares of
// 0.33 add up to 0.99 and fail, and so does an excess of 0.0000002. Y, Xa and Fi are refused here
// just for being blank.
INSTANTIATE_TEST_SUITE_P(
    Rezultati, FailingCheck,
    ::testing::Values(
        CheckCase{"allEmpty", [](WatershedForm& f) { f = WatershedForm{}; }, {2, ""}},
        CheckCase{"fEmpty", setText(2, ""), {2, ""}}, CheckCase{"oLetters", setText(4, "abc"), {4, ""}},
        CheckCase{"lvNegative", setText(6, "-3"), {6, ""}}, CheckCase{"lbExponent", setText(7, "2e3"), {7, ""}},
        CheckCase{"fvTwoPoints", setText(8, "1.2.3"), {8, ""}}, CheckCase{"fmTwoCommas", setText(9, "1,5,0"), {9, ""}},
        CheckCase{"lizListEmpty", setLists({}, {"10"}), {1, ""}},
        CheckCase{"fListEmpty", setLists({"30"}, {}), {3, ""}},
        CheckCase{"bothListsEmptyFocusLiz", setLists({}, {}), {1, ""}},
        CheckCase{"equalCountsFocusF", setLists({"1", "2", "3"}, {"1", "2", "3"}), {3, kCount}},
        CheckCase{"tooFewLengthsFocusLiz", setLists({"1", "2"}, {"1", "2", "3", "4"}), {1, kCount}},
        CheckCase{"tooManyLengthsFocusF", setLists({"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}), {3, kCount}},
        CheckCase{"h0Empty", setText(24, ""), {24, ""}}, CheckCase{"dhPlusSign", setText(25, "+3"), {25, ""}},
        CheckCase{"hminTrailingLetter", setText(26, "12a"), {26, ""}},
        CheckCase{"hmaxInnerBlank", setText(27, "1 000"), {27, ""}},
        CheckCase{"sumaLBlanksOnly", setText(28, "   "), {28, ""}},
        CheckCase{"lmPercentSign", setText(30, "12 %"), {30, ""}},
        CheckCase{"fpNegative", setText(31, "-0.2"), {31, ""}}, CheckCase{"fppExponent", setText(32, "3e-1"), {32, ""}},
        CheckCase{"foTrailingComma", setText(33, "0,5,"), {33, ""}},
        CheckCase{"fsLeadingTab", setText(34, "\t0.4"), {34, ""}},
        CheckCase{"ftTrailingPoint", setText(35, "0.4."), {35, ""}}, CheckCase{"fgLetter", setText(36, "x"), {36, ""}},
        CheckCase{"hbTwoPoints", setText(37, "1.2.3"), {37, ""}}, CheckCase{"toNegative", setText(38, "-3"), {38, ""}},
        CheckCase{"hgodEmpty", setText(39, ""), {39, ""}}, CheckCase{"yEmpty", setText(10, ""), {10, ""}},
        CheckCase{"yBlanksOnly", setText(10, "   "), {10, ""}}, CheckCase{"xaEmpty", setText(11, ""), {11, ""}},
        CheckCase{"fiEmpty", setText(12, ""), {12, ""}},
        CheckCase{"hmaxAtHighestContour", setText(27, "600"), {27, ""}},
        CheckCase{"hmaxBelowHighestContour", setText(27, "599.9"), {27, ""}},
        CheckCase{"hmaxAtHighestOfThreeContours", threeContoursUpTo1000("1000"), {27, ""}},
        CheckCase{"permeabilitySharesOfAThird",
                  both(both(setText(31, "0.33"), setText(32, "0.33")), setText(33, "0.33")),
                  {31, kPermeability}},
        CheckCase{"permeabilityInPercent",
                  both(both(setText(31, "20"), setText(32, "30")), setText(33, "50")),
                  {31, kPermeability}},
        CheckCase{"landCoverBeyondTolerance", setText(34, "0.4000002"), {34, kLandCover}},
        // When several things are wrong, the first check in the order wins.
        CheckCase{"firstOfFAndO", both(setText(2, ""), setText(4, "")), {2, ""}},
        CheckCase{"fieldsBeforeLists", both(setText(9, "x"), setLists({}, {})), {9, ""}},
        CheckCase{"countRuleBeforeH0", both(setLists({"1"}, {"1"}), setText(24, "")), {3, kCount}},
        CheckCase{"hgodBeforeY", both(setText(39, "x"), setText(10, "")), {39, ""}},
        CheckCase{"yBeforeXa", both(setText(10, ""), setText(11, "")), {10, ""}},
        CheckCase{"hmaxCheckBeforeShareSums", both(setText(27, "600"), setText(31, "0.5")), {27, ""}},
        CheckCase{
            "permeabilitySumBeforeLandCoverSum", both(setText(31, "0.5"), setText(34, "0.5")), {31, kPermeability}},
        CheckCase{"sharesBeforeYConversion", both(setText(34, "0.5"), setText(10, "abc")), {34, kLandCover}}),
    vodaris::test::rowName);

struct PassCase {
    const char* name;
    Edit edit;
};

class PassingInput : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassingInput, MakesTheReport) {
    WatershedForm form = workedExampleForm();
    GetParam().edit(form);
    const auto outcome = test::runRezultati(form);
    // The streamed std::get runs only when the assertion has failed, so it doesn't throw on a row
    // that passes.
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome))
        << "refused at Edit" << std::get<CheckFailure>(outcome).field;
}

// An excess of 0.00000005 in a share sum is within the tolerance, and a lone "." counts as 0, so
// 0.5 + 0.5 + 0 is accepted. The row with thirty areas lowers dh to 10, which puts the top contour
// at 300 + 28 * 10 = 580 m; the example's 100 would put it at 3100 m, above Hmax, and the row
// would be refused.
INSTANTIATE_TEST_SUITE_P(
    Rezultati, PassingInput,
    ::testing::Values(
        PassCase{"workedExample", [](WatershedForm&) {}}, PassCase{"emptyName", setText(5, "")},
        PassCase{"hmaxJustAboveHighestContour", threeContoursUpTo1000("1001")},
        PassCase{"sharesAbsorbRounding", both(both(setText(31, "0.1"), setText(32, "0.2")), setText(33, "0.7"))},
        PassCase{"sharesAddingToOne", both(both(setText(31, "0,2"), setText(32, "0,3")), setText(33, "0,5"))},
        PassCase{"deviationWithinTolerance", setText(34, "0.40000005")},
        PassCase{"lonePointIsZero", both(both(setText(34, "0.5"), setText(35, "0.5")), setText(36, "."))},
        PassCase{"blanksAroundCoefficient", setText(10, " 1.00 ")},
        PassCase{"thirtyAreasTwentyNineLengths",
                 both(both(setText(2, "30"), setText(25, "10")),
                      setLists({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
                                "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
                               {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
                                "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}))}),
    vodaris::test::rowName);

TEST(Rezultati, TrimsTheFormAndUsesTheCommaAsAPoint) {
    WatershedForm form = workedExampleForm();
    form.text(2) = " 12,5 ";
    form.text(5) = "  Sliv  ";
    form.text(1) = " 7 ";
    const auto outcome = test::runRezultati(form);
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
    // The form keeps the comma the user typed; it is read as a point just for the conversion,
    // which is why the report below shows 12.50.
    EXPECT_EQ(form.text(2), "12,5");
    EXPECT_EQ(form.text(5), "Sliv");
    EXPECT_EQ(form.text(1), "7");
    const auto& report = std::get<std::string>(outcome);
    EXPECT_NE(report.find("\r\nF = 12.50km2\r\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this requires the name
    // to be the report's first line.
    EXPECT_EQ(report.rfind("Naziv sliva: Sliv\r\n", 0), 0u);
}

TEST(Rezultati, FailedCheckKeepsTheTrimmedTextsAndTheLists) {
    WatershedForm form = workedExampleForm();
    form.text(4) = " 50 ";
    form.text(27) = "600";
    // Copied before the run, as the run may change form. Field 4 is trimmed even though the check
    // that fails is on field 27, which shows that trimming comes before the checks.
    const WatershedForm lists = form;
    ASSERT_TRUE(std::holds_alternative<CheckFailure>(test::runRezultati(form)));
    EXPECT_EQ(form.text(4), "50");
    EXPECT_EQ(form.liz, lists.liz);
    EXPECT_EQ(form.f, lists.f);
    EXPECT_EQ(form.shares, lists.shares);
}

// --- Errors that end the command ------------------------------------------

struct ErrorCase {
    const char* name;
    Edit edit;
    std::string message;
};

class EndingError : public ::testing::TestWithParam<ErrorCase> {};

// Both a finished report and a failed check reach FAIL, since either one returns normally. Any
// exception other than CommandError goes on to gtest and fails the test too.
TEST_P(EndingError, ThrowsItsText) {
    WatershedForm form = workedExampleForm();
    GetParam().edit(form);
    try {
        test::runRezultati(form);
        FAIL() << "no error";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), GetParam().message);
    }
}

const std::string kZeroDivide = kZeroDivideText;
const std::string kInvalidOp = kInvalidOpText;
const std::string kOverflow = kOverflowText;

// A nonzero number over zero expects the zero-divide text, while 0 / 0, as with Fv and Fm both
// zero, expects the invalid-operation text. With Hmin at 500 the first band's middle rises from
// 275 to 400 m; over 10 of 100 km2 that lifts the mean from 447.5 to 460 m, so D is -40 m.
// Coefficients take no decimal comma, unlike the other numbers. The NUL literal is split so that
// "\0" and "5" don't merge into one octal escape, and the length 3 keeps the string from ending at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Rezultati, EndingError,
    ::testing::Values(
        ErrorCase{"lvZeroInA", setText(6, "0"), kZeroDivide}, ErrorCase{"fZeroInM", setText(2, "0"), kZeroDivide},
        ErrorCase{"lbZeroInB", setText(7, "0"), kZeroDivide},
        ErrorCase{"fvAndFmZeroInA", both(setText(8, "0"), setText(9, "0")), kInvalidOp},
        ErrorCase{"lmZeroInK", setText(30, "0"), kZeroDivide},
        // The mean elevation is 460 m: D < 0 and the root in Qmax fails.
        ErrorCase{"hminAboveMeanElevation", setText(26, "500"), kInvalidOp},
        // 10^39 does not fit the stored real.
        ErrorCase{"typedValueTooLarge", setText(2, "1" + std::string(39, '0')), kOverflow},
        ErrorCase{"yRefusedByConversion", setText(10, "abc"), "'abc' is not a valid floating point value"},
        ErrorCase{"yWithComma", setText(10, "1,00"), "'1,00' is not a valid floating point value"},
        ErrorCase{"yWithNul",
                  setText(10, std::string("7\0"
                                          "5",
                                          3)),
                  "'" +
                      std::string("7\0"
                                  "5",
                                  3) +
                      "' is not a valid floating point value"},
        ErrorCase{"fiRefusedAfterYAndXa", setText(12, "0.4x"), "'0.4x' is not a valid floating point value"},
        // Part of the computation comes before the share checks, and all of it
        // before the coefficients are converted.
        ErrorCase{"divisionBeforeShareSums", both(setText(30, "0"), setText(31, "0.5")), kZeroDivide},
        ErrorCase{"arithmeticBeforeYConversion", both(setText(26, "500"), setText(10, "abc")), kInvalidOp}),
    vodaris::test::rowName);

// --- The worked example's quantities --------------------------------------

Computation computeOrFail(const WatershedForm& form) {
    // Lets a test that needs numbers go on after a refused form: ADD_FAILURE records the failure
    // without returning, which ASSERT couldn't do in a function that returns a value. The caller
    // then gets an empty Computation, so it must check list sizes before indexing.
    auto outcome = compute(form);
    if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
        ADD_FAILURE() << "refused at Edit" << failure->field;
        return {};
    }
    return std::get<Computation>(outcome);
}

struct QuantityCase {
    const char* name;
    Real48 WatershedResults::*quantity;
    long double expected;
    int decimals;  // the digits given
};

class WorkedExample : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(WorkedExample, QuantityToTheDigitsGiven) {
    // Computed by the first row that runs and shared by the rest, which only read it. If the form
    // were refused, that first row alone would report it and the others would compare against
    // empty results.
    static const Computation c = computeOrFail(workedExampleForm());
    const auto& q = GetParam();
    // Half a unit in the last digit given: 4 decimals allow 0.00005 and 0 decimals allow 0.5.
    const long double tolerance = 0.5L * std::pow(10.0L, -q.decimals);
    EXPECT_NEAR(static_cast<double>((c.results.*q.quantity).value()), static_cast<double>(q.expected),
                static_cast<double>(tolerance));
}

// Some rows can be checked by hand. Isr is 100 * (30 + 25 + 20 + 10) * 0.1 / 100 = 8.5, twoGDF is
// 2 * 9.81 * 197.5 * 100 = 387495 with D in metres, and GgodPerKm2 is Ggod over the 100 km2 of F.
// Heights are held in kilometres, so an h0 of 300 m appears as 0.3.
INSTANTIATE_TEST_SUITE_P(
    Rezultati, WorkedExample,
    ::testing::Values(
        QuantityCase{"A", &WatershedResults::A, 0.4875L, 4}, QuantityCase{"m", &WatershedResults::m, 0.564190L, 6},
        QuantityCase{"B", &WatershedResults::B, 6.66667L, 5}, QuantityCase{"a", &WatershedResults::a, 0.4L, 12},
        QuantityCase{"Hsr", &WatershedResults::Hsr, 0.4475L, 12}, QuantityCase{"D", &WatershedResults::D, 0.1975L, 12},
        QuantityCase{"Isr", &WatershedResults::Isr, 8.5L, 12}, QuantityCase{"Hleb", &WatershedResults::Hleb, 0.55L, 12},
        QuantityCase{"Er", &WatershedResults::Er, 55.3621L, 4}, QuantityCase{"G", &WatershedResults::G, 0.8L, 12},
        QuantityCase{"K", &WatershedResults::K, 1.25L, 12}, QuantityCase{"S1", &WatershedResults::S1, 0.79L, 12},
        QuantityCase{"S2", &WatershedResults::S2, 0.76L, 12}, QuantityCase{"W", &WatershedResults::W, 0.00136562L, 8},
        QuantityCase{"twoGDF", &WatershedResults::twoGDF, 387495.0L, 0},
        QuantityCase{"Qmax", &WatershedResults::Qmax, 0.248815L, 6},
        QuantityCase{"T", &WatershedResults::T, 1.048809L, 6}, QuantityCase{"Z", &WatershedResults::Z, 0.345774L, 6},
        QuantityCase{"Wgod", &WatershedResults::Wgod, 66993.76L, 2},
        QuantityCase{"Ru", &WatershedResults::Ru, 0.209497L, 6},
        QuantityCase{"Ggod", &WatershedResults::Ggod, 14034.97L, 2},
        QuantityCase{"GgodPerKm2", &WatershedResults::GgodPerKm2, 140.3497L, 4},
        QuantityCase{"h0InKm", &WatershedResults::h0k, 0.3L, 12},
        QuantityCase{"hbInKm", &WatershedResults::hbk, 0.0001L, 14},
        QuantityCase{"HgodInKm", &WatershedResults::Hgodk, 0.001L, 14}),
    vodaris::test::rowName);

TEST(Rezultati, WorkedExampleRootOfTwoGDF) {
    const Computation c = computeOrFail(workedExampleForm());
    EXPECT_NEAR(static_cast<double>(root(c.results.twoGDF)), 622.491, 0.0005);
}

// The large quantities depend on the order of the operations and on every
// rounding: these are the values that the order above gives with each step in
// extended precision and each assignment rounded to the stored real, worked
// out exactly with rational arithmetic.
TEST(Rezultati, WorkedExampleLastDigitsFollowTheOrderOfOperations) {
    const Computation c = computeOrFail(workedExampleForm());
    // Compared exactly, unlike the row in WorkedExample, whose tolerance of 0.5 would hide the
    // excess over 387495 that the rounding leaves.
    EXPECT_EQ(c.results.twoGDF.value(), 387495.000000476837158203125L);
    EXPECT_EQ(c.results.Wgod.value(), 66993.75713253021240234375L);
    EXPECT_EQ(c.results.Ggod.value(), 14034.9744900315999984741210938L);
    EXPECT_EQ(c.results.Er.value(), 55.3621333149494603276252746582L);
}

TEST(Rezultati, InputRecordHoldsTheConvertedTexts) {
    WatershedForm form = workedExampleForm();
    form.text(2) = "12.5";
    const Computation c = computeOrFail(form);
    EXPECT_EQ(c.input.name, "Primjer sliva");
    EXPECT_EQ(c.input.F, Real48::store(12.5L));
    // 0.2 has no exact binary form, so the expected value goes through the text conversion as
    // well; 12.5 and 10 are exact and can be stored directly.
    EXPECT_EQ(c.input.fp, convertAndStore("0.2"));
    EXPECT_EQ(c.input.Xa, convertAndStore("0.50"));
    ASSERT_EQ(c.input.liz.size(), 4u);
    EXPECT_EQ(c.input.liz[3], Real48::store(10.0L));
    ASSERT_EQ(c.input.f.size(), 5u);
}

// One contour line: 1000 Hsr = (f1 (Hmin + h0)/2 + f2 (h0 + Hmax)/2) / F and
// Isr = 100 Liz1 (dh/1000) / F.
TEST(Rezultati, OneContourLine) {
    WatershedForm form = workedExampleForm();
    form.text(2) = "10";
    form.liz = contourList({"3"});
    form.f = contourList({"4", "6"});
    form.text(26) = "100";
    form.text(24) = "200";
    form.text(25) = "50";
    form.text(27) = "500";
    const Computation c = computeOrFail(form);
    // The band middles are (100 + 200) / 2 = 150 and (200 + 500) / 2 = 350 m, so the mean is (600
    // + 2100) / 10 = 270 m. With a single line there is no band between two contours, just the
    // lowest and the highest one.
    EXPECT_NEAR(static_cast<double>(c.results.Hsr * 1000.0L), (4 * 150.0 + 6 * 350.0) / 10, 1e-8);
    EXPECT_NEAR(static_cast<double>(c.results.Isr), 100 * 3 * 0.05 / 10, 1e-10);
    EXPECT_NEAR(static_cast<double>(c.results.D * 1000.0L), 270.0 - 100.0, 1e-8);
    // Hmax - Hmin, 500 - 100.
    EXPECT_NEAR(static_cast<double>(c.results.Hleb * 1000.0L), 400.0, 1e-8);
}

// Variants of the worked example and one quantity each.
struct VariantCase {
    const char* name;
    Edit edit;
    Real48 WatershedResults::*quantity;
    double expected;
    // Zero demands the exact value, which suits results that are a product with zero or a
    // difference of equal numbers.
    double tolerance;
};

class Variant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(Variant, GivesTheQuantity) {
    WatershedForm form = workedExampleForm();
    GetParam().edit(form);
    const Computation c = computeOrFail(form);
    EXPECT_NEAR(static_cast<double>((c.results.*GetParam().quantity).value()), GetParam().expected,
                GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Rezultati, Variant,
    ::testing::Values(
        // Hsr divides by F, not by the sum of the bands.
        VariantCase{"doubledBandsDoubleHsr", setLists({"30", "25", "20", "10"}, {"20", "60", "60", "40", "20"}),
                    &WatershedResults::Hsr, 2 * 0.4475, 1e-12},
        VariantCase{"equalPartsGiveZeroA", both(setText(8, "50"), setText(9, "50")), &WatershedResults::a, 0.0, 0},
        VariantCase{"smallerLargerPartGivesNegativeA", both(setText(8, "40"), setText(9, "60")), &WatershedResults::a,
                    -0.4, 1e-12},
        VariantCase{"zeroIntervalGivesZeroIsr", setText(25, "0"), &WatershedResults::Isr, 0.0, 0},
        VariantCase{"zeroRainGivesZeroW", setText(37, "0"), &WatershedResults::W, 0.0, 0},
        VariantCase{"zeroRainGivesZeroQmax", setText(37, "0"), &WatershedResults::Qmax, 0.0, 0},
        // 0.3 sqrt(2600) > 15: W and Qmax negative, no failure.
        VariantCase{"longStreamGivesNegativeW", setText(6, "2600"), &WatershedResults::W,
                    0.0001 * ((15 - 22 * 0.0001) - 0.3 * 50.990195135927848), 1e-12},
        VariantCase{"zeroTemperature", setText(38, "0"), &WatershedResults::T, 0.316228, 5e-7},
        VariantCase{"zeroYGivesZeroZ", setText(10, "0"), &WatershedResults::Z, 0.0, 0},
        VariantCase{"zeroXaGivesZeroGgod", setText(11, "0.00"), &WatershedResults::GgodPerKm2, 0.0, 0},
        VariantCase{"zeroXaGivesZeroWgod", setText(11, "0"), &WatershedResults::Wgod, 0.0, 0}),
    vodaris::test::rowName);

TEST(Rezultati, LongStreamGivesNegativeQmaxWithoutFailure) {
    WatershedForm form = workedExampleForm();
    form.text(6) = "2600";
    // W enters Qmax as a factor outside the root, and twoGDF stays positive, so a negative W turns
    // the sign without an invalid operation. In the example the product is 0.4875 * 0.79 * 0.76 *
    // 0.00136562 * 622.491, about 0.2488.
    EXPECT_LT(computeOrFail(form).results.Qmax.value(), 0.0L);
}

}  // namespace
}  // namespace vodaris
