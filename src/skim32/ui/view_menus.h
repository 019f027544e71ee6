#pragma once
// The viewer's menu bar and the panes' pop-up menu: every item with its caption, shortcut,
// object name and initial state, and the enabling of items from what the active pane holds.
// The window connects the items to its commands.

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tx::skim {

class ViewMenus : public QObject {
    Q_OBJECT

  public:
    // Builds the menus into `bar`; the items' shortcuts work in `window` while the menus are
    // closed.
    ViewMenus(QMenuBar* bar, QWidget* window);

    // File: printing needs a pane with lines.
    void updateFileItems(bool anyLines);
    // Clipboard and the pop-up: select all needs lines, copy needs a selection.
    void updateClipboardItems(bool hasLines, bool hasSelection);
    // Search: find and go to need lines, find next also a text searched before.
    void updateSearchItems(bool hasLines, bool hasSearchText);

    QMenu* File1 = nullptr;
    QMenu* Clipboard1 = nullptr;
    QMenu* Search1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* GotoLine1 = nullptr;
    QAction* HexMode1 = nullptr;
    QAction* TabExpansion1 = nullptr;
    QAction* WordStarCommands1 = nullptr;
    QAction* AutoSplitViewPanes1 = nullptr;
    QAction* TabSize1 = nullptr;
    QAction* Font1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Open2 = nullptr;       // pop-up "Open File"
    QAction* CloseFile1 = nullptr;  // pop-up "Close File"
    QAction* SelectAll2 = nullptr;  // pop-up "Select All"
    QAction* Copy2 = nullptr;       // pop-up "Copy"

  private:
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = {});

    QWidget* window_;
};

}  // namespace tx::skim
