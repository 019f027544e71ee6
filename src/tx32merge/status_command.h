#pragma once
// tx32merge --status [--station ALL|CALLS,...] [--date DAY|FROM..TO] [--ini FILE]: a table of
// station x day saying which sources are there (or the name looked for), when the output log
// was written, whether a source changed after it, and whether a merge of the station is
// running now; after it, the last failure of each day whose unattended merges failed. Exit status 0
// when every listed day is merged and not stale, 1 otherwise, 2 on bad usage or settings.

#include <QDate>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "merge/day_file_status.h"

namespace tx {

class TIniEditor;

struct DateRange;

// Prints the table of the selected stations (ALL or a comma list) for every day of days, read
// from the settings file iniFile (the usual one when empty). Returns the exit status.
int RunStatusCommand(const QString& iniFile, const QString& stationSpec, const DateRange& days,
                     std::FILE* out, std::FILE* err);

// One row of the table.
struct StationDayStatus {
    QString station;
    DayStatus status;
};

// The table printed by --status.
std::string StatusTable(const std::vector<StationDayStatus>& rows);

// What --status prints after the table for the days whose unattended merges failed (and were
// not merged since): when, how often, whether somebody was told, and why. Empty when no day
// failed, so the output is the table alone.
std::string FailureLines(const std::vector<StationDayStatus>& rows);

// The status of every selected station for every day first..last, in station then date
// order. Returns false (and sets error) for unknown call letters or a station whose music
// system is not set.
bool CollectStatus(const TIniEditor& ini, const QString& stationSpec, QDate first, QDate last,
                   std::vector<StationDayStatus>& rows, QString& error);

// The status finder of a configured station, by call letters (the station's settings read as
// a merge reads them); listings: shared with other stations' finders, or null for its own.
DayStatusFinder StatusFinderFor(const TIniEditor& ini, const QStringList& stationList,
                                const QString& calls,
                                std::shared_ptr<FolderListings> listings = nullptr);

}  // namespace tx
