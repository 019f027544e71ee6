#pragma once
// Where the programs keep their own files: the settings file, and the directory for what they
// write besides the merges' outputs (the debug copies, the manual merge's report, the window
// program's crash log). tx32 and tx32merge both ask here.
//
// An installed program never writes under its installation prefix (/usr, /usr/local, /opt):
// a package manager owns that tree. The program directory is written to only when the
// programs run from the build tree they were built in, or with /LAN, a shared network install
// whose users share the program's directory on purpose. Otherwise those files go to the
// user's data directory (on Linux ~/.local/share/Tandemix, or under $XDG_DATA_HOME).

#include <QString>

namespace tx {

class TIniEditor;

// The directory of the running program, ending in '/'.
QString ProgramDir();

// True when programDir (ending in '/') is a build tree's program directory: a CMake build
// tree (CMakeCache.txt) holds it or its parent.
bool IsBuildTreeDir(const QString& programDir);

// The directory the program writes its own files to, ending in '/': programDir from a build
// tree or with lan, otherwise the user's data directory (made when missing).
QString WritableProgramDir(const QString& programDir, bool lan);

// Points ini at the settings file: overrideFile when given (TANDEMIX_INI, --ini), else
// Tandemix.ini in the program directory with /LAN, else in the user's configuration
// directory.
void LocateSettingsFile(TIniEditor& ini, bool lan, const QString& overrideFile);

}  // namespace tx
