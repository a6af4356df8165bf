#pragma once
// Nothing typed is lost: Esc, "&Kraj" and the close button end the program at
// once, without a question, so each window keeps its form as a data file in
// the user's state folder, a couple of seconds after every change and at
// every exit, also when the desktop ends the program with a signal.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string_view>

#include "model/watershed.h"

class QSocketNotifier;

namespace vodaris::ui {

class TGlavniForm;

// The folder of the recovery files of the program `command` ("vodaris" or
// "vodaris-large"): $XDG_STATE_HOME/COMMAND, ~/.local/state/COMMAND where the
// variable is unset or no absolute path. Empty where there is no home.
QString recoveryFolder(std::string_view command);

// Makes the folder and its missing parents, readable only by the user: the
// forms in it are the user's own. False when that failed.
bool makeRecoveryFolder(const QString& folder);

// The name of the recovery file of a window started at `start`, local time:
// "2026-12-25_14-03-07.412.vdr". Names sort as their start times.
QString recoveryFileName(const QDateTime& start);

// How many recovery files a folder keeps: the newest by their last change.
inline constexpr int kRecoveryFilesKept = 20;

// Keeps one window's form in its recovery file in `folder`. The file is
// written, through the safe writer, only when the form differs from what was
// last written there (at first: the empty form, so a window nobody typed into
// leaves no file), at most kRecoveryDelayMs after a change of a field or a
// list, and by keepNow(). After each write the folder keeps the newest
// kRecoveryFilesKept recovery files, this window's always among them.
class RecoveryFile final : public QObject {
public:
    static constexpr int kRecoveryDelayMs = 2000;

    RecoveryFile(TGlavniForm& window, QString folder, const QDateTime& start = QDateTime::currentDateTime());

    QString path() const;
    // Writes the form now if it changed since the last write.
    void keepNow();

private:
    void changed();
    void pruneFolder() const;

    TGlavniForm& window_;
    QString folder_, name_;
    WatershedForm written_;
    QTimer timer_;
};

// Ends the program as closing its window does when the desktop sends SIGTERM
// (logging out), SIGHUP or SIGINT: `beforeQuit` runs first, then every event
// loop ends. The handler only writes a byte into a pipe; the work happens in
// the event loop. One object at a time.
class QuitOnSignals final : public QObject {
public:
    explicit QuitOnSignals(std::function<void()> beforeQuit);
    ~QuitOnSignals() override;

private:
    void arrived();

    std::function<void()> beforeQuit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vodaris::ui
