#pragma once
// A main window of either layout on the recording platform, shown and
// active, writing its report into a folder of its own.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "ui/Glavni.h"
#include "ui/layout.h"
#include "ui/recording_platform.h"

namespace vodaris::ui::test {

inline std::ostream& operator<<(std::ostream& os, const PlatformEvent& e) {
    const char* kinds[] = {"beep", "message", "error"};
    return os << kinds[static_cast<int>(e.kind)] << " \"" << e.text.toStdString() << '"';
}

inline void ensureQApplication() {
    if (QApplication::instance()) return;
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

class WindowFixture {
public:
    explicit WindowFixture(const MainLayout& layout = standardLayout()) {
        ensureQApplication();
        window = std::make_unique<TGlavniForm>(layout, platform, programDir());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::string programDir() const { return dir.path().toStdString() + "/"; }
    QString reportPath() const { return dir.path() + QStringLiteral("/REZULT.DAT"); }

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

    QTemporaryDir dir;
    RecordingPlatform platform;
    std::unique_ptr<TGlavniForm> window;

private:
    static std::string name(const char* kind, int number) { return kind + std::to_string(number); }
};

}  // namespace vodaris::ui::test
