#include "ui/layout.h"

#include <algorithm>
#include <string_view>

namespace vodaris::ui {

QSize MainLayout::extent() const {
    int right = 0, bottom = 0;
    for (const ControlSpec& c : controls) {
        // Controls inside a group box lie within it; the boxes themselves count.
        if (std::string_view(c.parent).empty()) {
            right = std::max(right, c.box.left + c.box.width);
            bottom = std::max(bottom, c.box.top + c.box.height);
        }
    }
    return {right, bottom};
}

}  // namespace vodaris::ui
