#pragma once
// The pictures of the main window's toolbar buttons and the window icon, drawn in code.

#include <QIcon>

namespace tx {

QIcon StationsIcon();
QIcon PreferencesIcon();
QIcon BoardIcon();
QIcon ProgramIcon();

}  // namespace tx
