// vodaris-large: the program in the large layout.

#include <QApplication>

#include "ui/application.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    if (vodaris::ui::answered(vodaris::ui::kLargeProgram, argc, argv)) return 0;
    QApplication app(argc, argv);
    // Links the window to its menu entry on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vodaris.Vodaris.Large"));
    return vodaris::ui::runProgram(vodaris::ui::largeLayout(), vodaris::ui::kLargeProgram);
}
