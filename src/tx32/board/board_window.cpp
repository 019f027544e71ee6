/*
 * Shows the board model in a window that keeps it current and starts merges from it. A file system
 * watcher over the stations' folders and the files of the days shown marks rows as changed. A
 * single-shot timer lets a burst of changes settle before only those rows are read again, while a
 * one-minute poll and each showing read every row. Cells chosen for merging join a queue that
 * mergeCells runs through one at a time with merger_, and the model is told which day is being
 * merged so that its cells show it. Column widths follow the cell texts, and the window is sized
 * on first showing and widened when the number of days changes.
 */
#include "board_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "board_model.h"
#include "help_router.h"
#include "report/merge_display.h"
#include "screen_fit.h"

namespace tx {
namespace {

// Each change restarts the single-shot timer, so a burst of saves gives one read 500 ms after the
// last one.
constexpr int kSettleMs = 500;
// While the window is shown, every station is read each minute. The same call moves the board to
// the new day after midnight.
constexpr int kPollMs = 60 * 1000;
// Capped by the screen's height in defaultSize.
constexpr int kDefaultHeight = 480;
// Room left for the window manager's frame, until the window has one to measure.
constexpr int kAssumedFrameWidth = 8;
constexpr int kAssumedFrameHeight = 34;
// Added to a measured text width so text does not touch the cell's edges; also used for the
// call-letter column.
constexpr int kCellPadding = 12;

// The width a day column needs for its heading and for the cells of the usual states (a cell
// missing several sources, or with several changed, is cut short; its tooltip tells all).
int NaturalDayWidth(const QFontMetrics& metrics, const QFontMetrics& headerMetrics) {
    // The headings are measured over a whole week, so the locale's widest short day name counts.
    int widest = 0;
    const QDate week(2026, 9, 28);  // Monday; a two-digit day
    for (int d = 0; d < 7; ++d) {
        const QDate day = week.addDays(d);
        widest =
            std::max(widest, headerMetrics.horizontalAdvance(
                                 QLocale::system().dayName(day.dayOfWeek(), QLocale::ShortFormat) +
                                 QLatin1Char(' ') +
                                 QLocale::system().toString(day, QStringLiteral("d MMM"))));
    }
    // Sample statuses: music there with traffic used but absent makes a cell that lacks one
    // source; with traffic there and named as changed, a cell with one changed source.
    DayStatus missing;
    missing.music.used = missing.music.exists = true;
    missing.traffic.used = true;
    DayStatus stale = missing;
    stale.traffic.exists = true;
    stale.changedSources << QStringLiteral("traffic log");
    for (const QString& text :
         {CellText(BoardState::Missing, missing), CellText(BoardState::Stale, stale),
          CellText(BoardState::Merged, stale), CellText(BoardState::MergingNow, stale),
          CellText(BoardState::Failed, stale)}) {
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // The widest heading or cell text, plus padding on both sides.
    return widest + kCellPadding;
}

class SelectionFrameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The selected and focus flags are removed, so the style paints neither its selection fill
        // nor a focus rectangle over the state's colour.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            // The rectangle is inset by one pixel so the 2-pixel pen stays inside the cell's rect.
            painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
};

// A boxed label in the same colours as cells of that state, so the legend matches the table.
QLabel* LegendItem(BoardState state, const QString& text, const QString& tip, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without auto-fill, the Window colour set below would not be painted behind the text.
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setContentsMargins(4, 1, 4, 1);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, CellBackground(state));
    palette.setColor(QPalette::WindowText, CellForeground(state));
    label->setPalette(palette);
    label->setToolTip(tip);
    return label;
}

}  // namespace

