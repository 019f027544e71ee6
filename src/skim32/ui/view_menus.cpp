/*
 * Builds the viewer's five menu-bar menus and the panes' pop-up menu, making every item through
 * addItem. addItem parents each action to the window and also adds it to the window, so an item's
 * shortcut fires while its menu is closed. The constructor sets each item's starting state: Print,
 * Copy, Select all and the three Search items start disabled, while the pop-up's Select All and
 * Copy stay enabled until the first updateClipboardItems call. The update methods then switch
 * items from booleans the caller works out for the active pane.
 */
#include "view_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tx::skim {

// Passing the window as QObject parent makes the window own this object, so it is deleted with the
// window; window_ is kept for addItem.
ViewMenus::ViewMenus(QMenuBar* bar, QWidget* window) : QObject(window), window_(window) {
    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = addItem(File1, "Open1", QStringLiteral("&Open..."));
    File1->addSeparator();
    Print1 = addItem(File1, "Print1", QStringLiteral("&Print..."));
    PrintSetup1 = addItem(File1, "PrintSetup1", QStringLiteral("P&rint setup..."));
    File1->addSeparator();
    Exit1 = addItem(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    // No pane holds lines yet, so Print waits for updateFileItems; Print setup stays enabled,
    // since no update method touches it.
    Print1->setEnabled(false);

    Clipboard1 = bar->addMenu(QStringLiteral("&Clipboard"));
    Clipboard1->setObjectName(QStringLiteral("Clipboard1"));
    Copy1 = addItem(Clipboard1, "Copy1", QStringLiteral("&Copy"),
                    QKeySequence(Qt::CTRL | Qt::Key_Insert));
    SelectAll1 = addItem(Clipboard1, "SelectAll1", QStringLiteral("&Select all"));
    Copy1->setEnabled(false);
    SelectAll1->setEnabled(false);

    Search1 = bar->addMenu(QStringLiteral("&Search"));
    Search1->setObjectName(QStringLiteral("Search1"));
    Find1 = addItem(Search1, "Find1", QStringLiteral("&Find..."));
    FindNext1 =
        addItem(Search1, "FindNext1", QStringLiteral("Find &next"), QKeySequence(Qt::Key_F3));
    Search1->addSeparator();
    GotoLine1 =
        addItem(Search1, "GotoLine1", QStringLiteral("&Go to line..."), QKeySequence(Qt::Key_F4));
    Find1->setEnabled(false);
    FindNext1->setEnabled(false);
    GotoLine1->setEnabled(false);

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    HexMode1 = addItem(Options1, "HexMode1", QStringLiteral("&Hex Mode"), QKeySequence(Qt::Key_F8));
    TabExpansion1 = addItem(Options1, "TabExpansion1", QStringLiteral("&Tab expansion"));
    WordStarCommands1 =
        addItem(Options1, "WordStarCommands1", QStringLiteral("WordStar &commands"));
    AutoSplitViewPanes1 =
        addItem(Options1, "AutoSplitViewPanes1", QStringLiteral("&Auto-Split ViewPanes"),
                QKeySequence(Qt::Key_F6));
    Options1->addSeparator();
    TabSize1 = addItem(Options1, "TabSize1", QStringLiteral("Tab si&ze..."));
    Options1->addSeparator();
    Font1 = addItem(Options1, "Font1", QStringLiteral("&Font..."));
    // Only these four items toggle, and setCheckable must come first because Qt ignores setChecked
    // on an action that is not checkable; tab expansion and auto-split then start checked.
    for (QAction* a : {HexMode1, TabExpansion1, WordStarCommands1, AutoSplitViewPanes1}) {
        a->setCheckable(true);
    }
    TabExpansion1->setChecked(true);
    AutoSplitViewPanes1->setChecked(true);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = addItem(Help1, "Contents1", QStringLiteral("&Contents"), QKeySequence(Qt::Key_F1));
    About1 = addItem(Help1, "About1", QStringLiteral("&About..."));

    // The pop-up is owned by the window but not placed in the bar, and none of its items gets a
    // shortcut, so they act only when picked from the menu.
    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Open2 = addItem(PopupMenu1, "Open2", QStringLiteral("Open File"));
    Open2->setStatusTip(QStringLiteral("Open a file in selected window"));
    Open2->setToolTip(QStringLiteral("Open a file in selected window"));
    CloseFile1 = addItem(PopupMenu1, "CloseFile1", QStringLiteral("Close File"));
    PopupMenu1->addSeparator();
    SelectAll2 = addItem(PopupMenu1, "SelectAll2", QStringLiteral("Select All"));
    PopupMenu1->addSeparator();
    Copy2 = addItem(PopupMenu1, "Copy2", QStringLiteral("Copy"));
}

QAction* ViewMenus::addItem(QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut) {
    // The action is parented to the window rather than the menu, so it lives as long as the
    // window.
    auto* action = new QAction(caption, window_);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // A window shortcut fires wherever the focus is inside this window, not only in the menu.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    menu->addAction(action);
    window_->addAction(action);  // shortcuts work while the menu is closed
    return action;
}

void ViewMenus::updateFileItems(bool anyLines) {
    // One flag drives Print alone; the caller decides what counts as lines.
    Print1->setEnabled(anyLines);
}

void ViewMenus::updateClipboardItems(bool hasLines, bool hasSelection) {
    SelectAll1->setEnabled(hasLines);
    Copy1->setEnabled(hasSelection);
    // The pop-up copies follow the same two flags as the Clipboard menu, so both menus stay in
    // step.
    SelectAll2->setEnabled(hasLines);
    Copy2->setEnabled(hasSelection);
}

void ViewMenus::updateSearchItems(bool hasLines, bool hasSearchText) {
    Find1->setEnabled(hasLines);
    // Example: a pane with lines but no earlier search enables Find and Go to line and leaves Find
    // next disabled.
    FindNext1->setEnabled(hasLines && hasSearchText);
    GotoLine1->setEnabled(hasLines);
}

}  // namespace tx::skim
