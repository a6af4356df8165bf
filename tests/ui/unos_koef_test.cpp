/*
 * Drives the percentage dialog with simulated clicks and keys, then checks what it stores,
 * refuses, reports and where it puts its widgets. A typical test calls the fixture's open(), types
 * into rows, presses a button, and reads the result from the UnosKoef variables, the recording
 * platform's event list and the widgets themselves. The UnosKoef variables outlive any single
 * dialog, so a test that depends on their earlier value sets it before opening. The layout tests
 * work out the expected places from font metrics, because the caption widths depend on the fonts
 * at hand.
 */
#include "../support/cases.h"
#include "ui/UnosKoef.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "coef/coefficients.h"
#include "ui/display_text.h"
#include "ui/fonts.h"
#include "ui/recording_platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

using test::beepEvent;
using test::errorEvent;
using test::messageEvent;
using test::PlatformEvent;

// Holds one dialog and the platform it reports to. The dialog is not made in SetUp but by open(),
// so a test can first put the shared UnosKoef variables into a known state.
class UnosKoefTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureQApplication(); }

    // A dialog prepared as a command prepares it, shown and active.
    TUnosKoeficijenataDlg& open(CoefKind kind, const UnosKoefLayout& layout = kStandardUnosKoef) {
        // The new dialog is constructed before the assignment destroys the previous one, so a test
        // that calls open() repeatedly has two of them alive for a moment.
        dialog = std::make_unique<TUnosKoeficijenataDlg>(platform, layout);
        // This variable has the same name as the enum type; unqualified CoefKind in these tests is
        // the type. It must be set before Inicijalizuj(), which takes the rows and captions from
        // it.
        UnosKoef::CoefKind = kind;
        dialog->Inicijalizuj();
        dialog->show();
        dialog->activateWindow();
        // QApplication::focusWidget() gives a widget only while the window is active, so the focus
        // checks depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // The click comes first so that the row gains the focus as it would from a user. An empty text
    // still clicks the row and leaves it without input.
    void type(int row, const QString& text) {
        QTest::mouseClick(dialog->edit(row), Qt::LeftButton);
        QTest::keyClicks(dialog->edit(row), text);
    }

    void clickOk() { QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton); }

    // Gives the object name, such as "Edit3" or "OKBtn". With nothing focused it gives an empty
    // string, so a comparison fails cleanly instead of following a null pointer.
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }

    // Declared before the dialog, so it is destroyed after it: the dialog reports to this object
    // for as long as it lives.
    test::RecordingPlatform platform;
    std::unique_ptr<TUnosKoeficijenataDlg> dialog;
};

// --- Rows that are read as whole percentages --------------------------------

struct AcceptedCase {
    const char* name;
    CoefKind kind;
    std::vector<QString> rows;  // texts typed into rows 1, 2, ...
    std::vector<int> shares;    // DialogShares of rows 1..n
};

class UnosKoefAccepts : public UnosKoefTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(UnosKoefAccepts, SumOfHundredIsAcceptedAndClosesTheDialog) {
    const AcceptedCase& c = GetParam();
    // The array is shared by all tests. A row typed as negative is refused, so -1 cannot come from
    // an accepted row and marks the entries that OK did not write.
    UnosKoef::DialogShares.fill(-1);
    open(c.kind);
    // Rows beyond the listed texts are left empty and are expected to be stored as 0.
    for (std::size_t i = 0; i < c.rows.size(); ++i) type(static_cast<int>(i) + 1, c.rows[i]);
    // Hidden rows are never read, whatever they hold.
    if (c.kind == CoefKind::Xa) dialog->edit(8)->setText(QStringLiteral("abc"));
    clickOk();

