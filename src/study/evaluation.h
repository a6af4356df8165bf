#pragma once
// One evaluation of the model for a study: a changed form through the same
// checks and computation as "&Rezultati", without the report's text.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/rezultati.h"
#include "study/study_file.h"

namespace vodaris {

// The value of an input on a trimmed form: the converted field text, the
// sum of a contour list's entries; nullopt for a text that is no number.
std::optional<Ext> inputValue(const WatershedForm& form, const FieldInfo& input);

// What a set of changes means, from the values of the form they start from:
// - a number field or a coefficient gets its changed value (a change that
//   leaves a value as it was leaves its text);
// - a contour list has every entry scaled by one factor, so that its sum
//   (the list's value) changes as the change says: "+10%" each entry by 10 %,
//   "+5" the sum by 5 (entries adding up to 0 stay);
// - new shares of a coefficient give it their weighted value as "&Unos"
//   writes it (two decimals);
// - a change of one or two of the shares fp, fpp, fo (or fs, ft, fg) moves
//   the others of its triple in proportion, so that the three add up to 1
//   (when the others add up to 0, or the changed ones to more than 1, they
//   stay, and the check refuses the sum).
// Each input is changed once, from the form's value.
//
// applyChanges writes them into the form as the user would type them: a
// number field gets the new value's text, every entry of a contour list its
// new text and value. A text that is no number is left for the checks to
// refuse. Throws CommandError when a list entry cannot be stored.
void applyChanges(WatershedForm& form, std::span<const InputChange> changes);
void applyChange(WatershedForm& form, const FieldInfo& input, const Change& change);

// The text a number field gets for a value: what the number check accepts,
// every digit the stored real keeps.
std::string fieldNumberText(Ext value);

struct Evaluation {
    enum class Status { Computed, Refused, Error };
    Status status = Status::Error;
    std::string message;      // "EditN: what is wrong" or the error's text; empty when computed
    Computation computation;  // when computed
};

// The checks and the computation of a trimmed form.
Evaluation evaluate(const WatershedForm& form);

// The evaluations of one watershed under many sets of changes, as
// applyChanges and evaluate() give them, without writing a text: each
// changed value is held as the stored real that its text would convert to
// (the text itself is made only for the rare value whose rounding it could
// move). One per thread: the held form, the computation and the message are
// reused, so an evaluation allocates nothing.
class Evaluator {
public:
    explicit Evaluator(const WatershedForm& form);  // trimmed; kept by reference
    const Evaluation& evaluate(std::span<const InputChange> changes);
    // The form as the last evaluation held it.
    const HeldForm& held() const { return work_; }

private:
    const WatershedForm& form_;
    HeldForm base_, work_;
    std::array<std::optional<Ext>, kMaxFieldNumber + 1> values_{};  // inputValue() of each field
    std::vector<int> touched_;                                      // the fields changed last time
    WatershedForm textForm_;                                        // for changes no number can hold
    Evaluation result_;
};

// What names a refused field: "EditN: " then the check's message, else the
// field's hint, else (the coefficients have no hint) its caption.
std::string refusalText(const CheckFailure& failure);

}  // namespace vodaris