BoardWindow::BoardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(new BoardModel(this)),
      view_(new QTableView(this)),
      daysAhead_(new QSpinBox(this)),
      mergeSelected_(new QPushButton(QStringLiteral("&Merge selected"), this)),
      cancelWaiting_(new QPushButton(QStringLiteral("Cancel &waiting"), this)),
      refresh_(new QPushButton(QStringLiteral("&Refresh"), this)),
      summary_(new QLabel(this)),
      watcher_(new QFileSystemWatcher(this)),
      settle_(new QTimer(this)),
      poll_(new QTimer(this)) {
    setObjectName(QStringLiteral("WeekAheadBoard"));
    setWindowTitle(QStringLiteral("Week-Ahead Board"));

    view_->setObjectName(QStringLiteral("BoardTable"));
    view_->setModel(model_);
    // Extended selection of single cells lets the operator pick any set of station days to merge.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab move between the window's controls; the arrows move between cells.
    view_->setTabKeyNavigation(false);
    // The filter sees Enter before the view does; see eventFilter.
    view_->installEventFilter(this);
    view_->setWordWrap(false);
    view_->horizontalHeader()->setHighlightSections(false);
    // Rows are a fixed height, a little more than one line of text.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A selected cell keeps its state's colour and gets a frame in the highlight colour.
    view_->setItemDelegate(new SelectionFrameDelegate(view_));

    daysAhead_->setObjectName(QStringLiteral("DaysAhead"));
    daysAhead_->setRange(1, kMaxDaysAhead);
    daysAhead_->setValue(kDefaultDaysAhead);
    daysAhead_->setSuffix(QStringLiteral(" days ahead"));
    mergeSelected_->setObjectName(QStringLiteral("MergeSelected"));
    mergeSelected_->setToolTip(
        QStringLiteral("Merge the selected days one after another, as from the File menu (%1)")
            .arg(QKeySequence(kMergeSelectedKey).toString(QKeySequence::NativeText)));
    cancelWaiting_->setObjectName(QStringLiteral("CancelWaiting"));
    cancelWaiting_->setToolTip(QStringLiteral(
        "Do not start the merges waiting their turn; the merge running now finishes (Alt+W)"));
    refresh_->setObjectName(QStringLiteral("RefreshBoard"));
    refresh_->setToolTip(QStringLiteral("Read every station's folders again (%1)")
                             .arg(QKeySequence(kRefreshKey).toString(QKeySequence::NativeText)));
    summary_->setObjectName(QStringLiteral("BoardSummary"));

    auto* top = new QHBoxLayout;
    auto* daysLabel = new QLabel(QStringLiteral("Show today &and"), this);
    daysLabel->setBuddy(daysAhead_);
    top->addWidget(daysLabel);
    top->addWidget(daysAhead_);
    top->addStretch();
    top->addWidget(refresh_);
    top->addWidget(mergeSelected_);
    top->addWidget(cancelWaiting_);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    legend->addWidget(LegendItem(BoardState::Ready, QStringLiteral("\u25CB ready"),
                                 QStringLiteral("Every source is there; not merged yet"), this));
    legend->addWidget(LegendItem(BoardState::Missing, QStringLiteral("\u2717 no ... : missing"),
                                 QStringLiteral("A source the merge reads is missing"), this));
    legend->addWidget(LegendItem(BoardState::Merged, QStringLiteral("\u2713 merged"),
                                 QStringLiteral("Merged; no source changed since"), this));
    legend->addWidget(LegendItem(BoardState::Stale, QStringLiteral("! ... changed: stale"),
                                 QStringLiteral("A source changed after the merge: merge again"),
                                 this));
    legend->addWidget(LegendItem(BoardState::MergingNow, QStringLiteral("\u21BB merging"),
                                 QStringLiteral("A merge of the station runs now"), this));
    // Shown only while a day has failed, so the board without failures looks as it always did.
    failedLegend_ = LegendItem(
        BoardState::Failed, QStringLiteral("\u26A0 failed"),
        QStringLiteral("The unattended merge (a batch, the nightly timer) failed and nothing was "
                       "merged since; the tooltip says why"),
        this);
    failedLegend_->setObjectName(QStringLiteral("FailedLegend"));
    failedLegend_->setVisible(false);
    legend->addWidget(failedLegend_);
    legend->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addLayout(legend);
    layout->addWidget(summary_);

    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    poll_->setInterval(kPollMs);
    connect(settle_, &QTimer::timeout, this, &BoardWindow::refreshChanged);
    connect(poll_, &QTimer::timeout, this, &BoardWindow::refresh);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &BoardWindow::folderChanged);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &BoardWindow::fileChanged);
    // The files of the days shown are watched as soon as a station's row has them.
    connect(model_, &QAbstractItemModel::dataChanged, this, &BoardWindow::watchFolders);

    // The spin box counts days after today, so the model gets value + 1 columns: 6 days ahead
    // shows 7 days, starting today.
    connect(daysAhead_, &QSpinBox::valueChanged, this, [this](int days) {
        model_->setDays(today(), days + 1);
        updateSummary();
    });
    connect(refresh_, &QPushButton::clicked, this, &BoardWindow::refresh);
    connect(mergeSelected_, &QPushButton::clicked, this, &BoardWindow::mergeSelection);
    connect(cancelWaiting_, &QPushButton::clicked, this, &BoardWindow::cancelWaiting);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            mergeCells({{index.row(), index.column()}});
        }
    });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BoardWindow::updateButtons);
    connect(model_, &QAbstractItemModel::dataChanged, this, &BoardWindow::updateSummary);
    connect(model_, &BoardModel::filled, this, &BoardWindow::updateSummary);
    // A column grows to its widest cell, so no state is cut short; the window is widened for
    // the columns once for each number of days shown, so a size the operator chose afterwards
    // stays.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { fitColumns(false); });
    connect(model_, &BoardModel::filled, this, [this] {
        const bool grow = isVisible() && fittedDays_ != model_->columnCount();
        fitColumns(grow);
        if (grow) {
            fittedDays_ = model_->columnCount();
        }
    });

    // The commands with their keys; the table's context menu lists them.
    const auto command = [this](const char* name, const QString& text, const QKeySequence& key) {
        // Each command is added to the window, so its key works anywhere in it, and to the table,
        // whose actions make up its context menu.
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        view_->addAction(action);
        return action;
    };
    // Enter reaches the table as a key (see eventFilter); the menu names it.
    auto* mergeDay = new QAction(QStringLiteral("Merge This Day\tEnter"), this);
    mergeDay->setObjectName(QStringLiteral("MergeDayAction"));
    view_->addAction(mergeDay);
    connect(mergeDay, &QAction::triggered, this, [this] {
        const QModelIndex index = view_->currentIndex();
        if (index.isValid()) {
            mergeCells({{index.row(), index.column()}});
        }
    });
    auto* mergeSelectedAction =
        command("MergeSelectedAction", QStringLiteral("Merge Selected"), kMergeSelectedKey);
    // Going through the button's click means the menu does exactly what the button does, and
    // nothing while the button is disabled.
    connect(mergeSelectedAction, &QAction::triggered, mergeSelected_, &QPushButton::click);
    // Alt+W is the button's own key; the menu names it.
    auto* cancelAction = new QAction(QStringLiteral("Cancel Waiting\tAlt+W"), this);
    cancelAction->setObjectName(QStringLiteral("CancelWaitingAction"));
    view_->addAction(cancelAction);
    connect(cancelAction, &QAction::triggered, cancelWaiting_, &QPushButton::click);
    connect(command("RefreshAction", QStringLiteral("Refresh"), kRefreshKey), &QAction::triggered,
            this, &BoardWindow::refresh);
    connect(command("HelpAction", QStringLiteral("Help"), QKeySequence::HelpContents),
            &QAction::triggered, this, [] { OpenHelpTopic(kHelpContext); });
    // Escape closes through closeEvent, so the question about running merges is asked here too.
    connect(command("CloseAction", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, &QWidget::close);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The table has its days before the first show; the stations come through setStations.
    model_->setDays(today(), daysAhead_->value() + 1);
    updateButtons();
    fitDefaultSize();
}

