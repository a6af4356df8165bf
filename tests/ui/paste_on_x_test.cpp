// On a real X server under openbox (started by under_window_manager.sh), as
// a person pastes: another program holds the clipboard or the selection, a
// right click opens the name field's context menu and a click chooses its
// Paste, or the middle button pastes the selection. The name keeps one line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "ui/context_menu.h"
#include "ui/platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using test::WindowFixture;

const QString kSpreadsheetRow = QStringLiteral("Primjer sliva\r\n100\r\n50\r\n");

// Hands `text` to xclip, which holds the X selection `selection` from then on
// as another program would.
void offerFromAnotherProgram(const char* selection, const QString& text) {
    QProcess xclip;
    xclip.setStandardOutputFile(QProcess::nullDevice());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QLatin1String(selection)});
    ASSERT_TRUE(xclip.waitForStarted()) << "no xclip";
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    // xclip goes into the background once it holds the selection.
    ASSERT_TRUE(xclip.waitForFinished(5000));
    const QClipboard::Mode mode = qstrcmp(selection, "primary") == 0 ? QClipboard::Selection : QClipboard::Clipboard;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text(mode) == text; }, 5000))
        << "the selection did not come over";
}

// A click of the pointer, through the X server.
void clickAt(const QPoint& global, int button) {
    const int rc = QProcess::execute(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                                    QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
    ASSERT_EQ(rc, 0) << "xdotool failed";
}

class PasteOnX : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frameOf(w.window.get()).isNull(); }, 5000)) << "no window manager";
        name = w.edit(5);
    }
    QPoint inName() const { return name->mapToGlobal(name->rect().center()); }

    WindowFixture w;
    QLineEdit* name = nullptr;
};

TEST_F(PasteOnX, ContextMenuPasteKeepsOneLine) {
    ASSERT_NO_FATAL_FAILURE(offerFromAnotherProgram("clipboard", kSpreadsheetRow));
    ASSERT_NO_FATAL_FAILURE(clickAt(inName(), 3));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); }, 5000))
        << "the right click opened no menu";
    QAction* paste = test::pasteEntry(menu);
    ASSERT_NE(paste, nullptr) << "no Paste in the context menu";
    ASSERT_TRUE(paste->isEnabled());
    ASSERT_NO_FATAL_FAILURE(clickAt(menu->mapToGlobal(menu->actionGeometry(paste).center()), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !name->text().isEmpty(); }, 5000)) << "nothing was pasted";
    EXPECT_EQ(name->text(), QStringLiteral("Primjer sliva"));
    EXPECT_EQ(w.window->record().text(5), "Primjer sliva");
}

TEST_F(PasteOnX, MiddleButtonPasteKeepsOneLine) {
    ASSERT_NO_FATAL_FAILURE(offerFromAnotherProgram("primary", kSpreadsheetRow));
    name->setText(QStringLiteral("Sliv"));
    ASSERT_NO_FATAL_FAILURE(clickAt(name->mapToGlobal(QPoint(name->width() - 4, name->height() / 2)), 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() != QStringLiteral("Sliv"); }, 5000)) << "nothing was pasted";
    EXPECT_EQ(name->text(), QStringLiteral("SlivPrimjer sliva"));
}

}  // namespace
}  // namespace vodaris::ui
