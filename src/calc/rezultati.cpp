/*
 * Turns a watershed form into its computed quantities, or into the first refusal met on the way.
 * holdForm converts the texts once into a HeldForm, and both the checks and the arithmetic read
 * from that. checkBeforeComputing has to succeed before compute, which indexes the lists by the
 * count rule and dereferences checked numbers. Inside compute, values flow downwards: shape and
 * relief results feed the discharge, and these feed the erosion part. The WatershedForm overloads
 * build a HeldForm and delegate, while the HeldForm overloads let a caller reuse one.
 */
#include "calc/rezultati.h"

#include <algorithm>
#include <initializer_list>

#include "model/number_text.h"
#include "model/units.h"

namespace vodaris {

namespace {

// Arithmetic runs in Ext within an expression and is rounded to Real48 here. Later formulas take
// the rounded value, so merging two expressions or moving a store can change final digits.
Real48 store(Ext x) { return Real48::store(x); }

// A field that passed its check, as stored.
Real48 read(const HeldForm& form, int field) {
    const HeldField& held = form.fields[static_cast<std::size_t>(field)];
    switch (held.state) {
    case HeldField::State::Value: return held.value;
    // Overflow was only recorded while holding the form; it is thrown here, when the computation
    // reaches the field.
    case HeldField::State::Overflow: throw CommandError(kOverflowText);
    case HeldField::State::NoNumber: break;
    }
    // The conversion of the text, which throws the error that text gives.
    const std::string& text = form.form->text(field);
    // The result of numberCheck is dereferenced untested, so a number field must have passed its
    // check before it is read. A coefficient has no such check and is converted directly.
    return fieldInfo(field)->role == FieldRole::Coefficient ? convertAndStore(text)
                                                            : convertAndStore(*numberCheck(text));
}

// Turns an overflow into a state instead of letting the exception out, so one oversized value does
// not stop the other fields from being held. `out` is meaningful only with State::Value.
HeldField::State heldState(std::optional<Ext> value, Real48& out) {
    if (!value) return HeldField::State::NoNumber;
    try {
        out = Real48::store(*value);
    } catch (const CommandError&) {
        return HeldField::State::Overflow;
    }
    return HeldField::State::Value;
}

void copyValues(const ContourList& list, std::vector<Real48>& out) {
    // clear() keeps the capacity, so a reused HeldForm normally needs no new allocation for lists
    // of similar length.
    out.clear();
    out.reserve(list.entries.size());
    for (const auto& entry : list.entries) out.push_back(entry.value);
}

bool sumIsOne(Real48 a, Real48 b, Real48 c) {
    const Ext sum = (a + b) + c;
    const Ext distance = 1.0L - sum;
    // The tolerance absorbs the rounding of decimal shares in binary. Shares 0.334, 0.333 and
    // 0.333 pass, while three times 0.333 leaves a distance of 0.001 and is refused.
    return !(1e-7L < (distance < 0 ? -distance : distance));
}

// The first number field of the groups that its number check refuses, in
// the form's order.
std::optional<CheckFailure> firstNonNumber(const HeldForm& form, std::initializer_list<FieldGroup> groups) {
    // The walk follows kFields, so the order of the groups in the argument has no influence on
    // which field is reported.
    for (const FieldInfo& info : kFields) {
        if (info.role != FieldRole::Number || std::find(groups.begin(), groups.end(), info.group) == groups.end()) {
            continue;
        }
        if (!form.fields[static_cast<std::size_t>(info.number)].passes) return CheckFailure{info.number, {}};
    }
    return std::nullopt;
}

// n contour lengths need n + 1 areas between them; an empty list is refused
// on its own field first.
std::optional<CheckFailure> contourCountRule(const HeldForm& form) {
    const int n = static_cast<int>(form.liz.size());
    const int m = static_cast<int>(form.f.size());
    if (n == 0) return CheckFailure{field::Liz, {}};
    if (m == 0) return CheckFailure{field::f, {}};
    // The focus goes to the list that is too short. With 3 lengths, 4 areas pass; 5 areas give 3 <
    // 4 and point to Liz; 3 areas point to f.
    if (m - 1 != n) return CheckFailure{n < m - 1 ? field::Liz : field::f, kCountRuleMessage};
    return std::nullopt;
}

// The coefficients are written by their commands: only an empty one is refused.
std::optional<CheckFailure> firstMissingCoefficient(const HeldForm& form) {
    for (CoefKind kind : kCoefKinds) {
        if (!form.fields[static_cast<std::size_t>(coefField(kind))].passes) return CheckFailure{coefField(kind), {}};
    }
    return std::nullopt;
}

}  // namespace

void trimFields(WatershedForm& form) {
    // Must run before holdForm: a coefficient of blanks alone would otherwise count as entered,
    // because only emptiness is tested there.
    for (int field : kFieldNumbers) trimInPlace(form.text(field));
}

HeldField heldNumberField(std::string_view text) {
    HeldField out;
    out.passes = passesNumberCheck(text);
    // Text that fails the check is not parsed; its state stays NoNumber.
    if (out.passes) out.state = heldState(parseCheckedNumber(text), out.value);
    return out;
}

HeldField heldCoefficientField(std::string_view text) {
    HeldField out;
    out.passes = !text.empty();
    // Passing and converting are independent here. A text such as "abc" passes as entered but is
    // held as NoNumber, so its error appears when compute reads it.
    out.state = heldState(parseNumber(text), out.value);
    return out;
}

void holdForm(const WatershedForm& form, HeldForm& held) {
    // Only the address is kept, so the form must outlive every use of `held`.
    held.form = &form;
    for (const FieldInfo& info : kFields) {
        HeldField& h = held.fields[static_cast<std::size_t>(info.number)];
        const std::string& text = form.text(info.number);
        switch (info.role) {
        case FieldRole::Number: h = heldNumberField(text); break;
        case FieldRole::Coefficient: h = heldCoefficientField(text); break;
        case FieldRole::ContourEntry:
        // Resetting these entries keeps a reused HeldForm from carrying old values.
        case FieldRole::Name: h = HeldField{}; break;
        }
    }
    copyValues(form.liz, held.liz);
    copyValues(form.f, held.f);
}

std::optional<CheckFailure> checkBeforeComputing(const WatershedForm& form) {
    HeldForm held;
    holdForm(form, held);
    return checkBeforeComputing(held);
}

std::optional<CheckFailure> checkBeforeComputing(const HeldForm& form) {
    // The order of these steps decides which field gets the focus when several are wrong, so it is
    // part of the behaviour.
    if (auto failure = firstNonNumber(form, {FieldGroup::Geometry})) return failure;
    if (auto failure = contourCountRule(form)) return failure;
    if (auto failure =
            firstNonNumber(form, {FieldGroup::Relief, FieldGroup::Network, FieldGroup::Runoff, FieldGroup::Erosion})) {
        return failure;
    }
    return firstMissingCoefficient(form);
}

std::variant<CheckFailure, Computation> compute(const WatershedForm& form) {
    HeldForm held;
    holdForm(form, held);
    Computation c;
    if (auto failure = compute(held, c)) return *failure;
    return c;
}

std::variant<CheckFailure, Computation> checkAndCompute(const WatershedForm& form) {
    HeldForm held;
    holdForm(form, held);
    Computation c;
    if (auto failure = checkAndCompute(held, c)) return *failure;
    return c;
}

std::optional<CheckFailure> checkAndCompute(const HeldForm& form, Computation& out) {
    if (auto failure = checkBeforeComputing(form)) return failure;
    return compute(form, out);
}

// Fields are read just before their use, which fixes the order in which conversion errors and
// refusals appear. `c` is filled along the way, so after a refusal or an exception it holds a
// partial result.
std::optional<CheckFailure> compute(const HeldForm& form, Computation& c) {
    WatershedInput& in = c.input;
    WatershedResults& r = c.results;
    in.name = form.form->text(field::Name);
    in.liz = form.liz;
    in.f = form.f;
    const int n = static_cast<int>(in.liz.size());
    // The elevation table and the contour lengths with their guards, kept
    // from one call to the next on each thread.
    thread_local std::vector<Real48> e, L;

    // Shape indices.
    in.F = read(form, field::F);
    in.O = read(form, field::O);
    in.Lv = read(form, field::Lv);
    in.Lb = read(form, field::Lb);
    in.Fv = read(form, field::Fv);
    in.Fm = read(form, field::Fm);
    r.A = store(divide(0.195L * in.O, in.Lv));
    // The divisor is the circumference of a circle with area F, so m compares Lv with that circle.
    r.m = store(divide(in.Lv, root(kPi * in.F) * 2.0L));
    r.B = store(divide(in.F, in.Lb));
    // The difference over the mean of both areas: Fv = 60 and Fm = 40 give 40 / 100 = 0.4. The
    // sign shows which side is larger.
    r.a = store(divide((in.Fv - in.Fm) * 2.0L, in.Fv + in.Fm));

    // Relief: the elevation table e[0..n+1] in km.
    in.h0 = read(form, field::h0);
    in.dh = read(form, field::dh);
    in.Hmin = read(form, field::Hmin);
    in.Hmax = read(form, field::Hmax);
    r.h0k = store(metresToKm(in.h0));
    r.dhk = store(metresToKm(in.dh));
    r.Hmink = store(metresToKm(in.Hmin));
    r.Hmaxk = store(metresToKm(in.Hmax));
    e.assign(static_cast<std::size_t>(n) + 2, Real48());
    // With h0 = 200, dh = 100 and n = 3 the entries 1 to 3 become 0.2, 0.3 and 0.4.
    for (int i = 1; i <= n; ++i) e[static_cast<std::size_t>(i)] = store(static_cast<Ext>(i - 1) * r.dhk + r.h0k);
    e[0] = r.Hmink;
    // Hmax must lie above the highest contour line.
    if (!(r.Hmaxk > e[static_cast<std::size_t>(n)])) return CheckFailure{field::Hmax, {}};
    e[static_cast<std::size_t>(n) + 1] = r.Hmaxk;

    Real48 sum;
    // Area f[k-1] lies between elevations e[k-1] and e[k]; the count rule guarantees the n + 1
    // areas. For e = 0.15, 0.2, 0.3, 0.35 and areas 1, 2, 1 the sum is 0.175 + 0.5 + 0.325 = 1.0,
    // and F = 4 gives Hsr = 0.25.
    for (int i = 1; i <= n + 1; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Ext mean = (e[k - 1] + e[k]) / 2.0L;
        sum = store(sum + in.f[k - 1] * mean);
    }
    r.Hsr = store(divide(sum, in.F));
    r.D = store(r.Hsr - r.Hmink);

    // L[0] and L[n+1] are zero guards around the contour lengths.
    L.assign(static_cast<std::size_t>(n) + 2, Real48());
    for (int i = 1; i <= n; ++i) L[static_cast<std::size_t>(i)] = in.liz[static_cast<std::size_t>(i - 1)];
    sum = Real48();
    // Adds the mean of neighbouring lengths times the interval. Lengths 4 and 6 give 2 + 5 + 3 =
    // 10; with dhk = 0.1 and F = 4, Isr becomes 25 percent.
    for (int i = 0; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        sum = store(sum + ((L[k] + L[k + 1]) / 2.0L) * r.dhk);
    }
    r.Isr = store(divide(sum, in.F) * 100.0L);
    r.Hleb = store(r.Hmaxk - r.Hmink);
    r.Er = store(divide(kmToMetres(r.Hleb), root(root(in.F)) * kPi));

    // Stream network.
    in.sumaL = read(form, field::SumaL);
    in.Lm = read(form, field::Lm);
    r.G = store(divide(in.sumaL, in.F));
    r.K = store(divide(in.Lv, in.Lm));

    // Maximum discharge.
    in.fp = read(form, field::fp);
    in.fpp = read(form, field::fpp);
    in.fo = read(form, field::fo);
    // Each group is checked before the next one is read, so a wrong sum here is reported ahead of
    // a conversion error in the later fields.
    if (!sumIsOne(in.fp, in.fpp, in.fo)) return CheckFailure{field::fp, kPermeabilitySumMessage};
    in.fs = read(form, field::fs);
    in.ft = read(form, field::ft);
    in.fg = read(form, field::fg);
    if (!sumIsOne(in.fs, in.ft, in.fg)) return CheckFailure{field::fs, kLandCoverSumMessage};
    in.hb = read(form, field::hb);
    r.hbk = store(millimetresToKm(in.hb));
    // Shares 0.5, 0.3 and 0.2 give 0.2 + 0.21 + 0.2 = 0.61.
    r.S1 = store((in.fp * 0.4L + in.fpp * 0.7L) + in.fo * 1.0L);
    r.S2 = store((in.fs * 0.6L + in.ft * 0.8L) + in.fg * 1.0L);
    r.W = store(((15.0L - 22.0L * r.hbk) - 0.3L * root(in.Lv)) * r.hbk);
    // D goes from km to metres while F stays as entered: D = 0.25 and F = 4 give 4905 * 4 = 19620.
    r.twoGDF = store(kmToMetres(r.D * 19.62L) * in.F);
    r.Qmax = store((((r.A * r.S1) * r.S2) * r.W) * root(r.twoGDF));

    // Erosion intensity and sediment yield.
    in.to = read(form, field::to);
    in.Hgod = read(form, field::Hgod);
    r.Hgodk = store(millimetresToKm(in.Hgod));
    r.T = store(root(in.to / 10.0L + 0.1L));
    in.Y = read(form, field::Y);
    in.Xa = read(form, field::Xa);
    in.Fi = read(form, field::Fi);
    // Isr is a percentage and is turned back into a fraction: 25 gives root(0.25) = 0.5, so Y = 1,
    // Xa = 0.5 and Fi = 0.3 make Z = 0.4.
    r.Z = store((in.Y * in.Xa) * (root(r.Isr / 100.0L) + in.Fi));
    // The root of the cube is Z to the power 1.5; Z = 0.25 contributes 0.125.
    r.Wgod = store(((kmToMillimetres(r.T * r.Hgodk) * kPi) * root((r.Z * r.Z) * r.Z)) * in.F);
    r.Ru = store(divide(root(in.O * r.D), (in.Lv + 10.0L) * 0.5L));
    r.Ggod = store(r.Wgod * r.Ru);
    r.GgodPerKm2 = store(divide(r.Ggod, in.F));
    return std::nullopt;
}

}  // namespace vodaris