    EXPECT_TRUE(UnosKoef::SharesAccepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(platform.events.empty());
    // Only the first n entries of shares are looked up, which is why the Xa case can list seven
    // values while the others need all ten.
    const int n = categoryCount(c.kind);
    for (int i = 0; i < 10; ++i) {
        const int expected = i < n ? c.shares[static_cast<std::size_t>(i)] : -1;  // beyond n: untouched
        EXPECT_EQ(UnosKoef::DialogShares[static_cast<std::size_t>(i)], expected) << "row " << i + 1;
    }
}

// The accepted forms include a leading plus, a leading blank and hexadecimal after "$" in either
// letter case: "$19" is 1 * 16 + 9 = 25 and "$4b" is 4 * 16 + 11 = 75. Each case adds up to
// exactly 100.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnosKoefAccepts,
    ::testing::Values(
        AcceptedCase{"PlusSign", CoefKind::Y, {"+25", "75"}, {25, 75, 0, 0, 0, 0, 0, 0, 0, 0}},
        AcceptedCase{"DollarHex", CoefKind::Y, {"$19", "75"}, {25, 75, 0, 0, 0, 0, 0, 0, 0, 0}},
        AcceptedCase{"LowerCaseHex", CoefKind::Fi, {"25", "$4b"}, {25, 75, 0, 0, 0, 0, 0, 0, 0, 0}},
        AcceptedCase{"LeadingBlank", CoefKind::Y, {" 25", "75"}, {25, 75, 0, 0, 0, 0, 0, 0, 0, 0}},
        AcceptedCase{"ZeroAndEmptyAreZero", CoefKind::Fi, {"0", "", "100"}, {0, 0, 100, 0, 0, 0, 0, 0, 0, 0}},
        AcceptedCase{
            "LastRowOfY", CoefKind::Y, {"50", "", "", "", "", "", "", "", "", "50"}, {50, 0, 0, 0, 0, 0, 0, 0, 0, 50}},
        AcceptedCase{"XaReadsSevenRows", CoefKind::Xa, {"", "", "", "", "", "", "100"}, {0, 0, 0, 0, 0, 0, 100}}),
    vodaris::test::rowName);

// --- Rows that are refused -----------------------------------------------

struct RefusedCase {
    const char* name;
    const char* text;
};

class UnosKoefRefuses : public UnosKoefTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(UnosKoefRefuses, BadRowBeepsAndTakesTheFocus) {
    open(CoefKind::Y);
    // Rows 1 and 2 already make 100, so the refusal can come only from the text in row 3 and not
    // from the sum.
    type(1, "10");
    type(2, "90");
    type(3, QString::fromLatin1(GetParam().text));
    type(5, "40000");  // after the bad row: never read, so no range error
    clickOk();

    // Exactly one beep and no message: reading stops at the bad row, before the sum is checked.
    EXPECT_EQ(platform.events, std::vector<PlatformEvent>{beepEvent()});
    EXPECT_EQ(focused(), "Edit3");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(UnosKoef::SharesAccepted);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnosKoefRefuses,
                         ::testing::Values(RefusedCase{"TrailingBlank", "25 "}, RefusedCase{"DecimalPoint", "25.5"},
                                           RefusedCase{"DecimalComma", "25,5"}, RefusedCase{"PercentSign", "25%"},
                                           RefusedCase{"Negative", "-5"}, RefusedCase{"SignOnly", "+"},
                                           RefusedCase{"BeyondThirtyTwoBits", "12345678901"}),
                         vodaris::test::rowName);

