#pragma once
// What the program settles before its window is ready: the command-line switches, where the
// settings file lives, the version stamp, the program's directories and the window geometry
// kept in the settings file.

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "records/version.h"
#include "settings/ini_editor.h"
#include "settings/program_paths.h"  // LocateSettingsFile, ProgramDir, WritableProgramDir

namespace tx {

inline const QString kVersionLine = QString::fromLatin1(kVersionLineText);
inline const QString kApplicationTitle = QStringLiteral("Tandemix for XStudio, DCS & Maestro");

// An environment variable naming a settings file to use instead of the user's own (the demo,
// tests, a second set of stations). It wins over "/LAN".
inline constexpr char kSettingsFileVariable[] = "TANDEMIX_INI";

// The five switches. Each argument is compared whole, ignoring case; a switch can only switch
// an option on; anything else is ignored.
struct CommandSwitches {
    bool Debug = false;
    bool Lan = false;
    bool TLSpecial = false;
    bool MLSpecial = false;
    bool MoreInfo = false;
};
CommandSwitches ScanCommandLine(const QStringList& arguments);

// "--help" and "--version" anywhere among the arguments: the text to print before ending the
// program, without a window and without touching the settings file. Empty otherwise.
QString CommandLineInfo(const QStringList& arguments);

// Writes "Ver" and "Update" in "General" in one save unless "Ver" is already this version.
void StampVersion(const TIniEditor& ini, const QDateTime& now);

// The main window's size and state as kept in section "UI". Sizes are client sizes: the
// window without its frame and menu bar.
struct WindowGeometry {
    QSize clientSize;
    Qt::WindowState state = Qt::WindowNoState;
};

inline constexpr int kMinClientWidth = 495;
inline constexpr int kMinClientHeight = 434;

// Stored sizes of 433 (height) or 494 (width) and less are ignored and the current size kept.
WindowGeometry ReadWindowGeometry(const TIniEditor& ini, QSize currentClientSize);
// Writes the size only for a normal window, so a minimised or maximised window leaves the last
// normal size; the state always. One save of the settings file.
void WriteWindowGeometry(const TIniEditor& ini, const WindowGeometry& geometry);

// Where the main window opens on a screen area: the client size shrunk where the whole window
// (client plus `chrome`, the frame and the menu bar) would not fit the area, and the window
// centred on it.
struct WindowPlacement {
    QSize clientSize;
    QPoint frameTopLeft;
};
WindowPlacement CentreOnScreen(const QRect& area, QSize clientSize, QSize chrome);

// The window frame `frame` moved (and, where it is larger than the area, shrunk) as little as
// needed to lie wholly inside the area.
QRect KeepOnScreen(const QRect& area, QRect frame);

}  // namespace tx
