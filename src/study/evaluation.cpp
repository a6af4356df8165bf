/*
 * Applies a study's change to a watershed form and runs the form through the checks and the
 * computation. Changes are written back as field texts, so a changed form is read by the checks
 * just as a typed one is. The outcome, a refusal by either stage or a thrown CommandError all come
 * back in one Evaluation, so a bad variant need not end the study.
 */
#include "study/evaluation.h"

#include <cmath>

#include "coef/coefficients.h"
#include "model/number_text.h"

namespace vodaris {

namespace {

Ext changed(Ext value, const Change& change) {
    switch (change.kind) {
    case Change::Kind::Add: return value + change.amount;
    // The amount is in percent, not a fraction: 200 changed by -15 gives 170.
    case Change::Kind::Percent: return value + value * change.amount / 100.0L;
    case Change::Kind::Replace:
    case Change::Kind::Shares: break;
    }
    return change.amount;
}

}  // namespace

std::string fieldNumberText(Ext value) {
    const std::string full = formatNumber(value, NumberFormat::full());
    if (full.find('e') == std::string::npos) return full;
    // The number check takes no exponent: the fixed form with as many
    // decimals as 17 significant digits need.
    const Ext magnitude = std::fabs(value);
    // For 0.00002 the floor of the logarithm is -5, which gives 21 decimals: four zeros after the
    // point, then 17 digits. From 1 upwards no decimals are kept.
    const int decimals = magnitude < 1.0L ? 16 - static_cast<int>(std::floor(std::log10(magnitude))) : 0;
    return formatNumber(value, NumberFormat::fixed(decimals));
}

std::optional<Ext> inputValue(const WatershedForm& form, const FieldInfo& input) {
    switch (input.role) {
    case FieldRole::ContourEntry: {
        const ContourList& list = input.number == field::Liz ? form.liz : form.f;
        Ext sum = 0.0L;
        for (const ContourEntry& e : list.entries) sum += e.value;
        return sum;
    }
    case FieldRole::Coefficient: return parseNumber(form.text(input.number));
    case FieldRole::Number: {
        // The text that numberCheck hands back is parsed, not the field's own.
        const auto checked = numberCheck(form.text(input.number));
        if (!checked) return std::nullopt;
        return parseNumber(*checked);
    }
    case FieldRole::Name: break;
    }
    return std::nullopt;
}

void applyChange(WatershedForm& form, const FieldInfo& input, const Change& change) {
    if (input.role == FieldRole::ContourEntry) {
        ContourList& list = input.number == field::Liz ? form.liz : form.f;
        // The change applies to each entry, not to the sum that inputValue reports: adding 2 to a
        // list of three entries raises the sum by 6.
        for (ContourEntry& e : list.entries) {
            const Ext v = changed(e.value, change);
            if (v == e.value) continue;
            e.text = formatNumber(v, NumberFormat::list());
            // The value is converted from the new text rather than taken from v, so the number
            // computed with is the one the entry shows.
            e.value = convertAndStore(e.text);
        }
        return;
    }
    std::string& text = form.text(input.number);
    // The shares are stored along with the coefficient's text, which is derived from them; setting
    // one alone would leave the form contradicting itself.
    if (input.role == FieldRole::Coefficient && change.kind == Change::Kind::Shares) {
        const CoefKind kind = coefKindOf(input.number);
        form.sharesOf(kind) = change.shares;
        text = coefficientText(weightedCoefficient(kind, change.shares));
        return;
    }
    const auto old = inputValue(form, input);
    // Adding or scaling needs an old value. A replacement does not, and the 0 passed below for a
    // missing one is then ignored.
    if (!old && change.kind != Change::Kind::Replace) return;
    const Ext v = changed(old.value_or(0.0L), change);
    if (old && v == *old) return;
    text = fieldNumberText(v);
}

void copyInput(WatershedForm& to, const WatershedForm& from, const FieldInfo& input) {
    switch (input.role) {
    case FieldRole::ContourEntry:
        (input.number == field::Liz ? to.liz : to.f) = input.number == field::Liz ? from.liz : from.f;
        return;
    case FieldRole::Coefficient:
        to.sharesOf(coefKindOf(input.number)) = from.sharesOf(coefKindOf(input.number));
        break;
    case FieldRole::Number:
    case FieldRole::Name: break;
    }
    to.text(input.number) = from.text(input.number);
}

std::string refusalText(const CheckFailure& failure) {
    std::string out = "Edit" + integerText(failure.field) + ": ";
    if (!failure.message.empty()) return out + failure.message;
    const FieldInfo* info = fieldInfo(failure.field);
    if (info) out += info->hint.empty() ? info->caption : info->hint;
    return out;
}

Evaluation evaluate(const WatershedForm& form) {
    Evaluation e;
    try {
        // Both stages can refuse: the checks before computing, and compute itself through the
        // failure it returns.
        if (auto failure = checkBeforeComputing(form)) {
            e.status = Evaluation::Status::Refused;
            e.message = refusalText(*failure);
            return e;
        }
        auto outcome = compute(form);
        if (auto* failure = std::get_if<CheckFailure>(&outcome)) {
            e.status = Evaluation::Status::Refused;
            e.message = refusalText(*failure);
            return e;
        }
        e.status = Evaluation::Status::Computed;
        e.computation = std::get<Computation>(std::move(outcome));
    } catch (const CommandError& error) {
        e.status = Evaluation::Status::Error;
        e.message = error.text() + ".";
    }
    return e;
}

}  // namespace vodaris
