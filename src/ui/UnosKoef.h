#pragma once
// The coefficient entry dialog: one row per category of a coefficient kind,
// each with the category caption, a field for a whole percentage and a "%".
// The dialog checks the rows and hands the percentages to its caller through
// the unit's globals; its modal result means nothing (a valid OK closes it
// exactly as "&Prekid" does).

#include <QDialog>
#include <QMargins>
#include <QSize>

#include <array>

#include "model/watershed.h"
#include "ui/fonts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vodaris::ui {

class Platform;

// The design of the dialog in one deliverable, in pixels (font sizes are
// character heights). Horizontal places and the width are not design data:
// Inicijalizuj computes them from the measured captions.
struct UnosKoefLayout {
    QSize clientSize;
    Face dialogFace;
    int dialogFontHeight;  // bold
    int labelFontHeight;   // captions regular black, "%" bold gray
    int editFontHeight;    // bold black
    std::array<int, 10> captionTops;
    std::array<int, 10> editTops;
    std::array<int, 10> percentTops;
    std::array<QSize, 10> editSizes;
    int okTop;
    QSize okSize;
    int cancelTop;
    QSize cancelSize;
    Face buttonFace;
    int buttonFontHeight;  // bold
    // The standard deliverable's commands title the dialog "Unos
    // koeficijenata" or "Izmjena koeficijenata"; the large one keeps the
    // designed caption.
    bool titledByCommand;
};

extern const UnosKoefLayout kStandardUnosKoef;
extern const UnosKoefLayout kLargeUnosKoef;

// Shared with the coefficient commands for the whole run.
namespace UnosKoef {
// The kind the dialog is prepared for, set by the caller before Inicijalizuj
// (the variable keeps its name; its type is vodaris::CoefKind, Y at first).
inline vodaris::CoefKind CoefKind = vodaris::CoefKind::Y;
inline bool SharesAccepted = false;  // true only after a valid OK
inline Shares DialogShares{};        // rows 1..n of the last OK attempt
}  // namespace UnosKoef

class PlacedByFrame;

class TUnosKoeficijenataDlg final : public QDialog {
    Q_OBJECT

public:
    // The layout must outlive the dialog (it is one of the two tables above).
    TUnosKoeficijenataDlg(Platform& platform, const UnosKoefLayout& layout, QWidget* parent = nullptr);

    // Prepares captions, visible rows, horizontal layout and size for
    // UnosKoef::CoefKind and resets UnosKoef::SharesAccepted. Leaves the
    // edits' texts alone, so a caller may fill them first.
    void Inicijalizuj();

    // Reads the visible rows; on a bad row beeps and focuses it, on a sum
    // other than 100 beeps, says so and focuses Edit1; otherwise accepts and
    // closes. A share above 32767 throws CommandError("Range check error").
    void OKBtnClick();

    // The row components, named "Edit1".."Edit10" for the fields,
    // "Label1".."Label10" for the captions and "Label11".."Label20" for the
    // "%" signs.
    QLineEdit* edit(int row) const;
    QLabel* label(int number) const;

private:
    void placeOnScreen(const QMargins& frame);

    Platform& platform_;
    QSize designedClient_;
    // Kept as they are made.
    std::array<QLineEdit*, 10> edits_{};
    std::array<QLabel*, 20> labels_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // Outer sizes that Inicijalizuj gave the dialog, frame included; 0 keeps
    // the designed client size.
    int outerWidth_ = 0;
    int outerHeight_ = 0;
    PlacedByFrame* placement_ = nullptr;
};

}  // namespace vodaris::ui
