// On a real X server under openbox (started by under_window_manager.sh), as
// a person opens a file: the pointer clicks "&U~itavanje" in the main window,
// set up as the program sets it up, the keyboard types a name into the open
// dialog and the pointer clicks the dialog's Open button, in a folder that
// holds only good.vdr. The name without its extension opens good.vdr by the
// button as it does by Enter; a name that no file has keeps the button greyed.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

#include "../support/cases.h"
#include "ui/Glavni.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/recovery.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

// xdotool with `args`, through the X server as the keyboard and the pointer;
// false, with a failure, where it fails or does not end within seconds.
bool xdotool(const QStringList& args) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), args);
    if (run.waitForFinished(5000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0) return true;
    run.kill();
    run.waitForFinished(1000);
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << run.errorString().toStdString();
    return false;
}

// A click of the pointer in the middle of `widget`, through the X server.
bool clickOn(const QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

struct TypedName {
    const char* name;
    const char* typed;
    const char* loadedName;  // the name field after the dialog; nullptr: the button stays greyed
};

// One folder for every row, holding only good.vdr: the program's working
// folder, where the open dialog starts when nothing was loaded, and the
// folder Qt's dialogs come back to later in the run.
class OpenButtonOnX : public ::testing::TestWithParam<TypedName> {
protected:
    static void SetUpTestSuite() {
        test::ensureQApplication();
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        QFile example(QStringLiteral(VODARIS_SOURCE_DIR "/examples/primjer.vdr"));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        QByteArray bytes = example.readAll();
        bytes.replace(0, bytes.indexOf('\r'), "Dobar sliv");  // the first line is the watershed's name
        QFile good(folder_->filePath(QStringLiteral("good.vdr")));
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        ASSERT_EQ(good.write(bytes), bytes.size());
        before_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_->path()));
    }
    static void TearDownTestSuite() {
        QDir::setCurrent(before_);
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(folder_ && QFileInfo(folder_->filePath("good.vdr")).isFile()); }

    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline QString before_;
};

TEST_P(OpenButtonOnX, ClickedOpensWhatEnterOpens) {
    const TypedName& t = GetParam();
    // The window as the program sets it up: Qt's texts in the program's
    // language, the desktop's dialogs, shown maximised.
    QTranslator qtTexts;
    installQtTexts(qtTexts);
    DesktopPlatform platform(recoveryFolder(kStandardProgram.command));
    TGlavniForm window(standardLayout(), platform, folder_->path().toStdString() + "/");
    showMainWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frameOf(&window).isNull() && window.isActiveWindow(); }, 5000))
        << "the window was not framed and activated: no window manager";
    auto* nameField = window.component<QLineEdit>("Edit5");
    auto* ucitavanje = window.component<QPushButton>("Button7");
    ASSERT_NE(nameField, nullptr);
    ASSERT_NE(ucitavanje, nullptr);

    bool dialogSeen = false, typedIn = false, enabled = false, closedByClick = false;
    test::ModalScript script;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        dialogSeen = dialog && name && open;
        if (dialogSeen && QTest::qWaitFor([&] { return !frameOf(dialog).isNull() && name->hasFocus(); }, 5000)) {
            typedIn = xdotool({QStringLiteral("type"), QString::fromLatin1(t.typed)}) &&
                      QTest::qWaitFor([&] { return name->text() == QLatin1String(t.typed); }, 5000);
            // Meanwhile the dialog looks the name up in its folder's listing:
            // it greys the button for a name no file has, and lists the
            // files that begin with it under the name field. While that list
            // is up, a click elsewhere only closes it, in every Qt file
            // dialog, so a person clicks a second time.
            const QAbstractItemView* suggestions = name->completer() ? name->completer()->popup() : nullptr;
            const bool listed = QTest::qWaitFor([&] { return suggestions && suggestions->isVisible(); }, 1000);
            enabled = open->isEnabled();
            if (typedIn && enabled) {
                const auto clickUntil = [&](auto done) { return clickOn(open) && QTest::qWaitFor(done, 5000); };
                const bool listGone = !listed || clickUntil([&] { return !suggestions->isVisible(); });
                closedByClick = listGone && (!modal->isVisible() || clickUntil([&] { return !modal->isVisible(); }));
            }
        }
        if (modal->isVisible()) modal->close();
    });
    // Any other modal window (an error box of the load) is a fault; it is
    // closed, so that the test ends instead of waiting for a person.
    QTimer watchdog;
    watchdog.setInterval(10000);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "left open: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    watchdog.start();

    const bool over = clickOn(ucitavanje) &&
                      QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }, 15000);

    ASSERT_TRUE(over) << "the click on \"&U~itavanje\" opened no dialog, or it did not close";
    ASSERT_TRUE(dialogSeen) << "not the open dialog";
    ASSERT_TRUE(typedIn) << "the typed name did not reach the dialog's name field";
    if (t.loadedName) {
        EXPECT_TRUE(enabled) << "the Open button is greyed for \"" << t.typed << '"';
        EXPECT_TRUE(closedByClick) << "the click on Open did not close the dialog";
        EXPECT_EQ(nameField->text().toStdString(), t.loadedName);
    } else {
        EXPECT_FALSE(enabled) << "the Open button is active for \"" << t.typed << '"';
        EXPECT_EQ(nameField->text().toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Window, OpenButtonOnX,
                         ::testing::Values(TypedName{"WithoutExtension", "good", "Dobar sliv"},
                                           TypedName{"AsItIs", "good.vdr", "Dobar sliv"},
                                           TypedName{"NoSuchFile", "nema", nullptr}),
                         vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::ui
