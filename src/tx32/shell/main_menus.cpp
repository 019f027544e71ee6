/*
 * Builds the main window's four menus and the status pop-up, and keeps their enabled state in step
 * with two inputs: a lock flag and three wanted flags. Each item made through add() is recorded in
 * commands_, as is the Error Report submenu's own action. apply() walks that list to enable or
 * disable everything at once, then gates the three utilities picked by utility(). Station items
 * start hidden and empty; RebuildStationMenu later fills them and stores call letters in each
 * item's data. apply() runs at the end of construction and after every change to either input.
 */
#include "main_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tx {

MainMenus::MainMenus(QMenuBar* bar, QObject* parent) : QObject(parent) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // Object names are zero-padded to two digits by arg(i + 1, 2, 10, '0'): i = 0 gives
    // "Station01", i = 15 gives "Station16". Captions stay empty until RebuildStationMenu sets
    // them.
    for (int i = 0; i < kStationItems; ++i) {
        stations[i] =
            add(file, QStringLiteral("Station%1").arg(i + 1, 2, 10, QLatin1Char('0')), QString());
        stations[i]->setVisible(false);
    }
    // This separator is not made through add(), so locking leaves it alone; RebuildStationMenu
    // shows it only while a station item is visible.
    stationSeparator = file->addSeparator();
    stationSeparator->setObjectName(QStringLiteral("N1"));
    stationSeparator->setVisible(false);
    manualMerge = add(file, QStringLiteral("ManualMerge1"), QStringLiteral("&Manual Merge"),
                      QKeySequence(Qt::CTRL | Qt::Key_M));
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    exit = add(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"),
               QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    configureStations =
        add(edit, QStringLiteral("ConfigureStations1"), QStringLiteral("&Configure Stations"),
            QKeySequence(Qt::CTRL | Qt::Key_C));
    preferences = add(edit, QStringLiteral("Preferences1"), QStringLiteral("&Preferences"),
                      QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu* utilities = bar->addMenu(QStringLiteral("&Utilities"));
    utilities->setObjectName(QStringLiteral("Utilities1"));
    currentMergeInfo =
        add(utilities, QStringLiteral("CurrentMergeInfo1"), QStringLiteral("Current Merge &Info"),
            QKeySequence(Qt::CTRL | Qt::Key_I));
    utilities->addSeparator();
    weekAheadBoard = add(utilities, QStringLiteral("WeekAheadBoard1"),
                         QStringLiteral("&Week-Ahead Board"), QKeySequence(Qt::CTRL | Qt::Key_B));
    utilities->addSeparator();
    viewSourceLogs = add(utilities, QStringLiteral("ViewSourceLogs1"),
                         QStringLiteral("View &Source Logs"), QKeySequence(Qt::CTRL | Qt::Key_S));
    viewMergedLog = add(utilities, QStringLiteral("ViewMergedLog1"),
                        QStringLiteral("View Merged &Log"), QKeySequence(Qt::CTRL | Qt::Key_F));
    viewErrorReport = utilities->addMenu(QStringLiteral("View &Error Report"));
    viewErrorReport->setObjectName(QStringLiteral("ViewErrorReport1"));
    viewErrorReport->menuAction()->setObjectName(QStringLiteral("ViewErrorReport1Action"));
    // The submenu's action is appended by hand because it is not made through add(); this way
    // locking also disables opening the whole Error Report submenu.
    commands_.append(viewErrorReport->menuAction());
    currentStation =
        add(viewErrorReport, QStringLiteral("CurrentStation1"), QStringLiteral("Current Station"));
    selectStation = add(viewErrorReport, QStringLiteral("N4"), QStringLiteral("Select a Station"));
    viewErrorReport->addSeparator();
    applicationErrorLog = add(viewErrorReport, QStringLiteral("Tandemixapplicationerrorlog1"),
                              QStringLiteral("Tandemix application error log"));
    utilities->addSeparator();
    runFileViewer = add(utilities, QStringLiteral("RunFileViewer1"),
                        QStringLiteral("Run File &Viewer"), QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    contents = add(help, QStringLiteral("Contents1"), QStringLiteral("&Contents"));
    whatsNew = add(help, QStringLiteral("WhatsNew1"), QStringLiteral("What's New"));
    help->addSeparator();
    resetDisplay = add(help, QStringLiteral("ResetDisplaytoDefaults1"),
                       QStringLiteral("Reset Display to Defaults"));
    help->addSeparator();
    about = add(help, QStringLiteral("About1"), QStringLiteral("&About"));

    // The status pop-up is parented to the bar but never added to it. Its items still go through
    // add(), so they are locked along with the menu bar's.
    statusPopup = new QMenu(bar);
    statusPopup->setObjectName(QStringLiteral("StatusPopupMenu"));
    popupCurrentStationReport = add(statusPopup, QStringLiteral("ViewCurrentStationErrorReport1"),
                                    QStringLiteral("View Current Station Error Report"));
    popupSelectStation = add(statusPopup, QStringLiteral("ErrorReportSelectaStation1"),
                             QStringLiteral("Error Report - Select a Station"));
    statusPopup->addSeparator();
    popupRunFileViewer =
        add(statusPopup, QStringLiteral("RunFileViewer2"), QStringLiteral("Run File Viewer"));

    // Shortcuts work from anywhere in the window, also with the menus closed.
    for (QAction* action : std::as_const(commands_)) {
        if (!action->shortcut().isEmpty()) {
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    // Gives the starting state: not locked and all wanted_ flags false. So every command starts
    // enabled except View Source Logs, Current Merge Info and View Merged Log.
    apply();
}

// Sets the shortcut only when one is given, so items without one keep an empty shortcut. That is
// why the constructor's WindowShortcut loop skips them. Recording the action in commands_ is what
// lets apply() lock it.
QAction* MainMenus::add(QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    commands_.append(action);
    return action;
}

// Only the first kStationItems entries are used; longer lists are cut off. The call letters are
// the text before the first tab, and an entry without a tab is taken whole, e.g. "WXYZ\tmore"
// gives "WXYZ".
void MainMenus::RebuildStationMenu(const QStringList& stationList) {
    for (int i = 0; i < kStationItems; ++i) {
        QAction* item = stations[i];
        if (i < stationList.size()) {
            const QString calls = stationList.at(i).section(QLatin1Char('\t'), 0, 0);
            // The data keeps the unescaped call letters for callLetters(), since the caption below
            // doubles each '&'.
            item->setData(calls);
            // An ampersand in call letters is text, not a mnemonic.
            item->setText(QString(calls).replace(QLatin1Char('&'), QStringLiteral("&&")));
            item->setVisible(true);
        } else {
            item->setData(QVariant());
            item->setText(QString());
            item->setVisible(false);
        }
    }
    // Items fill from index 0, so item 0 is visible exactly when the list is non-empty. An empty
    // list therefore hides the separator too.
    stationSeparator->setVisible(stations[0]->isVisible());
}

QString MainMenus::callLetters(const QAction* stationItem) {
    // A hidden item's data was reset to an empty QVariant, so this returns an empty string for it.
    return stationItem->data().toString();
}

// Maps only the three utility commands to their actions. Any other value gives null, and apply()
// asks only for these three.
QAction* MainMenus::utility(MenuCommand command) const {
    switch (command) {
        case MenuCommand::ViewSourceLogs:
            return viewSourceLogs;
        case MenuCommand::CurrentMergeInfo:
            return currentMergeInfo;
        case MenuCommand::ViewMergedLog:
            return viewMergedLog;
    }
    return nullptr;
}

void MainMenus::setCommandEnabled(MenuCommand command, bool enabled) {
    // The command's integer value indexes the three-slot wanted_. The wish is stored even while
    // locked, and apply() only lets it take effect once unlocked.
    wanted_[static_cast<int>(command)] = enabled;
    apply();
}

bool MainMenus::commandEnabled(MenuCommand command) const {
    // Reports the wish, not the action's actual state, so it can be true while the menus are
    // locked.
    return wanted_[static_cast<int>(command)];
}

void MainMenus::setLocked(bool locked) {
    locked_ = locked;
    apply();
}

// Order matters: the first pass enables or disables every command by the lock, and the second pass
// overrides the three utilities. Unlocked with ViewMergedLog not wanted, the first pass enables
// that item and the second disables it again. Reversed, the utilities would follow only the lock.
void MainMenus::apply() {
    for (QAction* action : std::as_const(commands_)) {
        action->setEnabled(!locked_);
    }
    for (MenuCommand command :
         {MenuCommand::ViewSourceLogs, MenuCommand::CurrentMergeInfo, MenuCommand::ViewMergedLog}) {
        utility(command)->setEnabled(!locked_ && wanted_[static_cast<int>(command)]);
    }
}

}  // namespace tx
