/*
 * Compares two watershed inputs for equality, texts, contour lists and shares alike.
 */
#include "model/watershed.h"

namespace vodaris {

bool operator==(const ContourList& a, const ContourList& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        // Text counts as well as value: "1.5" and "1.50" differ although their values are equal.
        if (a.entries[i].text != b.entries[i].text || !(a.entries[i].value == b.entries[i].value)) return false;
    }
    return true;
}

bool operator==(const WatershedForm& a, const WatershedForm& b) {
    return a.texts == b.texts && a.liz == b.liz && a.f == b.f && a.shares == b.shares;
}

}  // namespace vodaris
