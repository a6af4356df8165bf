// vodaris: the program in the standard layout.

#include <QApplication>

#include "ui/application.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return vodaris::ui::runProgram(vodaris::ui::standardLayout());
}
