#pragma once
// The merge program's window for its manual: the shared help window (help/help_window_base.h),
// titled for the program. The program's dialogs open the manual too, so the window follows a
// modal dialog that is up and stays usable while it is.

#include "help/help_window_base.h"

namespace tx {

class HelpWindow : public HelpWindowBase {
    Q_OBJECT

  public:
    // The one help window, created on first use and gone when the program ends.
    static HelpWindow* Instance() { return OneWindow<HelpWindow>(); }

    explicit HelpWindow(QWidget* parent = nullptr)
        : HelpWindowBase({.title = QStringLiteral("Tandemix Help"), .followModalDialogs = true},
                         parent) {}
};

}  // namespace tx