// The window's width apart from the day columns: the layout margins, the table's frame on both
// sides, the call-letter header and a scroll bar.
int BoardWindow::widthAroundDays() const {
    // The call letters: those shown, and at least four wide letters.
    QHeaderView* rows = view_->verticalHeader();
    const int callLetters =
        std::max(rows->sizeHint().width(),
                 rows->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + kCellPadding);
    const QMargins margins = layout()->contentsMargins();
    // A vertical scroll bar is allowed for, as many stations bring one.
    return margins.left() + margins.right() + 2 * view_->frameWidth() + callLetters +
           view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
}

// Once the window is shown with a frame, this is the real difference between frame and client
// size; before that, the assumed sizes are used.
QSize BoardWindow::frameAround() const {
    if (isVisible() && frameGeometry().size() != size()) {
        return frameGeometry().size() - size();
    }
    return {kAssumedFrameWidth, kAssumedFrameHeight};
}

// Without a screen, the area is 65536 pixels each way, so the limits computed from it do not bind.
QRect BoardWindow::screenArea() const {
    const QScreen* shownOn = screen();
    return shownOn != nullptr ? shownOn->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

// Columns get their natural width unless the default number of days would not fit on the screen;
// then each gets an equal share of the room, at least 1 pixel. For example, 1000 pixels of room
// over 8 days with a natural width of 150 gives 125 each.
int BoardWindow::defaultDayWidth() const {
    const int days = kDefaultDaysAhead + 1;
    const int natural =
        NaturalDayWidth(view_->fontMetrics(), view_->horizontalHeader()->fontMetrics());
    const int room = screenArea().width() - frameAround().width() - widthAroundDays();
    return std::max(1, std::min(natural, room / days));
}

QSize BoardWindow::defaultSize() const {
    const int days = kDefaultDaysAhead + 1;
    return {widthAroundDays() + days * defaultDayWidth(),
            std::min(kDefaultHeight, screenArea().height() - frameAround().height())};
}

// Each column is sized to its contents but never narrower than the default section width set by
// fitDefaultSize. columns adds up the widths for growing the window.
void BoardWindow::fitColumns(bool growWindow) {
    const int designed = view_->horizontalHeader()->defaultSectionSize();
    int columns = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        view_->resizeColumnToContents(c);
        view_->setColumnWidth(c, std::max(designed, view_->columnWidth(c)));
        columns += view_->columnWidth(c);
    }
    if (!growWindow) {
        return;
    }
    // The window shows every day where the screen has room for them, and stays on the screen.
    const QRect area = screenArea();
    const int needed = widthAroundDays() + columns;
    const int room = area.width() - frameAround().width();
    // The window only grows, to at most the screen's width less its frame; a window already wide
    // enough keeps its size.
    if (width() < needed) {
        resize(std::min(needed, room), height());
        KeepOnScreen(this);
    }
}

