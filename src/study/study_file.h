#pragma once
// A study of watersheds as its TOML file describes it: scenarios (changed
// inputs), sweeps that expand into scenarios, the step of the elasticities
// and the uncertain inputs with their distributions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/fields.h"
#include "model/real48.h"
#include "model/watershed.h"

namespace vodaris {

// The inputs a study may change: every number field, the contour lists Liz
// and f (every entry scaled alike) and the coefficients Y, Xa, Fi; nullptr for any
// other symbol. studyInputs() lists them in the form's order.
const FieldInfo* studyInput(std::string_view symbol);
const std::vector<const FieldInfo*>& studyInputs();

// How a scenario changes one value.
struct Change {
    enum class Kind {
        Add,      // "+3.6", "-2": added, in the field's unit
        Percent,  // "-21.2%", "5%": changed by a percentage of the value
        Replace,  // "0.35": the new value
        Shares,   // [0, 0, 40, ...]: new shares of a coefficient's categories
    };
    Kind kind = Kind::Replace;
    Ext amount = 0.0L;
    Shares shares{};
};

// "+N", "-N", "N%" with or without a sign, or "N"; nullopt for anything else.
std::optional<Change> parseChange(std::string_view text);

struct InputChange {
    const FieldInfo* input;
    Change change;
};

struct Scenario {
    std::string name;
    std::vector<InputChange> changes;  // applied in this order
};

// The law of an uncertain input. A relative law is a fraction of the value
// the data file gives.
struct Distribution {
    enum class Kind {
        Uniform,     // "±10%" / "+-10%" (relative, a = 0.1) or "0.8..1.2" (a, b)
        Triangular,  // "triangular 0.3 0.4 0.6": minimum a, mode b, maximum c
        Normal,      // "normal 5%" (relative, a = 0.05) or "normal 0.2" (a, the standard deviation)
    };
    Kind kind = Kind::Uniform;
    bool relative = false;
    Ext a = 0.0L, b = 0.0L, c = 0.0L;
};

std::optional<Distribution> parseDistribution(std::string_view text);

struct UncertainInput {
    const FieldInfo* input;
    Distribution distribution;
};

struct Uncertainty {
    std::uint64_t samples = 0;
    std::uint64_t seed = 0;
    std::vector<UncertainInput> inputs;  // in the form's order
    // The rank correlations of the inputs, row by row (inputs x inputs, 1 on
    // the diagonal), positive definite; empty for independent inputs.
    std::vector<double> correlation;
};

// The most scenarios a study may have, its sweeps' included.
inline constexpr std::size_t kMaxScenarios = 1'000'000;

struct Study {
    std::vector<Scenario> scenarios;  // the [[scenario]] tables in order, then every sweep's
    Ext step = 0.01L;                 // the relative step of the elasticities
    std::optional<Uncertainty> uncertainty;
};

// Reads a study file's text. A file that is no study throws CommandError
// "FILE:LINE:COLUMN: WHAT".
Study parseStudy(std::string_view text, std::string_view file);

}  // namespace vodaris
