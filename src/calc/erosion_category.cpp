/*
 * Grades a coefficient by scanning the bounds downwards, so the first one reached decides.
 */
#include "calc/erosion_category.h"

#include "model/number_text.h"

namespace vodaris {

std::size_t erosionCategoryIndex(Ext Z) {
    const auto hundredths = roundedUnits(Z, 11, 2);
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        if (hundredths >= kErosionCategories[i].fromHundredths) return i;
    }
    // Only a negative value gets here, the last bound being 0.
    return kErosionCategories.size() - 1;
}

ErosionCategory erosionCategory(Ext Z) { return kErosionCategories[erosionCategoryIndex(Z)].category; }

}  // namespace vodaris