void BoardWindow::fitDefaultSize() {
    view_->horizontalHeader()->setDefaultSectionSize(defaultDayWidth());
    resize(defaultSize());
}

// A day set through setToday replaces the clock; an invalid one goes back to the clock.
QDate BoardWindow::today() const {
    return fixedToday_.isValid() ? fixedToday_ : QDate::currentDate();
}

// The board moves at once to start at the given day.
void BoardWindow::setToday(QDate today) {
    fixedToday_ = today;
    model_->setDays(this->today(), daysAhead_->value() + 1);
}

void BoardWindow::setStations(const QList<BoardStation>& stations) {
    model_->setStations(stations);
    if (!shownOnce_) {
        fitDefaultSize();  // for these stations' call letters
    }
    // The new stations' folders are watched now. Their day files are added as the rows answer,
    // through dataChanged.
    watchFolders();
    updateSummary();
}

// Builds the full set of wanted paths, each with the rows it concerns. It then removes the watches
// no longer wanted and adds the new ones, so each call changes only the difference.
void BoardWindow::watchFolders() {
    QHash<QString, QSet<int>> wanted;
    for (int row = 0; row < model_->stations().size(); ++row) {
        for (const QString& path : WatchedPaths(model_->stations().at(row).config)) {
            wanted[path].insert(row);
        }
        for (int column = 0; column < model_->dayCount(); ++column) {
            const DayStatus* day = model_->statusAt(row, column);
            if (day == nullptr) {
                continue;
            }
            for (const DayFileState* file :
                 {&day->music, &day->traffic, &day->inventory, &day->output}) {
                // Only files that exist and that a day uses are watched, since a missing file
                // cannot be watched; its arrival shows as a change of a watched folder.
                if (file->used && file->exists && !file->path.isEmpty()) {
                    wanted[file->path].insert(row);
                }
            }
        }
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString& path : watched) {
        if (!wanted.contains(path)) {
            gone << path;
        }
    }
    if (!gone.isEmpty()) {
        watcher_->removePaths(gone);
    }
    QStringList added;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!watched.contains(it.key())) {
            added << it.key();
        }
    }
    if (!added.isEmpty()) {
        watcher_->addPaths(added);
    }
    // Kept so that a change notice can be traced back to its rows; a path shared by several
    // stations gives all of them.
    watchedBy_ = std::move(wanted);
}

void BoardWindow::fileChanged(const QString& path) {
    // A file saved by writing a new one and renaming it over the old keeps its name but loses
    // its watch: the name is watched again, now on the new file.
    watcher_->removePath(path);
    if (QFileInfo::exists(path)) {
        watcher_->addPath(path);
    }
    // Rows collect until the settle timer fires. While the window is hidden no timer starts, and
    // showing the window reads every row anyway.
    changedRows_ += watchedBy_.value(path);
    if (isVisible()) {
        settle_->start();
    }
}

