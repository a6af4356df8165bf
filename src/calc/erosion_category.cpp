/*
 * Rounds Z to whole hundredths and takes the first bound reached, going from the strongest
 * category to the weakest.
 */
#include "calc/erosion_category.h"

#include "model/number_text.h"

namespace vodaris {

ErosionCategory erosionCategory(Ext Z) {
    const auto hundredths = roundedUnits(Z, 11, 2);
    for (const ErosionCategoryBound& bound : kErosionCategories) {
        if (hundredths >= bound.fromHundredths) return bound.category;
    }
    // Reached only by a negative Z, which counts as V.
    return kErosionCategories.back().category;
}

}  // namespace vodaris
