// The window's input as a WatershedForm value, both ways.

#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

// Passes a WatershedForm into the window and back, and checks the limits on its texts. The
// numbered texts differ from field to field, so swapped fields would show. The record keeps
// eight-bit text in which "{" is shown as "š"; setRecord() and typing convert it for display, and
// record() converts it back.
WatershedForm sample() {
    WatershedForm form;
    for (int n : kFieldNumbers) form.text(n) = std::string("t").append(std::to_string(n));
    form.text(5) = "Rijeka {ica";
    form.text(10) = "1.10";
    form.liz.entries = {{"30", Real48::store(30)}, {"25", Real48::store(25)}};
    form.f.entries = {{"10", Real48::store(10)}, {"30", Real48::store(30)}, {"1E-5", Real48::store(0.00001L)}};
    form.sharesOf(CoefKind::Y) = {50, 0, 0, 0, 0, 0, 0, 0, 0, 50};
    form.sharesOf(CoefKind::Fi)[2] = 100;
    return form;
}

TEST(Record, SetRecordShowsEverythingAndRecordGivesItBack) {
    WindowFixture w;
    const WatershedForm form = sample();
    w.window->setRecord(form);
    EXPECT_EQ(w.edit(5)->text(), QStringLiteral("Rijeka šica"));
    EXPECT_EQ(w.edit(24)->text(), QStringLiteral("t24"));
    ASSERT_EQ(w.list(2)->count(), 3);
    EXPECT_EQ(w.list(2)->item(2)->text(), QStringLiteral("1E-5"));
    EXPECT_EQ(w.window->sharesOf(CoefKind::Y), form.sharesOf(CoefKind::Y));
    EXPECT_EQ(w.window->record(), form);
}

TEST(Record, TypedTextIsHeldInEightBits) {
    WindowFixture w;
    w.type(5, QStringLiteral("Vrbas {"));
    EXPECT_EQ(w.edit(5)->text(), QStringLiteral("Vrbas š"));  // shown at once
    // "Vrbas š" has seven characters, so the cursor is still at the end after the replacement.
    EXPECT_EQ(w.edit(5)->cursorPosition(), 7);
    // "€" has no place in the eight-bit text and becomes "?".
    w.type(2, QStringLiteral("1€2"));
    EXPECT_EQ(w.edit(2)->text(), QStringLiteral("1?2"));
    const WatershedForm form = w.window->record();
    EXPECT_EQ(form.text(5), "Vrbas {");
    EXPECT_EQ(form.text(2), "1?2");
}

// The limit of 100 holds for typing alone: 120 typed characters leave 100, while a name of 150 set
// by setRecord() comes back whole.
TEST(Record, NameTypingStopsAtHundredButALongerNameStaysWhole) {
    WindowFixture w;
    w.type(5, QString(120, QLatin1Char('a')));
    EXPECT_EQ(w.edit(5)->text().size(), 100);

    WatershedForm form;
    form.text(5) = std::string(150, 'b');
    w.window->setRecord(form);
    EXPECT_EQ(w.window->record().text(5), form.text(5));
}

TEST(Record, AFieldGivesAtMost255Characters) {
    WindowFixture w;
    // setText() gets 300 characters into the field, and record() cuts them to 255.
    w.edit(2)->setText(QString(300, QLatin1Char('7')));
    EXPECT_EQ(w.window->record().text(2), std::string(255, '7'));
}

TEST(Record, SetRecordLeavesTheDeleteButtonsAlone) {
    WindowFixture w;
    w.window->setRecord(sample());
    // Selecting an entry enables the first list's delete button. It stays enabled though
    // setRecord() then empties the list, and the second list's button stays disabled because
    // nothing was selected there.
    QTest::mouseClick(w.list(1)->viewport(), Qt::LeftButton, {},
                      w.list(1)->visualItemRect(w.list(1)->item(0)).center());
    EXPECT_TRUE(w.button(3)->isEnabled());
    w.window->setRecord(WatershedForm{});
    EXPECT_TRUE(w.button(3)->isEnabled());
    EXPECT_EQ(w.list(1)->count(), 0);
    EXPECT_FALSE(w.button(4)->isEnabled());
}

}  // namespace
}  // namespace vodaris::ui::test
