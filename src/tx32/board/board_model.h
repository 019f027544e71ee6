#pragma once
// The week-ahead board's table: one row per configured station, one column per day from a first
// day on. Statuses are read on worker threads, a station at a time, and each row fills in when
// its station's folders have answered: a slow network folder leaves its row pending ("...")
// while the others show at once. A refresh keeps the cells' last values until the new ones come;
// a station still being read when another refresh is asked is read again once it answers.

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QSet>
#include <memory>
#include <vector>

#include "board_cells.h"

class QThreadPool;

namespace tx {

class BoardModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The role that gives a cell's BoardState as an int.
    static constexpr int StateRole = Qt::UserRole + 1;

    explicit BoardModel(QObject* parent = nullptr);
    ~BoardModel() override;

    // Replaces how the days are read (tests put in a slow folder this way). Called on worker
    // threads.
    void setStatusSource(StationStatusSource source);

    // New stations or days: every cell pending, then a refresh.
    void setStations(const QList<BoardStation>& stations);
    void setDays(QDate first, int count);

    // Reads every station's days again.
    void refresh();
    // Reads again the days of these stations only (rows). With foldersChanged false only files
    // already found changed, so the folders are not listed again: each station's last listings
    // are used.
    void refreshStations(const QSet<int>& rows, bool foldersChanged);

    // This program's own merge of a day, shown as being merged; an invalid date clears it.
    void setMergingHere(const QString& callLetters, QDate date);

    const QList<BoardStation>& stations() const { return stations_; }
    QDate firstDay() const { return first_; }
    int dayCount() const { return count_; }
    QDate dayAt(int column) const { return first_.addDays(column); }
    BoardState stateAt(int row, int column) const;
    const DayStatus* statusAt(int row, int column) const;
    // Stations still being read.
    int pendingStations() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    // Every station asked for in the last refresh has answered.
    void filled();

  private:
    struct Row {
        std::vector<DayStatus> days;  // empty until the station first answers
        int generation = 0;           // of the last read asked for
        bool reading = false;
        bool again = false;  // a refresh came while reading
        // The folder listings its reads use: those of the last refresh of every station, shared
        // with the other stations, or its own last ones when only files changed.
        std::shared_ptr<FolderListings> listings;
    };
    struct Relay;

    bool inRange(const QModelIndex& index) const;
    void read(int row);
    void deliver(int row, int generation, QDate first, std::vector<DayStatus> days);

    QList<BoardStation> stations_;
    std::vector<Row> rows_;
    QDate first_;
    int count_ = 0;
    int generation_ = 0;
    QString mergingCalls_;
    QDate mergingDate_;
    StationStatusSource source_;
    QThreadPool* pool_;
    std::shared_ptr<Relay> relay_;
};

}  // namespace tx
