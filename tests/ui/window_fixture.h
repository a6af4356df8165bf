#pragma once
// A main window of either layout on the recording platform, shown and
// active, writing its report into a folder of its own; the worked example
// typed into it as a person does.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "ui/Glavni.h"
#include "ui/layout.h"
#include "ui/recording_platform.h"

namespace vodaris::ui::test {

inline std::ostream& operator<<(std::ostream& os, const PlatformEvent& e) {
    const char* kinds[] = {"beep", "message", "error"};
    return os << kinds[static_cast<int>(e.kind)] << " \"" << e.text.toStdString() << '"';
}

// The window tests' own home: Qt keeps the file dialogs' history in
// $XDG_CONFIG_HOME/QtProject.conf, and no test writes the user's home. Made
// before the application object, which reads the variables.
inline void usePrivateHome() {
    static QTemporaryDir home;
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_STATE_HOME", path + "/.local/state");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
}

inline void ensureQApplication() {
    if (QApplication::instance()) return;
    usePrivateHome();
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs `answer` on the next modal window once it is open and active (from
// inside its event loop); `answer` must close it.
inline void whenModalOpens(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || QApplication::activeWindow() != modal) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// A file's bytes, "(missing)" for a file that cannot be read.
inline std::string fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll().toStdString();
}

class WindowFixture {
public:
    explicit WindowFixture(const MainLayout& layout = standardLayout()) : WindowFixture(layout, std::string()) {}
    // A window whose program directory (ending with "/") is `programDir`;
    // empty: the fixture's own folder.
    WindowFixture(const MainLayout& layout, std::string programDir)
        : programDir_(programDir.empty() ? dir.path().toStdString() + "/" : std::move(programDir)) {
        ensureQApplication();
        window = std::make_unique<TGlavniForm>(layout, platform, programDir_);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    const std::string& programDir() const { return programDir_; }
    QString reportPath() const { return QString::fromStdString(programDir_) + QStringLiteral("REZULT.DAT"); }

    QLineEdit* edit(int number) const { return window->component<QLineEdit>(name("Edit", number).c_str()); }
    QPushButton* button(int number) const { return window->component<QPushButton>(name("Button", number).c_str()); }
    QListWidget* list(int number) const { return window->component<QListWidget>(name("ListBox", number).c_str()); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Types into a field as a person does: click into it, then the keys.
    void type(int field, const QString& text) const {
        QLineEdit* e = edit(field);
        QTest::mouseClick(e, Qt::LeftButton);
        keys(e, text);
    }
    // Key presses for every character, also those without a key of their own.
    static void keys(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(w, ch.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(w, &press);
                QApplication::sendEvent(w, &release);
            }
        }
    }
    void enter(QWidget* w) const { QTest::keyClick(w, Qt::Key_Return); }
    // "&Snimanje" and "&U~itavanje", their file dialogs answered with `path`.
    void save(const QString& path) {
        platform.saveAnswers.push_back(path);
        QTest::mouseClick(button(6), Qt::LeftButton);
    }
    void load(const QString& path) {
        platform.openAnswers.push_back(path);
        QTest::mouseClick(button(7), Qt::LeftButton);
    }
    // Lets posted work (the focus moving on after Enter) run.
    static void settle() { QCoreApplication::processEvents(); }

    // Types text and then Enter into the focused control.
    static void typeEnter(const QString& text) {
        QWidget* w = QApplication::focusWidget();
        keys(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        settle();
    }

    // Enters a coefficient through its "&Unos" dialog: Enter walks down to row
    // `first`, the percentages go into that row and the next ones, then "&OK".
    static void enterCoefficient(QPushButton* unos, int first, std::initializer_list<const char*> percentages) {
        whenModalOpens([first, percentages](QWidget* dialog) {
            for (int row = 1; row < first; ++row) typeEnter({});
            for (const char* p : percentages) typeEnter(QString::fromLatin1(p));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"));
            if (!ok) {
                ADD_FAILURE() << "not the coefficient dialog";
                dialog->close();
                return;
            }
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::keyClick(unos, Qt::Key_Return);
        // The offscreen platform hands the activation back only when asked.
        unos->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(unos->window()));
    }

    // The worked example (examples/primjer.vdr) typed in from the first field
    // with the keyboard: Enter moves on, Enter in a contour entry field adds
    // to its list and Tab leaves it, the numbers in the forms a person may
    // type (".2", ",3"), Y, Xa and Fi through their dialogs, the name last.
    // Ends with the focus on "&Rezultati". Call through ASSERT_NO_FATAL_FAILURE.
    void typeWorkedExample() const {
        QTest::mouseClick(edit(2), Qt::LeftButton);
        for (const char* v : {"100", "50", "20", "15", "60", "40"}) typeEnter(QString::fromLatin1(v));
        ASSERT_EQ(focused(), edit(1));
        for (const char* v : {"30", "25", "20", "10"}) typeEnter(QString::fromLatin1(v));
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), edit(3));
        for (const char* v : {"10", "30", "30", "20", "10"}) typeEnter(QString::fromLatin1(v));
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), edit(24));
        for (const char* v :
             {"300", "100", "250", "800", "80", "16", ".2", ",3", "0.5", "0.4", "0.4", "0.2", "100", "10", "1000"}) {
            typeEnter(QString::fromLatin1(v));
        }
        ASSERT_EQ(focused(), edit(10));
        for (int field = 10; field <= 12; ++field) typeEnter({});
        ASSERT_EQ(focused(), button(8));
        enterCoefficient(button(8), 5, {"100"});
        enterCoefficient(button(9), 5, {"50", "50"});
        enterCoefficient(button(10), 6, {"50", "50"});
        ASSERT_EQ(edit(12)->text(), QStringLiteral("0.40"));
        QTest::mouseClick(edit(5), Qt::LeftButton);
        typeEnter(QStringLiteral("Primjer sliva"));
        ASSERT_EQ(focused(), button(1));
    }

    QTemporaryDir dir;
    RecordingPlatform platform;
    std::unique_ptr<TGlavniForm> window;

private:
    std::string programDir_;
    static std::string name(const char* kind, int number) { return kind + std::to_string(number); }
};

}  // namespace vodaris::ui::test
