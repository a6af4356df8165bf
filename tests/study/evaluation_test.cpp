/*
 * Checks how a study's changes reach the inputs of the worked example and what the computation
 * then answers. The first tests apply changes to a form and read back the texts, lists and shares
 * left there; the next evaluate whole forms and look at status, message and results. The last ones
 * send the same changes down two roads, applyChanges and evaluate over texts against an Evaluator
 * over held values, and demand equal outcomes. A change edits its form in place, so tests start
 * from a fresh workedExampleForm(), while one Evaluator serves many evaluations in a row.
 */
#include "study/evaluation.h"

#include <gtest/gtest.h>

#include "../support/cases.h"
#include "../support/worked_example.h"
#include "calc/rezultati.h"
#include "model/number_text.h"
#include "study/sampling.h"

#include <cmath>
#include <vector>

namespace vodaris {
namespace {

using test::PrintTo;

using test::workedExampleForm;

// The symbol must be a study input, as the result is dereferenced unchecked. Case counts: "F" is a
// number field and "f" a contour list. InputChange keeps the address, so this returns a reference
// and not a copy.
const FieldInfo& input(const char* symbol) { return *studyInput(symbol); }

// The text must parse, for an empty result is dereferenced unchecked. A leading sign adds, a
// trailing % scales, and a bare number replaces.
Change change(const char* text) { return *parseChange(text); }

// A row's expected text rests on the example's own value: Hgod is 1000 there, so "-21.2%" has to
// leave 788.
struct TextCase {
    const char* name;
    const char* symbol;
    const char* change;
    const char* text;  // the field's new text
};

class ChangedText : public ::testing::TestWithParam<TextCase> {};

// Texts are compared, not numbers, so a needless rewrite shows: Y stays "1.00" after "+0%", though
// a computed 1.1 is written without a closing zero.
TEST_P(ChangedText, IsTheNewValueAsTheFieldHoldsIt) {
    WatershedForm form = workedExampleForm();
    applyChange(form, input(GetParam().symbol), change(GetParam().change));
    EXPECT_EQ(form.text(input(GetParam().symbol).number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Study, ChangedText,
    ::testing::Values(TextCase{"AddTemperature", "to", "+3.6", "13.6"},
                      TextCase{"PercentPrecipitation", "Hgod", "-21.2%", "788"},
                      TextCase{"PercentToHalf", "Hgod", "-21.25%", "787.5"}, TextCase{"ReplaceArea", "F", "250", "250"},
                      TextCase{"ReplaceFi", "Fi", "0.35", "0.35"}, TextCase{"PercentY", "Y", "+10%", "1.1"},
                      TextCase{"AddXa", "Xa", "-0.125", "0.375"}, TextCase{"AddToZero", "hb", "-100", "0"},
                      // A value that the check refuses: the check says so.
                      TextCase{"NegativeForTheCheck", "Lv", "-30", "-10"},
                      // Nothing changed: the text as it was typed.
                      TextCase{"AddNothing", "fp", "+0", "0.2"}, TextCase{"PercentNothing", "Y", "+0%", "1.00"}),
    vodaris::test::rowName);

// Both sides are rounded to the stored real before they are compared. The text therefore needs
// enough digits to land on the same stored value, not every digit of v, and it must pass
// numberCheck in the same way as typed text.
TEST(FieldNumberText, IsANumberTheCheckTakesWithEveryDigit) {
    for (Ext v : {1.5e-5L, 3.0e-9L, 0.00012345678901234L, 2.5e17L, 123456.789L, 0.0L, 1e-30L}) {
        const std::string text = fieldNumberText(v);
        const auto checked = numberCheck(text);
        ASSERT_TRUE(checked) << text;
        EXPECT_EQ(Real48::store(convertNumber(*checked)), Real48::store(v)) << text;
    }
}

TEST(ApplyChange, ScalesEveryContourEntryByOneFactor) {
    WatershedForm form = workedExampleForm();
    applyChange(form, input("Liz"), change("+10%"));
    ASSERT_EQ(form.liz.count(), 4);
    // The entries start as 30, 25, 20 and 10, so 10 % more makes the first 33 and the last 11.
    EXPECT_EQ(form.liz.entries[0].text, "33");
    EXPECT_EQ(form.liz.entries[3].text, "11");
    // An entry carries its text and its converted value; a change that rewrote only the text would
    // fail here.
    EXPECT_EQ(form.liz.entries[1].value, convertAndStore("27.5"));
    EXPECT_EQ(form.f, workedExampleForm().f);
    // 5 added to the sum of 100: every entry 5 % more, none 5 more.
    applyChange(form, input("f"), change("+5"));
    std::vector<std::string> texts;
    for (const ContourEntry& e : form.f.entries) texts.push_back(e.text);
    // The factor is 105 / 100, which turns 10, 30, 30, 20, 10 into these texts.
    EXPECT_EQ(texts, (std::vector<std::string>{"10.5", "31.5", "31.5", "21", "10.5"}));
    EXPECT_EQ(*inputValue(form, input("f")), 105.0L);
    // Entries adding up to 0 have no proportion to keep.
    form.liz = test::contourList({"0", "0", "0", "0"});
    applyChange(form, input("Liz"), change("+5"));
    EXPECT_EQ(form.liz, test::contourList({"0", "0", "0", "0"}));
}

TEST(ApplyChange, NewSharesWriteTheWeightedCoefficientAsTheEntryDialog) {
    WatershedForm form = workedExampleForm();
    const Shares shares = {0, 0, 0, 0, 40, 0, 60, 0, 0, 0};
    // For this kind the content is the list of shares, and the amount is simply left at 0. The
    // shares must be stored and the coefficient's text rewritten from them: 0.40 * 0.4 + 0.60 *
    // 0.05 = 0.16 + 0.03.
    applyChange(form, input("Xa"), Change{Change::Kind::Shares, 0.0L, shares});
    EXPECT_EQ(form.sharesOf(CoefKind::Xa), shares);
    // 40 % meadows (0.4) and 60 % good forest (0.05).
    EXPECT_EQ(form.text(field::Xa), "0.19");
}

// The example's shares: fp 0.2, fpp 0.3, fo 0.5; fs 0.4, ft 0.4, fg 0.2.
struct SharesCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changes;
    std::array<const char*, 6> texts;  // fp, fpp, fo, fs, ft, fg after them
};

class MovedShares : public ::testing::TestWithParam<SharesCase> {};

TEST_P(MovedShares, KeepTheirTripleAtOne) {
    WatershedForm form = workedExampleForm();
    std::vector<InputChange> changes;
    for (const auto& [symbol, text] : GetParam().changes) changes.push_back({&input(symbol), change(text)});
    // All changes go in as one list, because the shares free to move are those of a triple that no
    // change in the list names: fp and fpp both set to 0.1 leave only fo to take the 0.8.
    applyChanges(form, changes);
    const std::array<int, 6> fields = {field::fp, field::fpp, field::fo, field::fs, field::ft, field::fg};
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(form.text(fields[i]), GetParam().texts[i]) << i;
}

// In EachTriple, fpp grows to 0.45 and the 0.55 left is split between fp and fo as 0.2 : 0.5, so
// fp gets 0.55 * 0.2 / 0.7 = 0.15714. Setting ft to 0.6 leaves 0.4 for fs and fg as 0.4 : 0.2.
// Neither triple touches the other.
INSTANTIATE_TEST_SUITE_P(
    Study, MovedShares,
    ::testing::Values(
        // The other two take what is left of 1 in proportion: 0.78 as 0.3 : 0.5.
        SharesCase{"OnePercent", {{"fp", "+10%"}}, {"0.22", "0.2925", "0.4875", "0.4", "0.4", "0.2"}},
        SharesCase{"OneAdded", {{"fg", "+0.1"}}, {"0.2", "0.3", "0.5", "0.35", "0.35", "0.3"}},
        SharesCase{"OneReplaced", {{"fo", "0.75"}}, {"0.1", "0.15", "0.75", "0.4", "0.4", "0.2"}},
        // Two changed: the third takes the rest.
        SharesCase{"TwoOfATriple", {{"fp", "0.1"}, {"fpp", "0.1"}}, {"0.1", "0.1", "0.8", "0.4", "0.4", "0.2"}},
        SharesCase{"EachTriple",
                   {{"fpp", "+50%"}, {"ft", "0.6"}},
                   {"0.15714285714285714", "0.45", "0.39285714285714286", "0.26666666666666667", "0.6",
                    "0.13333333333333333"}},
        // All three changed: as written, for the check to judge.
        SharesCase{
            "AllThree", {{"fs", "0.5"}, {"ft", "0.5"}, {"fg", "0.5"}}, {"0.2", "0.3", "0.5", "0.5", "0.5", "0.5"}}),
    vodaris::test::rowName);

// Shares that cannot move in proportion (they add up to 0, or what the
// changes leave of 1 is below 0) stay as they are, and the check says why.
TEST(ApplyChange, SharesThatCannotMoveStayForTheCheck) {
    WatershedForm form = workedExampleForm();
    form.text(field::fp) = "1";
    form.text(field::fpp) = "0";
    form.text(field::fo) = "0";
    // fp falls to 0.9 and frees 0.1, but fpp and fo are both 0 and give no ratio to split it by.
    // The sum stays at 0.9 and is refused.
    applyChange(form, input("fp"), change("-10%"));
    EXPECT_EQ(form.text(field::fpp), "0");
    EXPECT_EQ(form.text(field::fo), "0");
    EXPECT_EQ(evaluate(form).message, "Edit31: Zbir fp, fpp i fo mora biti 1.");
    form = workedExampleForm();
    applyChange(form, input("fs"), change("20"));  // a percentage typed as a whole number
    // With fs at 20, what is left of 1 is -19; sharing that out would make ft and fg negative.
    EXPECT_EQ(form.text(field::ft), "0.4");
    EXPECT_EQ(form.text(field::fg), "0.2");
    EXPECT_EQ(evaluate(form).message, "Edit34: Zbir fs, ft i fg mora biti 1.");
}

TEST(InputValue, IsTheConvertedTextOrTheListsSum) {
    const WatershedForm form = workedExampleForm();
    EXPECT_EQ(*inputValue(form, input("Hgod")), 1000.0L);
    EXPECT_EQ(*inputValue(form, input("Xa")), 0.5L);
    EXPECT_EQ(*inputValue(form, input("Liz")), 85.0L);
    EXPECT_EQ(*inputValue(form, input("f")), 100.0L);
    WatershedForm broken = form;
    // The middle character is the letter O, so the text is no number and the input has no value,
    // rather than a value of 0 or 1.
    broken.text(field::F) = "1O0";
    EXPECT_FALSE(inputValue(broken, input("F")));
}

TEST(Evaluate, GivesTheComputationOfRezultati) {
    const WatershedForm form = workedExampleForm();
    const Evaluation e = evaluate(form);
    // Stops the test here on any other status, since the results below are meaningful only after a
    // computation.
    ASSERT_EQ(e.status, Evaluation::Status::Computed);
    const auto direct = compute(form);
    EXPECT_EQ(e.computation.results.Ggod, std::get<Computation>(direct).results.Ggod);
    EXPECT_EQ(e.computation.results.Qmax, std::get<Computation>(direct).results.Qmax);
}

TEST(Evaluate, NamesTheRefusedFieldAndTheError) {
    // Two outcomes are told apart: Refused comes from the check and its message opens with the
    // field, while Error comes from the arithmetic of the computation and names no field.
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

// The held road against the text road: the held form of the changes equals
// the form the texts give, field by field, and so do the evaluations.
void expectHeldAsTyped(Evaluator& evaluator, const std::vector<InputChange>& changes, const std::string& what) {
    WatershedForm typed = workedExampleForm();
    Evaluation byText;
    // A change can already fail while its text is being made, before anything is evaluated. byText
    // then keeps its default status and takes the error's text with a full stop, and the Evaluator
    // has to report that same pair.
    try {
        applyChanges(typed, changes);
        byText = evaluate(typed);
    } catch (const CommandError& error) {
        byText.message = error.text() + ".";
    }
    const Evaluation& e = evaluator.evaluate(changes);
    ASSERT_EQ(e.status, byText.status) << what;
    EXPECT_EQ(e.message, byText.message) << what;
    // After an overflow only status and message are compared: applyChanges may have stopped
    // partway, which leaves no complete typed form to hold against the evaluator's.
    if (byText.message.find("overflow") != std::string::npos) return;
    HeldForm held;
    // Converts the finished texts into held values, which gives the expected state.
    // evaluator.held() is what the evaluate call above left behind, so it must be read before the
    // next one.
    holdForm(typed, held);
    for (const FieldInfo& info : kFields) {
        const HeldField &a = evaluator.held().fields[static_cast<std::size_t>(info.number)],
                        &b = held.fields[static_cast<std::size_t>(info.number)];
        EXPECT_EQ(a.passes, b.passes) << what << " " << info.symbol;
        EXPECT_EQ(a.state, b.state) << what << " " << info.symbol;
        // The number is compared only in this state; for other fields passes and state must be
        // enough.
        if (b.state == HeldField::State::Value) {
            EXPECT_EQ(a.value, b.value) << what << " " << info.symbol << " "
                                        << formatNumber(a.value, NumberFormat::full());
        }
    }
    EXPECT_EQ(evaluator.held().liz, held.liz) << what;
    EXPECT_EQ(evaluator.held().f, held.f) << what;
    if (e.status == Evaluation::Status::Computed) {
        EXPECT_EQ(e.computation.results.Ggod, byText.computation.results.Ggod) << what;
        EXPECT_EQ(e.computation.results.Qmax, byText.computation.results.Qmax) << what;
    }
}

// Every law of every input, with random draws: each input alone, then all
// of them at once.
TEST(Evaluator, HoldsEveryDrawAsItsTextWouldRoundIt) {
    const WatershedForm form = workedExampleForm();
    Evaluator evaluator(form);
    std::vector<std::pair<const FieldInfo*, Distribution>> laws;
    for (const FieldInfo* info : studyInputs()) {
        const Ext v = *inputValue(form, *info);
        // An input of 0 would give the absolute laws no width, so 1 takes its place as their
        // scale.
        const Ext w = v == 0.0L ? 1.0L : v;
        using K = Distribution::Kind;
        laws.push_back({info, {K::Uniform, true, 0.3L}});
        laws.push_back({info, {K::Normal, true, 0.2L}});
        laws.push_back({info, {K::Normal, false, 0.1L * w}});
        // The two laws below draw a new value that replaces the old one. A contour list is tested
        // only with changes that scale it or add to its sum.
        if (info->role == FieldRole::ContourEntry) continue;
        laws.push_back({info, {K::Uniform, false, 0.5L * w, 1.5L * w}});
        laws.push_back({info, {K::Triangular, false, 0.5L * w, w, 2.0L * w}});
    }
    // The counter runs on from law to law instead of restarting, so these draws do not repeat each
    // other's bits; with the seed fixed, a failing draw comes back on the next run.
    std::uint64_t stream = 0;
    for (const auto& [info, law] : laws) {
        for (int draw = 0; draw < 300; ++draw, ++stream) {
            const Change c = drawChange(law, unitInterval(randomBits(77, stream, 0)));
            expectHeldAsTyped(evaluator, {{info, c}}, std::string(info->symbol) + " draw " + std::to_string(draw));
        }
    }
    for (int draw = 0; draw < 2000; ++draw, ++stream) {
        std::vector<InputChange> changes;
        for (std::size_t i = 0; i < laws.size(); i += 5) {
            changes.push_back(
                {laws[i].first, drawChange(laws[i + draw % 3].second, unitInterval(randomBits(77, stream, i)))});
        }
        expectHeldAsTyped(evaluator, changes, "all inputs, draw " + std::to_string(draw));
    }
}

// Values next to a half-way point between two stored reals, where the few
// digits a text drops could move the rounding: a number field, a
// coefficient and a list entry, from both sides.
TEST(Evaluator, HoldsValuesNextToAHalfWayPointAsTheirTexts) {
    const WatershedForm form = workedExampleForm();
    Evaluator evaluator(form);
    for (Ext base : {123.456L, 0.3L, 7.0L, 1.0e-3L, 98765.4321L}) {
        const Ext stored = Real48::store(base);
        const int exponent = std::ilogb(stored);
        // Stored reals lie 2^(exponent - 39) apart here, so half a step is 2^(exponent - 40). For
        // 7.0 the exponent is 2 and the half step 2^-38.
        const Ext half = stored + std::ldexp(1.0L, exponent - 40);  // between it and the next stored real
        // Each k moves v by one last place of a 64-bit mantissa. Steps of 97 from -6000 cross the
        // half-way point without landing on it: the nearest are -83 and 14.
        for (int k = -6000; k <= 6000; k += 97) {
            const Ext v = half + std::ldexp(static_cast<Ext>(k), exponent - 63);
            const std::string what = formatNumber(v, NumberFormat::full()) + " k " + std::to_string(k);
            expectHeldAsTyped(evaluator, {{&input("F"), {Change::Kind::Replace, v, {}}}}, what);
            expectHeldAsTyped(evaluator, {{&input("Fi"), {Change::Kind::Replace, v, {}}}}, what);
            // A list cannot be given v directly, so the percentage is chosen to bring its first
            // entry, 30, to v: a v of 7.5 would need -75 %.
            expectHeldAsTyped(evaluator, {{&input("Liz"), {Change::Kind::Percent, (v / 30.0L - 1.0L) * 100.0L, {}}}},
                              what);
        }
    }
}

TEST(Evaluator, StartsEachEvaluationFromTheDataFile) {
    const WatershedForm form = workedExampleForm();
    Evaluator evaluator(form);
    const std::vector<InputChange> lists = {{&input("Liz"), change("+10%")}, {&input("fp"), change("+10%")}};
    // Run only to disturb the evaluator. It alters a whole list, and fp, which also moves fpp and
    // fo; the empty change list that follows must undo all of it.
    evaluator.evaluate(lists);
    const Evaluation& none = evaluator.evaluate({});
    const Evaluation whole = evaluate(form);
    ASSERT_EQ(none.status, Evaluation::Status::Computed);
    EXPECT_EQ(none.computation.results.Ggod, whole.computation.results.Ggod);
    EXPECT_EQ(none.computation.results.Qmax, whole.computation.results.Qmax);
    HeldForm held;
    holdForm(form, held);
    EXPECT_EQ(evaluator.held().liz, held.liz);
    // fpp was never named in a change, yet moved from 0.3 to 0.2925 along with fp, so it shows
    // whether side effects are reset too.
    EXPECT_EQ(evaluator.held().fields[field::fpp].value, held.fields[field::fpp].value);
}

}  // namespace
}  // namespace vodaris
