// What comes into a field: one line only, the name's typing limit, and one
// aqua field after a message box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "../support/cases.h"
#include "support/worked_example.h"
#include "ui/UnosKoef.h"
#include "ui/fonts.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

using test::WindowFixture;

QColor base(const QLineEdit* e) { return e->palette().color(QPalette::Base); }

// A field, its text before, the cursor, and what arrives.
struct PasteCase {
    const char* name;
    const char* before;
    int cursor;
    const char* pasted;
    const char* after;
};

class PasteKeepsOneLine : public ::testing::TestWithParam<PasteCase> {};

// Pasting with the keyboard, composing a text and dropping one all cut the
// text before its first line break.
TEST_P(PasteKeepsOneLine, InTheNameAndF) {
    const PasteCase& c = GetParam();
    WindowFixture w;
    for (QLineEdit* e : {w.edit(5), w.edit(2)}) {
        for (int way = 0; way < 3; ++way) {
            e->setText(QString::fromLatin1(c.before));
            e->setFocus();
            e->setCursorPosition(c.cursor);
            const QString text = QString::fromLatin1(c.pasted);
            if (way == 0) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else if (way == 2) {
                QMimeData data;
                data.setText(text);
                QPoint at(0, e->height() / 2);
                while (at.x() < e->width() && e->cursorPositionAt(at) != c.cursor) at.rx()++;
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(e, &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(e, &drop);
            } else {
                QInputMethodEvent compose;
                compose.setCommitString(text);
                QApplication::sendEvent(e, &compose);
            }
            QCoreApplication::processEvents();  // the fitted text goes in
            EXPECT_EQ(e->text(), QString::fromLatin1(c.after)) << e->objectName().toStdString() << " way " << way;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Field, PasteKeepsOneLine,
                         ::testing::Values(PasteCase{"CrLfAtTheEnd", "", 0, "Primjer sliva\r\n", "Primjer sliva"},
                                           PasteCase{"SpreadsheetCell", "", 0, "100\n", "100"},
                                           PasteCase{"SecondLineDropped", "ab", 1, "12\r\n34", "a12b"},
                                           PasteCase{"LoneCr", "x", 1, "5\r6", "x5"},
                                           PasteCase{"NoBreak", "x", 0, "7", "7x"}),
                         vodaris::test::rowName);

TEST(OneLine, TypingALineBreakCharacterInsertsNothing) {
    WindowFixture w;
    for (const char* text : {"\n", "\r"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QString::fromLatin1(text));
        QApplication::sendEvent(w.edit(5), &press);
    }
    EXPECT_EQ(w.edit(5)->text(), QString());
}

TEST(OneLine, ALoadedLoneLineFeedStaysAndIsSavedUnchanged) {
    WindowFixture w;
    WatershedForm form = vodaris::test::workedExampleForm();
    form.text(5) = "Sliv\nDrugi red";
    w.window->setRecord(form);
    w.edit(5)->setFocus();
    w.edit(5)->setCursorPosition(4);
    QTest::keyClick(w.edit(5), 'X');
    EXPECT_EQ(w.window->record().text(5), "SlivX\nDrugi red");
}

TEST(OneLine, CoefficientRowsTakeNoLineBreak) {
    test::ensureQApplication();
    test::RecordingPlatform platform;
    TUnosKoeficijenataDlg dialog(platform, kStandardUnosKoef);
    UnosKoef::CoefKind = CoefKind::Y;
    dialog.Inicijalizuj();
    dialog.show();
    QLineEdit* row = dialog.edit(3);
    row->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("100\r\n"));
    QTest::keyClick(row, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->text(), QStringLiteral("100"));
}

// A typed letter goes in as it is held: Cyrillic as its Latin letters,
// the cursor after them, ready for the next one.
TEST(HeldText, ATypedCyrillicLetterGivesItsLatinOnes) {
    WindowFixture w;
    QLineEdit* name = w.edit(5);
    QTest::mouseClick(name, Qt::LeftButton);
    WindowFixture::keys(name, QString::fromUtf8("Љуб{"));
    EXPECT_EQ(name->text(), QString::fromUtf8("Ljubš"));
    EXPECT_EQ(name->cursorPosition(), 5);
    EXPECT_EQ(w.window->record().text(5), "Ljub{");
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(name->text(), QString::fromUtf8("Ljubš")) << "the typing is undone";
}

// The name may be typed to 100 characters; a longer loaded name stays whole
// and may be shortened or changed within, never lengthened.
TEST(TypingLimit, ALongLoadedNameTakesNoMoreCharacters) {
    WindowFixture w;
    WatershedForm form;
    form.text(5) = std::string(150, 'a');
    w.window->setRecord(form);
    QLineEdit* name = w.edit(5);
    ASSERT_EQ(name->text().size(), 150);
    name->setFocus();
    name->setCursorPosition(10);
    QTest::keyClick(name, 'b');
    EXPECT_EQ(name->text(), QString(150, 'a')) << "typing lengthened the name";
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text().size(), 150) << "pasting lengthened the name";

    name->setSelection(0, 1);  // replacing one character keeps the length
    QTest::keyClick(name, 'c');
    EXPECT_EQ(name->text(), QLatin1Char('c') + QString(149, 'a'));
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text().size(), 149);
    name->setSelection(0, 60);  // a selection replaced by a longer text, up to the limit
    QGuiApplication::clipboard()->setText(QString(20, 'z'));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text().size(), 109);
}

