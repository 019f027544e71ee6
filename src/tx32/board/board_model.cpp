/*
 * Fills the board's table from worker threads. read hands a station's settings, the days shown and
 * the row's listings to a pooled task that calls the status source, and the task posts its answer
 * back through the Relay as a queued call to deliver on the model's thread. A generation number is
 * bumped whenever the stations or the days are reset, and deliver drops any answer carrying an
 * older number. Each Row records whether a read is under way and whether another was asked
 * meanwhile, so a station has at most one read at a time. stateAt combines a row's DayStatus with
 * this program's own merge to give the state the view paints.
 */
#include "board_model.h"

#include <QLocale>
#include <QMutex>
#include <QThreadPool>

namespace tx {

// Hands a worker's answer to the model on its own thread, or drops it once the model is gone.
struct BoardModel::Relay {
    // The worker holds this while it checks and posts, and the destructor holds it while it clears
    // model, so the two cannot interleave.
    QMutex mutex;
    // Set to null when the model is destroyed. The Relay is shared with every task, so it outlives
    // the model for tasks still running.
    BoardModel* model = nullptr;
};

BoardModel::BoardModel(QObject* parent)
    : QAbstractTableModel(parent),
      source_(ReadStationDays),
      pool_(new QThreadPool(this)),
      relay_(std::make_shared<Relay>()) {
    relay_->model = this;
    // Each station is read by one task; a station whose folder hangs holds one thread only.
    pool_->setMaxThreadCount(8);
}

// The pointer is cleared under the lock first, so a task that finishes during destruction sees
// null and drops its answer.
BoardModel::~BoardModel() {
    {
        const QMutexLocker lock(&relay_->mutex);
        relay_->model = nullptr;
    }
    pool_->clear();  // reads not started yet are dropped; the pool waits for running ones
}

void BoardModel::setStatusSource(StationStatusSource source) {
    // Only reads started after this use the new source; a running read keeps the copy it took.
    source_ = std::move(source);
}

void BoardModel::setStations(const QList<BoardStation>& stations) {
    // Every row restarts empty, so all cells are pending. The bumped generation makes deliver drop
    // the answers of reads started before the reset.
    beginResetModel();
    stations_ = stations;
    rows_.assign(static_cast<std::size_t>(stations_.size()), Row{});
    ++generation_;
    endResetModel();
    refresh();
}

void BoardModel::setDays(QDate first, int count) {
    // An unchanged range keeps the cells and lets reads in flight finish.
    if (first == first_ && count == count_) {
        return;
    }
    beginResetModel();
    first_ = first;
    // A negative count is kept as 0, which refresh and columnCount treat as no days.
    count_ = std::max(count, 0);
    rows_.assign(static_cast<std::size_t>(stations_.size()), Row{});
    ++generation_;
    endResetModel();
    refresh();
}

void BoardModel::refresh() {
    // With no days nothing is read. filled is still emitted when no read is under way, so its
    // listeners learn the board is as full as it will get.
    if (!first_.isValid() || count_ == 0) {
        if (pendingStations() == 0) {
            emit filled();
        }
        return;
    }
    // Files may have come and gone since the last refresh: its listings are not used again.
    // The stations share the new ones, so a folder of several stations is listed once.
    const auto listings = std::make_shared<FolderListings>();
    for (int row = 0; row < stations_.size(); ++row) {
        rows_[static_cast<std::size_t>(row)].listings = listings;
        read(row);
    }
    // With no stations no read starts, so no deliver would emit filled; it is emitted here
    // instead.
    if (stations_.isEmpty()) {
        emit filled();
    }
}

void BoardModel::refreshStations(const QSet<int>& rows, bool foldersChanged) {
    if (!first_.isValid() || count_ == 0) {
        return;
    }
    // Made only when some row needs it, then shared by every such row of this call.
    std::shared_ptr<FolderListings> fresh;
    for (const int row : rows) {
        if (row < 0 || row >= stations_.size()) {
            continue;
        }
        Row& r = rows_[static_cast<std::size_t>(row)];
        // When only files changed, the row keeps its listings and its folders are not listed
        // again. A row that was never given listings gets the fresh ones anyway.
        if (foldersChanged || !r.listings) {
            if (!fresh) {
                fresh = std::make_shared<FolderListings>();
            }
            r.listings = fresh;
        }
        read(row);
    }
}

void BoardModel::read(int row) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    // A read already under way is not doubled. The request is remembered, and deliver serves it
    // once the running read answers, using the days shown at that time.
    if (r.reading) {
        r.again = true;
        return;
    }
    r.reading = true;
    r.generation = generation_;
    // Everything the task needs is copied here by value, so the worker never reads members that
    // the model's thread may change meanwhile.
    const StationConfig config = stations_.at(row).config;
    const QDate first = first_;
    const int count = count_;
    const int generation = generation_;
    const StationStatusSource source = source_;
    const std::shared_ptr<Relay> relay = relay_;
    if (!r.listings) {
        r.listings = std::make_shared<FolderListings>();
    }
    const std::shared_ptr<FolderListings> listings = r.listings;
    pool_->start([=] {
        std::vector<DayStatus> days = source(config, first, count, listings);
        // The lock stays held across the check and the post, so the destructor cannot clear the
        // pointer between them.
        const QMutexLocker lock(&relay->mutex);
        if (relay->model != nullptr) {
            BoardModel* model = relay->model;
            // Queued with the model as context, deliver runs later on the model's own thread,
            // where rows_ may be changed and signals emitted.
            QMetaObject::invokeMethod(
                model,
                [model, row, generation, first, days = std::move(days)]() mutable {
                    model->deliver(row, generation, first, std::move(days));
                },
                Qt::QueuedConnection);
        }
    });
}

