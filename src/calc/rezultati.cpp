#include "calc/rezultati.h"

#include <array>

#include "model/number_text.h"
#include "report/report_writer.h"

namespace vodaris {

namespace {

// Fields of checks 3 to 6, 10 to 24 and 25 to 27, in check order.
constexpr std::array<int, 4> kGeometryFields = {6, 7, 8, 9};
constexpr std::array<int, 15> kSecondFields = {24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr std::array<int, 3> kCoefficientFields = {10, 11, 12};

Real48 store(Ext x) { return Real48::store(x); }

// A field that passed its number check, converted and stored.
Real48 read(const WatershedForm& form, int field) { return convertAndStore(numberCheck(form.text(field))); }

std::vector<Real48> values(const ContourList& list) {
    std::vector<Real48> out;
    out.reserve(list.entries.size());
    for (const auto& entry : list.entries) out.push_back(entry.value);
    return out;
}

bool sumIsOne(Real48 a, Real48 b, Real48 c) {
    const Ext sum = (a + b) + c;
    const Ext distance = 1.0L - sum;
    return !(1e-7L < (distance < 0 ? -distance : distance));
}

}  // namespace

void trimFields(WatershedForm& form) {
    for (int field : kFieldNumbers) form.text(field) = trimText(form.text(field));
}

std::optional<CheckFailure> checkBeforeComputing(const WatershedForm& form) {
    auto numeric = [&](int field) { return !numberCheck(form.text(field)).empty(); };
    if (!numeric(2)) return CheckFailure{2, {}};
    if (!numeric(4)) return CheckFailure{4, {}};
    for (int field : kGeometryFields) {
        if (!numeric(field)) return CheckFailure{field, {}};
    }
    const int n = form.liz.count();
    const int m = form.f.count();
    if (n == 0) return CheckFailure{1, {}};
    if (m == 0) return CheckFailure{3, {}};
    if (m - 1 != n) return CheckFailure{n < m - 1 ? 1 : 3, kCountRuleMessage};
    for (int field : kSecondFields) {
        if (!numeric(field)) return CheckFailure{field, {}};
    }
    for (int field : kCoefficientFields) {
        if (form.text(field).empty()) return CheckFailure{field, {}};
    }
    return std::nullopt;
}

std::variant<CheckFailure, Computation> compute(const WatershedForm& form) {
    Computation c;
    WatershedInput& in = c.input;
    WatershedResults& r = c.results;
    in.name = form.text(5);
    in.liz = values(form.liz);
    in.f = values(form.f);
    const int n = static_cast<int>(in.liz.size());

    // Shape indices.
    in.F = read(form, 2);
    in.O = read(form, 4);
    in.Lv = read(form, 6);
    in.Lb = read(form, 7);
    in.Fv = read(form, 8);
    in.Fm = read(form, 9);
    r.A = store(divide(0.195L * in.O, in.Lv));
    r.m = store(divide(in.Lv, root(kPi * in.F) * 2.0L));
    r.B = store(divide(in.F, in.Lb));
    r.a = store(divide((in.Fv - in.Fm) * 2.0L, in.Fv + in.Fm));

    // Relief: the elevation table e[0..n+1] in km.
    in.h0 = read(form, 24);
    in.dh = read(form, 25);
    in.Hmin = read(form, 26);
    in.Hmax = read(form, 27);
    r.h0k = store(in.h0 / 1000.0L);
    r.dhk = store(in.dh / 1000.0L);
    r.Hmink = store(in.Hmin / 1000.0L);
    r.Hmaxk = store(in.Hmax / 1000.0L);
    std::vector<Real48> e(static_cast<std::size_t>(n) + 2);
    for (int i = 1; i <= n; ++i) e[static_cast<std::size_t>(i)] = store(static_cast<Ext>(i - 1) * r.dhk + r.h0k);
    e[0] = r.Hmink;
    if (!(r.Hmaxk > e[static_cast<std::size_t>(n)])) return CheckFailure{27, {}};  // check 28
    e[static_cast<std::size_t>(n) + 1] = r.Hmaxk;

    Real48 sum;
    for (int i = 1; i <= n + 1; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Ext mean = (e[k - 1] + e[k]) / 2.0L;
        sum = store(sum + in.f[k - 1] * mean);
    }
    r.Hsr = store(divide(sum, in.F));
    r.D = store(r.Hsr - r.Hmink);

    // L[0] and L[n+1] are zero guards around the contour lengths.
    std::vector<Real48> L(static_cast<std::size_t>(n) + 2);
    for (int i = 1; i <= n; ++i) L[static_cast<std::size_t>(i)] = in.liz[static_cast<std::size_t>(i - 1)];
    sum = Real48();
    for (int i = 0; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        sum = store(sum + ((L[k] + L[k + 1]) / 2.0L) * r.dhk);
    }
    r.Isr = store(divide(sum, in.F) * 100.0L);
    r.Hleb = store(r.Hmaxk - r.Hmink);
    r.Er = store(divide(r.Hleb * 1000.0L, root(root(in.F)) * kPi));

    // Stream network.
    in.sumaL = read(form, 28);
    in.Lm = read(form, 30);
    r.G = store(divide(in.sumaL, in.F));
    r.K = store(divide(in.Lv, in.Lm));

    // Maximum discharge.
    in.fp = read(form, 31);
    in.fpp = read(form, 32);
    in.fo = read(form, 33);
    if (!sumIsOne(in.fp, in.fpp, in.fo)) return CheckFailure{31, kPermeabilitySumMessage};  // check 29
    in.fs = read(form, 34);
    in.ft = read(form, 35);
    in.fg = read(form, 36);
    if (!sumIsOne(in.fs, in.ft, in.fg)) return CheckFailure{34, kLandCoverSumMessage};  // check 30
    in.hb = read(form, 37);
    r.hbk = store(in.hb / 1000000.0L);
    r.S1 = store((in.fp * 0.4L + in.fpp * 0.7L) + in.fo * 1.0L);
    r.S2 = store((in.fs * 0.6L + in.ft * 0.8L) + in.fg * 1.0L);
    r.W = store(((15.0L - 22.0L * r.hbk) - 0.3L * root(in.Lv)) * r.hbk);
    r.twoGDF = store(((r.D * 19.62L) * 1000.0L) * in.F);
    r.Qmax = store((((r.A * r.S1) * r.S2) * r.W) * root(r.twoGDF));

    // Erosion intensity and sediment yield.
    in.to = read(form, 38);
    in.Hgod = read(form, 39);
    r.Hgodk = store(in.Hgod / 1000000.0L);
    r.T = store(root(in.to / 10.0L + 0.1L));
    in.Y = convertAndStore(form.text(10));
    in.Xa = convertAndStore(form.text(11));
    in.Fi = convertAndStore(form.text(12));
    r.Z = store((in.Y * in.Xa) * (root(r.Isr / 100.0L) + in.Fi));
    r.Wgod = store(((((r.T * r.Hgodk) * 1000000.0L) * kPi) * root((r.Z * r.Z) * r.Z)) * in.F);
    r.Ru = store(divide(root(in.O * r.D), (in.Lv + 10.0L) * 0.5L));
    r.Ggod = store(r.Wgod * r.Ru);
    r.GgodPerKm2 = store(divide(r.Ggod, in.F));
    return c;
}

std::variant<CheckFailure, std::string> rezultati(WatershedForm& form) {
    trimFields(form);
    if (auto failure = checkBeforeComputing(form)) return *failure;
    auto outcome = compute(form);
    if (auto* failure = std::get_if<CheckFailure>(&outcome)) return *failure;
    const auto& done = std::get<Computation>(outcome);
    return reportBytes(done.input, done.results);
}

}  // namespace vodaris
