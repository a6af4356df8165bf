/*
 * Builds the dialog in which a coefficient's percentage shares are typed, lays it out for the
 * chosen coefficient and accepts the shares only when they add up to 100. The constructor creates
 * ten rows of caption, edit field and percent sign with the two buttons, and leaves the horizontal
 * places open. The caller then sets UnosKoef::CoefKind, may fill the fields, calls Inicijalizuj
 * and runs the dialog. The outcome travels through the namespace variables DialogShares and
 * SharesAccepted, not through the modal result, so one such dialog can be in use at a time.
 */
#include "ui/UnosKoef.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "coef/coefficients.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "ui/display_text.h"
#include "ui/field_behaviour.h"
#include "ui/platform.h"

namespace vodaris::ui {

namespace {

constexpr int kRows = 10;

// Evenly spaced tops, 32 pixels apart: a first top of 16 gives 16, 48, 80 and so on down to 304
// for the tenth row.
constexpr std::array<int, kRows> every32From(int first) {
    std::array<int, kRows> tops{};
    for (int i = 0; i < kRows; ++i) tops[static_cast<std::size_t>(i)] = first + 32 * i;
    return tops;
}

constexpr std::array<QSize, kRows> sameSize(QSize size) {
    std::array<QSize, kRows> sizes{};
    sizes.fill(size);
    return sizes;
}

// The first and last fields are one pixel wider than the rest. The width of row 1 counts twice,
// because Inicijalizuj also places all percent signs by it.
constexpr std::array<QSize, kRows> standardEditSizes() {
    auto sizes = sameSize(QSize(64, 21));
    sizes.front() = QSize(65, 21);
    sizes.back() = QSize(65, 21);
    return sizes;
}

// An automatically sized label takes the measured extent of its text.
void autoSize(QLabel* label) {
    // Measures with the label's current font, so the font and the text must be set before the
    // call; an empty text gives width 0.
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

// Integer arithmetic of the layout rule is 16-bit.
std::int16_t int16(int value) { return static_cast<std::int16_t>(value); }

// Nearest whole number, a half to the even one.
int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

QString rowName(const char* kind, int number) { return QLatin1String(kind) + QString::number(number); }

}  // namespace

const UnosKoefLayout kStandardUnosKoef{
    QSize(482, 305),
    Face::TimesYU,
    13,
    12,
    12,
    {13, 38, 64, 90, 115, 141, 166, 192, 218, 243},
    {10, 35, 61, 86, 112, 138, 163, 189, 214, 240},
    {12, 38, 63, 89, 114, 140, 166, 191, 217, 242},
    standardEditSizes(),
    272,
    QSize(72, 26),
    272,
    QSize(71, 26),
    Face::TimesYU,
    13,
    true,
};

// The closing false leaves the title set by the constructor in place for both commands; with true,
// as above, the caller sets a title for each command.
const UnosKoefLayout kLargeUnosKoef{
    QSize(602, 381),
    Face::MsSansSerif,
    11,
    15,
    15,
    every32From(16),
    every32From(12),
    every32From(15),
    sameSize(QSize(81, 24)),
    340,
    QSize(89, 33),
    340,
    QSize(89, 33),
    Face::System,
    13,
    false,
};

TUnosKoeficijenataDlg::TUnosKoeficijenataDlg(Platform& platform, const UnosKoefLayout& layout, QWidget* parent)
    : QDialog(parent), platform_(platform), designedClient_(layout.clientSize) {
    setObjectName(QStringLiteral("UnosKoeficijenataDlg"));
    // Fixed dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    askForNoMinimise(this);
    placement_ = new PlacedByFrame(this, [this](const QMargins& frame) { placeOnScreen(frame); });
    setWindowTitle(QStringLiteral("Unos koeficijenata"));
    setFont(designFont(layout.dialogFace, layout.dialogFontHeight, true));
    setFixedSize(layout.clientSize);

    const QFont buttonFont = designFont(layout.buttonFace, layout.buttonFontHeight, true);
    // The left edge of 0 is provisional: Inicijalizuj computes it once the widths of the captions
    // are known.
    auto makeButton = [&](const char* name, const char* caption, QStyle::StandardPixmap picture, int top, QSize size) {
        auto* b = new QPushButton(style()->standardIcon(picture), QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont);
        b->setGeometry(0, top, size.width(), size.height());
        return b;
    };
    ok_ = makeButton("OKBtn", "&OK", QStyle::SP_DialogOkButton, layout.okTop, layout.okSize);
    cancel_ = makeButton("CancelBtn", "&Prekid", QStyle::SP_DialogCancelButton, layout.cancelTop, layout.cancelSize);

    const QFont captionFont = designFont(Face::TimesYU, layout.labelFontHeight, false);
    const QFont percentFont = designFont(Face::TimesYU, layout.labelFontHeight, true);
    const QFont editFont = designFont(Face::TimesYU, layout.editFontHeight, true);
    // Labels are numbered from 1: 1 to 10 are the captions and 11 to 20 the percent signs, so row
    // r has its sign at r + 10.
    auto makeLabel = [&](int number, const QString& text, const QFont& font, const QColor& colour, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(rowName("Label", number));
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        setTextColour(l, QPalette::WindowText, colour);
        autoSize(l);
        l->move(0, top);
        labels_[static_cast<std::size_t>(number - 1)] = l;
        return l;
    };
    QWidget* previous = nullptr;
    for (int row = 1; row <= kRows; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        QLabel* caption = makeLabel(row, QString(), captionFont, Qt::black, layout.captionTops[i]);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        auto* e = new QLineEdit(this);
        e->setObjectName(rowName("Edit", row));
        e->setFont(editFont);
        setTextColour(e, QPalette::Text, Qt::black);
        edits_[i] = e;
        e->setGeometry(0, layout.editTops[i], layout.editSizes[i].width(), layout.editSizes[i].height());
        installFocusColours(e);  // Edit1Enter, Edit1Exit
        installEnterMovesOn(e);  // Edit1KeyPress
        installOneLine(e);
        if (previous) setTabOrder(previous, e);
        previous = e;

        makeLabel(row + kRows, QStringLiteral("%"), percentFont, kGray, layout.percentTops[i]);
    }
    // The buttons were created before the fields, so without these explicit links Tab would reach
    // them first.
    setTabOrder(previous, ok_);
    setTabOrder(ok_, cancel_);
    edit(1)->setFocus();

    // A CommandError from the check is caught here, because an exception must not travel through
    // Qt's signal delivery. The dialog stays open after the error box.
    connect(ok_, &QPushButton::clicked, this, [this] {
        try {
            OKBtnClick();
        } catch (const CommandError& e) {
            platform_.error(displayText(e.text()));
        }
    });
    // The cancel button: closes without any check, as Esc does.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TUnosKoeficijenataDlg::edit(int row) const { return edits_.at(static_cast<std::size_t>(row - 1)); }

QLabel* TUnosKoeficijenataDlg::label(int number) const { return labels_.at(static_cast<std::size_t>(number - 1)); }

// The outer size includes the frame that the window system draws around the
// client area. Before the first showing the frame is only expected; once the
// window system has framed the dialog, its own frame, if it differs, sets
// the size and the place again.
void TUnosKoeficijenataDlg::placeOnScreen(const QMargins& frame) {
    // An outer size of 0 means none was computed, and the designed client size applies. Otherwise
    // the frame is taken off: an outer width of 305 with 3 pixels of frame on each side leaves a
    // client width of 299.
    setFixedSize(outerWidth_ != 0 ? outerWidth_ - frame.left() - frame.right() : designedClient_.width(),
                 outerHeight_ != 0 ? outerHeight_ - frame.top() - frame.bottom() : designedClient_.height());
    centreOnScreen(this, frame);
}

void TUnosKoeficijenataDlg::Inicijalizuj() {
    using UnosKoef::CoefKind;
    // The flag outlives the dialog. Without this reset, cancelling after an earlier accepted entry
    // would make the caller store shares again.
    UnosKoef::SharesAccepted = false;

    // The using declaration makes the plain name mean the variable, so the enumeration needs its
    // full qualification.
    const bool xa = CoefKind == vodaris::CoefKind::Xa;
    for (int row = 8; row <= kRows; ++row) {
        label(row)->setHidden(xa);
        edit(row)->setHidden(xa);
        label(row + kRows)->setHidden(xa);
    }

    for (int i = 1; i <= categoryCount(CoefKind); ++i) {
        label(i)->setText(displayText(categoryText(CoefKind, i)));
        autoSize(label(i));
    }

    int w = 0;
    // Captions without a category text are still empty and have width 0, so they don't widen the
    // column.
    for (int i = 1; i <= kRows; ++i) w = std::max(w, label(i)->width());

    // Row 1 has to be placed first, since the other rows take their left edges from its caption
    // and field.
    for (int i = 1; i <= kRows; ++i) {
        label(i)->setGeometry(5, label(i)->y(), w, label(i)->height());
        edit(i)->move(int16(label(1)->x() + label(1)->width() + 10), edit(i)->y());
        label(i + kRows)->move(int16(edit(1)->x() + edit(1)->width() + 3), label(i + kRows)->y());
    }

    // With a widest caption of 200, a first field of 65 and a percent sign of 12, the fields start
    // at 215, the signs at 283, and r is 305. An OK width of 72 leaves t = 161, shared out as a
    // quarter, a half and a quarter: OK goes to 40 and the other button to 72 + 121 = 193.
    const std::int16_t r = int16(label(kRows + 1)->x() + label(kRows + 1)->width() + 10);
    const std::int16_t t = int16(r - int16(2 * ok_->width()));
    ok_->move(roundHalfEven(t / 4.0), ok_->y());
    cancel_->move(int16(ok_->width() + roundHalfEven(int16(3 * t) / 4.0)), cancel_->y());
    outerWidth_ = r;

    if (xa) {
        ok_->move(ok_->x(), 244);
        cancel_->move(cancel_->x(), ok_->y());
        outerHeight_ = 311;
    }

    // Comes last because placeOnScreen reads the outer sizes set above.
    placement_->placeNow();
}

void TUnosKoeficijenataDlg::OKBtnClick() {
    using UnosKoef::DialogShares;
    const int n = categoryCount(UnosKoef::CoefKind);
    Ext sum = 0;
    for (int i = 1; i <= n; ++i) {
        QLineEdit* field = edit(i);
        const std::optional<std::int32_t> value = shareTextValue(heldText(field->text()));
        if (!value || *value < 0) {
            platform_.beep();
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (*value > INT16_MAX) throw CommandError(kRangeCheckText);
        // Shares are stored while the check is still running, so a later bad field leaves
        // DialogShares partly overwritten. That has no effect on the caller, which copies them
        // only when SharesAccepted is set.
        DialogShares[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(*value);
        sum += *value;
    }
    // The sum is made of whole numbers, so the tolerance admits exactly 100: 40 + 60 passes, 40 +
    // 59 brings the message and returns to the first field.
    if (std::fabs(sum - 100) <= 1e-7L) {
        UnosKoef::SharesAccepted = true;
        reject();  // the same close as "&Prekid": callers read SharesAccepted
        return;
    }
    platform_.beep();
    platform_.message(displayText(kShareSumMessage));
    edit(1)->setFocus(Qt::OtherFocusReason);
}

}  // namespace vodaris::ui
