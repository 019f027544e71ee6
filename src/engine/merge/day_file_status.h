#pragma once
// Which of a day's files a station has: the music and traffic logs a merge reads, the
// inventory file, the merged output log and the voice track modification file. Names and
// folders come from StationDay; the music and traffic logs are found ignoring letter case, as
// the merge finds them, the other files by their exact names.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "merge/failure_record.h"
#include "merge/folder_names.h"
#include "merge/station_day.h"
#include "settings/station_config.h"

namespace tx {

struct DayFiles {
    QString musicPath;  // empty when the music system is not known
    bool musicExists = false;
    bool trafficUsed = false;
    QString trafficPath;
    bool trafficExists = false;
    bool inventoryUsed = false;
    QString inventoryPath;
    bool inventoryExists = false;
    QString outputPath;
    bool outputExists = false;
    QString modPath;
    bool modExists = false;
};

// Looks at the disk now for one day's files.
DayFiles FindDayFiles(const StationConfig& station, QDate date);

// One of a day's files, as the day's status sees it.
struct DayFileState {
    bool used = false;  // the station's merge reads (or writes) this file
    QString path;       // the file found, or where it was looked for
    bool exists = false;
    QDateTime modified;  // when it exists and times were asked for
    // The name looked for, without its folder.
    QString name() const;
};

// Where a station's day stands: which files are there, whether the output log is older than a
// source it was merged from, and whether a merge of the station is running now.
struct DayStatus {
    QDate date;
    DayFileState music;
    DayFileState traffic;    // unused for a station without a traffic log
    DayFileState inventory;  // unused for a station that does not check the inventory
    DayFileState output;
    // The sources changed after the output log was written, in the order "music log",
    // "traffic log", "inventory"; empty when the output log is missing or newer than them all.
    QStringList changedSources;
    // Who holds the station's lock when a merge of the station is running; empty otherwise.
    QString mergedNowBy;
    // The day's failure record when its unattended merges failed and no output log was written
    // since (Detail::Full only).
    std::optional<FailureRecord> failure;

    // Every source the merge reads is there.
    bool ready() const {
        return music.exists && (traffic.exists || !traffic.used) &&
               (inventory.exists || !inventory.used);
    }
    bool merged() const { return output.exists; }
    bool stale() const { return !changedSources.isEmpty(); }
    bool mergedNow() const { return !mergedNowBy.isEmpty(); }
    // Merged and not stale: nothing to merge again.
    bool upToDate() const { return merged() && !stale(); }
    bool failed() const { return failure.has_value(); }
};

// Finds the day files of one station by the rules the merge uses: the music and traffic logs
// by name ignoring letter case (the exact name first, FolderNames' rule for the others), the
// output log and the inventory by their exact names. A folder is listed only when a name is not
// there as it is written, and at most once per listings object: a finder's own, or one shared
// with other finders (the board's stations in one refresh, on several threads), so a few days
// in folders holding years of files cost a few file tests each. The calendar of the date dialog
// lists its folders first (listFolders) and then marks a month from the listings alone.
class DayStatusFinder {
  public:
    // listings: shared with other finders for as long as their lookups may reuse a folder's
    // names; null for the finder's own.
    explicit DayStatusFinder(const StationConfig& station,
                             std::shared_ptr<FolderListings> listings = nullptr);

    // Lists the music, traffic and output folders now (each once, however many of them are the
    // same); later lookups then test no file (but for the times of the files found).
    void listFolders();

    enum class Detail {
        Presence,  // which files are there
        Full,      // also their times, what is stale, the station lock and a failure record
    };
    DayStatus day(QDate date, Detail detail);

    // How many folders the listings read, this finder's and any other's sharing them.
    int foldersListed() const { return listings_->foldersRead(); }
    const StationConfig& station() const { return station_; }

  private:
    void find(DayFileState& file, const StationDay& day, DayFile which, bool withTime);

    StationConfig station_;
    std::shared_ptr<FolderListings> listings_;
    bool fromListings_ = false;  // listFolders() was called
    bool inventoryLooked_ = false;
    DayFileState inventory_;
    bool lockLooked_ = false;
    QString lockHolder_;
    // Whether the station has a history folder, looked at once: without one no day has a
    // failure record, and no day's record is looked for.
    std::optional<bool> hasHistory_;
};

// What the calendar marks for one day.
struct DayLogs {
    bool music = false;
    bool traffic = false;  // always false for a station without a traffic log
    bool output = false;
    // All the logs the merge needs are there.
    bool ready(bool trafficUsed) const { return music && (traffic || !trafficUsed); }
};

// The day logs of a range of days from one listing of each directory involved, so marking a
// month costs a few directory reads instead of a file test per day and file.
class MonthFileIndex {
  public:
    explicit MonthFileIndex(const StationConfig& station) : station_(station) {}

    // Lists the music, traffic and output directories (each once, however many of them are the
    // same) and keeps the logs of the days first to last.
    void load(QDate first, QDate last);

    // The logs of a day; a day outside the loaded range has none.
    DayLogs day(QDate date) const { return days_.value(date); }
    bool trafficUsed() const { return station_.UseTRLog; }
    // How many directories the last load listed.
    int directoriesListed() const { return directoriesListed_; }

  private:
    StationConfig station_;
    QHash<QDate, DayLogs> days_;
    int directoriesListed_ = 0;
};

}  // namespace tx
