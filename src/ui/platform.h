#pragma once
// What the windows take from the operating system, behind one interface so
// that tests can replace it with a double that records every sound, message
// and error.

#include <QMargins>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vodaris::ui {

struct FileDialogRequest {
    QString proposedName;  // the name chosen in this dialog's previous use
};

class Platform {
public:
    virtual ~Platform() = default;

    // The warning sound (the exclamation beep).
    virtual void beep() = 0;
    // The plain message box: the message, one OK button, no icon, the
    // executable's file name as title, centred on the screen.
    virtual void message(const QString& text) = 0;
    // The application's error box: the error text followed by ".", the
    // title "Vodaris", the stop icon, one OK button. `text` comes without the
    // final full stop.
    virtual void error(const QString& text) = 0;
    // The file dialogs of the data file: default extension "vdr", the filter
    // "Vodaris (*.vdr)" and "Svi fajlovi (*.*)". The save dialog asks before
    // an existing file is replaced. nullopt when the user cancels.
    virtual std::optional<QString> saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The frame that the window system draws around a top-level window: empty
// before the window is on the screen and where there is no frame.
QMargins frameOf(const QWidget* window);

// Centres a top-level window, with the frame it has or will have, on the
// whole primary screen.
void centreOnScreen(QWidget* window, const QMargins& frame);

// The frame a window about to be shown will get: its own once the window
// system has told it, else that of the active window, which is on the screen.
QMargins expectedFrame(const QWidget* window);

// Asks an X11 window manager for a title bar without minimise or maximise,
// for a dialog or a message box: a modal window's own type still gets both
// from some managers (openbox), and a minimised modal window leaves its main
// window blocked, or hides the whole program. The window's flags decide
// whether it has a close button.
void askForNoMinimise(QWidget* window);

// Places a top-level window by its outer frame: when it is shown or resized
// with the frame it is expected to get, and once more with its own when the
// window manager has framed it, if that differs. `place` gets the frame.
class PlacedByFrame final : public QObject {
public:
    PlacedByFrame(QWidget* window, std::function<void(const QMargins&)> place);
    // Places it now, after a change of its size, by the frame known so far.
    void placeNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeWith(const QMargins& frame);

    QWidget* window_;
    std::function<void(const QMargins&)> place_;
    QMargins used_;
    bool known_ = false;
};

// A PlacedByFrame that centres the window on the screen.
void keepCentred(QWidget* window);

// The name patterns of a file dialog filter such as "Vodaris (*.vdr)". The
// all-files entry "(*.*)" lists every file, also names without a dot.
QStringList filterPatterns(const QString& filter);

// The file that the open dialog opens for a typed name: the name as typed if
// such a file exists; else, if the name has no extension, the name with
// ".vdr"; else the name as typed.
QString openedFileName(const QString& typed);

// The platform of the running program, on Qt and the desktop. The open
// dialog's side bar shows the user's home and `recoveryFolder`, where the
// window keeps its forms.
class DesktopPlatform final : public Platform {
public:
    explicit DesktopPlatform(QString recoveryFolder = {}) : recoveryFolder_(std::move(recoveryFolder)) {}

    void beep() override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> openFileName(QWidget* parent, const FileDialogRequest& request) override;

private:
    QString recoveryFolder_;
};

// The places of the open dialog's side bar: the user's home, then
// `recoveryFolder` unless it is empty.
QList<QUrl> openSidebar(const QString& recoveryFolder);

}  // namespace vodaris::ui
