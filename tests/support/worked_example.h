#pragma once
// The worked example watershed (the one of examples/primjer.vdr) as the main
// window holds it, and small helpers to build forms in tests.

#include <initializer_list>
#include <string>

#include "model/number_text.h"
#include "model/watershed.h"

namespace vodaris::test {

// A contour list whose entries were typed as `texts`.
inline ContourList contourList(std::initializer_list<const char*> texts) {
    ContourList list;
    for (const char* t : texts) list.entries.push_back({t, convertAndStore(t)});
    return list;
}

inline WatershedForm workedExampleForm() {
    WatershedForm form;
    form.text(5) = "Primjer sliva";
    form.text(2) = "100";
    form.text(4) = "50";
    form.text(6) = "20";
    form.text(7) = "15";
    form.text(8) = "60";
    form.text(9) = "40";
    form.liz = contourList({"30", "25", "20", "10"});
    form.f = contourList({"10", "30", "30", "20", "10"});
    form.text(24) = "300";
    form.text(25) = "100";
    form.text(26) = "250";
    form.text(27) = "800";
    form.text(28) = "80";
    form.text(30) = "16";
    form.text(31) = "0.2";
    form.text(32) = "0.3";
    form.text(33) = "0.5";
    form.text(34) = "0.4";
    form.text(35) = "0.4";
    form.text(36) = "0.2";
    form.text(37) = "100";
    form.text(38) = "10";
    form.text(39) = "1000";
    form.text(10) = "1.00";
    form.text(11) = "0.50";
    form.text(12) = "0.40";
    // Y: 100 % in category 5; Xa: 50 % meadows, 50 % degraded forest;
    // Fi: 50 % each in categories 6 and 7.
    form.sharesOf(CoefKind::Y) = {0, 0, 0, 0, 100, 0, 0, 0, 0, 0};
    form.sharesOf(CoefKind::Xa) = {0, 0, 0, 0, 50, 50, 0, 0, 0, 0};
    form.sharesOf(CoefKind::Fi) = {0, 0, 0, 0, 0, 50, 50, 0, 0, 0};
    return form;
}

}  // namespace vodaris::test
