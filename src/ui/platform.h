#pragma once
// What the windows take from the operating system, behind one interface so
// that tests can replace it with a double that records every sound, message
// and error.

#include <QString>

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

// The platform of the running program, on Qt and the desktop.
class DesktopPlatform final : public Platform {
public:
    void beep() override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> openFileName(QWidget* parent, const FileDialogRequest& request) override;
};

}  // namespace vodaris::ui
