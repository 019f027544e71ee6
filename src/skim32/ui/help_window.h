#pragma once
// The viewer's window for its help page: the shared help window (help/help_window_base.h) under
// the viewer's own title. Help is opened from the viewer's main window only.

#include "help/help_window_base.h"

namespace tx::skim {

class HelpWindow : public HelpWindowBase {
    Q_OBJECT

  public:
    // The one help window, created on first use and gone when the program ends.
    static HelpWindow* Instance() { return OneWindow<HelpWindow>(); }

    explicit HelpWindow(QWidget* parent = nullptr)
        : HelpWindowBase({.title = QStringLiteral("File Viewer Help"), .followModalDialogs = false},
                         parent) {}
};

}  // namespace tx::skim