void BoardWindow::folderChanged(const QString& path) {
    changedRows_ += watchedBy_.value(path);
    // A folder change can mean files came or went, so the next read lists folders again instead of
    // reusing the last listings.
    foldersChanged_ = true;
    // Files of the folder may have been replaced by renaming: watch their names anew.
    const QString folder = QDir::cleanPath(path);
    for (const QString& file : watcher_->files()) {
        if (QFileInfo(file).absolutePath() == folder) {
            watcher_->removePath(file);
            if (QFileInfo::exists(file)) {
                watcher_->addPath(file);
            }
        }
    }
    if (isVisible()) {
        settle_->start();
    }
}

void BoardWindow::refreshChanged() {
    // Taken and reset in one step, so changes that arrive during the reads collect for the next
    // settle.
    const QSet<int> rows = std::exchange(changedRows_, {});
    const bool folders = std::exchange(foldersChanged_, false);
    // After midnight a full refresh moves the board to the new first day and covers the collected
    // rows too.
    if (model_->firstDay() != today()) {
        refresh();
        return;
    }
    if (!rows.isEmpty()) {
        model_->refreshStations(rows, folders);
        updateSummary();
    }
}

void BoardWindow::refresh() {
    // After midnight the board starts at the new day.
    if (model_->firstDay() != today()) {
        model_->setDays(today(), daysAhead_->value() + 1);
    } else {
        model_->refresh();
    }
    updateSummary();
}

bool BoardWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a cell merges its day, as a double-click does.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            const QModelIndex index = view_->currentIndex();
            if (index.isValid()) {
                mergeCells({{index.row(), index.column()}});
            }
            // Enter is consumed even without a current cell, so the view never acts on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BoardWindow::placeFirstTime() {
    const QRect area = screenArea();
    // The window is centred on the window that opened it if that one is visible, else on the
    // screen.
    const QWidget* opener = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QPoint centre =
        opener != nullptr && opener->isVisible() ? opener->frameGeometry().center() : area.center();
    QRect frame(QPoint(), size() + frameAround());
    frame.moveCenter(centre);
    // Whole on the screen: pushed back from the right and bottom edges, then the left and top.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    // For example, a 900-wide frame centred at x 300 on a screen from 0 to 1919 starts at -150;
    // the right check leaves it, and the left check moves it to 0.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    move(frame.topLeft());
}

void BoardWindow::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        fitDefaultSize();  // on the screen it opens on
        placeFirstTime();
    }
    QWidget::showEvent(event);
    // Polling runs only while the window is shown. Each showing reads every row, since files may
    // have changed while it was hidden.
    poll_->start();
    refresh();
}

void BoardWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Changes that arrive while hidden still collect rows, but no timer reads them.
    poll_->stop();
    settle_->stop();
}

void BoardWindow::mergeSelection() {
    QList<QPair<int, int>> cells;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes()) {
        cells << qMakePair(index.row(), index.column());
    }
    // Station by station, each station's days in date order.
    std::sort(cells.begin(), cells.end());
    mergeCells(cells);
}

void BoardWindow::mergeCells(const QList<QPair<int, int>>& cells) {
    for (const auto& [row, column] : cells) {
        if (row < 0 || row >= model_->stations().size() || column < 0 ||
            column >= model_->dayCount()) {
            continue;
        }
        const QPair<QString, QDate> day(model_->stations().at(row).callLetters,
                                        model_->dayAt(column));
        // A day already queued is not added a second time.
        if (!waiting_.contains(day)) {
            waiting_ << day;
        }
    }
    // A merge lets the window repaint; cells double-clicked meanwhile join the queue.
    if (merging_ || !merger_) {
        // Without a merger nothing runs, but the days stay queued.
        return;
    }
    merging_ = true;
    updateButtons();
    // Cancel waiting during a merge empties the queue, so the loop stops after the merge that runs
    // now.
    while (!waiting_.isEmpty()) {
        const auto [calls, date] = waiting_.takeFirst();
        // Called after taking a day, so Cancel waiting turns off as soon as the queue is empty.
        updateButtons();
        mergeStarting(calls, date);
        const bool ran = merger_(calls, date);
        mergeEnded();
        if (!ran) {
            waiting_.clear();  // another merge runs: the operator starts these again later
        }
    }
    merging_ = false;
    updateButtons();
    updateSummary();
}

