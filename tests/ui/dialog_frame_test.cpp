// Under a real window manager (openbox on Xvfb, started by
// under_window_manager.sh): the coefficient dialog's outer frame has the
// designed outer sizes and is centred on the screen, in both layouts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "../support/cases.h"
#include "ui/UnosKoef.h"
#include "ui/application.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

struct FrameCase {
    const char* name;
    bool large;
    int button;       // "&Unos" of the kind
    int outerHeight;  // 0: the designed client height and the frame
};

class DialogFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DialogFrame, OuterSizeAndCentre) {
    const FrameCase& c = GetParam();
    test::WindowFixture w(c.large ? largeLayout() : standardLayout());
    w.window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frameOf(w.window.get()).isNull(); }, 5000)) << "no window manager";
    const UnosKoefLayout& design = c.large ? kLargeUnosKoef : kStandardUnosKoef;
    QRect outer, client;
    QMargins frame;
    int r = 0;
    test::ModalScript script;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<TUnosKoeficijenataDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !frameOf(dialog).isNull() && QApplication::activeWindow() == dialog; }, 5000))
            << "the dialog was not framed and activated";
        QTest::qWait(200);  // any later placing by the window manager
        outer = dialog->frameGeometry();
        client = dialog->geometry();
        frame = frameOf(dialog);
        r = dialog->label(11)->x() + dialog->label(11)->width() + 10;
        dialog->reject();
    });
    w.button(c.button)->click();
    ASSERT_TRUE(script.done());
    ASSERT_FALSE(frame.isNull());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The outer width is R: the right end of the "%" column and 10.
    EXPECT_EQ(outer.width(), r);
    if (c.outerHeight) {
        EXPECT_EQ(outer.height(), c.outerHeight);
    } else {
        EXPECT_EQ(client.height(), design.clientSize.height());
    }
    EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), 1);
}

INSTANTIATE_TEST_SUITE_P(Kind, DialogFrame,
                         ::testing::Values(FrameCase{"StandardY", false, 8, 0}, FrameCase{"StandardXa", false, 9, 311},
                                           FrameCase{"LargeY", true, 8, 0}, FrameCase{"LargeXa", true, 9, 311}),
                         vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::ui
