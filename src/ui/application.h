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

class TGlavniForm;

// Shows the main window maximised and active. The icon follows once the
// window is on the screen: reading and handing over its images is no reason
// to keep the window from appearing.
void showMainWindow(TGlavniForm& window);

// Sets the title, creates the main window with the desktop platform, shows
// it maximised and runs until it is closed. Needs the application object.
int runProgram(const MainLayout& layout);

}  // namespace vodaris::ui
