// Field behaviour of the main window: Enter walking the tab order, focus
// colours, Tab order, "&Novi sliv", "&Kraj" and Esc.

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>

#include "ui/fonts.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

QString nameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }

// Presses `key` on the focused control `times` times and lists the controls
// the focus passes through.
QStringList walk(Qt::Key key, int times) {
    QStringList passed;
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key);
        WindowFixture::settle();
        passed << nameOf(QApplication::focusWidget());
    }
    return passed;
}

QStringList names(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

TEST(Fields, EnterWalksTheTabOrderToTheListEntry) {
    WindowFixture w;
    ASSERT_EQ(w.focused(), w.edit(2));  // where the window starts
    EXPECT_EQ(walk(Qt::Key_Return, 6), names("Edit4 Edit6 Edit7 Edit8 Edit9 Edit1"));
    // In the entry field Enter adds to the list instead of moving on.
    EXPECT_EQ(walk(Qt::Key_Return, 1), names("Edit1"));
}

TEST(Fields, EnterWalksFromH0ToTheFirstUnosSkippingListsAndDeleteButtons) {
    WindowFixture w;
    w.button(3)->setEnabled(true);  // enabled, yet no tab stop
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    EXPECT_EQ(walk(Qt::Key_Return, 18),
              names("Edit25 Edit26 Edit27 Edit28 Edit30 Edit31 Edit32 Edit33 Edit34 Edit35 Edit36 Edit37 Edit38 "
                    "Edit39 Edit10 Edit11 Edit12 Button8"));
}

TEST(Fields, TabSkipsTheDisabledIzmjenaButtonsAndWraps) {
    WindowFixture w;
    w.button(3)->setEnabled(true);
    QTest::mouseClick(w.edit(1), Qt::LeftButton);
    EXPECT_EQ(walk(Qt::Key_Tab, 2), names("Edit3 Edit24"));
    w.button(8)->setFocus();
    EXPECT_EQ(walk(Qt::Key_Tab, 9), names("Button9 Button10 Edit5 Button1 Button2 Button5 Button6 Button7 Edit2"));
    w.button(12)->setEnabled(true);  // as once Xa is entered
    w.button(10)->setFocus();
    EXPECT_EQ(walk(Qt::Key_Tab, 2), names("Button12 Edit5"));
}

TEST(Fields, EnterInTheNameMovesToRezultatiWithoutPressingIt) {
    WindowFixture w;
    w.type(5, QStringLiteral("Vrbas"));
    EXPECT_EQ(walk(Qt::Key_Return, 1), names("Button1"));
    EXPECT_TRUE(w.platform.events.empty());  // no check ran
    EXPECT_EQ(w.edit(5)->text(), QStringLiteral("Vrbas"));
}

TEST(Fields, EnterNeitherSoundsNorTypesAndNothingIsFiltered) {
    WindowFixture w;
    w.type(2, QStringLiteral("abc-+e"));
    QTest::keyClick(w.edit(2), Qt::Key_Enter);  // the keypad's Enter alike
    WindowFixture::settle();
    EXPECT_EQ(w.edit(2)->text(), QStringLiteral("abc-+e"));
    EXPECT_EQ(w.focused(), w.edit(4));
    EXPECT_TRUE(w.platform.events.empty());
}

QColor base(const QLineEdit* e) { return e->palette().color(QPalette::Base); }

TEST(Fields, OnlyTheFocusedFieldIsAqua) {
    ensureQApplication();
    // A system whose window colour is not white.
    const QPalette system = QApplication::palette();
    QPalette cream = system;
    const QColor kCream(250, 245, 225);
    cream.setColor(QPalette::Base, kCream);
    QApplication::setPalette(cream);
    WindowFixture w;
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    QTest::mouseClick(w.edit(2), Qt::LeftButton);
    EXPECT_EQ(base(w.edit(24)), kWhite);
    EXPECT_EQ(base(w.edit(2)), kAqua);
    QTest::mouseClick(w.edit(10), Qt::LeftButton);  // read-only, coloured alike
    EXPECT_EQ(base(w.edit(10)), kAqua);
    EXPECT_EQ(base(w.edit(2)), kWhite);
    for (int n : kFieldNumbers) {
        if (n == 2 || n == 10 || n == 24) continue;
        EXPECT_EQ(base(w.edit(n)), kCream) << n;  // never focused: the system's colour
    }
    QApplication::setPalette(system);
}

// A message box or a menu takes the activation, yet the field keeps the
// window's focus: while either is open the field stays aqua.
TEST(Fields, AFieldStaysAquaWhileAMessageBoxIsOpen) {
    WindowFixture w;
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    QColor whileOpen;
    whenModalOpens([&](QWidget* box) {
        whileOpen = base(w.edit(24));
        static_cast<QDialog*>(box)->accept();
    });
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vodaris"), QStringLiteral("Floating point overflow."),
                    QMessageBox::Ok, w.window.get());
    box.exec();
    EXPECT_EQ(whileOpen, kAqua);
}

