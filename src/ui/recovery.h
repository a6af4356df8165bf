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
#include <string>
#include <string_view>

#include "model/watershed.h"

class QSocketNotifier;

namespace vodaris::ui {

class Platform;
class TGlavniForm;

// The folder of the recovery files of the program `command` ("vodaris" or
// "vodaris-large"): $XDG_STATE_HOME/COMMAND, ~/.local/state/COMMAND where the
// variable is unset or no absolute path. Empty where there is no home.
QString recoveryFolder(std::string_view command);

// Makes the folder and its missing parents, readable only by the user: the
// forms in it are the user's own. False when that failed.
bool makeRecoveryFolder(const QString& folder);

// The stem of the recovery file of a window started at `start`, local time,
// in process `pid`, the `n`th tried: "2026-12-25_14-03-07.412-4711", then
// "2026-12-25_14-03-07.412-4711-2", ... Names sort as their start times; the
// process keeps windows started in one millisecond apart.
QString recoveryStem(const QDateTime& start, qint64 pid, int n = 1);

// How many recovery files of ended windows a folder keeps: the newest by
// their last change. Those of running windows are never removed.
inline constexpr int kRecoveryFilesKept = 20;

// Keeps one window's form in its recovery file in `folder`, through the safe
// writer. The file is needed once the form differs from the one it started
// with or was last loaded from or saved to (so a window nobody typed into,
// or one that only opened a file, leaves no file), written at most
// kRecoveryDelayMs after a change of a field or a list and by keepNow(), and
// removed when the form comes back to that file's.
//
// At the first change the window takes its name, by making its lock file
// ".STEM.lock" exclusively, and holds a lock on it as long as it runs; other
// windows, pruning the folder down to kRecoveryFilesKept, leave a recovery
// file alone while its lock is held. When the folder cannot take the files,
// the error box says so once.
class RecoveryFile final : public QObject {
public:
    static constexpr int kRecoveryDelayMs = 2000;

    RecoveryFile(TGlavniForm& window, Platform& platform, QString folder,
                 const QDateTime& start = QDateTime::currentDateTime());
    // Lets the lock go; the recovery file stays for a later run.
    ~RecoveryFile() override;

    // The recovery file; empty until the window has taken its name.
    QString path() const;
    // Writes the form now if it needs the file and the file does not hold
    // it (also when the file was removed meanwhile), or removes the file
    // when the form needs none.
    void keepNow();

private:
    void changed();
    void firstChange();
    bool takeName();
    void pruneFolder() const;
    void cannotKeep(const QString& where, const std::string& why);

    TGlavniForm& window_;
    Platform& platform_;
    QString folder_, stem_;
    QDateTime start_;
    int lock_ = -1;  // the lock file, open and locked while the window runs
    // The form that needs no file, and the one the file holds.
    WatershedForm unchanged_, written_;
    bool fileWritten_ = false, warned_ = false;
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