// Three outcomes depend on size. 12345678901 does not fit 32 bits and is refused with a beep like
// any unreadable text; 40000 is read as a number but exceeds 32767 and gives this error without a
// beep; 32767 itself is stored.
TEST_F(UnosKoefTest, ShareAboveSixteenBitsIsARangeError) {
    open(CoefKind::Y);
    type(1, "60");
    type(2, "40000");
    clickOk();

    EXPECT_EQ(platform.events, std::vector<PlatformEvent>{errorEvent("Range check error")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(UnosKoef::SharesAccepted);
}

TEST_F(UnosKoefTest, LargestSixteenBitShareIsValidButFailsTheSum) {
    open(CoefKind::Y);
    type(4, "32767");
    clickOk();
    EXPECT_EQ(platform.events,
              (std::vector<PlatformEvent>{beepEvent(), messageEvent("Zbir procenata mora biti 100.")}));
    // Index 3 is row 4. The value is stored although the sum is then refused, so DialogShares may
    // be used only when SharesAccepted is true.
    EXPECT_EQ(UnosKoef::DialogShares[3], 32767);
}

struct SumCase {
    const char* name;
    std::vector<QString> rows;
};

class UnosKoefSum : public UnosKoefTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(UnosKoefSum, SumOtherThanHundredIsSaidAndEditOneTakesTheFocus) {
    // The longest case types into row 10, so the kind must be one that shows ten rows; Xa would
    // hide the last three.
    open(CoefKind::Fi);
    for (std::size_t i = 0; i < GetParam().rows.size(); ++i) type(static_cast<int>(i) + 1, GetParam().rows[i]);
    QTest::mouseClick(dialog->edit(4), Qt::LeftButton);  // the focus is elsewhere before OK
    clickOk();

    EXPECT_EQ(platform.events,
              (std::vector<PlatformEvent>{beepEvent(), messageEvent("Zbir procenata mora biti 100.")}));
    EXPECT_EQ(focused(), "Edit1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(UnosKoef::SharesAccepted);
}

// Empty rows count as 0, so the first case sums to 0. The ten-row case is nine times 10 plus 11,
// which is 101.
INSTANTIATE_TEST_SUITE_P(Sums, UnosKoefSum,
                         ::testing::Values(SumCase{"AllEmpty", {}}, SumCase{"NinetyNine", {"50", "49"}},
                                           SumCase{"HundredAndOne", {"", "101"}},
                                           SumCase{"HundredSpreadOverAllTen",
                                                   {"10", "10", "10", "10", "10", "10", "10", "10", "10", "11"}}),
                         vodaris::test::rowName);

// --- Closing without a check -----------------------------------------------

TEST_F(UnosKoefTest, PrekidClosesWithoutAcceptingAfterAFailedOk) {
    UnosKoef::SharesAccepted = true;  // from an earlier command
    open(CoefKind::Y);
    // Opening the dialog clears the flag, so an acceptance left by an earlier command cannot be
    // mistaken for one from this dialog.
    EXPECT_FALSE(UnosKoef::SharesAccepted);
    type(1, "50");
    clickOk();  // sum 50: refused
    // The rows now add up to 100. If the cancel button ran the check, it would accept them and the
    // flag below would be true.
    type(2, "50");
    QTest::mouseClick(dialog->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(UnosKoef::SharesAccepted);
    EXPECT_EQ(platform.events.size(), 2u);  // only the refused OK's beep and message
}

TEST_F(UnosKoefTest, EscClosesWithoutAnyCheck) {
    open(CoefKind::Xa);
    // This text would cause a beep if Esc read the rows, so the empty event list shows that no
    // check ran.
    type(1, "abc");
    QTest::keyClick(dialog->edit(1), Qt::Key_Escape);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(UnosKoef::SharesAccepted);
    EXPECT_TRUE(platform.events.empty());
}

// --- Field behaviour -------------------------------------------------------

TEST_F(UnosKoefTest, EditOneIsActiveWhenShown) {
    open(CoefKind::Y);
    EXPECT_EQ(focused(), "Edit1");
}

struct EnterCase {
    const char* name;
    CoefKind kind;
    int row;
    const char* next;
};

class UnosKoefEnter : public UnosKoefTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(UnosKoefEnter, EnterMovesOnAfterTheKeyEvent) {
    const EnterCase& c = GetParam();
    open(c.kind);
    type(c.row, "12");
    QTest::keyClick(dialog->edit(c.row), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("Edit%1").arg(c.row));  // not yet: the move is posted
    // Runs the posted focus move; without this the focus would still be on the row just typed.
    QCoreApplication::processEvents();

    EXPECT_EQ(focused(), c.next);
    EXPECT_EQ(dialog->edit(c.row)->text(), "12");
    EXPECT_TRUE(dialog->isVisible());  // Enter does not press OK
    EXPECT_TRUE(platform.events.empty());
}

// The step after row 7 depends on the kind: Xa ends there and goes to OK, while Fi goes on to row
// 8. The last visible row decides, not a fixed row number.
INSTANTIATE_TEST_SUITE_P(Rows, UnosKoefEnter,
                         ::testing::Values(EnterCase{"FirstToSecond", CoefKind::Y, 1, "Edit2"},
                                           EnterCase{"LastOfYToOk", CoefKind::Y, 10, "OKBtn"},
                                           EnterCase{"SeventhOfXaToOk", CoefKind::Xa, 7, "OKBtn"},
                                           EnterCase{"SeventhOfFiToEighth", CoefKind::Fi, 7, "Edit8"}),
                         vodaris::test::rowName);

TEST_F(UnosKoefTest, FocusedFieldIsAquaAndTheOneItLeftWhite) {
    open(CoefKind::Y);
    QTest::mouseClick(dialog->edit(2), Qt::LeftButton);
    QTest::mouseClick(dialog->edit(5), Qt::LeftButton);

    EXPECT_EQ(dialog->edit(5)->palette().color(QPalette::Base), kAqua);
    EXPECT_EQ(dialog->edit(1)->palette().color(QPalette::Base), kWhite);
    EXPECT_EQ(dialog->edit(2)->palette().color(QPalette::Base), kWhite);
    // Row 3 never had the focus, so the test only demands that it is not aqua and leaves its exact
    // colour open.
    EXPECT_NE(dialog->edit(3)->palette().color(QPalette::Base), kAqua);
}

// --- Inicijalizuj: rows, captions and the layout rule ------------------------

TEST_F(UnosKoefTest, RowsShowTheKindsCaptionsWithNationalLetters) {
    open(CoefKind::Y);
    EXPECT_EQ(dialog->label(1)->text(), QStringLiteral("Pijeskovi, šljunak i nevezana zemljišta:"));
    EXPECT_EQ(dialog->label(9)->text(), QStringLiteral("Černozemi i aluvijalni nanosi dobre strukture:"));
    // Labels 1 to 10 are the captions and 11 to 20 the "%" signs, so the sign of a row is label
    // row + 10.
    EXPECT_EQ(dialog->label(11)->text(), "%");
    for (int row = 1; row <= 10; ++row) EXPECT_TRUE(dialog->edit(row)->isVisible()) << row;
}

TEST_F(UnosKoefTest, XaShowsSevenRowsAndRaisesTheButtons) {
    open(CoefKind::Xa);
    for (int row = 1; row <= 10; ++row) {
        const bool shown = row <= 7;
        EXPECT_EQ(dialog->label(row)->isVisible(), shown) << row;
        EXPECT_EQ(dialog->edit(row)->isVisible(), shown) << row;
        EXPECT_EQ(dialog->label(row + 10)->isVisible(), shown) << row;
    }
    EXPECT_EQ(dialog->label(7)->text(), QStringLiteral("Šume dobrog sklopa:"));
    EXPECT_EQ(dialog->findChild<QPushButton*>("OKBtn")->y(), 244);
    EXPECT_EQ(dialog->findChild<QPushButton*>("CancelBtn")->y(), 244);
    EXPECT_EQ(dialog->frameGeometry().height(), 311);
}

TEST_F(UnosKoefTest, InicijalizujLeavesTheEditTextsAlone) {
    // Built by hand instead of through open(), because the texts must be in place before
    // Inicijalizuj() runs.
    dialog = std::make_unique<TUnosKoeficijenataDlg>(platform, kStandardUnosKoef);
    dialog->edit(1)->setText("50");
    dialog->edit(10)->setText("50");
    UnosKoef::CoefKind = CoefKind::Y;
    dialog->Inicijalizuj();
    EXPECT_EQ(dialog->edit(1)->text(), "50");
    EXPECT_EQ(dialog->edit(10)->text(), "50");
}

// The design numbers of each layout, from the dialog's drawings.
struct LayoutCase {
    const char* name;
    const UnosKoefLayout* layout;
    CoefKind kind;
    int fontHeight;  // caption and "%" labels
    int edit1Width;
    int okWidth;
    int designedButtonTop;
    int designedHeight;
};

class UnosKoefLayoutRule : public UnosKoefTest, public ::testing::WithParamInterface<LayoutCase> {};

// Nearest whole number to n / 4, a half to the even one.
int quarterHalfEven(int n) {
    // C++ division truncates toward zero, so negative values need a step down to get the floor.
    // For -5, q goes from -1 to -2, the remainder is 3, and rounding up gives -1. Halves go to the
    // even side: 6 gives 2 (from 1.5) and 10 also gives 2 (from 2.5).
    int q = n / 4;
    if (n % 4 != 0 && n < 0) --q;  // floor
    const int r = n - 4 * q;       // 0..3
    if (r > 2 || (r == 2 && q % 2 != 0)) ++q;
    return q;
}

TEST_P(UnosKoefLayoutRule, PlacesFollowTheMeasuredCaptions) {
    const LayoutCase& c = GetParam();
    open(c.kind, *c.layout);

    const QFontMetrics captionMetrics(designFont(Face::TimesYU, c.fontHeight, false));
    const QFontMetrics percentMetrics(designFont(Face::TimesYU, c.fontHeight, true));
    // The widest caption among the rows the kind shows sets the width of the whole caption column.
    int w = 0;
    for (int i = 1; i <= categoryCount(c.kind); ++i)
        w = std::max(w, captionMetrics.horizontalAdvance(displayText(categoryText(c.kind, i))));
    const int editLeft = 5 + w + 10;
    const int percentLeft = editLeft + c.edit1Width + 3;
    const int r = percentLeft + percentMetrics.horizontalAdvance("%") + 10;
    // The space left beside the two buttons is split into a quarter, a half and a quarter. With w
    // = 300, a "%" 12 wide and the standard sizes, the edits start at 315, the signs at 383 and r
    // is 405. Then t = 405 - 144 = 261, OK sits at 65 and cancel at 72 + 196 = 268, leaving gaps
    // of 65, 131 and 65.
    const int t = r - 2 * c.okWidth;

    // All ten rows are checked for Xa too, so its hidden rows must also be placed by the same
    // rule.
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(dialog->label(row)->x(), 5);
        EXPECT_EQ(dialog->label(row)->width(), w);
        EXPECT_EQ(dialog->label(row)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(dialog->edit(row)->x(), editLeft);
        EXPECT_EQ(dialog->label(row + 10)->x(), percentLeft);
    }
    auto* ok = dialog->findChild<QPushButton*>("OKBtn");
    auto* cancel = dialog->findChild<QPushButton*>("CancelBtn");
    EXPECT_EQ(ok->width(), c.okWidth);
    EXPECT_EQ(ok->x(), quarterHalfEven(t));
    EXPECT_EQ(cancel->x(), c.okWidth + quarterHalfEven(3 * t));
    EXPECT_EQ(dialog->frameGeometry().width(), r);
    // Xa has the same button top and outer height in both layouts, so the designed numbers in its
    // table rows are not used. Note that 311 includes the window frame, whereas designedHeight is
    // compared with the height inside it.
    if (c.kind == CoefKind::Xa) {
        EXPECT_EQ(ok->y(), 244);
        EXPECT_EQ(dialog->frameGeometry().height(), 311);
    } else {
        EXPECT_EQ(ok->y(), c.designedButtonTop);
        EXPECT_EQ(cancel->y(), c.designedButtonTop);
        EXPECT_EQ(dialog->height(), c.designedHeight);
    }
    EXPECT_EQ(dialog->label(1)->font().pixelSize(), c.fontHeight);
    EXPECT_EQ(dialog->edit(1)->font().pixelSize(), c.fontHeight);
    EXPECT_TRUE(dialog->edit(1)->font().bold());
    EXPECT_EQ(dialog->label(11)->palette().color(QPalette::WindowText), kGray);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UnosKoefLayoutRule,
    ::testing::Values(LayoutCase{"StandardY", &kStandardUnosKoef, CoefKind::Y, 12, 65, 72, 272, 305},
                      LayoutCase{"StandardXa", &kStandardUnosKoef, CoefKind::Xa, 12, 65, 72, 272, 305},
                      LayoutCase{"StandardFi", &kStandardUnosKoef, CoefKind::Fi, 12, 65, 72, 272, 305},
                      LayoutCase{"LargeY", &kLargeUnosKoef, CoefKind::Y, 15, 81, 89, 340, 381},
                      LayoutCase{"LargeXa", &kLargeUnosKoef, CoefKind::Xa, 15, 81, 89, 340, 381},
                      LayoutCase{"LargeFi", &kLargeUnosKoef, CoefKind::Fi, 15, 81, 89, 340, 381}),
    vodaris::test::rowName);

TEST_F(UnosKoefTest, FiGivesTheWidestDialogThroughItsFifthCaption) {
    int widths[3] = {};
    for (CoefKind kind : kCoefKinds) {
        open(kind);
        widths[coefIndex(kind)] = dialog->frameGeometry().width();
    }
    EXPECT_GT(widths[coefIndex(CoefKind::Fi)], widths[coefIndex(CoefKind::Y)]);
    EXPECT_GT(widths[coefIndex(CoefKind::Fi)], widths[coefIndex(CoefKind::Xa)]);
    // These checks look at the dialog the loop opened last, so they need Fi to be the last entry
    // of kCoefKinds. All captions share one width, and its being equal to the width of caption 5's
    // own text shows that this caption is the one that sets it.
    const QFontMetrics metrics(dialog->label(5)->font());
    EXPECT_EQ(dialog->label(5)->width(), metrics.horizontalAdvance(dialog->label(5)->text()));
    EXPECT_EQ(dialog->label(5)->text(),
              QStringLiteral("100% sliva pod površinskom erozijom, bez vidljivih brazda, jaruga i odrona:"));
}

}  // namespace
}  // namespace vodaris::ui
