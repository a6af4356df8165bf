// vodaris: the program in the standard layout.

#include <QApplication>

#include "ui/application.h"
#include "ui/command_line.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = vodaris::ui::answered(vodaris::ui::kStandardProgram, argc, argv))
        return *status;
    // Qt is given the program's name alone: it would take "-title" or
    // "-style" as its own options, also where they name a file.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Links the window to its menu entry on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vodaris.Vodaris"));
    return vodaris::ui::runProgram(vodaris::ui::standardLayout(), vodaris::ui::kStandardProgram,
                                   vodaris::ui::programArguments(argc, argv));
}
