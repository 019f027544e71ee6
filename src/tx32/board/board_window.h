#pragma once
// The week-ahead board: a window with the board's table, the number of days ahead, a legend and
// "Merge selected". A double-click merges one day, "Merge selected" the selected days one after
// another, each through the merger the main window gives (the File menu's station merge with the
// date already chosen). The board reads the days again when a file in a station's folders
// changes, every minute for folders the watcher cannot follow (network shares), and after every
// merge. Besides the folders it watches the files of the days shown (music, traffic and output
// logs, the inventory), so a file changed in place shows too; a change reads again only the
// stations the file or folder belongs to. A merge's cell shows "being merged" from the moment its
// day is chosen, whether the board or the File menu started it (the main window tells the board of
// the latter). The merges waiting their turn can be cancelled; the one running finishes. Closing
// the board while its merges run asks first and cancels those waiting.

#include <QDate>
#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QPair>
#include <QSet>
#include <QWidget>
#include <functional>

#include "board_cells.h"

class QCloseEvent;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace tx {

class BoardModel;
class MergeDisplay;

// Runs the merge of a station's day; false when it was refused (another merge runs).
using BoardMerger = std::function<bool(const QString& callLetters, QDate date)>;

class BoardWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDefaultDaysAhead = 7;
    static constexpr int kMaxDaysAhead = 31;
    static constexpr int kHelpContext = 170;
    // The keys of the board's commands (also listed in the table's context menu).
    static constexpr QKeyCombination kMergeSelectedKey{Qt::CTRL, Qt::Key_M};
    static constexpr QKeyCombination kRefreshKey{Qt::Key_F5};

    explicit BoardWindow(QWidget* parent = nullptr);

    void setMerger(BoardMerger merger) { merger_ = std::move(merger); }
    // Where the board asks its questions (closing while merges run).
    void setDisplay(MergeDisplay* display) { display_ = display; }
    void setStations(const QList<BoardStation>& stations);
    // The first day shown (tests fix it); by default today, followed at midnight.
    void setToday(QDate today);

    BoardModel& model() { return *model_; }
    QTableView* view() const { return view_; }
    QSpinBox* daysAhead() const { return daysAhead_; }
    QPushButton* mergeSelectedButton() const { return mergeSelected_; }
    QPushButton* cancelWaitingButton() const { return cancelWaiting_; }
    QFileSystemWatcher* watcher() const { return watcher_; }
    bool merging() const { return merging_; }
    // The merges chosen that have not started yet.
    int waitingCount() const { return static_cast<int>(waiting_.size()); }

    // Merges these cells (row, column) one after another, after any already waiting.
    void mergeCells(const QList<QPair<int, int>>& cells);

    // A merge of a station's day begins, the board's own or one from the File menu: its cell
    // shows "being merged" at once, before the station's lock is seen on a refresh.
    void mergeStarting(const QString& callLetters, QDate date);
    // The merge begun last ended: the cell shows again what the folders say, read anew when the
    // board is shown.
    void mergeEnded();

    // The first size of the window: wide enough for the call letters and today and
    // kDefaultDaysAhead days whole, their cells narrowed where the screen is narrower.
    QSize defaultSize() const;

  public slots:
    // Reads every station's days again (the files changed, a merge ended).
    void refresh();
    void mergeSelection();
    // The merges waiting do not start; the one running finishes.
    void cancelWaiting();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The parts of the default size: the width of all but the day columns, a day column's
    // width, the window manager's frame and the screen's area for windows.
    int widthAroundDays() const;
    int defaultDayWidth() const;
    QSize frameAround() const;
    QRect screenArea() const;
    void fitDefaultSize();
    // The first place of the window: centred over the window that opened it (or the screen),
    // whole on the screen.
    void placeFirstTime();
    // Watches the stations' folders and the files of the days shown.
    void watchFolders();
    // A watched file or folder changed: its stations are read again once the burst settles.
    void fileChanged(const QString& path);
    void folderChanged(const QString& path);
    void refreshChanged();
    // Sizes the day columns for their cells; with growWindow, widens the window to show them.
    void fitColumns(bool growWindow);
    int fittedDays_ = 0;  // the number of days the window was last widened for
    void updateSummary();
    void updateButtons();
    QDate today() const;

    BoardModel* model_;
    QTableView* view_;
    QSpinBox* daysAhead_;
    QPushButton* mergeSelected_;
    QPushButton* cancelWaiting_;
    QPushButton* refresh_;
    QLabel* summary_;
    QLabel* failedLegend_ = nullptr;  // the legend of a failed day, shown while there is one
    QFileSystemWatcher* watcher_;
    QTimer* settle_;  // a burst of file changes causes one refresh
    QTimer* poll_;
    BoardMerger merger_;
    MergeDisplay* display_ = nullptr;
    QDate fixedToday_;
    QList<QPair<QString, QDate>> waiting_;
    QHash<QString, QSet<int>> watchedBy_;  // a watched path and the rows it belongs to
    QSet<int> changedRows_;
    bool foldersChanged_ = false;
    bool merging_ = false;
    bool shownOnce_ = false;
};

}  // namespace tx
