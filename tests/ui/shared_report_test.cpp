// Two windows of one layout share the REZULT.DAT of their program folder:
// each results dialog keeps showing, and copying, its own command's report.

#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>

#include "support/worked_example.h"
#include "ui/Rezult.h"
#include "ui/modal_script.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

// The worked example under another name and precipitation.
WatershedForm watershed(const char* name, const char* hgod) {
    WatershedForm form = vodaris::test::workedExampleForm();
    form.text(5) = name;
    form.text(39) = hgod;
    return form;
}

TEST(SharedReport, EachResultsDialogShowsAndCopiesItsOwnCommandsReport) {
    WindowFixture a;
    WindowFixture b(standardLayout(), a.programDir());
    a.window->setRecord(watershed("Sliv A", "1000"));
    b.window->setRecord(watershed("Sliv B", "1200"));

    QString firstShown, shownByB, shownAgain, copied, fileAfterB;
    ModalScript script;
    script.then([&](QWidget* modal) {
        auto* dialogA = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialogA, nullptr);
        firstShown = dialogA->memo1()->toPlainText();
        // Window B runs "&Rezultati" while A's dialog is open, and closes its
        // own; in one program A's modal dialog keeps the mouse from B, so the
        // button is clicked as B's own program would take the user's click.
        b.button(1)->click();
        fileAfterB = QString::fromStdString(fileBytes(a.reportPath()));
        // A's dialog brought forward again.
        dialogA->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogA));
        shownAgain = dialogA->memo1()->toPlainText();
        dialogA->memo1()->selectAll();
        QTest::mouseClick(dialogA->button2(), Qt::LeftButton);  // "&Kopiranje"
        copied = QGuiApplication::clipboard()->text();
        dialogA->accept();
    });
    script.then([&](QWidget* modal) {
        auto* dialogB = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialogB, nullptr);
        shownByB = dialogB->memo1()->toPlainText();
        dialogB->accept();
    });
    QTest::mouseClick(a.button(1), Qt::LeftButton);
    ASSERT_TRUE(script.done());

    ASSERT_TRUE(firstShown.contains(QStringLiteral("Sliv A"))) << firstShown.toStdString();
    ASSERT_TRUE(shownByB.contains(QStringLiteral("Sliv B"))) << shownByB.toStdString();
    ASSERT_TRUE(fileAfterB.contains(QStringLiteral("Sliv B"))) << "B wrote no report";
    EXPECT_EQ(shownAgain, firstShown);
    EXPECT_EQ(copied, firstShown) << "Kopiranje copied another report";
    EXPECT_NE(shownByB, firstShown);
    EXPECT_TRUE(a.platform.events.empty());
    EXPECT_TRUE(b.platform.events.empty());
}

// The file gone while the dialog is open is still the error it always was.
TEST(SharedReport, AReportRemovedByAnotherProgramIsStillAnError) {
    WindowFixture a;
    a.window->setRecord(watershed("Sliv A", "1000"));
    QString shown;
    ModalScript script;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QFile::remove(a.reportPath()));
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        shown = dialog->memo1()->toPlainText();
        dialog->accept();
    });
    QTest::mouseClick(a.button(1), Qt::LeftButton);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(a.platform.events, std::vector{errorEvent(QStringLiteral("Cannot open file ") + a.reportPath())});
    EXPECT_TRUE(shown.contains(QStringLiteral("Sliv A")));
}

}  // namespace
}  // namespace vodaris::ui::test
