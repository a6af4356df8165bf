/*
 * Turns the TOML text of a study into a Study, checking values as they are read and throwing at
 * the first fault with its place in the file. parseStudy hands the parsed root to a Reader, which
 * builds scenarios, uncertainty and step from the top-level tables and expands the sweeps last.
 * parseChange and parseDistribution read the short texts for changes and laws and answer nullopt
 * for a bad one, which the Reader turns into an error at the node concerned. Inputs are held
 * throughout as pointers to entries of kFields, so two of them are the same input when the
 * pointers are equal.
 */
#include "study/study_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "study/statistics.h"

namespace vodaris {

namespace {

// A study file's fault, before anything of the study runs.
[[noreturn]] void refuse(std::string_view file, const toml::source_region& where, std::string_view what) {
    throw CommandError(std::string(file) + ":" + integerText(static_cast<long>(where.begin.line)) + ":" +
                       integerText(static_cast<long>(where.begin.column)) + ": " + std::string(what));
}

// A value written in a text of the file, by the program's own conversion
// (never the locale's).
std::optional<Ext> number(std::string_view text) {
    // Blank text is no number, whatever parseNumber would make of it, so "%" and "0.8.." are
    // refused by the callers.
    if (text.empty() || text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    return parseNumber(text);
}

// substr stops at the end of a shorter text, which then compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "N%" as a fraction.
std::optional<Ext> percent(std::string_view text) {
    // Without the sign the answer is nullopt, which lets callers try the text as a plain number
    // next. "5%" gives 0.05.
    if (text.empty() || text.back() != '%') return std::nullopt;
    const auto n = number(text.substr(0, text.size() - 1));
    if (!n) return std::nullopt;
    return *n / 100.0L;
}

// Splits at runs of spaces; the words are views into text and live no longer than it does.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // find gives npos, the largest size, for the last word, and min turns that into the end of
        // the text.
        const std::size_t end = std::min(text.find(' '), text.size());
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

// Reads one root. It holds a view of the file name and a pointer into the parsed tree, so both
// must outlive it.
class Reader {
public:
    explicit Reader(std::string_view file) : file_(file) {}

    Study read(const toml::table& root) {
        Study study;
        for (auto&& [key, node] : root) {
            const std::string_view k = key.str();
            if (k == "scenario") {
                for (const toml::table* t : tables(node)) study.scenarios.push_back(scenario(*t));
            } else if (k == "sweep") {
                // Put aside until the loop ends, because sweep counts the scenarios already made
                // against the limit.
                sweeps_ = &node;
            } else if (k == "uncertainty") {
                study.uncertainty = uncertainty(table(node));
            } else if (k == "sensitivity") {
                // Without this table the step keeps the default set in Study.
                study.step = sensitivityStep(table(node));
            } else {
                unknown(key);
            }
        }
        // The [[sweep]] tables come after the [[scenario]] tables, whatever the file's order.
        if (sweeps_) {
            for (const toml::table* t : tables(*sweeps_)) sweep(*t, study.scenarios);
        }
        return study;
    }

private:
    [[noreturn]] void unknown(const toml::key& key) {
        refuse(file_, key.source(), std::string(kStudyUnknownKeyText) + "'" + std::string(key.str()) + "'");
    }

    const toml::table& table(const toml::node& node) {
        if (const toml::table* t = node.as_table()) return *t;
        refuse(file_, node.source(), kStudyNotTableText);
    }

    std::vector<const toml::table*> tables(const toml::node& node) {
        // A single [scenario] table is not an array and is refused; the double brackets are
        // required.
        const toml::array* a = node.as_array();
        if (!a) refuse(file_, node.source(), kStudyNotTableText);
        std::vector<const toml::table*> out;
        for (const toml::node& element : *a) out.push_back(&table(element));
        return out;
    }

    // The view points into the tree's own string; a caller that keeps the text must copy it.
    std::string_view text(const toml::node& node, const char* what) {
        if (const auto* s = node.as_string()) return s->get();
        refuse(file_, node.source(), what);
    }

    // A change's text. A TOML number is no change: it cannot say whether it
    // adds or replaces (TOML reads +3.6 as 3.6), so the hint shows both.
    std::string_view changeText(const toml::node& node) {
        if (node.is_number()) {
            const double v =
                node.is_integer() ? static_cast<double>(*node.value<std::int64_t>()) : *node.value<double>();
            char digits[32];
            // to_chars without a precision writes the shortest digits that read back as the same
            // number, so 3.6 is shown as 3.6. The sign is dropped here because the message writes
            // its own.
            const std::string magnitude(digits, std::to_chars(digits, digits + sizeof digits, std::fabs(v)).ptr);
            refuse(
                file_, node.source(),
                std::string(kStudyNumberNotChangeText) + (v < 0 ? "\"-" + magnitude + "\" to subtract " + magnitude
                                                                : "\"+" + magnitude + "\" to add " + magnitude +
                                                                      ", \"" + magnitude + "\" to replace the value"));
        }
        return text(node, kStudyNotChangeText);
    }

    const FieldInfo& input(const toml::key& key) {
        const FieldInfo* info = studyInput(key.str());
        if (!info) unknown(key);
        return *info;
    }

    Change change(const FieldInfo& info, const toml::node& node) {
        // Lists go first, since changeText would refuse one as no text.
        if (const toml::array* list = node.as_array()) return shares(info, *list);
        const auto c = parseChange(changeText(node));
        if (!c) refuse(file_, node.source(), kStudyNotChangeText);
        listChange(info, *c, node);
        return *c;
    }

    // A contour list has no one value to replace: every entry moves by one factor.
    void listChange(const FieldInfo& info, const Change& c, const toml::node& node) {
        if (info.role == FieldRole::ContourEntry && c.kind == Change::Kind::Replace) {
            refuse(file_, node.source(), kStudyListChangeText);
        }
    }

    // New shares of a coefficient's categories, one whole percentage each,
    // adding up to 100 as the entry dialog demands.
    Change shares(const FieldInfo& info, const toml::array& list) {
        const bool coefficient = info.role == FieldRole::Coefficient;
        // For an input that is no coefficient, Y merely gives categoryCount a valid kind; such a
        // list is refused before the count is used.
        const CoefKind kind = coefficient ? coefKindOf(info.number) : CoefKind::Y;
        const std::size_t count = static_cast<std::size_t>(categoryCount(kind));
        const std::string what =
            std::string(info.symbol) + " needs " + integerText(static_cast<long>(count)) + kStudySharesText;
        if (!coefficient) refuse(file_, list.source(), kStudyNotChangeText);
        // The loop indexes the list by count, so the sizes must agree before it starts.
        if (list.size() != count) refuse(file_, list.source(), what);
        Change c{Change::Kind::Shares, 0.0L, {}};
        long sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // value_exact takes integers alone, so 40.0 is refused. The range is checked before
            // the value is narrowed to 16 bits.
            const auto v = list[i].value_exact<std::int64_t>();
            if (!v || *v < 0 || *v > 100) refuse(file_, list[i].source(), what);
            c.shares[i] = static_cast<std::int16_t>(*v);
            sum += static_cast<long>(*v);
        }
        if (sum != 100) refuse(file_, list.source(), what);
        return c;
    }

    Scenario scenario(const toml::table& t) {
        Scenario s;
        // TOML forbids a key twice in one table, so an input has at most one change in a scenario.
        // A missing name leaves the name empty.
        for (auto&& [key, node] : t) {
            if (key.str() == "name") {
                s.name = text(node, kStudyNotTextText);
                continue;
            }
            const FieldInfo& info = input(key);
            s.changes.push_back({&info, change(info, node)});
        }
        return s;
    }

    // Pairs each text with its node, so that a caller who finds the text wrong can still point at
    // its place in the file.
    std::vector<std::pair<std::string, const toml::node*>> texts(const toml::node& node) {
        const toml::array* a = node.as_array();
        if (!a || a->empty()) refuse(file_, node.source(), kStudyNotListText);
        std::vector<std::pair<std::string, const toml::node*>> out;
        for (const toml::node& element : *a) out.emplace_back(std::string(text(element, kStudyNotListText)), &element);
        return out;
    }

    // One scenario per input and step, named "to -15%"; with a grid one per
    // pair of steps of the two inputs.
    void sweep(const toml::table& t, std::vector<Scenario>& out) {
        std::vector<const FieldInfo*> inputs;
        struct Step {
            std::string name;
            Change change;
            const toml::node* node;
        };
        // Inputs, steps and grid are gathered first and checked against each other after the loop,
        // so the order of the keys does not matter.
        std::vector<Step> steps;
        bool grid = false;
        // Kept for the place of a grid fault; it is set whenever inputs is not empty.
        const toml::node* inputsNode = nullptr;
        for (auto&& [key, node] : t) {
            if (key.str() == "inputs") {
                inputsNode = &node;
                for (const auto& [name, element] : texts(node)) {
                    const FieldInfo* info = studyInput(name);
                    if (!info) {
                        refuse(file_, element->source(), std::string(kStudyUnknownKeyText) + "'" + name + "'");
                    }
                    inputs.push_back(info);
                }
            } else if (key.str() == "steps") {
                const toml::array* list = node.as_array();
                if (!list || list->empty()) refuse(file_, node.source(), kStudyNotListText);
                for (const toml::node& element : *list) {
                    // changeText refuses lists, so a step cannot hold new shares. The text as
                    // written also becomes part of the scenario's name.
                    const std::string name(changeText(element));
                    const auto c = parseChange(name);
                    if (!c) refuse(file_, element.source(), kStudyNotChangeText);
                    steps.push_back({name, *c, &element});
                }
            } else if (key.str() == "grid") {
                const auto g = node.value_exact<bool>();
                if (!g) refuse(file_, node.source(), kStudyNotBoolText);
                grid = *g;
            } else {
                unknown(key);
            }
        }
        // An empty list was refused in the loop, so what is caught here is a missing key.
        if (inputs.empty()) refuse(file_, t.source(), kStudyNotListText);
        if (steps.empty()) refuse(file_, t.source(), kStudyNotListText);
        // Counted before any is made: a grid of many steps would not fit in memory.
        const std::size_t made = grid ? steps.size() * steps.size() : inputs.size() * steps.size();
        if (out.size() + made > kMaxScenarios) {
            refuse(file_, t.source(),
                   "The study has " + integerText(static_cast<long>(out.size() + made)) + kStudyTooManyScenariosText +
                       integerText(static_cast<long>(kMaxScenarios)) + " a study may have");
        }
        for (const FieldInfo* info : inputs) {
            // Whether a step suits an input depends on the pair, so this waits until both lists
            // are known, and it comes before any scenario is added.
            for (const Step& step : steps) listChange(*info, step.change, *step.node);
        }
        const auto named = [](const FieldInfo* info, const std::string& step) {
            return std::string(info->symbol) + " " + step;
        };
        if (!grid) {
            for (const FieldInfo* info : inputs) {
                for (const Step& step : steps) out.push_back({named(info, step.name), {{info, step.change}}});
            }
            return;
        }
        // studyInput gives one address per input, so comparing pointers finds an input named
        // twice.
        if (inputs.size() != 2 || inputs[0] == inputs[1]) refuse(file_, inputsNode->source(), kStudyGridText);
        // The second input's step runs fastest: for to and Hgod with steps -10% and +10%, "to
        // -10%, Hgod -10%" is followed by "to -10%, Hgod +10%". The first input's change is also
        // applied first.
        for (const Step& first : steps) {
            for (const Step& second : steps) {
                out.push_back({named(inputs[0], first.name) + ", " + named(inputs[1], second.name),
                               {{inputs[0], first.change}, {inputs[1], second.change}}});
            }
        }
    }

    std::uint64_t whole(const toml::node& node, std::int64_t least, const char* what) {
        // Refuses a float such as 1000.0 as well. The callers pass 0 or 1 as least, so the cast to
        // unsigned keeps the value.
        const auto v = node.value_exact<std::int64_t>();
        if (!v || *v < least) refuse(file_, node.source(), what);
        return static_cast<std::uint64_t>(*v);
    }

    Uncertainty uncertainty(const toml::table& t) {
        Uncertainty u;
        bool samples = false;
        const toml::table* correlations = nullptr;
        for (auto&& [key, node] : t) {
            if (key.str() == "correlation") {
                // The matrix is indexed by the final places of the inputs, so the table waits
                // until they are sorted.
                correlations = &table(node);
            } else if (key.str() == "samples") {
                u.samples = whole(node, 1, kStudyNotCountText);
                samples = true;
            } else if (key.str() == "seed") {
                u.seed = whole(node, 0, kStudyNotSeedText);
            } else {
                const FieldInfo& info = input(key);
                const auto d = parseDistribution(text(node, kStudyNotDistributionText));
                if (!d) refuse(file_, node.source(), kStudyNotDistributionText);
                // The list rule of listChange, applied to laws: an absolute uniform or triangular
                // law draws a new value, which a contour list cannot take, while an absolute
                // normal law draws an amount to add.
                if (info.role == FieldRole::ContourEntry && !d->relative && d->kind != Distribution::Kind::Normal) {
                    refuse(file_, node.source(), kStudyListLawText);
                }
                u.inputs.push_back({&info, *d});
            }
        }
        // The count of samples has no default, unlike the seed, which stays 0 when it is not
        // given.
        if (!samples) refuse(file_, t.source(), std::string(kStudyNotCountText) + ": samples");
        const auto& order = studyInputs();
        const auto place = [&](const UncertainInput& i) { return std::find(order.begin(), order.end(), i.input); };
        // An input's place in this list becomes the number of its draw in a run, so sorting makes
        // the samples independent of the order of keys in the file.
        std::sort(u.inputs.begin(), u.inputs.end(),
                  [&](const UncertainInput& x, const UncertainInput& y) { return place(x) < place(y); });
        if (correlations) u.correlation = correlation(*correlations, u.inputs);
        return u;
    }

    // "to,Hgod" = -0.6: the rank correlation of two uncertain inputs.
    std::vector<double> correlation(const toml::table& t, const std::vector<UncertainInput>& inputs) {
        // k also serves as the index of a symbol that is not found.
        const std::size_t k = inputs.size();
        std::vector<double> c(k * k, 0.0);
        // Marks the pairs already set. The value cannot tell, as 0 is a valid correlation, and
        // TOML does not see "to,Hgod" and "Hgod,to" as the same key.
        std::vector<bool> given(k * k, false);
        for (std::size_t i = 0; i < k; ++i) c[i * k + i] = 1.0;
        const auto indexOf = [&](std::string_view symbol) {
            while (!symbol.empty() && symbol.front() == ' ') symbol.remove_prefix(1);
            while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
            // The search covers the uncertain inputs alone, so a valid symbol that has no law in
            // this table is refused too.
            for (std::size_t i = 0; i < k; ++i) {
                if (inputs[i].input->symbol == symbol) return i;
            }
            return k;
        };
        for (auto&& [key, node] : t) {
            const std::string_view pair = key.str();
            const std::size_t comma = pair.find(',');
            // A key without a comma gets k for both places and fails the test below.
            const std::size_t i = comma == std::string_view::npos ? k : indexOf(pair.substr(0, comma));
            const std::size_t j = comma == std::string_view::npos ? k : indexOf(pair.substr(comma + 1));
            if (i == k || j == k || i == j) refuse(file_, key.source(), kStudyCorrelationPairText);
            const auto r = node.value<double>();
            // Written as a negation so that TOML's nan, which fails both comparisons, is refused.
            // At 1 or -1 the matrix would be singular.
            if (!r || !(*r > -1.0 && *r < 1.0)) refuse(file_, node.source(), kStudyCorrelationText);
            if (given[i * k + j]) refuse(file_, key.source(), kStudyCorrelationTwiceText);
            given[i * k + j] = given[j * k + i] = true;
            c[i * k + j] = c[j * k + i] = *r;
        }
        // The pairs are drawn by normal scores of the other correlation: both positive definite.
        if (!choleskyFactor(c, k) || !choleskyFactor(scoreCorrelation(c, k), k)) {
            // Pairs that are each in range can still be impossible together: with 0.9 between
            // inputs 1 and 2, 0.9 between 1 and 3 and -0.9 between 2 and 3, the third pivot of the
            // factor is negative.
            refuse(file_, t.source(), kStudyNotPositiveDefiniteText);
        }
        return c;
    }

    Ext sensitivityStep(const toml::table& t) {
        Ext step = 0.01L;
        for (auto&& [key, node] : t) {
            if (key.str() != "step") unknown(key);
            const auto p = percent(text(node, kStudyStepText));
            // Both ends are left out: the elasticities divide by the step, and a step of 100%
            // would take an input down to zero. "1%" gives 0.01.
            if (!p || !(*p > 0.0L && *p < 1.0L)) refuse(file_, node.source(), kStudyStepText);
            step = *p;
        }
        return step;
    }

    std::string_view file_;
    // Null when the file has no sweep; otherwise it points into the tree given to read.
    const toml::node* sweeps_ = nullptr;
};

}  // namespace

const std::vector<const FieldInfo*>& studyInputs() {
    // Built once, on the first call, which the language makes safe from several threads at once;
    // the reference stays valid afterwards.
    static const std::vector<const FieldInfo*> inputs = [] {
        std::vector<const FieldInfo*> out;
        for (const FieldInfo& info : kFields) {
            if (info.role != FieldRole::Name) out.push_back(&info);
        }
        return out;
    }();
    return inputs;
}

// An exact match of the symbol, with nullptr left for the caller to report.
const FieldInfo* studyInput(std::string_view symbol) {
    for (const FieldInfo* info : studyInputs()) {
        if (info->symbol == symbol) return info;
    }
    return nullptr;
}

std::optional<Change> parseChange(std::string_view text) {
    // The amount is kept in percent here, -21.2 for "-21.2%", whereas a Distribution keeps a
    // fraction. A sign makes no difference to the kind, so "5%" and "+5%" are the same change.
    if (const auto p = percent(text)) return Change{Change::Kind::Percent, *p * 100.0L, {}};
    const auto n = number(text);
    if (!n) return std::nullopt;
    // The kind is taken from the text because the number no longer shows a plus: "+3.6" adds 3.6,
    // "-2" adds -2 and "0.35" replaces. A negative number therefore cannot be given as a new
    // value.
    const bool sign = startsWith(text, "+") || startsWith(text, "-");
    return Change{sign ? Change::Kind::Add : Change::Kind::Replace, *n, {}};
}

std::optional<Distribution> parseDistribution(std::string_view text) {
    using Kind = Distribution::Kind;
    // The first spelling is the plus-minus sign in UTF-8, two bytes long, and the second its plain
    // form.
    for (std::string_view plusMinus : {"\xC2\xB1", "+-"}) {
        if (!startsWith(text, plusMinus)) continue;
        const auto p = percent(text.substr(plusMinus.size()));
        // Below 100% the factor drawn stays above zero, so a value keeps its sign. 0% is allowed
        // and means no spread.
        if (!p || *p < 0.0L || *p >= 1.0L) return std::nullopt;
        return Distribution{Kind::Uniform, true, *p};
    }
    if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
        const auto a = number(text.substr(0, dots)), b = number(text.substr(dots + 2));
        // Equal ends are accepted and make the input constant. "0.8..1.2" gives a = 0.8 and b =
        // 1.2.
        if (!a || !b || !(*a <= *b)) return std::nullopt;
        return Distribution{Kind::Uniform, false, *a, *b};
    }
    const std::vector<std::string_view> w = words(text);
    if (w.size() == 4 && w[0] == "triangular") {
        const auto a = number(w[1]), b = number(w[2]), c = number(w[3]);
        // The mode may sit at either end, but the ends must differ, so the width c - a is above
        // zero.
        if (!a || !b || !c || !(*a <= *b && *b <= *c && *a < *c)) return std::nullopt;
        return Distribution{Kind::Triangular, false, *a, *b, *c};
    }
    if (w.size() == 2 && w[0] == "normal") {
        const auto p = percent(w[1]);
        // p decides both the amount and whether the law is relative: "normal 5%" gives 0.05 of the
        // value, "normal 0.2" gives 0.2 in the field's unit.
        const auto sd = p ? p : number(w[1]);
        if (!sd || *sd < 0.0L) return std::nullopt;
        return Distribution{Kind::Normal, p.has_value(), *sd};
    }
    return std::nullopt;
}

Study parseStudy(std::string_view text, std::string_view file) {
    toml::table root;
    try {
        root = toml::parse(text, file);
    } catch (const toml::parse_error& e) {
        // Syntax errors take the same form as the Reader's own, so callers have one kind of
        // exception to handle.
        refuse(file, e.source(), e.description());
    }
    // The Study holds copies of its texts and pointers into kFields, none into the tree, so root
    // may end with this call.
    return Reader(file).read(root);
}

}  // namespace vodaris