void BoardWindow::mergeStarting(const QString& callLetters, QDate date) {
    model_->setMergingHere(callLetters, date);
    updateSummary();
}

void BoardWindow::mergeEnded() {
    model_->setMergingHere(QString(), QDate());
    if (isVisible()) {
        // Once the merge ends, every row is read again while the window is shown, so the merged
        // day shows its new output log.
        refresh();
    } else {
        updateSummary();
    }
}

void BoardWindow::cancelWaiting() {
    waiting_.clear();
    updateButtons();
    updateSummary();
}

void BoardWindow::closeEvent(QCloseEvent* event) {
    if (!merging_) {
        QWidget::closeEvent(event);
        return;
    }
    // The merge running now cannot be stopped halfway without leaving a day half written: it
    // finishes, with or without the board. The merges waiting are the operator's to keep.
    const int waiting = waitingCount();
    // For example, with 2 waiting the message begins: "A merge runs now and 2 more wait their
    // turn".
    std::string text = "A merge runs now";
    if (waiting > 0) {
        text += waiting == 1 ? " and 1 more waits its turn"
                             : " and " + std::to_string(waiting) + " more wait their turn";
        text +=
            ".\r\n\r\nClosing the board cancels the merges waiting; the merge running now "
            "finishes.\r\n\r\nClose the board?";
    } else {
        text += ".\r\n\r\nIt finishes with the board closed.\r\n\r\nClose the board?";
    }
    // Without a display, the close goes ahead as if the answer were Yes.
    const MessageAnswer answer =
        display_ != nullptr
            ? display_->showMessage(MessageKind::Confirmation, text, MessageButtons::YesNo)
            : MessageAnswer::Yes;
    if (answer != MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    // Emptying the queue makes the loop in mergeCells stop after the merge running now.
    cancelWaiting();
    QWidget::closeEvent(event);
}

void BoardWindow::updateButtons() {
    // Merge selected needs a selection and no merge running; Cancel waiting needs a queued day.
    mergeSelected_->setEnabled(!merging_ && view_->selectionModel()->hasSelection());
    cancelWaiting_->setEnabled(!waiting_.isEmpty());
}

void BoardWindow::updateSummary() {
    // One counter for each BoardState, indexed by its value; the enum has seven states.
    int counts[7] = {};
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (int column = 0; column < model_->dayCount(); ++column) {
            ++counts[static_cast<int>(model_->stateAt(row, column))];
        }
    }
    QStringList parts;
    const auto add = [&](BoardState state, const QString& what) {
        const int n = counts[static_cast<int>(state)];
        if (n > 0) {
            parts << QString::number(n) + QLatin1Char(' ') + what;
        }
    };
    // Pending cells are not listed; the rows still being read show in the "looking at" note below.
    add(BoardState::Ready, QStringLiteral("ready"));
    add(BoardState::Missing, QStringLiteral("missing a source"));
    add(BoardState::Merged, QStringLiteral("merged"));
    add(BoardState::Stale, QStringLiteral("stale"));
    add(BoardState::MergingNow, QStringLiteral("being merged"));
    add(BoardState::Failed, QStringLiteral("failed"));
    // Checked on every summary, so the legend item hides again once no day has failed.
    failedLegend_->setVisible(counts[static_cast<int>(BoardState::Failed)] > 0);
    // For example, 3 stations and 8 days give "3 stations, 8 days: 5 ready, 19 merged", then "
    // (looking at 1 station's folders...)" while a row is read, and "; 2 more to merge" when days
    // are queued.
    QString text = QString::number(model_->rowCount()) + QStringLiteral(" stations, ") +
                   QString::number(model_->dayCount()) + QStringLiteral(" days");
    if (!parts.isEmpty()) {
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    const int pending = model_->pendingStations();
    if (pending > 0) {
        text += QStringLiteral(" (looking at ") + QString::number(pending) +
                (pending == 1 ? QStringLiteral(" station's folders...)")
                              : QStringLiteral(" stations' folders...)"));
    }
    if (!waiting_.isEmpty()) {
        text += QStringLiteral("; ") + QString::number(waiting_.size()) +
                QStringLiteral(" more to merge");
    }
    summary_->setText(text);
}

}  // namespace tx
