#pragma once
// The main window's menu bar and the status memo's pop-up menu: every item with its caption,
// shortcut, object name and initial state; the station items; and locking every command while
// a merge runs.

#include <QKeySequence>
#include <QObject>
#include <QStringList>
#include <array>

#include "report/merge_display.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tx {

class MainMenus : public QObject {
    Q_OBJECT
  public:
    static constexpr int kStationItems = 16;

    MainMenus(QMenuBar* bar, QObject* parent);

    // Station items take the call letters of the list's entries in order; the rest hide.
    void RebuildStationMenu(const QStringList& stationList);
    // The call letters an item stands for (its caption without mnemonic escaping).
    static QString callLetters(const QAction* stationItem);

    // The three utilities a merge enables; kept while locked and shown once unlocked.
    void setCommandEnabled(MenuCommand command, bool enabled);
    bool commandEnabled(MenuCommand command) const;
    // While locked every command of both menus is disabled.
    void setLocked(bool locked);
    bool locked() const { return locked_; }

    std::array<QAction*, kStationItems> stations{};
    QAction* stationSeparator = nullptr;
    QAction* manualMerge = nullptr;
    QAction* exit = nullptr;
    QAction* configureStations = nullptr;
    QAction* preferences = nullptr;
    QAction* weekAheadBoard = nullptr;
    QAction* currentMergeInfo = nullptr;
    QAction* viewSourceLogs = nullptr;
    QAction* viewMergedLog = nullptr;
    QMenu* viewErrorReport = nullptr;
    QAction* currentStation = nullptr;
    QAction* selectStation = nullptr;
    QAction* applicationErrorLog = nullptr;
    QAction* runFileViewer = nullptr;
    QAction* contents = nullptr;
    QAction* whatsNew = nullptr;
    QAction* resetDisplay = nullptr;
    QAction* about = nullptr;

    QMenu* statusPopup = nullptr;
    QAction* popupCurrentStationReport = nullptr;
    QAction* popupSelectStation = nullptr;
    QAction* popupRunFileViewer = nullptr;

  private:
    QAction* add(QMenu* menu, const QString& name, const QString& caption,
                 const QKeySequence& shortcut = {});
    QAction* utility(MenuCommand command) const;
    void apply();

    QList<QAction*> commands_;
    std::array<bool, 3> wanted_{};
    bool locked_ = false;
};

}  // namespace tx
