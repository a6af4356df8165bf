#pragma once
// The checks and the computation of "&Rezultati": the trim step, the checks
// in their fixed order, the conversion of the input and the 22 quantities.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/real48.h"
#include "model/watershed.h"

namespace vodaris {

// A refused input: the field that receives the focus and an optional message.
struct CheckFailure {
    int field = 0;
    std::string message;
    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// The numeric input, in the units as entered.
struct WatershedInput {
    std::string name;
    Real48 F, O, Lv, Lb, Fv, Fm;
    std::vector<Real48> liz, f;
    Real48 h0, dh, Hmin, Hmax, sumaL, Lm;
    Real48 fp, fpp, fo, fs, ft, fg;
    Real48 hb, to, Hgod;
    Real48 Y, Xa, Fi;
};

// The 22 quantities in report order, and the inputs the computation converts
// to km (elevations from m, hb and Hgod from mm). Hsr, D, Hleb and W are in
// km, Qmax in thousandths of m3/s; 2gDF is kept without its square root.
struct WatershedResults {
    Real48 A, m, B, a, Hsr, D, Isr, Hleb, Er, G, K;
    Real48 S1, S2, W, twoGDF, Qmax;
    Real48 T, Z, Wgod, Ru, Ggod, GgodPerKm2;
    Real48 h0k, dhk, Hmink, Hmaxk, hbk, Hgodk;
};

struct Computation {
    WatershedInput input;
    WatershedResults results;
};

// Every field text without its leading and trailing blanks.
void trimFields(WatershedForm& form);

// A trimmed form as the checks and the computation read it: per field
// whether its text passes (the number check for a number field, any text
// for a coefficient) and the stored value it converts to; the lists' stored
// values. A study changes these values without writing texts. Reading a
// field whose text overflows the stored real throws that overflow, and
// reading one whose text is no number throws the conversion's error for
// the form's text.
struct HeldField {
    enum class State : std::uint8_t { NoNumber, Value, Overflow };
    bool passes = false;
    State state = State::NoNumber;
    Real48 value;
};
struct HeldForm {
    const WatershedForm* form = nullptr;  // the name and the texts that are no number
    std::array<HeldField, kMaxFieldNumber + 1> fields{};
    std::vector<Real48> liz, f;
};
void holdForm(const WatershedForm& form, HeldForm& held);
// What a number field's and a coefficient's text pass and hold.
HeldField heldNumberField(std::string_view text);
HeldField heldCoefficientField(std::string_view text);

// The checks on the trimmed texts, in their order: the geometry values are
// numbers, the contour lists follow the count rule, the relief to erosion
// values are numbers, the coefficients are entered. The first failure, or
// nothing.
std::optional<CheckFailure> checkBeforeComputing(const WatershedForm& form);
std::optional<CheckFailure> checkBeforeComputing(const HeldForm& form);

// Conversion and computation of a form that passed the checks, with the
// checks that need computed values inside (Hmax above the highest contour
// line, each group of shares adding up to 1). Throws CommandError for
// conversion and arithmetic failures. The second form writes into `out`,
// whose lists keep their room from one call to the next.
std::variant<CheckFailure, Computation> compute(const WatershedForm& form);
std::optional<CheckFailure> compute(const HeldForm& form, Computation& out);

// The checks, then the computation: the road of "&Rezultati" without the
// report. Throws as compute() does.
std::variant<CheckFailure, Computation> checkAndCompute(const WatershedForm& form);
std::optional<CheckFailure> checkAndCompute(const HeldForm& form, Computation& out);

}  // namespace vodaris
