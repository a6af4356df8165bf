// Under a real window manager (openbox on Xvfb, started by
// under_window_manager.sh): the results dialog and the program's message
// boxes offer no minimise button, as the coefficient dialog does, and stand
// at the centre of the screen with their frames; a box is wide enough for
// its title.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "../support/cases.h"
#include "ui/Rezult.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/recording_platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

// The actions the window manager allows on the X window `id`, as it lists
// them in _NET_WM_ALLOWED_ACTIONS.
QString allowedActions(WId id) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(5000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

struct Seen {
    QRect outer;
    QString actions;
    QString title;
    bool framed = false;
};

// Waits for the modal window to be framed and active, then records it and
// closes it.
test::ModalScript::Step look(Seen* seen) {
    return [seen](QWidget* modal) {
        seen->framed =
            QTest::qWaitFor([&] { return !frameOf(modal).isNull() && QApplication::activeWindow() == modal; }, 5000);
        QTest::qWait(200);  // any later placing by the window manager
        seen->outer = modal->frameGeometry();
        seen->actions = allowedActions(modal->winId());
        seen->title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        } else {
            static_cast<QDialog*>(modal)->reject();
        }
    };
}

struct FrameCase {
    const char* name;
    // Opens the modal window from the main window `parent`.
    std::function<void(QWidget* parent, const QString& folder)> open;
};

void showResults(QWidget* parent, const QString& folder, bool large) {
    const std::string path = QFile::encodeName(folder + QStringLiteral("/REZULT.DAT")).toStdString();
    const std::string report = "Rezultati proracuna\r\n";
    QFile file(QFile::decodeName(path.c_str()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report.data(), static_cast<qint64>(report.size()));
    file.close();
    test::RecordingPlatform recording;
    TRezultatiDlg dialog((large ? largeLayout() : standardLayout()).results, recording, path, report, parent);
    dialog.exec();
}

class DesktopFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DesktopFrames, NoMinimiseAndCentredWithTheFrame) {
    test::WindowFixture w;
    w.window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frameOf(w.window.get()).isNull(); }, 5000)) << "no window manager";
    QTemporaryDir folder;
    Seen seen;
    test::ModalScript script;
    script.then(look(&seen));
    GetParam().open(w.window.get(), folder.path());
    ASSERT_TRUE(script.done());
    ASSERT_TRUE(seen.framed) << "not framed and activated";
    EXPECT_TRUE(seen.actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE"))) << seen.actions.toStdString();
    EXPECT_FALSE(seen.actions.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE"))) << seen.actions.toStdString();
    EXPECT_FALSE(seen.actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE"))) << seen.actions.toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(seen.outer.center().x() - screen.center().x()), 1) << seen.outer.x();
    EXPECT_LE(std::abs(seen.outer.center().y() - screen.center().y()), 1) << seen.outer.y();
    // The title, in the title bar's bold font, and the close button beside it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleRoom = QFontMetrics(bold).horizontalAdvance(seen.title) + 2 * QFontMetrics(bold).height() + 32;
    EXPECT_GE(seen.outer.width(), titleRoom) << seen.title.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, DesktopFrames,
    ::testing::Values(
        FrameCase{"ResultsStandard", [](QWidget* p, const QString& f) { showResults(p, f, false); }},
        FrameCase{"ResultsLarge", [](QWidget* p, const QString& f) { showResults(p, f, true); }},
        FrameCase{"Message",
                  [](QWidget*, const QString&) { DesktopPlatform().message(QStringLiteral("Provjerite F")); }},
        FrameCase{"DiskFull",
                  [](QWidget*, const QString&) { DesktopPlatform().error(QString::fromLatin1(kDiskFullText)); }},
        FrameCase{"LongError",
                  [](QWidget*, const QString&) {
                      DesktopPlatform().error(QStringLiteral("Cannot open file /home/ana/slivovi/nisava/REZULT.DAT"));
                  }}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::ui
