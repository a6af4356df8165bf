// The contour lists: adding with Enter, refusals, the capacity of 30,
// selecting and deleting, and list boxes that ignore keys.

#include "../support/cases.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

// Enters contour values with the keyboard and checks that each list row and the number stored for
// it stay together through adding, refusing and deleting. Field 1 feeds list 1 and `liz`, with
// Button3 to delete; field 3 feeds list 2 and `f`, with Button4. A row lives in the widget and its
// value in the record, so the tests read both. The recorded platform events tell a plain refusal,
// which only beeps, from an error box.
QStringList rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Takes the numbers without their row texts, so a wrong value behind a correct row is still found.
std::vector<Ext> values(const ContourList& list) {
    std::vector<Ext> out;
    for (const auto& e : list.entries) out.push_back(e.value);
    return out;
}

// Typing alone changes no list; the Enter that follows is what submits the text.
void add(const WindowFixture& w, int field, const QString& text) {
    w.type(field, text);
    w.enter(w.edit(field));
}

// Item rectangles are in viewport coordinates and the viewport receives the mouse, so the click
// goes there and not to the list widget. The row must exist, because item() returns null
// otherwise.
void clickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

struct Accepted {
    const char* name;
    const char* typed;
    const char* row;
    // Given before rounding; the test passes it through Real48::store before comparing.
    Ext value;
};

class ListAdds : public ::testing::TestWithParam<Accepted> {};

TEST_P(ListAdds, RowValueAndAnEmptyFieldWithTheFocus) {
    const Accepted& a = GetParam();
    WindowFixture w;
    add(w, 1, QString::fromLatin1(a.typed));
    EXPECT_EQ(rows(w.list(1)), QStringList{QString::fromLatin1(a.row)});
    // The expected value is rounded the same way as a stored one. 12.5 is exact in binary, but
    // 0.00001 is not, and would not compare equal without this step.
    EXPECT_EQ(values(w.window->record().liz), std::vector<Ext>{Real48::store(a.value)});
    EXPECT_TRUE(w.edit(1)->text().isEmpty());
    EXPECT_EQ(w.focused(), w.edit(1));
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(w.window->record().f.count(), 0);  // the other list is untouched
}

// The comma is read as a decimal point, so "1,000" is 1 and not 1000. A lone comma counts as 0,
// while empty or blank input is refused in the suite below.
INSTANTIATE_TEST_SUITE_P(Window, ListAdds,
                         ::testing::Values(Accepted{"DecimalComma", "12,5", "12.5", 12.5L},
                                           Accepted{"BlanksAround", " 7 ", "7", 7},
                                           Accepted{"LeadingZeros", "007", "7", 7},
                                           Accepted{"TrailingZeroDecimal", "3.0", "3", 3},
                                           Accepted{"CommaIsNoThousandsMark", "1,000", "1", 1},
                                           Accepted{"SmallInExponentForm", "0,00001", "1E-5", 0.00001L},
                                           Accepted{"LoneCommaIsZero", ",", "0", 0}),
                         vodaris::test::rowName);

struct Refused {
    const char* name;
    const char* typed;
};

class ListRefuses : public ::testing::TestWithParam<Refused> {};

