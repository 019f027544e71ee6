#pragma once
// Merge on arrival: stations' days merged as soon as their sources are complete and have
// stopped changing, and merged again when a source changes, with nobody at the screen.
//
// ArrivalPlanner decides, from one look at the disk, which days are due; it keeps no timer and
// reads the clock only through its callers, so tests step through time. ArrivalWatch drives it
// from the platform's file-change notification and a periodic look (network folders often send
// no notification), and hands each due day to the front end's merge.
//
// The rules, none of which asks a question:
// - A source is read only once it has kept its size and modification time for the settle
//   period, so a file still being written is never merged from.
// - A day is due when its sources are all there and settled and its output log is missing,
//   older than a source, or was merged from sources that have changed since.
// - An output log changed on disk after our merge (someone edited it) is never overwritten: the
//   day is reported as left alone, once for each change of that log.
// - A day whose merge failed is tried again when a source changes, or after a while (a held
//   lock, a network folder away for a moment).
// - A day a merge of the station is running for now is looked at again later.
// What was merged from which sources is kept in the day's history folder ("watch.txt"), so a
// restarted watch merges no day twice for nothing and misses none.

#include <QDate>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "merge/station_day.h"
#include "settings/station_config.h"

namespace tx {

// A file's size and modification time, as far as the merge's sources go; size -1 for no file.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = 0;
    bool exists() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
    static FileStamp Of(const QString& path);
};

// The stamps of a day's sources (music log, traffic log, inventory; a source the station does
// not use is left as no file) and of its output log.
struct DayStamps {
    std::array<FileStamp, 3> sources;
    FileStamp output;
    friend bool operator==(const DayStamps&, const DayStamps&) = default;
};

// What the watch last did for a day, kept in the day's history folder.
struct WatchRecord {
    DayStamps stamps;        // the sources it merged from, and the output log it left
    bool written = false;    // the merge wrote the output log (false: it failed)
    qint64 attemptedMs = 0;  // when the day was found due (the watch's clock)

    static std::optional<WatchRecord> Read(const StationDay& day);
    // False when the record could not be written (a full or unwritable work folder).
    bool write(const StationDay& day) const;
};

// A day the planner found due, or left alone.
struct WatchedDay {
    StationDay day;
    DayStamps stamps;       // the sources and output log as the look saw them
    QString why;            // "output log missing", "traffic log changed", ...
    qint64 lookedAtMs = 0;  // when the look found it
};

struct WatchSettings {
    int days = 7;             // the first day and the days after it
    QDate firstDay;           // null: today, whichever day that is
    qint64 settleMs = 10000;  // how long a source keeps its stamp before it is read
    qint64 pollMs = 30000;    // the periodic look, whatever the notifications say
    qint64 retryMs = 600000;  // a failed day is tried again after this, changed or not
};

class ArrivalPlanner {
  public:
    // stations: the watched stations' settings (StationName set); changedByHand: whether the
    // day's output log was changed on disk after the merge that wrote it.
    ArrivalPlanner(std::vector<StationConfig> stations, WatchSettings settings,
                   std::function<bool(const StationDay&)> changedByHand);

    struct Look {
        std::vector<WatchedDay> due;         // to merge now
        std::vector<WatchedDay> leftAlone;   // edited by hand: newly found, told once
        std::optional<qint64> nextSettleMs;  // when a settling source will have settled
        QStringList settling;                // the sources not settled yet
        QStringList sources;                 // every source of the watched days that is there
    };
    // Looks at every watched day from today (nowMs: the clock, in ms).
    Look look(qint64 nowMs, QDate today);

    // After the merge of a due day: keeps what it was merged from. written: the log was.
    void merged(const WatchedDay& day, bool written);

    // The folders whose changes matter: every station's music, traffic and output folders and
    // the folder of its inventory.
    QStringList folders() const;
    const WatchSettings& settings() const { return settings_; }

  private:
    struct Observation {
        FileStamp stamp;
        qint64 sinceMs = 0;
    };
    // True when the file has kept its stamp for the settle period; otherwise notes when it will
    // have in the look.
    bool settled(const QString& path, const FileStamp& stamp, qint64 nowMs, Look& look);
    const WatchRecord* record(const StationDay& day);
    void due(Look& look, WatchedDay&& day);
    void forgetBefore(QDate today);

    std::vector<StationConfig> stations_;
    WatchSettings settings_;
    std::function<bool(const StationDay&)> changedByHand_;
    QHash<QString, Observation> observed_;  // by source path
    // The record of each day looked at, read once (nullopt: none).
    QHash<QString, std::optional<WatchRecord>> records_;
    // The output log of each day left alone, as it was when told.
    QHash<QString, FileStamp> toldLeftAlone_;
    qint64 lastLookMs_ = 0;
};

// Runs a planner from notifications and timers in the caller's event loop. A merge runs in the
// loop (the notifications wait); merge returns whether it wrote the output log.
class ArrivalWatch {
  public:
    using Merge = std::function<bool(const WatchedDay&)>;
    using LeftAlone = std::function<void(const WatchedDay&)>;
    using Clock = std::function<qint64()>;

    ArrivalWatch(ArrivalPlanner& planner, Merge merge, LeftAlone leftAlone);
    // Starts watching: a first look right away.
    void start();
    // A look now (also what every notification and timer comes to).
    void lookNow();
    int looks() const { return looks_; }

  private:
    void schedule(qint64 inMs);

    ArrivalPlanner& planner_;
    Merge merge_;
    LeftAlone leftAlone_;
    QFileSystemWatcher watcher_;
    QTimer poll_;
    QTimer soon_;  // a notification's look (many at once come to one) or a settle deadline
    // The sources are watched themselves: a folder's notification tells of files made, renamed
    // and removed, not of a file written over in place or growing.
    QSet<QString> filesWatched_;
    int looks_ = 0;
};

}  // namespace tx
