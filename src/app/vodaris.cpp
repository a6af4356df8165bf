// vodaris: the program in the standard layout.

#include <QApplication>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Links the window to its menu entry on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vodaris.Vodaris"));
    return vodaris::ui::runProgram(vodaris::ui::standardLayout());
}
