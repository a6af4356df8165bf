#include "calc/erosion_category.h"

#include "model/number_text.h"

namespace vodaris {

ErosionCategory erosionCategory(Ext Z) {
    const auto hundredths = roundedUnits(Z, 11, 2);
    if (hundredths >= 101) return {"I", "ekscesivna"};
    if (hundredths >= 71) return {"II", "jaka"};
    if (hundredths >= 41) return {"III", "srednja"};
    if (hundredths >= 20) return {"IV", "slaba"};
    return {"V", "vrlo slaba"};
}

}  // namespace vodaris