void BoardModel::deliver(int row, int generation, QDate first, std::vector<DayStatus> days) {
    if (generation != generation_ || row >= static_cast<int>(rows_.size())) {
        return;  // the stations or the days changed meanwhile; their own reads are under way
    }
    Row& r = rows_[static_cast<std::size_t>(row)];
    // Cleared before the checks below, so the row stops counting as pending even when its answer
    // is not kept.
    r.reading = false;
    // The cells take the answer only if it covers exactly the days shown (8 statuses for 8
    // columns); otherwise they keep their last values.
    if (first == first_ && static_cast<int>(days.size()) == count_) {
        r.days = std::move(days);
        emit dataChanged(index(row, 0), index(row, count_ - 1));
    }
    // A refresh asked during the read starts the next read now. filled waits for that read, so it
    // is not emitted here.
    if (r.again) {
        r.again = false;
        read(row);
        return;
    }
    if (pendingStations() == 0) {
        emit filled();
    }
}

void BoardModel::setMergingHere(const QString& callLetters, QDate date) {
    // The whole row: the station's other days show the lock or not as the merge starts and ends.
    const auto touch = [this](const QString& calls, QDate day) {
        for (int row = 0; row < stations_.size(); ++row) {
            if (stations_.at(row).callLetters.compare(calls, Qt::CaseInsensitive) == 0 &&
                day.isValid() && count_ > 0) {
                emit dataChanged(index(row, 0), index(row, count_ - 1));
            }
        }
    };
    // Both the old station's row and the new one's are repainted, so cells of the merge that ended
    // lose the merging state and cells of the one starting gain it. With an invalid date, touch
    // repaints nothing for that side.
    const QString oldCalls = mergingCalls_;
    const QDate oldDate = mergingDate_;
    mergingCalls_ = callLetters;
    mergingDate_ = date;
    touch(oldCalls, oldDate);
    touch(callLetters, date);
}

// Counts the rows with a read under way; filled is emitted from deliver only when this reaches 0.
int BoardModel::pendingStations() const {
    int pending = 0;
    for (const Row& r : rows_) {
        pending += r.reading ? 1 : 0;
    }
    return pending;
}

// Null for a row out of range, or for a column beyond the row's answer, which covers every column
// before the station first answers.
const DayStatus* BoardModel::statusAt(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) {
        return nullptr;
    }
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(r.days.size())) {
        return nullptr;
    }
    return &r.days[static_cast<std::size_t>(column)];
}

BoardState BoardModel::stateAt(int row, int column) const {
    const DayStatus* status = statusAt(row, column);
    if (status == nullptr) {
        return BoardState::Pending;
    }
    // This program's merge holds the station's lock for the one day it merges: the station's
    // other days show their own states, not the lock's.
    const bool ourStation = mergingDate_.isValid() && stations_.at(row).callLetters.compare(
                                                          mergingCalls_, Qt::CaseInsensitive) == 0;
    const bool here = ourStation && status->date == mergingDate_;
    // The lock is taken as this program's own when this program merges this station, or when its
    // holder text names this process. StateOfDay then lets the day show its own state rather than
    // the lock's.
    const bool lockIsOurs =
        status->mergedNow() && (ourStation || HeldByThisProcess(status->mergedNowBy));
    return StateOfDay(*status, here, lockIsOurs);
}

// A table has no children, so a valid parent has no rows.
int BoardModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(stations_.size());
}

int BoardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

// Also rejects indexes from another model, and indexes left over after the rows or columns shrank.
bool BoardModel::inRange(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < rowCount() &&
           index.column() < columnCount();
}

QVariant BoardModel::data(const QModelIndex& index, int role) const {
    if (!inRange(index)) {
        return {};
    }
    const BoardState state = stateAt(index.row(), index.column());
    const DayStatus* status = statusAt(index.row(), index.column());
    // A cell not answered yet still gets a status with its date set, for the text and tooltip
    // functions.
    DayStatus pending;
    pending.date = dayAt(index.column());
    const DayStatus& day = status != nullptr ? *status : pending;
    switch (role) {
        case Qt::DisplayRole:
            return CellText(state, day);
        case Qt::ToolTipRole:
            return CellToolTip(stations_.at(index.row()).callLetters, state, day);
        case Qt::BackgroundRole:
            return CellBackground(state);
        case Qt::ForegroundRole:
            return CellForeground(state);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case StateRole:
            return static_cast<int>(state);
        default:
            return {};
    }
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    // Rows are headed by call letters, in both the display and the tooltip role. Columns get a
    // short weekday with day and month, and a long date as their tooltip.
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= stations_.size()) {
            return {};
        }
        return stations_.at(section).callLetters;
    }
    if (section < 0 || section >= count_) {
        return {};
    }
    const QDate day = dayAt(section);
    if (role == Qt::ToolTipRole) {
        return QLocale::system().toString(day, QLocale::LongFormat);
    }
    const QString name = QLocale::system().dayName(day.dayOfWeek(), QLocale::ShortFormat);
    return name + QLatin1Char(' ') + QLocale::system().toString(day, QStringLiteral("d MMM"));
}

// Cells can be selected for merging but never edited.
Qt::ItemFlags BoardModel::flags(const QModelIndex& index) const {
    if (!inRange(index)) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tx
