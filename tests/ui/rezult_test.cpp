// The results dialog: its command's report shown each time the dialog
// becomes active while REZULT.DAT can be read, copying the selection, the
// keys, and both layouts.

#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "../support/cases.h"
#include "command/rezultati_command.h"
#include "ui/Rezult.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

class ResultsDialog : public ::testing::Test {
protected:
    ResultsDialog() { ensureQApplication(); }

    // REZULT.DAT as a command writes it; the report of the next dialog.
    void writeReport(const QByteArray& bytes) {
        writeOther(bytes);
        written = bytes.toStdString();
    }
    // REZULT.DAT as another window's command writes it.
    void writeOther(const QByteArray& bytes) {
        QFile file(dir.path() + QStringLiteral("/REZULT.DAT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<TRezultatiDlg> open(const ResultsLayout& layout = standardLayout().results) {
        auto dialog =
            std::make_unique<TRezultatiDlg>(layout, platform, reportPath(dir.path().toStdString() + "/"), written);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    static void activateAgain(QWidget* dialog) {
        QWidget other;
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    QTemporaryDir dir;
    RecordingPlatform platform;
    std::string written;
};

TEST_F(ResultsDialog, ShowsTheFileThroughTheDisplayConversion) {
    writeReport(
        "Naziv sliva: Rijeka {ica\r\n\r\nto = 10.00\xB0"
        "C\r\n");
    auto dialog = open();
    EXPECT_EQ(dialog->memo1()->toPlainText(), QStringLiteral("Naziv sliva: Rijeka šica\n\nto = 10.00°C\n"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rezultati"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->button1());  // the first in tab order
    EXPECT_TRUE(platform.events.empty());
}

// Another window of the layout writing the shared file meanwhile changes
// nothing: the dialog shows its own command's report again.
TEST_F(ResultsDialog, ShowsItsOwnReportAgainEachTimeItBecomesActiveAndDropsEdits) {
    writeReport("first\r\n");
    auto dialog = open();
    dialog->memo1()->setFocus();
    QTest::keyClicks(dialog->memo1(), "typed");
    writeOther("second\r\n");
    activateAgain(dialog.get());
    EXPECT_EQ(dialog->memo1()->toPlainText(), QStringLiteral("first\n"));
    QFile file(dir.path() + QStringLiteral("/REZULT.DAT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second\r\n"));  // edits never reach the file
    EXPECT_TRUE(platform.events.empty());
}

TEST_F(ResultsDialog, AMissingFileIsAnErrorAndTheTextStays) {
    writeReport("kept\r\n");
    auto dialog = open();
    QFile::remove(dir.path() + QStringLiteral("/REZULT.DAT"));
    activateAgain(dialog.get());
    EXPECT_EQ(platform.events, std::vector{errorEvent(QStringLiteral("Cannot open file ") + dir.path() +
                                                      QStringLiteral("/REZULT.DAT"))});
    EXPECT_EQ(dialog->memo1()->toPlainText(), QStringLiteral("kept\n"));
    EXPECT_TRUE(dialog->isVisible());
}

// Errors in real boxes that take the activation, as on the desktop: each box
// is closed once it is active, and then the activation goes back to the
// window that had it. After three boxes no more open, so a dialog that
// raises its error again and again cannot keep the test running.
class ErrorBoxes final : public Platform {
public:
    QStringList errors;

    void beep() override {}
    void message(const QString&) override {}
    void error(const QString& text) override {
        errors << text;
        if (errors.size() > 3) return;
        QPointer<QWidget> before = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vodaris"), text, QMessageBox::Ok);
        whenModalOpens([](QWidget* shown) { static_cast<QDialog*>(shown)->accept(); });
        box.exec();
        QTimer::singleShot(0, [before] {
            if (before) before->activateWindow();
        });
    }
    std::optional<QString> saveFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
};

TEST_F(ResultsDialog, AMissingFileRaisesItsErrorBoxOnceNotAgainWhenTheBoxHandsTheActivationBack) {
    ErrorBoxes boxes;
    TRezultatiDlg dialog(standardLayout().results, boxes, reportPath(dir.path().toStdString() + "/"), "x\r\n");
    dialog.show();
    // Shown, the box raised and closed, the activation back on the dialog.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !boxes.errors.isEmpty() && QApplication::activeWindow() == &dialog; }, 5000));
    QTest::qWait(50);  // time for a second box, should one come
    ASSERT_EQ(boxes.errors.size(), 1);
    EXPECT_EQ(boxes.errors[0].toStdString(), "Cannot open file " + dir.path().toStdString() + "/REZULT.DAT");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ResultsDialog, KopiranjeCopiesExactlyTheSelection) {
    writeReport("A = 0.49\r\nm = 0.56\r\nB = 6.67km\r\n");
    auto dialog = open();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // No selection: the clipboard keeps what it had.
    QTest::mouseClick(dialog->button2(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Two lines selected with the keyboard, from the start of the first.
    dialog->memo1()->setFocus();
    QTest::keyClick(dialog->memo1(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(dialog->memo1(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(dialog->memo1(), Qt::Key_End, Qt::ShiftModifier);
    const QString selected = dialog->memo1()->textCursor().selectedText();
    QTest::mouseClick(dialog->button2(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A = 0.49\nm = 0.56"));
    // As the text box's own copy key does, and with the selection kept.
    QGuiApplication::clipboard()->clear();
    dialog->memo1()->setFocus();
    QTest::keyClick(dialog->memo1(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A = 0.49\nm = 0.56"));
    EXPECT_EQ(dialog->memo1()->textCursor().selectedText(), selected);
    EXPECT_EQ(dialog->memo1()->toPlainText(), QStringLiteral("A = 0.49\nm = 0.56\nB = 6.67km\n"));
}

TEST_F(ResultsDialog, EnterAndEscStayInTheTextBox) {
    writeReport("x\r\n");
    auto dialog = open();
    dialog->memo1()->setFocus();
    QTest::keyClick(dialog->memo1(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(dialog->memo1(), Qt::Key_Return);
    QTest::keyClick(dialog->memo1(), Qt::Key_Escape);
    EXPECT_EQ(dialog->memo1()->toPlainText(), QStringLiteral("\nx\n"));
    EXPECT_TRUE(dialog->isVisible());
}

struct KeyCase {
    const char* name;
    bool onCopy;  // focus on "&Kopiranje", else on "&Povratak"
    Qt::Key key;
    bool closes;
};

class ResultsDialogKeys : public ResultsDialog, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ResultsDialogKeys, OnTheButtons) {
    const KeyCase& c = GetParam();
    writeReport("A = 0.49\r\n");
    auto dialog = open();
    QTextCursor all(dialog->memo1()->document());
    all.select(QTextCursor::Document);
    dialog->memo1()->setTextCursor(all);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QPushButton* target = c.onCopy ? dialog->button2() : dialog->button1();
    target->setFocus();
    QTest::keyClick(target, c.key);
    EXPECT_EQ(dialog->isVisible(), !c.closes);
    const bool copied = c.onCopy && c.key == Qt::Key_Return;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied ? QStringLiteral("A = 0.49\n") : QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(Keys, ResultsDialogKeys,
                         ::testing::Values(KeyCase{"EnterOnPovratak", false, Qt::Key_Return, true},
                                           KeyCase{"EscOnPovratak", false, Qt::Key_Escape, true},
                                           KeyCase{"EnterOnKopiranje", true, Qt::Key_Return, false},
                                           KeyCase{"EscOnKopiranje", true, Qt::Key_Escape, true}),
                         vodaris::test::rowName);

TEST_F(ResultsDialog, BothLayouts) {
    writeReport("x\r\n");
    struct Expected {
        ResultsLayout layout;
        QSize client;
        QRect memo, copy, back;
        int fontPixels;
    };
    for (const Expected& e :
         {Expected{standardLayout().results, {254, 353}, {13, 6, 225, 308}, {32, 320, 71, 26}, {141, 320, 71, 26}, 11},
          Expected{largeLayout().results, {317, 441}, {16, 8, 281, 385}, {40, 400, 89, 33}, {176, 400, 89, 33}, 13}}) {
        auto dialog = open(e.layout);
        EXPECT_EQ(dialog->size(), e.client);
        EXPECT_EQ(dialog->memo1()->geometry(), e.memo);
        EXPECT_EQ(dialog->button2()->geometry(), e.copy);
        EXPECT_EQ(dialog->button1()->geometry(), e.back);
        EXPECT_EQ(dialog->memo1()->font().pixelSize(), e.fontPixels);
        EXPECT_TRUE(dialog->memo1()->font().bold());
        EXPECT_EQ(dialog->button1()->font().pixelSize(), 13);
        EXPECT_EQ(dialog->button1()->text(), QStringLiteral("&Povratak"));
        EXPECT_EQ(dialog->button2()->text(), QStringLiteral("&Kopiranje"));
        EXPECT_EQ(dialog->memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(dialog->memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_FALSE(dialog->memo1()->isReadOnly());
    }
}

}  // namespace
}  // namespace vodaris::ui::test
