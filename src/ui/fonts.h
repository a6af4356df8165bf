#pragma once
// The four font faces the windows are designed in, at pixel heights. Where a
// face is missing, a family of the same build stands in for it: a serif with
// the metrics of Times New Roman for "Times New Roman YU" (the national
// letters come from the display conversion, not from the font).

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace vodaris::ui {

enum class Face { TimesYU, Symbol, System, MsSansSerif };

QFont designFont(Face face, int pixelHeight, bool bold);

// The text colour of a control while it is enabled; a disabled control keeps
// the greyed text that tells it cannot be used.
void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour);

// The grey of the "%" signs and the unit labels.
inline constexpr QRgb kGrayRgb = qRgb(128, 128, 128);
inline const QColor kGray{kGrayRgb};
inline const QColor kAqua{0, 255, 255};
inline const QColor kWhite{255, 255, 255};

}  // namespace vodaris::ui