TEST(TypingLimit, TypingStopsAtAHundredAndAPasteIsCutThere) {
    WindowFixture w;
    QLineEdit* name = w.edit(5);
    name->setFocus();
    QGuiApplication::clipboard()->setText(QString(95, 'p'));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("0123456789"));
    EXPECT_EQ(name->text(), QString(95, 'p') + QStringLiteral("01234"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text().size(), 100);
    // Other fields have no limit.
    w.edit(2)->setText(QString(150, '1'));
    w.edit(2)->setFocus();
    QTest::keyClick(w.edit(2), '2');
    EXPECT_EQ(w.edit(2)->text().size(), 151);
}

// A real message box takes the activation; the command moves the focus while
// it is open or after it closes. Only the field with the focus stays aqua.
class OneAquaField : public ::testing::Test {
protected:
    void SetUp() override { test::ensureQApplication(); }
    static void dismissBox(QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();
    }
    DesktopPlatform platform;
    test::ModalScript script;
};

TEST_F(OneAquaField, CoefficientDialogAfterTheSumMessage) {
    TUnosKoeficijenataDlg dialog(platform, kStandardUnosKoef);
    UnosKoef::CoefKind = CoefKind::Y;
    dialog.Inicijalizuj();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.edit(1), Qt::LeftButton);
    QTest::keyClicks(dialog.edit(1), QStringLiteral("50"));
    QTest::mouseClick(dialog.edit(2), Qt::LeftButton);
    QTest::keyClicks(dialog.edit(2), QStringLiteral("25"));
    script.then(dismissBox);
    dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();  // the focus stays in row 2
    ASSERT_TRUE(script.done());
    dialog.activateWindow();  // the window system gives the activation back
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QApplication::processEvents();
    EXPECT_EQ(dialog.focusWidget(), dialog.edit(1));
    EXPECT_EQ(base(dialog.edit(1)), kAqua);
    EXPECT_EQ(base(dialog.edit(2)), kWhite);
}

TEST_F(OneAquaField, MainWindowAfterACheckMessage) {
    QTemporaryDir dir;
    TGlavniForm window(standardLayout(), platform, dir.path().toStdString() + "/");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    WatershedForm form = vodaris::test::workedExampleForm();
    form.text(31) = "0.33";  // fp: the shares no longer sum to 1
    window.setRecord(form);
    auto* fp = window.component<QLineEdit>("Edit31");
    auto* hgod = window.component<QLineEdit>("Edit39");
    QTest::mouseClick(hgod, Qt::LeftButton);
    script.then(dismissBox);
    window.component<QPushButton>("Button1")->click();  // as Alt+R: the focus stays in Hgod
    ASSERT_TRUE(script.done());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), fp);
    EXPECT_EQ(base(fp), kAqua);
    EXPECT_EQ(base(hgod), kWhite);
}

}  // namespace
}  // namespace vodaris::ui
