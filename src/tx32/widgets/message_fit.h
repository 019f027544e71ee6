#pragma once
// Sizing of the program's message boxes for what they say. A message box left to itself wraps
// a long line at the first break it finds, and past a limit of its own anywhere at all, so a
// path could be split in the middle of a folder name. Here a line is kept whole where the
// screen has room for it; a longer line is broken only after a path separator. The box is
// also kept wide enough for its whole title in the window manager's bar.

#include <QFontMetrics>
#include <QString>

class QMessageBox;

namespace tx {

// The lines of text, each at most room pixels wide for the box's label font where a break
// after a '/' or '\' allows it; the text itself is unchanged but for the added line breaks.
QString BreakAtSeparators(const QString& text, const QFontMetrics& metrics, int room);

// Sets the box's text and sizes its label and the box for it and for the box's title, within
// the screen the box opens on. Call after the icon and title are set.
void FitMessageBox(QMessageBox& box, const QString& text);

}  // namespace tx
