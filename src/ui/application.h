#pragma once
// Start-up shared by both deliverables.

#include <QIcon>

#include <string>

#include "ui/layout.h"

namespace vodaris::ui {

// The folder of the running executable, ending with "/", whatever the
// working directory is. Needs the application object.
std::string programDirectory();

// The application icon at every size it is drawn in.
QIcon applicationIcon();

// Sets the title, the icon, creates the main window with the desktop platform, shows
// it maximised and runs until it is closed. Needs the application object.
int runProgram(const MainLayout& layout);

}  // namespace vodaris::ui
