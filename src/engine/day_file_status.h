#pragma once
// Which of a day's files a station has: the music and traffic logs a merge reads, the
// inventory file, the merged output log and the voice track modification file. Names come
// from the run state's naming rules; the music and traffic logs are found ignoring letter case,
// as the merge finds them, the other files by their exact names.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>

#include "station_config.h"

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
    struct Listing {
        QSet<QString> exact;
        QSet<QString> upper;
    };
    const Listing& listing(const QString& directory);

    StationConfig station_;
    std::map<QString, Listing> listings_;  // node-based: references stay valid
    QHash<QDate, DayLogs> days_;
    int directoriesListed_ = 0;
};

}  // namespace tx
