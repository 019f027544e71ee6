#pragma once
// What the station's history keeps of a day (StationDay::historyFolder()):
//
//   merged.txt                 the output log the last merge (or restore) of the day left: its
//                              path, size and modification time, and when it was merged
//   report.txt                 that merge's finished error report (the report file itself is
//                              the station's, and the next merge of any day overwrites it)
//   <YYYYMMDD-HHMMSS>.LOG      an output log a later merge or restore replaced, named by the
//   <YYYYMMDD-HHMMSS>.txt      local time it was replaced, and its report; a second one in the
//                              same second is "-2", then "-3"...
//
// A version's id is its name without the extension. The history is written only by a run that
// holds the station lock; reading it needs no lock. How long versions stay and how much room
// they may take is HistoryLimits ([General] HistoryDays, HistoryMaxMB).

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "merge/station_day.h"

namespace tx {

class TIniEditor;

inline constexpr char kMergedRecordName[] = "merged.txt";
inline constexpr char kHistoryReportName[] = "report.txt";

struct HistoryLimits {
    int days = 30;    // a kept version older than this many days goes
    int maxMB = 500;  // the whole history of one station is at most this size
};

// The limits as the settings file gives them; a value below 1 counts as its default.
HistoryLimits ReadHistoryLimits(const TIniEditor& ini);

// merged.txt: the output log as our last merge or restore of the day left it.
struct MergedRecord {
    QString logPath;
    qint64 size = 0;
    qint64 modifiedMs = 0;  // the log's modification time, ms since the epoch
    QDateTime mergedAt;
};

// The day's record; nothing when there is none or it cannot be read.
std::optional<MergedRecord> ReadMergedRecord(const StationDay& day);

// True when the day's output log and its record exist and the log's size or modification time
// are not those recorded: someone changed the log after our merge. No record or no log: false.
bool OutputLogChangedSinceMerge(const StationDay& day);

// Records the output log as it is now as the day's merged log (merged.txt), and the report
// reportPath (when not empty) as its report (report.txt). Both are replaced whole. False with
// reason when either could not be written.
bool RecordMergedLog(const StationDay& day, const QString& reportPath, const QDateTime& mergedAt,
                     QString& reason);

// A kept version of the day's output log.
struct KeptVersion {
    QString id;          // "20261214-101500" or "20261214-101500-2"
    QString logPath;     // <id>.LOG in the day's history folder
    QString reportPath;  // <id>.txt; empty when it has no report
    QDateTime replacedAt;
    qint64 size = 0;
};

// The day's kept versions, newest first.
std::vector<KeptVersion> ListKeptVersions(const StationDay& day);
std::optional<KeptVersion> FindKeptVersion(const StationDay& day, const QString& id);

// What KeepOutputLog kept, so that it can be dropped again.
struct KeptLog {
    QString id;
    QString logPath;
    QString reportPath;  // empty when there was no report.txt to move beside it
};

// Keeps the day's output log as a version named by replacedAt: a copy of its bytes, with the
// day's report.txt moved beside it as its report. False when it could not be kept; failedPath
// then names the file or folder and reason says why, and the history is as it was. A log that
// is not there (any more) needs no keeping: true, and kept stays empty.
bool KeepOutputLog(const StationDay& day, const QDateTime& replacedAt, KeptLog& kept,
                   QString& failedPath, QString& reason);

// Undoes KeepOutputLog when the log it kept was not replaced after all.
void DropKeptLog(const StationDay& day, const KeptLog& kept);

// Removes the station's versions (of every day) older than limits.days, then the oldest while
// the station's history is larger than limits.maxMB; the newest version always stays, and so
// do the days' merged.txt, report.txt and failure.txt. Call with the station lock held.
void PruneHistory(const StationDay& day, const HistoryLimits& limits, const QDateTime& now);

// A version against the current output log, as a restore would change it: the version is the
// new log, the current one the existing log. recordCount is the version's.
struct VersionComparison {
    std::size_t recordCount = 0;
    std::string summary;  // one line; says so when there is no current log or a log is unreadable
    std::vector<std::string> listing;
};
VersionComparison CompareVersionWithCurrentLog(const StationDay& day, const KeptVersion& version,
                                               std::size_t limit);

struct RestoreOutcome {
    enum class Result { Restored, UnknownVersion, Refused, Failed };
    Result result = Result::Failed;
    std::string message;  // what was done, or why not (Windows-1252, lines end in CR LF)
    QString keptId;       // the version the replaced log became; empty when there was none
};

// Restores version id as the day's output log: with the station lock held, keeps the current
// output log as a version (restoring that one undoes this restore), writes the version's bytes
// over the output log (temporary file, flush, rename), makes the version's report the day's
// report.txt and records the log as merged. A held lock refuses; any failure leaves the output
// log as it was.
RestoreOutcome RestoreKeptVersion(const StationDay& day, const QString& id,
                                  const HistoryLimits& limits);

}  // namespace tx
