#pragma once
// Behaviours the edit fields of the main window and of the coefficient
// dialog share: the focused field is aqua (white once it has lost the focus,
// the system's colour before it was ever focused), and Enter moves on to the
// next control of the tab order once the key event has been handled.

class QLineEdit;
class QWidget;

namespace vodaris::ui {

void installFocusColours(QLineEdit* edit);

// The field shows what it holds: a character that comes in is turned at once
// into the display of its 8-bit form (a typed "{" shows as š, a character
// without an 8-bit form as "?"), the cursor staying where it was. Input keeps
// to one line and to the typing limit, as installOneLine says.
void installHeldText(QLineEdit* edit, int typingLimit);

// No way of bringing text in (typing, the paste keys, the context menu,
// the middle button's selection paste, a drop, an input method) brings a
// line break into the field: an inserted text ends before its first CR, LF
// or Ctrl-Z. The user cannot make the text longer than the typing limit (255
// characters, what a data file keeps, with none above 0), nor lengthen a
// longer text set by the program, which stays whole; deleting and replacing
// within it work. An undo takes back a shortened paste as it stands in the
// field, then the typing before it. A dropped file goes on to the window.
void installOneLine(QLineEdit* edit, int typingLimit = 0);

// Enter is consumed: the field never sees it, and the focus moves on.
void installEnterMovesOn(QLineEdit* edit);

// Posts the move of the focus from `from` to the next control of its
// window's tab order that takes Tab focus, is visible and enabled.
void focusNextLater(QWidget* from);

}  // namespace vodaris::ui
