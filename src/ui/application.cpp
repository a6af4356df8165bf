#include "ui/application.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include "ui/Glavni.h"
#include "ui/platform.h"

namespace vodaris::ui {

std::string programDirectory() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/vodaris-%1.png").arg(size));
    return icon;
}

namespace {

// Sets the application icon once the first exposure of a window has been
// handled, that is after the window's first painting.
class IconAfterExposure final : public QObject {
public:
    explicit IconAfterExposure(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);  // the window paints itself now
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(applicationIcon());
            deleteLater();
        });
        return true;
    }
};

}  // namespace

void showMainWindow(TGlavniForm& window) {
    window.winId();  // the platform window, to watch its exposure
    new IconAfterExposure(window.windowHandle());
    window.showMaximized();
    window.activateWindow();
}

int runProgram(const MainLayout& layout) {
    const std::string dir = programDirectory();
    QCoreApplication::setApplicationName(QStringLiteral("Vodaris"));
    DesktopPlatform platform;
    TGlavniForm window(layout, platform, dir);
    showMainWindow(window);
    return QApplication::exec();
}

}  // namespace vodaris::ui
