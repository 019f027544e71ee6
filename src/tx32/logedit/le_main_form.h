#pragma once
// TLEMainForm: the Log Edit window, a read-only view of a finished log. The table shows one
// coloured row per record after the header; on the left, the 24 hour totals (overfull hours in
// red), where a double-click scrolls the table to that hour. It edits no log; "Earlier
// Versions..." may put a kept version of the day's output log back (earlier_versions.h).
//
// The opener sets the inventory options, calls LoadLog, sets the info label, calls
// ComputeHourTotals, sets the status label and the caption, then shows the window. The window
// keeps its own copy of the log and of the inventory it is given.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "merge/log_history.h"
#include "record_sources.h"
#include "records/inventory.h"
#include "records/log_table.h"
#include "report/merge_display.h"

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QTableView;

namespace tx {

class LogTableModel;
class EarlierVersionsDialog;

class TLEMainForm : public QMainWindow {
    Q_OBJECT

  public:
    // display answers the window's messages (the about box, the length problems); it must
    // outlive the window. The window frees itself when closed.
    explicit TLEMainForm(MergeDisplay& display, QWidget* parent = nullptr);
    ~TLEMainForm() override;

    // When set, a cart's length for the totals comes from the inventory first.
    void setUseInventoryTimes(bool use) { useInventoryTimes_ = use; }
    bool useInventoryTimes() const { return useInventoryTimes_; }
    // The inventory the merge loaded and validated; copied (and sorted if it is not).
    void setInventory(const InventoryArray& inventory);
    // The run option that loads logs line by line instead of as fixed records.
    void setLineByLine(bool lineByLine) { lineByLine_ = lineByLine; }

    // Loads the log into the table. On failure the table is empty and disabled and the status
    // line says why.
    bool LoadLog(const QString& path);
    // Fills the hour totals from the loaded log (24 zero totals without one); shows one
    // message for invalid durations and one for skipped records, if any.
    void ComputeHourTotals();

    void setLogInfo(const QString& text);
    void setStatus(const QString& text);
    // Finds where the records of a log came from (logs merged since the program started); the
    // status line says when a loaded log has no such information.
    void setSourceLookup(LogSourceLookup lookup) { sourceLookup_ = std::move(lookup); }
    QAction* sourceColumnAction() const { return sourceAction_; }
    QString status() const;
    QString loadError() const { return loadError_; }

    // The 24 lines of the hour list.
    QStringList hourTotals() const { return hourTotalLines_; }
    const HourTotals& hourTotalValues() const { return hourTotals_; }
    LogTableModel& model() { return *model_; }
    QTableView& table() { return *table_; }

    // Scrolls the table so that the first record of the hour is the top row; false when the
    // log has no record in that hour.
    bool goToHour(int hour);

    // How "&Open Log File" asks for a file, starting in folder; tests replace it. Returns an
    // empty path to cancel.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Opens any finished log read-only, with totals from the log's own lengths.
    bool openLogFile(const QString& path);
    // The station's output folder: where "&Open Log File" starts when no log is shown.
    void setOutputFolder(const QString& folder) { outputFolder_ = folder; }
    // Where "&Open Log File" starts: the folder of the log shown, else the output folder.
    QString openFolder() const;

    // The station's day whose output log the window shows: "Earlier Versions..." lists and
    // restores the versions its history keeps. Without it the command is off.
    void setHistoryDay(const StationDay& day, const HistoryLimits& limits);
    QAction* earlierVersionsAction() const { return earlierVersionsAction_; }
    // Opens the list of the day's kept versions (not modal; it closes with the window).
    EarlierVersionsDialog* showEarlierVersions();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildPanels();
    void fitColumnWidths();
    // After a load: every column at least as wide as what it holds, and the window wide
    // enough for all of them.
    void fitColumnsToContent();
    // The window's smallest size: all columns whole and a few rows, within the screen.
    void applyMinimumSize();
    QSize screenRoom() const;
    int widthForAllColumns() const;
    int heightForAllHours() const;
    void fillHourList();
    void OpenLogFile1Click();
    void About1Click();

    MergeDisplay& display_;
    LogTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QListWidget* hourList_ = nullptr;
    QLabel* logInfoLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QAction* sourceAction_ = nullptr;
    QAction* earlierVersionsAction_ = nullptr;
    std::optional<StationDay> historyDay_;
    HistoryLimits historyLimits_;
    LogSourceLookup sourceLookup_;
    QFrame* leftPanel_ = nullptr;
    QFrame* topPanel_ = nullptr;
    QFrame* bottomPanel_ = nullptr;

    bool useInventoryTimes_ = false;
    bool lineByLine_ = false;
    InventoryArray inventory_;
    HourTotals hourTotals_;
    QStringList hourTotalLines_;
    QString loadError_;
    QString shownPath_;  // the log last loaded
    QString outputFolder_;
    FileChooser chooseFile_;
};

}  // namespace tx
