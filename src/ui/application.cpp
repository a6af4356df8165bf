#include "ui/application.h"

#include <QApplication>
#include <QFile>

#include "ui/Glavni.h"
#include "ui/platform.h"

namespace vodaris::ui {

std::string programDirectory() {
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

int runProgram(const MainLayout& layout) {
    const std::string dir = programDirectory();
    QCoreApplication::setApplicationName(QStringLiteral("Vodaris"));
    DesktopPlatform platform;
    TGlavniForm window(layout, platform, dir);
    window.showMaximized();
    window.activateWindow();
    return QApplication::exec();
}

}  // namespace vodaris::ui
