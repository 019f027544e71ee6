#pragma once
// A station's files for one day, named in one place: the music and traffic logs a merge reads,
// the inventory it checks, the output log and voice track modification file in the output
// folder, and the error report and its lock file in the work folder. The merge, the batch, the
// status table, the week-ahead board and the window's views all take their names and paths from
// here; none builds "folder + name" of its own.
//
// Only the settings of the station count (no loaded log, no run), so any caller with a
// StationConfig and a date has the names; RunState::day() is the merge's own.

#include <QDate>
#include <QString>

#include "settings/station_config.h"

namespace tx {

class FolderListings;

enum class DayFile {
    MusicLog,    // empty name for a music system that is not known
    TrafficLog,  // named whether or not the station uses one
    Inventory,   // the configured inventory file, the same every day
    OutputLog,
    ModFile,  // the voice track modification file beside the output log
    Report,   // "ErrorNN.txt" of the station number, the same every day
    Lock,     // the report's lock file, held while a merge of the station runs
};

// "ErrorNN.txt": the report of station number (two digits at least).
QString ReportFileName(int stationNumber);

// A station's name as a folder name on any system: letters, digits, '-', '_' and '.' stay,
// anything else (quotes, ';', separators, spaces) becomes '_', trailing dots go (Windows drops
// them), and a name left empty becomes "Station".
QString HistoryFolderName(const QString& stationName);

class StationDay {
  public:
    StationDay() = default;
    StationDay(const StationConfig& station, QDate date) : station_(station), date_(date) {}

    const StationConfig& station() const { return station_; }
    QDate date() const { return date_; }

    // The file's name without its folder.
    QString name(DayFile file) const;
    // The folder it is in, as configured (ending in the separator, or empty).
    QString folder(DayFile file) const;
    // folder + name: where the file is when its name is written as the station names it.
    QString path(DayFile file) const;

    // The music and traffic logs and the report are found ignoring the letter case of their
    // names (exports copied from Windows shares, a report name typed in other case); the other
    // files go by their exact names.
    static bool FoundIgnoringCase(DayFile file);

    // Where the file is on the disk now: for a file found ignoring case, path() when that file
    // is there, else the folder's entry equal to its name ignoring case (the first in code-unit
    // order), else path(); for the others path(). With listings, a folder read for another
    // lookup is not read again (folder_names.h); the result is the same.
    QString find(DayFile file, FolderListings* listings = nullptr) const;

    // The day's folder in the station's history, "History/<station>/<YYYY-MM-DD>/" in the work
    // folder (ending in '/'): what unattended runs and replacements keep of the day. The
    // station's name becomes a safe folder name (HistoryFolderName).
    QString historyFolder() const;

  private:
    StationConfig station_;
    QDate date_;
};

}  // namespace tx
