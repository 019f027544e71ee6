#pragma once
// What one cell of the week-ahead board says about a station's day: its state, the short text
// (a sign and a word, so the cell reads without its colour), the colours and the tooltip naming
// the day's files. Plain rules over the engine's day status; the calendar of the merge date
// dialog marks stale days by the same rule.

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "merge/day_file_status.h"
#include "settings/station_config.h"

namespace tx {

class TIniEditor;

enum class BoardState {
    Pending,     // not looked at yet (a slow folder)
    Missing,     // a source the merge reads is not there
    Ready,       // every source is there, no output log yet
    Merged,      // the output log is there and newer than its sources
    Stale,       // the output log is older than a source
    MergingNow,  // a merge of the station runs now
    Failed,      // the day's unattended merges failed, and no log was written since
};

// The state of a day (a failure of its unattended merges before what its files say); mergingHere is
// this program's own merge of exactly this day. With lockIsOurs the station's lock is this
// program's, held for another day of the station, so the lock says nothing of this day.
BoardState StateOfDay(const DayStatus& status, bool mergingHere, bool lockIsOurs = false);

// Whether a lock holder ("process 123 (tx32) on host") is this very process.
bool HeldByThisProcess(const QString& holder);

// The sources a day lacks, by name ("music log", "traffic log", "inventory").
QStringList MissingSources(const DayStatus& status);

// The cell's text: a sign that tells the states apart in grey-scale and a word or two.
QString CellText(BoardState state, const DayStatus& status);
QColor CellBackground(BoardState state);
QColor CellForeground(BoardState state);
// The day's files and what is wrong with them, one line each.
QString CellToolTip(const QString& callLetters, BoardState state, const DayStatus& status);

// One configured station as the board shows it.
struct BoardStation {
    QString callLetters;
    StationConfig config;
};

// Every configured station, in station-number order, with its settings read.
QList<BoardStation> ReadBoardStations(const TIniEditor& ini);

// The folders (and the inventory file) whose changes can change a station's days.
QStringList WatchedPaths(const StationConfig& station);

// Looks at the disk for days first .. first + count - 1 of a station. Called on a worker
// thread: it must not touch widgets or shared state other than the listings, which every
// station of one refresh shares (a folder of years of files is listed once, whichever stations
// and days look in it).
using StationStatusSource =
    std::function<std::vector<DayStatus>(const StationConfig& station, QDate first, int count,
                                         const std::shared_ptr<FolderListings>& listings)>;

// The engine's status of the days, with times, stale sources and the station lock; without
// shared listings, the station's own.
std::vector<DayStatus> ReadStationDays(const StationConfig& station, QDate first, int count,
                                       const std::shared_ptr<FolderListings>& listings = {});

}  // namespace tx
