#pragma once
// The one QApplication of the window tests, made on first use and kept until
// the process ends.

#include <QApplication>

namespace vodaris::ui::test {

inline void ensureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace vodaris::ui::test
