#pragma once

#include <iosfwd>

namespace tempest {

struct ProgramFiles;
class Dialogs;

// Creates the folder for the user's files, or shows in the error box why it
// cannot; whether the window may open.
bool UserFolderReady(const ProgramFiles& files, Dialogs& dialogs);

// What the whole application shows: the fonts and the icon.
void ConfigureApplication(const ProgramFiles& files);

// Whether the environment names a display Qt can open.
bool DisplayAvailable();

// Opens the main window and runs until it closes; the exit code. Without a
// display it says so on err and returns 2 instead of letting Qt abort.
int RunWindow(int argc, char** argv, const ProgramFiles& files, std::ostream& err);

}  // namespace tempest
