// Every way text comes into a field keeps the field's rules: one line, the
// name's typing limit, the 8-bit display; in the main window and in the
// coefficient dialog alike.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <tuple>

#include "../support/cases.h"
#include "support/worked_example.h"
#include "ui/UnosKoef.h"
#include "ui/context_menu.h"
#include "ui/display_text.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

using test::WindowFixture;

enum class Way { CtrlV, ShiftInsert, ContextMenu, Drop, InputMethod };
const char* nameOf(Way way) {
    switch (way) {
    case Way::CtrlV: return "CtrlV";
    case Way::ShiftInsert: return "ShiftInsert";
    case Way::ContextMenu: return "ContextMenu";
    case Way::Drop: return "Drop";
    case Way::InputMethod: return "InputMethod";
    }
    return "";
}
const auto kWays = ::testing::Values(Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::Drop, Way::InputMethod);

// The context menu as a right click opens it; its Paste chosen with the keys.
void pasteFromContextMenu(QLineEdit* edit) {
    const QPoint at = edit->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    QAction* paste = test::pasteEntry(menu);
    if (!paste) {
        menu->close();
        FAIL() << "no Paste in the context menu";
    }
    menu->setActiveAction(paste);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
}

// Brings `text` into the field at `cursor` the given way.
void bring(Way way, QLineEdit* edit, int cursor, const QString& text) {
    edit->setFocus();
    edit->setCursorPosition(cursor);
    QGuiApplication::clipboard()->setText(text);
    switch (way) {
    case Way::CtrlV: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
    case Way::ShiftInsert: QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Way::ContextMenu: pasteFromContextMenu(edit); break;
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        QPoint at(0, edit->height() / 2);
        while (at.x() < edit->width() && edit->cursorPositionAt(at) != cursor) at.rx()++;
        ASSERT_EQ(edit->cursorPositionAt(at), cursor) << "no drop point for the cursor";
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        EXPECT_TRUE(drop.isAccepted());
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent compose;
        compose.setCommitString(text);
        QApplication::sendEvent(edit, &compose);
        break;
    }
    }
    // A text that had to be fitted goes in once the event has been handled.
    QCoreApplication::processEvents();
}

// A field holding `before` set by the program, `brought` coming in at
// `cursor`; texts in UTF-8 as shown.
struct EntryCase {
    const char* name;
    int field;  // the main window's field number, or the dialog's row
    QString before;
    int cursor;
    QString brought;
    QString after;
};

using EntryParam = std::tuple<Way, EntryCase>;
std::string entryName(const ::testing::TestParamInfo<EntryParam>& info) {
    return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

QString utf8(const char* text) { return QString::fromUtf8(text); }

class MainWindowEntry : public ::testing::TestWithParam<EntryParam> {};

TEST_P(MainWindowEntry, KeepsTheFieldRules) {
    const auto& [way, c] = GetParam();
    WindowFixture w;
    QLineEdit* edit = w.edit(c.field);
    edit->setText(c.before);
    ASSERT_NO_FATAL_FAILURE(bring(way, edit, c.cursor, c.brought));
    EXPECT_EQ(edit->text(), c.after);
    EXPECT_EQ(w.window->record().text(c.field), heldText(c.after)) << "the record holds another text";
}

INSTANTIATE_TEST_SUITE_P(
    Field, MainWindowEntry,
    ::testing::Combine(
        kWays,
        ::testing::Values(
            EntryCase{"NameFromASpreadsheet", 5, {}, 0, utf8("Primjer sliva\r\n100\r\n50\r\n"), utf8("Primjer sliva")},
            EntryCase{"NameLoneLineFeed", 5, utf8("Sliv"), 4, utf8(" Drina\nx"), utf8("Sliv Drina")},
            EntryCase{"NameCutAtTheLimit", 5, QString(95, 'p'), 0, utf8("0123456789"), "01234" + QString(95, 'p')},
            EntryCase{"NameAtTheLimitTakesNothing", 5, QString(100, 'p'), 1, utf8("xyz"), QString(100, 'p')},
            EntryCase{"NameShownIn8Bit", 5, utf8("Sliv "), 5, utf8("{ar~ar\u0142"), utf8("Sliv šarčar?")},
            EntryCase{"FSecondLineDropped", 2, utf8("ab"), 1, utf8("12\r\n34"), utf8("a12b")},
            EntryCase{"FLoneCr", 2, utf8("x"), 1, utf8("5\r6"), utf8("x5")},
            EntryCase{"FHasNoTypingLimit", 2, QString(150, '1'), 0, utf8("2"), "2" + QString(150, '1')},
            // A Ctrl-Z ends a line of the data file: the field ends the text there too.
            EntryCase{"FCtrlZEndsTheLine",
                      2,
                      {},
                      0,
                      utf8("ab\x1a"
                           "cd"),
                      utf8("ab")},
            // What a data file keeps of a line, and no more.
            EntryCase{"FCutAt255", 2, utf8("x"), 1, QString(300, '1'), "x" + QString(254, '1')},
            EntryCase{"NameInCyrillic", 5, {}, 0, utf8("Ниш, Љубовија"), utf8("Niš, Ljubovija")},
            EntryCase{"NameDecomposed", 5, {}, 0, utf8("c\u030Ca\u010Dak"), utf8("čačak")})),
    entryName);

// Ctrl+Z takes back a paste that had to be shortened, as it stands in the
// field, and then the typing before it: the field's undo history stays.
class FittedPaste : public ::testing::TestWithParam<Way> {};

TEST_P(FittedPaste, IsUndoneAndSoIsTheTypingBeforeIt) {
    WindowFixture w;
    QLineEdit* f = w.edit(2);
    w.type(2, QStringLiteral("ab"));
    ASSERT_NO_FATAL_FAILURE(bring(GetParam(), f, 2, utf8("12\r\n34")));
    ASSERT_EQ(f->text(), utf8("ab12"));
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->text(), utf8("ab"));
    for (int i = 0; i < 3 && !f->text().isEmpty(); ++i) QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->text(), QString()) << "the typing before the paste cannot be undone";
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f->text().isEmpty()) << "nothing to redo";
}

