#include "study/evaluation.h"

#include <cmath>

#include "coef/coefficients.h"
#include "model/number_text.h"

namespace vodaris {

namespace {

using Values = std::array<std::optional<Ext>, kMaxFieldNumber + 1>;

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

// A contour entry under a change of its list: a percentage changes every
// entry by it; an amount added to the list (or a new sum) is shared out in
// proportion to the entries, and a list of entries adding up to 0 has no
// proportion to keep and stays.
Ext scaledEntry(Ext entry, const Change& change, Ext sum) {
    if (sum == 0.0L && change.kind != Change::Kind::Percent) return entry;
    switch (change.kind) {
    case Change::Kind::Percent: return changed(entry, change);
    case Change::Kind::Add: return entry + entry * change.amount / sum;
    case Change::Kind::Replace: return entry * change.amount / sum;
    case Change::Kind::Shares: break;
    }
    return entry;
}

Ext sumOf(const ContourList& list) {
    Ext sum = 0.0L;
    for (const ContourEntry& e : list.entries) sum += e.value;
    return sum;
}

constexpr std::array<std::array<int, 3>, 2> kShareTriples = {
    {{field::fp, field::fpp, field::fo}, {field::fs, field::ft, field::fg}}};

// The new values of one set of changes, before anything is written.
struct Plan {
    struct NewValue {
        int field;
        Ext value;
    };
    std::array<NewValue, kMaxFieldNumber + 1> values{};  // number fields and coefficients
    std::size_t count = 0;
    struct {
        const Change* liz;
        const Change* f;
    } lists{};
    std::array<const Shares*, 3> shares{};

    const NewValue* find(int field) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (values[i].field == field) return &values[i];
        }
        return nullptr;
    }
    void set(int field, Ext value) {
        for (std::size_t i = 0; i < count; ++i) {
            if (values[i].field == field) {
                values[i].value = value;
                return;
            }
        }
        values[count++] = {field, value};
    }
};

// The shares of a triple that no change names take up what the changed
// ones leave of 1, in proportion to their values.
void moveShares(const Values& values, Plan& plan) {
    for (const auto& triple : kShareTriples) {
        Ext changedSum = 0.0L, restSum = 0.0L;
        int changedCount = 0;
        bool restKnown = true;
        for (int f : triple) {
            if (const Plan::NewValue* v = plan.find(f)) {
                changedSum += v->value;
                ++changedCount;
            } else {
                restKnown = restKnown && values[static_cast<std::size_t>(f)].has_value();
                if (restKnown) restSum += *values[static_cast<std::size_t>(f)];
            }
        }
        const Ext remaining = 1.0L - changedSum;
        if (changedCount == 0 || changedCount == 3 || !restKnown || !(restSum > 0.0L) || remaining < 0.0L) continue;
        for (int f : triple) {
            if (!plan.find(f)) plan.set(f, *values[static_cast<std::size_t>(f)] * remaining / restSum);
        }
    }
}

void makePlan(std::span<const InputChange> changes, const Values& values, Plan& plan) {
    plan.count = 0;
    plan.lists = {nullptr, nullptr};
    plan.shares = {};
    for (const InputChange& c : changes) {
        const FieldInfo& input = *c.input;
        if (input.role == FieldRole::ContourEntry) {
            contourListOf(plan.lists, input.number) = &c.change;
            continue;
        }
        if (input.role == FieldRole::Coefficient && c.change.kind == Change::Kind::Shares) {
            plan.shares[static_cast<std::size_t>(coefIndex(coefKindOf(input.number)))] = &c.change.shares;
            continue;
        }
        const auto& old = values[static_cast<std::size_t>(input.number)];
        if (!old && c.change.kind != Change::Kind::Replace) continue;
        plan.set(input.number, changed(old.value_or(0.0L), c.change));
    }
    moveShares(values, plan);
}

