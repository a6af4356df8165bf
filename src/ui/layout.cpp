/*
 * Turns a layout's plain numbers into Qt calls for fonts, text colours and widget places, and
 * works out the area its top-level controls cover.
 */
#include "ui/layout.h"

#include <algorithm>
#include <string_view>

#include <QWidget>

namespace vodaris::ui {

QFont fontOf(const FontSpec& font) { return designFont(font.face, font.pixelHeight, font.bold); }

void setTextColour(QWidget* w, QPalette::ColorRole role, const FontSpec& font) {
    if (font.colour) setTextColour(w, role, QColor::fromRgb(*font.colour));
}

void place(QWidget* w, const Box& box) { w->setGeometry(box.left, box.top, box.width, box.height); }

// The standard layout gives 636 x 455: its wide group boxes end at 4 + 632, its lower buttons at
// 429 + 26. Without controls the result is 0 x 0.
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