INSTANTIATE_TEST_SUITE_P(Field, FittedPaste, kWays, [](const auto& info) { return std::string(nameOf(info.param)); });

class CoefficientRowEntry : public ::testing::TestWithParam<EntryParam> {};

TEST_P(CoefficientRowEntry, KeepsOneLine) {
    const auto& [way, c] = GetParam();
    test::ensureQApplication();
    test::RecordingPlatform platform;
    TUnosKoeficijenataDlg dialog(platform, kStandardUnosKoef);
    UnosKoef::CoefKind = CoefKind::Y;
    dialog.Inicijalizuj();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* row = dialog.edit(c.field);
    row->setText(c.before);
    ASSERT_NO_FATAL_FAILURE(bring(way, row, c.cursor, c.brought));
    EXPECT_EQ(row->text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Row, CoefficientRowEntry,
    ::testing::Combine(kWays, ::testing::Values(EntryCase{"ColumnOfAShare", 3, {}, 0, utf8("100\r\n"), utf8("100")},
                                                EntryCase{"TwoShares", 1, utf8("5"), 0, utf8("2\n75"), utf8("25")},
                                                EntryCase{"LoneCr", 10, utf8("1"), 1, utf8("0\r0"), utf8("10")})),
    entryName);

// The fault as a user met it: a spreadsheet row pasted into the name from the
// context menu, saved, and loaded again, gives back the whole watershed.
TEST(ContextMenuPaste, TheSavedWatershedLoadsBackWhole) {
    WindowFixture w;
    WatershedForm form = vodaris::test::workedExampleForm();
    form.text(5).clear();
    w.window->setRecord(form);
    ASSERT_NO_FATAL_FAILURE(bring(Way::ContextMenu, w.edit(5), 0, utf8("Primjer sliva\r\n100\r\n50\r\n")));
    const WatershedForm typed = w.window->record();
    const QString file = w.dir.filePath(QStringLiteral("sliv.vdr"));
    w.save(file);
    w.window->setRecord(WatershedForm{});
    w.load(file);
    EXPECT_TRUE(w.platform.events.empty()) << ::testing::PrintToString(w.platform.events);
    EXPECT_TRUE(w.window->record() == typed) << "the watershed did not load back";
    EXPECT_EQ(w.window->record().text(5), "Primjer sliva");
}

// An undo brings back what the field held, also where a typed change would be
// cut: the rest of a long loaded name, and a line break the program set.
TEST(FieldUndo, BringsBackALongNameAndItsLineBreak) {
    WindowFixture w;
    QLineEdit* name = w.edit(5);
    const QString loaded = QString(120, 'a') + "\n" + QString(29, 'b');
    name->setText(loaded);
    name->setFocus();
    name->setSelection(110, 20);  // ten of the a, the line break, nine of the b
    QTest::keyClick(name, Qt::Key_Delete);
    ASSERT_EQ(name->text().size(), 130);
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), loaded);
    // Typing afterwards keeps the limit again.
    name->setCursorPosition(0);
    QTest::keyClick(name, 'x');
    EXPECT_EQ(name->text(), loaded);
}

}  // namespace
}  // namespace vodaris::ui
