#include "ui/application.h"

#include <QApplication>
#include <QFile>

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

int runProgram(const MainLayout& layout) {
    const std::string dir = programDirectory();
    QCoreApplication::setApplicationName(QStringLiteral("Vodaris"));
    QApplication::setWindowIcon(applicationIcon());
    DesktopPlatform platform;
    TGlavniForm window(layout, platform, dir);
    window.showMaximized();
    window.activateWindow();
    return QApplication::exec();
}

}  // namespace vodaris::ui
