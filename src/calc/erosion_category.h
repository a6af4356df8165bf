#pragma once
// The erosion category of a watershed by its erosion coefficient Z, in the
// classification of the erosion-potential method.

#include <array>
#include <cstddef>
#include <string_view>

#include "model/real48.h"

namespace vodaris {

struct ErosionCategory {
    std::string_view numeral;  // "I" to "V"
    std::string_view word;     // the strength of the erosion: "ekscesivna" to "vrlo slaba"
};

// The five categories from the strongest, each with the least Z, in
// hundredths, that it takes: I from 1.01, II from 0.71, III from 0.41, IV
// from 0.20, V below.
struct ErosionCategoryBound {
    ErosionCategory category;
    int fromHundredths;
};
inline constexpr std::array<ErosionCategoryBound, 5> kErosionCategories = {{
    {{"I", "ekscesivna"}, 101},
    {{"II", "jaka"}, 71},
    {{"III", "srednja"}, 41},
    {{"IV", "slaba"}, 20},
    {{"V", "vrlo slaba"}, 0},
}};

// The colour of each category, I to V, on the study report's charts and on
// the maps: orange to dark red, darkest for the strongest erosion, apart in
// grey too (relative luminance about 0.10, 0.22, 0.40, 0.66, 0.88).
inline constexpr std::array<std::string_view, 5> kErosionCategoryColours = {"#b30000", "#e34a33", "#fc8d59", "#fdcc8a",
                                                                            "#fef0d9"};

// Z rounded to two decimals, half away from zero, then: I from 1.01, II from
// 0.71, III from 0.41, IV from 0.20, V at 0.19 and below.
//
// Z is a stored real, so a Z that stands for 0.195 is held as a nearby binary
// value such as 0.19499999999993. Z is therefore first rounded to 11
// significant digits, the digits every stored real keeps (its significand has
// 40 bits), and then to two decimals: the binary noise goes, and a Z that the
// report and the engineer read as 0.195 is counted as 0.20, category IV.
ErosionCategory erosionCategory(Ext Z);

// The place of Z's category in kErosionCategories: 0 for I to 4 for V.
std::size_t erosionCategoryIndex(Ext Z);

}  // namespace vodaris