void valuesOf(const WatershedForm& form, Values& out) {
    for (const FieldInfo& info : kFields) {
        if (info.role == FieldRole::Number || info.role == FieldRole::Coefficient) {
            out[static_cast<std::size_t>(info.number)] = inputValue(form, info);
        }
    }
}

// The stored real of a value's text. A value at least `margin` units of its
// last extended bit away from a half-way point between two stored reals
// rounds as its text does, since a text of `digits` significant digits
// moves it by less than that; only a value nearer needs the text's digits.
Real48 storedAsItsText(Ext value, NumberFormat format, std::uint64_t margin) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;  // the first of the 24 bits a stored real drops
    const std::uint64_t dropped = extBits(value).significand & ((kHalf << 1) - 1);
    const std::uint64_t distance = dropped > kHalf ? dropped - kHalf : kHalf - dropped;
    // Below 10^-30 the text may also move a value across the least stored real.
    const bool asIs = distance > margin && std::fabs(value) > 1e-30L;
    return Real48::store(asIs ? value : textValue(value, format));
}

// 17 digits move a value by at most 5e-17 of it, below 1,000 units of the
// last of its 64 bits; a list's 15 digits by at most 5.01e-15, below 93,000.
constexpr std::uint64_t kFullTextMargin = 4096;
constexpr std::uint64_t kListTextMargin = 131072;

// Where a field's text of a value is the full form, without an exponent.
bool fullTextRange(Ext value) {
    const Ext magnitude = std::fabs(value);
    return magnitude >= 1e-4L && magnitude < 1e16L;
}

HeldField heldNumber(Ext value) {
    // The check refuses a minus sign, also that of -0.
    if (std::signbit(value)) return HeldField{};
    if (value == 0.0L) return HeldField{true, HeldField::State::Value, Real48()};
    if (!fullTextRange(value)) return heldNumberField(fieldNumberText(value));
    return HeldField{true, HeldField::State::Value, storedAsItsText(value, NumberFormat::full(), kFullTextMargin)};
}

HeldField heldCoefficient(Ext value) {
    if (value == 0.0L) return HeldField{true, HeldField::State::Value, Real48()};
    if (!fullTextRange(value)) return heldCoefficientField(fieldNumberText(value));
    return HeldField{true, HeldField::State::Value, storedAsItsText(value, NumberFormat::full(), kFullTextMargin)};
}

// Throws the overflow of an entry beyond the stored real, as its text does.
Real48 heldEntry(Ext value) {
    if (!std::isfinite(value)) return convertAndStore(formatNumber(value, NumberFormat::list()));
    return storedAsItsText(value, NumberFormat::list(), kListTextMargin);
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
    case FieldRole::ContourEntry: return sumOf(contourListOf(form, input.number));
    case FieldRole::Coefficient: return parseNumber(form.text(input.number));
    case FieldRole::Number:
        if (!passesNumberCheck(form.text(input.number))) return std::nullopt;
        return parseCheckedNumber(form.text(input.number));
    case FieldRole::Name: break;
    }
    return std::nullopt;
}

void applyChanges(WatershedForm& form, std::span<const InputChange> changes) {
    Values values{};
    valuesOf(form, values);
    Plan plan;
    makePlan(changes, values, plan);
    for (std::size_t i = 0; i < plan.count; ++i) {
        const auto& [field, value] = plan.values[i];
        const auto& old = values[static_cast<std::size_t>(field)];
        if (!old || value != *old) form.text(field) = fieldNumberText(value);
    }
    for (int listField : {field::Liz, field::f}) {
        const Change* change = contourListOf(plan.lists, listField);
        if (!change) continue;
        ContourList& list = contourListOf(form, listField);
        const Ext sum = sumOf(list);
        for (ContourEntry& e : list.entries) {
            const Ext v = scaledEntry(e.value, *change, sum);
            if (v == e.value) continue;
            e.text = formatNumber(v, NumberFormat::list());
            e.value = convertAndStore(e.text);
        }
    }
    for (CoefKind kind : kCoefKinds) {
        const Shares* shares = plan.shares[static_cast<std::size_t>(coefIndex(kind))];
        if (!shares) continue;
        form.sharesOf(kind) = *shares;
        form.text(coefField(kind)) = coefficientText(weightedCoefficient(kind, *shares));
    }
}

