#pragma once
// The run-wide state of the merge program: the station being merged, the date, the loaded
// sources, the output being built, the options and two flags. One object, owned by the front
// end and passed to the engine; it stays in place after a run for the view commands.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

#include "merge/output_builder.h"
#include "merge/station_day.h"
#include "merge/traffic_break_index.h"
#include "records/dcs_log.h"
#include "records/inventory.h"
#include "records/line_list.h"
#include "report/merge_display.h"
#include "settings/station_config.h"

namespace tx {

struct RunOptions {
    bool Debug = false;
    bool TLSpecial = false;
    bool MLSpecial = false;
    bool MoreInfo = false;
    bool SaveSettings = true;
    // An unattended run replaces an existing output log without asking (the differences still
    // go to the report); the run's caller has made sure the log is its own to replace.
    bool ReplaceWithoutAsking = false;
};

// Reads the options of section "General" (and "UI" for SaveSettings); an option already on
// (from the command line) stays on.
void ReadRunOptions(const TIniEditor& ini, RunOptions& options);

struct RunState {
    StationConfig Station;  // the active station, or the manual merge's choices
    QDate MergeDate;        // null: no date chosen
    DcsLogArray TrafficLog;
    bool TrafficLogLoaded = false;
    InventoryArray Inventory;
    LineList MusicLogLines;  // music systems 0-5
    bool MusicLogLoaded = false;
    DcsLogArray MusicLogArray;  // Results 98
    bool MusicLogArrayLoaded = false;
    // The output log being built, and where each of its records came from.
    OutputBuilder Output;
    bool CriticalError = false;
    std::string LastMergeTime = "0000";
    // Where each time's first record stands in TrafficLog, for the traffic merge. Built once,
    // right after TrafficLog is loaded; whoever puts another log there builds it again.
    TrafficBreakIndex TrafficBreaks;
    QDateTime RunStartTime;
    RunOptions Options;
    QString ProgramDir;  // ends in '/'; where debug copies and the manual merge report go

    MergeDisplay* Display = nullptr;  // not owned; never null during a merge
    MergeDisplay& display() const { return *Display; }

    // The files of the active station for the merge date.
    StationDay day() const { return StationDay(Station, MergeDate); }
};

// Saves the output log (each line + CR LF) as ProgramDir + fileName, replacing an earlier copy.
// Used for the debug copies "OutLog01.TXT" to "OutLog03.TXT"; failures are ignored.
void SaveDebugCopy(const RunState& state, const QString& fileName);

// "mmddyy" and "mmddyyyy".
QString ShortDateStamp(QDate date);
QString LongDateStamp(QDate date);

// Day number counted from 1899-12-30.
long DayNumber(QDate date);

// directory + name when that file exists; otherwise the file of the directory whose name
// matches name ignoring case, if any (of several, the first in code-unit order); otherwise
// directory + name. Reads the directory for each call; FolderListings (folder_names.h) keeps
// listings for many lookups by the same rule.
QString FindDayFile(const QString& directory, const QString& name);

}  // namespace tx
