/*
 * Checks how a change from a study alters a watershed form and what evaluating the altered form
 * gives. Apart from the test of number texts, the tests start from the worked example, look inputs
 * up by symbol and alter the form through applyChange or by writing a text directly. The earlier
 * tests compare texts, contour lists and shares after the change; the last two hand a form to
 * evaluate and compare its status, results or message.
 */
#include "study/evaluation.h"

#include <gtest/gtest.h>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "calc/rezultati.h"
#include "model/number_text.h"

namespace vodaris {
namespace {

using test::PrintTo;

using test::workedExampleForm;

// The symbol must be a study input: the lookup gives null for others, and its result is
// dereferenced at once.
const FieldInfo& input(const char* symbol) { return *studyInput(symbol); }

// The text must be a readable change, because parseChange gives an empty optional for anything
// else.
Change change(const char* text) { return *parseChange(text); }

struct TextCase {
    const char* name;
    const char* symbol;
    const char* change;
    const char* text;  // the field's new text
};

class ChangedText : public ::testing::TestWithParam<TextCase> {};

// Compares text and not value, so a result that is numerically right but written differently, such
// as "13.60" for "13.6", fails.
TEST_P(ChangedText, IsTheNewValueAsTheFieldHoldsIt) {
    WatershedForm form = workedExampleForm();
    applyChange(form, input(GetParam().symbol), change(GetParam().change));
    EXPECT_EQ(form.text(input(GetParam().symbol).number), GetParam().text);
}

// Percentages act on the field's present value: Hgod is 1000, so -21.25% gives 1000 * 0.7875 =
// 787.5. The last two rows show that a change of nothing keeps the typed text: Y stays "1.00",
// where a rewritten number would lose its zeros, as "1.1" in the +10% row has none to spare.
INSTANTIATE_TEST_SUITE_P(Study, ChangedText,
                         ::testing::Values(TextCase{"AddTemperature", "to", "+3.6", "13.6"}, TextCase{"PercentPrecipitation", "Hgod", "-21.2%", "788"},
                                           TextCase{"PercentToHalf", "Hgod", "-21.25%", "787.5"}, TextCase{"ReplaceArea", "F", "250", "250"},
                                           TextCase{"ReplaceFi", "Fi", "0.35", "0.35"}, TextCase{"PercentY", "Y", "+10%", "1.1"},
                                           TextCase{"AddXa", "Xa", "-0.125", "0.375"}, TextCase{"AddToZero", "hb", "-100", "0"},
                                           // A value that the check refuses: the check says so.
                                           TextCase{"NegativeForTheCheck", "Lv", "-30", "-10"},
                                           // Nothing changed: the text as it was typed.
                                           TextCase{"AddNothing", "fp", "+0", "0.2"}, TextCase{"PercentNothing", "Y", "+0%", "1.00"}),
                         vodaris::test::rowName);

// The round trip is compared after both sides are stored as Real48, so the text needs enough
// digits to reach the same stored number, not the same extended value. The very small and very
// large values are there because the text must also pass numberCheck.
TEST(FieldNumberText, IsANumberTheCheckTakesWithEveryDigit) {
    for (Ext v : {1.5e-5L, 3.0e-9L, 0.00012345678901234L, 2.5e17L, 123456.789L, 0.0L, 1e-30L}) {
        const std::string text = fieldNumberText(v);
        const auto checked = numberCheck(text);
        ASSERT_TRUE(checked) << text;
        EXPECT_EQ(Real48::store(convertNumber(*checked)), Real48::store(v)) << text;
    }
}

// A contour list changes entry by entry, not by its sum: 30 and 10 become 33 and 11 under +10%.
// Text and stored value must move together, and the other list must stay equal to the example's. A
// replacement sets each entry to the same number.
TEST(ApplyChange, ChangesEveryContourEntryAlike) {
    WatershedForm form = workedExampleForm();
    applyChange(form, input("Liz"), change("+10%"));
    ASSERT_EQ(form.liz.count(), 4);
    EXPECT_EQ(form.liz.entries[0].text, "33");
    EXPECT_EQ(form.liz.entries[3].text, "11");
    EXPECT_EQ(form.liz.entries[1].value, convertAndStore("27.5"));
    EXPECT_EQ(form.f, workedExampleForm().f);
    applyChange(form, input("f"), change("5"));
    for (const ContourEntry& e : form.f.entries) EXPECT_EQ(e.text, "5");
}

TEST(ApplyChange, NewSharesWriteTheWeightedCoefficientAsTheEntryDialog) {
    WatershedForm form = workedExampleForm();
    const Shares shares = {0, 0, 0, 0, 40, 0, 60, 0, 0, 0};
    applyChange(form, input("Xa"), Change{Change::Kind::Shares, 0.0L, shares});
    EXPECT_EQ(form.sharesOf(CoefKind::Xa), shares);
    // 40 % meadows (0.4) and 60 % good forest (0.05).
    EXPECT_EQ(form.text(field::Xa), "0.19");
}

// The source differs from the target in three inputs, copied one at a time. After the first copy
// the temperature must still read "10"; after the third the forms must be equal, which shows that
// no other part was altered on the way. For Xa the shares travel with the text.
TEST(CopyInput, TakesOneInputAndNothingElse) {
    WatershedForm from = workedExampleForm();
    applyChange(from, input("Liz"), change("+10%"));
    applyChange(from, input("to"), change("+1"));
    applyChange(from, input("Xa"), Change{Change::Kind::Shares, 0.0L, {0, 0, 0, 0, 40, 0, 60, 0, 0, 0}});
    WatershedForm to = workedExampleForm();
    copyInput(to, from, input("Liz"));
    EXPECT_EQ(to.liz, from.liz);
    EXPECT_EQ(to.text(field::to), "10");
    copyInput(to, from, input("Xa"));
    EXPECT_EQ(to.text(field::Xa), "0.19");
    EXPECT_EQ(to.sharesOf(CoefKind::Xa), from.sharesOf(CoefKind::Xa));
    copyInput(to, from, input("to"));
    EXPECT_EQ(to, from);
}

// A list counts as the sum of its entries, 30 + 25 + 20 + 10 = 85 for Liz. The broken text holds
// the letter O between its digits, so it does not convert and the input has no value.
TEST(InputValue, IsTheConvertedTextOrTheListsSum) {
    const WatershedForm form = workedExampleForm();
    EXPECT_EQ(*inputValue(form, input("Hgod")), 1000.0L);
    EXPECT_EQ(*inputValue(form, input("Xa")), 0.5L);
    EXPECT_EQ(*inputValue(form, input("Liz")), 85.0L);
    EXPECT_EQ(*inputValue(form, input("f")), 100.0L);
    WatershedForm broken = form;
    broken.text(field::F) = "1O0";
    EXPECT_FALSE(inputValue(broken, input("F")));
}

// The worked example must compute, or std::get on the direct result would throw. Exact equality is
// right here, since both sides come from the same inputs.
TEST(Evaluate, GivesTheComputationOfRezultati) {
    const WatershedForm form = workedExampleForm();
    const Evaluation e = evaluate(form);
    ASSERT_EQ(e.status, Evaluation::Status::Computed);
    const auto direct = compute(form);
    EXPECT_EQ(e.computation.results.Ggod, std::get<Computation>(direct).results.Ggod);
    EXPECT_EQ(e.computation.results.Qmax, std::get<Computation>(direct).results.Qmax);
}

// The form is reset before each new fault so that one fault at a time decides the message. A
// refusal names the edit field before the text; a failure inside the computation has the status
// Error and a message without a field.
TEST(Evaluate, NamesTheRefusedFieldAndTheError) {
    WatershedForm form = workedExampleForm();
    form.text(field::fp) = "20";
    Evaluation e = evaluate(form);
    EXPECT_EQ(e.status, Evaluation::Status::Refused);
    EXPECT_EQ(e.message, "Edit31: Zbir fp, fpp i fo mora biti 1.");
    form = workedExampleForm();
    form.text(field::Hgod) = "-5";
    e = evaluate(form);
    EXPECT_EQ(e.status, Evaluation::Status::Refused);
    EXPECT_EQ(e.message, "Edit39: Srednja godisnja kolicina padavina");
    form = workedExampleForm();
    form.text(field::Y) = "";
    EXPECT_EQ(evaluate(form).message, "Edit10: Tipovi zemlji{nih tvorevina i srodne vrste (Y):");
    form = workedExampleForm();
    form.text(field::Hmin) = "500";  // below zero D: the root of Qmax fails
    e = evaluate(form);
    EXPECT_EQ(e.status, Evaluation::Status::Error);
    EXPECT_EQ(e.message, "Invalid floating point operation.");
}

}  // namespace
}  // namespace vodaris