// Uses field 3, so refusal is tried on the second list while acceptance is tried on the first. The
// refused text is cleared too, and the focus stays for another try.
TEST_P(ListRefuses, SoundOnlyAndNothingAdded) {
    WindowFixture w;
    add(w, 3, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(w.list(2)->count(), 0);
    EXPECT_EQ(w.window->record().f.count(), 0);
    // Comparing the whole event list also proves that no message follows the sound.
    EXPECT_EQ(w.platform.events, std::vector{beepEvent()});
    EXPECT_TRUE(w.edit(3)->text().isEmpty());
    EXPECT_EQ(w.focused(), w.edit(3));
}

// An exponent may not be typed, although a small value is shown with one in its row, such as 1E-5.
INSTANTIATE_TEST_SUITE_P(Window, ListRefuses,
                         ::testing::Values(Refused{"Letters", "abc"}, Refused{"MinusSign", "-5"},
                                           Refused{"Exponent", "1e3"}, Refused{"Empty", ""}, Refused{"Blanks", "   "}),
                         vodaris::test::rowName);

TEST(Lists, ThirtyAtMost) {
    WindowFixture w;
    for (int i = 1; i <= 30; ++i) add(w, 1, QString::number(i));
    ASSERT_EQ(w.list(1)->count(), 30);
    ASSERT_TRUE(w.platform.events.empty());
    // The 31st entry is a valid number, so the beep can only come from the full list.
    add(w, 1, QStringLiteral("5"));
    EXPECT_EQ(w.platform.events, std::vector{beepEvent()});
    EXPECT_EQ(w.list(1)->count(), 30);
    EXPECT_EQ(w.window->record().liz.count(), 30);
    EXPECT_TRUE(w.edit(1)->text().isEmpty());

    // Deleting row 0 leaves 2 to 30, which is 29 rows; the new 5 then goes to the end, at index
    // 29, and not into the freed place.
    clickRow(w.list(1), 0);
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    add(w, 1, QStringLiteral("5"));
    EXPECT_EQ(w.list(1)->count(), 30);
    EXPECT_EQ(w.list(1)->item(29)->text(), QStringLiteral("5"));
}

TEST(Lists, TooLargeAValueIsAnErrorAndAddsNothing) {
    WindowFixture w;
    // Seventy nines are digits only and pass the check of the characters, but the number is near
    // 1E70, far above the largest Real48 of about 1.7E38. Hence an error box instead of a beep.
    add(w, 1, QString(70, QLatin1Char('9')));
    EXPECT_EQ(w.platform.events, std::vector{errorEvent(QString::fromLatin1(kOverflowText))});
    EXPECT_EQ(w.list(1)->count(), 0);
    EXPECT_EQ(w.window->record().liz.count(), 0);
    EXPECT_TRUE(w.edit(1)->text().isEmpty());
}

TEST(Lists, DeletingKeepsEveryRowBesideItsValue) {
    // Covers the first, the middle and the last row, each in a new window.
    for (int k : {0, 1, 2}) {
        WindowFixture w;
        for (const char* v : {"10", "20", "30"}) add(w, 1, QString::fromLatin1(v));
        EXPECT_FALSE(w.button(3)->isEnabled());
        clickRow(w.list(1), k);
        EXPECT_TRUE(w.button(3)->isEnabled());
        EXPECT_FALSE(w.button(4)->isEnabled());
        QTest::mouseClick(w.button(3), Qt::LeftButton);

        std::vector<Ext> left = {10, 20, 30};
        QStringList shown = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
        // The same index is removed from both expected lists. With k = 1 the values 10 and 30 must
        // remain beside the rows "10" and "30"; deleting at different positions in the widget and
        // the record would break one of the comparisons.
        left.erase(left.begin() + k);
        shown.removeAt(k);
        EXPECT_EQ(rows(w.list(1)), shown) << k;
        EXPECT_EQ(values(w.window->record().liz), left) << k;
        EXPECT_FALSE(w.button(3)->isEnabled());
        EXPECT_EQ(w.focused(), w.edit(1));
        // Qt may move the selection to a neighbour when a row goes; none may stay selected here,
        // or it would not match the disabled button.
        EXPECT_TRUE(w.list(1)->selectedItems().isEmpty());
    }
}

TEST(Lists, TheSecondListDeletesThroughItsOwnButton) {
    WindowFixture w;
    for (const char* v : {"1", "2"}) add(w, 3, QString::fromLatin1(v));
    clickRow(w.list(2), 1);
    QTest::keyClick(w.list(2), Qt::Key_B, Qt::AltModifier);  // "O&briši"
    // The accelerator's click takes effect after the key event has returned, so the count is
    // polled for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.list(2)->count() == 1; }, 1000));
    EXPECT_EQ(rows(w.list(2)), QStringList{QStringLiteral("1")});
    EXPECT_EQ(w.focused(), w.edit(3));
}

TEST(Lists, ADeleteButtonWithoutASelectedRowDoesNothing) {
    WindowFixture w;
    add(w, 1, QStringLiteral("4"));
    clickRow(w.list(1), 0);
    // Loading keeps the button as it is, with no row selected.
    WatershedForm loaded;
    loaded.liz.entries = {{"8", Real48::store(8)}, {"9", Real48::store(9)}};
    w.window->setRecord(loaded);
    ASSERT_TRUE(w.button(3)->isEnabled());
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    // Both entries must survive: the click may not fall back on the first row or on the one
    // selected before the load.
    EXPECT_EQ(w.window->record().liz, loaded.liz);
    EXPECT_EQ(w.list(1)->count(), 2);
}

TEST(Lists, KeysInAListBoxChangeNothing) {
    WindowFixture w;
    for (const char* v : {"1", "2", "3"}) add(w, 1, QString::fromLatin1(v));
    clickRow(w.list(1), 1);
    // A Qt list normally moves its current row on arrow, Home, End and page keys and searches by
    // letter. Starting from the middle of three rows makes a move in either direction visible.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Delete,
                        Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(w.list(1), key);
    }
    // Qt keeps the current row and the selection separately, so both are checked.
    EXPECT_EQ(w.list(1)->currentRow(), 1);
    EXPECT_EQ(w.list(1)->selectedItems(), QList{w.list(1)->item(1)});
    EXPECT_EQ(w.list(1)->count(), 3);
    EXPECT_EQ(w.window->record().liz.count(), 3);
}

