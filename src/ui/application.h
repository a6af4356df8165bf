#pragma once
// Start-up shared by both deliverables.

#include <QIcon>
#include <QStringList>
#include <QTranslator>

#include <string>

#include "ui/command_line.h"
#include "ui/layout.h"

namespace vodaris::ui {

// The folder of the running executable, ending with "/", whatever the
// working directory is. Needs the application object.
std::string programDirectory();

// The window's icon at the sizes title bars, task bars and window switchers
// draw it in.
QIcon applicationIcon();

class TGlavniForm;

// Qt's own texts that the program does not set (the file dialogs, the
// fields' right-click menu, the save dialog's question) in the program's
// language, Croatian, whatever the locale: Qt's translation from the
// system's Qt translations folder, when it is there, and the default
// locale Croatian, in which the dialogs name file types. Needs the
// application object; `translator` must outlive the windows.
bool installQtTexts(QTranslator& translator);

// Shows the main window maximised and active. The icon follows once the
// window is on the screen: reading and handing over its images is no reason
// to keep the window from appearing.
void showMainWindow(TGlavniForm& window);

// The program's arguments, its own name first, as the file system names them.
QStringList programArguments(int argc, const char* const argv[]);

// Loads the data file that the program's arguments (its own name first) name,
// as readCommandLine finds it, once the event loop runs.
void loadFileArgument(TGlavniForm& window, const QStringList& arguments);

// Sets the title, creates the main window with the desktop platform, shows
// it maximised and runs until it is closed or a signal ends it, keeping the
// form in the program's recovery folder; loads the file that `arguments`
// name. Needs the application object, which is to be given no arguments of
// the program: Qt would take some of them as its own options.
int runProgram(const MainLayout& layout, const ProgramName& program, const QStringList& arguments);

}  // namespace vodaris::ui