void applyChange(WatershedForm& form, const FieldInfo& input, const Change& change) {
    const InputChange one{&input, change};
    applyChanges(form, {&one, 1});
}

std::string refusalText(const CheckFailure& failure) {
    std::string out = "Edit" + integerText(failure.field) + ": ";
    if (!failure.message.empty()) return out + failure.message;
    const FieldInfo* info = fieldInfo(failure.field);
    if (info) out += info->hint.empty() ? info->caption : info->hint;
    return out;
}

namespace {

// The checks and the computation of a held form into `out`.
void evaluateHeld(const HeldForm& form, Evaluation& out) {
    out.message.clear();
    try {
        if (auto failure = checkAndCompute(form, out.computation)) {
            out.status = Evaluation::Status::Refused;
            out.message = refusalText(*failure);
            return;
        }
        out.status = Evaluation::Status::Computed;
    } catch (const CommandError& error) {
        out.status = Evaluation::Status::Error;
        out.message = error.text() + ".";
    }
}

}  // namespace

Evaluation evaluate(const WatershedForm& form) {
    HeldForm held;
    holdForm(form, held);
    Evaluation e;
    evaluateHeld(held, e);
    return e;
}

Evaluator::Evaluator(const WatershedForm& form) : form_(form) {
    holdForm(form_, base_);
    work_ = base_;
    valuesOf(form_, values_);
    touched_.reserve(kMaxFieldNumber + 1);
}

const Evaluation& Evaluator::evaluate(std::span<const InputChange> changes) {
    for (int f : touched_) {
        if (fieldInfo(f)->role == FieldRole::ContourEntry) {
            contourListOf(work_, f) = contourListOf(base_, f);
        } else {
            work_.fields[static_cast<std::size_t>(f)] = base_.fields[static_cast<std::size_t>(f)];
        }
    }
    touched_.clear();
    try {
        Plan plan;
        makePlan(changes, values_, plan);
        for (std::size_t i = 0; i < plan.count; ++i) {
            const auto& [f, value] = plan.values[i];
            const auto& old = values_[static_cast<std::size_t>(f)];
            if (old && value == *old) continue;
            touched_.push_back(f);
            work_.fields[static_cast<std::size_t>(f)] =
                fieldInfo(f)->role == FieldRole::Coefficient ? heldCoefficient(value) : heldNumber(value);
        }
        for (int listField : {field::Liz, field::f}) {
            const Change* change = contourListOf(plan.lists, listField);
            if (!change) continue;
            touched_.push_back(listField);
            const ContourList& list = contourListOf(form_, listField);
            const Ext sum = sumOf(list);
            std::vector<Real48>& held = contourListOf(work_, listField);
            for (std::size_t i = 0; i < list.entries.size(); ++i) {
                const Ext v = scaledEntry(list.entries[i].value, *change, sum);
                if (v != list.entries[i].value) held[i] = heldEntry(v);
            }
        }
        for (CoefKind kind : kCoefKinds) {
            const Shares* shares = plan.shares[static_cast<std::size_t>(coefIndex(kind))];
            if (!shares) continue;
            touched_.push_back(coefField(kind));
            work_.fields[static_cast<std::size_t>(coefField(kind))] =
                heldCoefficientField(coefficientText(weightedCoefficient(kind, *shares)));
        }
    } catch (const CommandError& error) {
        result_.status = Evaluation::Status::Error;
        result_.message = error.text() + ".";
        return result_;
    }
    evaluateHeld(work_, result_);
    return result_;
}

}  // namespace vodaris