TEST(Fields, AFieldStaysAquaWhileItsMenuIsOpen) {
    WindowFixture w;
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, w.edit(24)->rect().center(),
                              w.edit(24)->mapToGlobal(w.edit(24)->rect().center()));
    QApplication::sendEvent(w.edit(24), &menuKey);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    WindowFixture::settle();
    EXPECT_EQ(base(w.edit(24)), kAqua);
    QApplication::activePopupWidget()->close();
}

TEST(Fields, RezultatiMovesTheFocusAndTheColour) {
    WindowFixture w;
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    QTest::mouseClick(w.button(1), Qt::LeftButton);  // everything empty: focus to Edit2
    EXPECT_EQ(w.focused(), w.edit(2));
    EXPECT_EQ(base(w.edit(2)), kAqua);
    EXPECT_EQ(base(w.edit(24)), kWhite);
}

TEST(Shell, NoviSlivEmptiesFieldsAndListsAndKeepsShares) {
    WindowFixture w;
    WatershedForm form;
    for (int n : kFieldNumbers) form.text(n) = std::string(1, '7');
    form.liz.entries = {{"1", Real48::store(1)}, {"2", Real48::store(2)}};
    form.f.entries = {{"3", Real48::store(3)}};
    form.sharesOf(CoefKind::Y)[0] = 100;
    w.window->setRecord(form);
    QTest::mouseClick(w.list(2)->viewport(), Qt::LeftButton, {},
                      w.list(2)->visualItemRect(w.list(2)->item(0)).center());
    QTest::mouseClick(w.list(1)->viewport(), Qt::LeftButton, {},
                      w.list(1)->visualItemRect(w.list(1)->item(1)).center());
    ASSERT_TRUE(w.button(3)->isEnabled() && w.button(4)->isEnabled());
    QTest::mouseClick(w.edit(24), Qt::LeftButton);
    QSignalSpy changed(w.edit(12), &QLineEdit::textChanged);

    QTest::mouseClick(w.button(2), Qt::LeftButton);

    WatershedForm expected;
    expected.sharesOf(CoefKind::Y)[0] = 100;
    EXPECT_EQ(w.window->record(), expected);
    EXPECT_EQ(w.list(1)->count(), 0);
    EXPECT_EQ(w.list(2)->count(), 0);
    EXPECT_FALSE(w.button(3)->isEnabled());
    EXPECT_FALSE(w.button(4)->isEnabled());
    EXPECT_EQ(changed.count(), 1);        // the coefficient fields' change reaction runs
    EXPECT_EQ(base(w.edit(24)), kWhite);  // colours stay as they were
    EXPECT_TRUE(w.button(8)->isEnabled());
    EXPECT_TRUE(w.platform.events.empty());
    // The lists start again at entry 1.
    w.type(1, QStringLiteral("5"));
    w.enter(w.edit(1));
    EXPECT_EQ(w.window->record().liz.count(), 1);
}

TEST(Shell, NoviSlivByItsAccelerator) {
    WindowFixture w;
    w.type(2, QStringLiteral("12"));
    QTest::keyClick(w.edit(2), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.edit(2)->text().isEmpty(); }, 1000));
}

// Esc anywhere in the window closes it, as "&Kraj" does: in a field, a
// read-only field, a list box and on a button.
class EscEnds : public ::testing::TestWithParam<const char*> {};

TEST_P(EscEnds, TheWindowCloses) {
    WindowFixture w;
    w.window->setRecord([] {
        WatershedForm f;
        f.liz.entries = {{"1", Real48::store(1)}};
        return f;
    }());
    auto* target = w.window->component<QWidget>(GetParam());
    if (auto* list = qobject_cast<QListWidget*>(target)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    } else {
        target->setFocus();
    }
    ASSERT_EQ(w.focused(), target);
    QSignalSpy clicked(w.button(5), &QPushButton::clicked);
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_TRUE(w.platform.events.empty());  // no question
}

INSTANTIATE_TEST_SUITE_P(Window, EscEnds, ::testing::Values("Edit24", "Edit11", "Edit5", "ListBox1", "Button8"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Shell, KrajCloses) {
    WindowFixture w;
    w.type(2, QStringLiteral("12"));
    QTest::mouseClick(w.button(5), Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
}

}  // namespace
}  // namespace vodaris::ui::test
