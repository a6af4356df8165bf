#pragma once
// Two behaviours the edit fields of the main window and of the coefficient
// dialog share: the focused field is aqua (white once it has lost the focus,
// the system's colour before it was ever focused), and Enter moves on to the
// next control of the tab order once the key event has been handled.

class QLineEdit;
class QWidget;

namespace vodaris::ui {

void installFocusColours(QLineEdit* edit);

// Enter is consumed: the field never sees it, and the focus moves on.
void installEnterMovesOn(QLineEdit* edit);

// Posts the move of the focus from `from` to the next control of its
// window's tab order that takes Tab focus, is visible and enabled.
void focusNextLater(QWidget* from);

}  // namespace vodaris::ui
