#pragma once
// Keeps a top-level window whole on the screen it is on: a window that grew past an edge moves
// back, and a window larger than the screen's area for windows is made to fit it (its content
// scrolls or is cut instead of the window leaving the screen).

#include <QRect>
#include <QSize>

class QWidget;

namespace tx {

// The room for a window on the screen the widget is (or will be) on, less the window
// manager's frame: its measured frame once shown, a title bar and thin borders before.
QSize WindowRoom(const QWidget* window);

// Moves and, where needed, shrinks the shown window so its frame lies inside the screen's
// available area. Does nothing for a hidden window.
void KeepOnScreen(QWidget* window);

}  // namespace tx
