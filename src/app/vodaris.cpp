// vodaris: the program in the standard layout.

#include <QApplication>

#include "ui/application.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    if (vodaris::ui::answered(vodaris::ui::kStandardProgram, argc, argv)) return 0;
    QApplication app(argc, argv);
    // Links the window to its menu entry on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vodaris.Vodaris"));
    return vodaris::ui::runProgram(vodaris::ui::standardLayout(), vodaris::ui::kStandardProgram);
}
