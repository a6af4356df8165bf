#pragma once
// One evaluation of the model for a study: a changed form through the same
// checks and computation as "&Rezultati", without the report's text.

#include <optional>
#include <string>

#include "calc/rezultati.h"
#include "study/study_file.h"

namespace vodaris {

// The value of an input on a trimmed form: the converted field text, the
// sum of a contour list's entries; nullopt for a text that is no number.
std::optional<Ext> inputValue(const WatershedForm& form, const FieldInfo& input);

// Changes the form as the user would: a number field gets the new value's
// text, every entry of a contour list its new text and value, a coefficient
// its new text, and new shares their weighted coefficient as "&Unos" writes
// it (two decimals). A change that leaves a value as it was leaves its text.
// A text that is no number is left for the checks to refuse.
void applyChange(WatershedForm& form, const FieldInfo& input, const Change& change);

// The input's texts, list or shares as `from` holds them.
void copyInput(WatershedForm& to, const WatershedForm& from, const FieldInfo& input);

// The text a number field gets for a value: what the number check accepts,
// every digit the stored real keeps.
std::string fieldNumberText(Ext value);

struct Evaluation {
    enum class Status { Computed, Refused, Error };
    Status status = Status::Error;
    std::string message;     // "EditN: what is wrong" or the error's text; empty when computed
    Computation computation;  // when computed
};

// The checks and the computation of a trimmed form.
Evaluation evaluate(const WatershedForm& form);

// What names a refused field: "EditN: " then the check's message, else the
// field's hint, else (the coefficients have no hint) its caption.
std::string refusalText(const CheckFailure& failure);

}  // namespace vodaris