TEST(Lists, AnAddedRowIsScrolledIntoView) {
    for (bool large : {false, true}) {
        WindowFixture w(large ? largeLayout() : standardLayout());
        for (int n : {1, 2}) {
            // More rows than either box shows.
            for (int i = 1; i <= 12; ++i) {
                add(w, n == 1 ? 1 : 3, QString::number(i));
                const QListWidget* box = w.list(n);
                const QRect last = box->visualItemRect(box->item(box->count() - 1));
                // The rectangle is relative to the viewport: a negative top means the row is cut
                // off above, a bottom past the viewport's means it is cut off below. The check
                // runs after each add, so it covers both the rows that fit and the first one that
                // needs scrolling.
                EXPECT_GE(last.top(), 0) << large << ' ' << n << ' ' << i;
                EXPECT_LE(last.bottom(), box->viewport()->rect().bottom()) << large << ' ' << n << ' ' << i;
            }
        }
    }
}

TEST(Lists, RowsAreSixteenPixelsHighAndTheBoxesHoldWholeRows) {
    for (bool large : {false, true}) {
        WindowFixture w(large ? largeLayout() : standardLayout());
        for (const char* v : {"1", "2"}) add(w, 1, QString::fromLatin1(v));
        const QRect first = w.list(1)->visualItemRect(w.list(1)->item(0));
        const QRect second = w.list(1)->visualItemRect(w.list(1)->item(1));
        EXPECT_EQ(first.height(), 16);
        // The distance between the tops is checked besides the height, because spacing between
        // rows would leave the height at 16.
        EXPECT_EQ(second.top() - first.top(), 16);
        for (int n : {1, 2}) {
            // Measured on the viewport, which leaves out the frame: 64 pixels for four rows, or 96
            // for six in the large layout. Any other height would show part of a row.
            EXPECT_EQ(w.list(n)->viewport()->height(), large ? 6 * 16 : 4 * 16) << large << n;
        }
    }
}

}  // namespace
}  // namespace vodaris::ui::test
