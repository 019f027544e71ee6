/*
 * Keeps a station day's history of output logs. It records the log a merge left (merged.txt, plus
 * report.txt), keeps a replaced log as a version named by the local second it was replaced, beside
 * its report, and prunes versions of every day of the station by age and size. It also compares a
 * version with the current log and restores one. A restore finds the version, takes the station
 * lock and reads the version's bytes and report, all before anything is changed. It then keeps the
 * current log with KeepOutputLog and writes the version over the log, undoing the keeping with
 * DropKeptLog if that write fails. Last, it records the log as merged and prunes.
 */
#include "log_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "merge/station_lock.h"
#include "platform/atomic_file.h"
#include "platform/hard_link.h"
#include "platform/interrupted_save.h"
#include "platform/shared_read.h"
#include "records/ansi_text.h"
#include "report/log_diff.h"
#include "settings/ini_editor.h"
#include "settings/settings_schema.h"

namespace tx {
namespace {

// VersionName matches this extension case-sensitively, so a file ending in lowercase ".log" is
// never listed as a version.
constexpr char kVersionExtension[] = ".LOG";
constexpr char kReportExtension[] = ".txt";

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The system's text without the full stop Windows ends it with.
QString Trimmed(QString reason) {
    // Every trailing full stop is chopped, e.g. "Disk full." gives "Disk full". A text that is
    // empty, or that is only full stops, becomes "unknown error".
    while (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

// A version's name: "20261214-101500.LOG" or "20261214-101500-2.LOG".
const QRegularExpression& VersionName() {
    // Capture 1 is the date-time stamp and capture 2 the optional sequence after the dash. The
    // static is built once, on first use.
    static const QRegularExpression name(QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d+))?\\.LOG$"));
    return name;
}

// 1 for "20261214-101500", 2 for "20261214-101500-2": versions of one second in their order.
int SequenceOf(const QString& id) {
    // The id is matched as a file name by adding the extension. An id that does not match gives an
    // empty capture 2, and so sequence 1.
    const QRegularExpressionMatch match =
        VersionName().match(id + QLatin1String(kVersionExtension));
    // No suffix counts as 1, so "20261214-101500" sorts before "20261214-101500-2".
    return match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
}

// Orders by replacement second first. Two ids of the same second, such as "…-101500" and
// "…-101500-2", have equal replacedAt, so the sequence (1 < 2) decides.
bool Older(const KeptVersion& a, const KeptVersion& b) {
    if (a.replacedAt != b.replacedAt) {
        return a.replacedAt < b.replacedAt;
    }
    return SequenceOf(a.id) < SequenceOf(b.id);
}

// The station's history: the folder holding every day's folder.
QString StationHistoryFolder(const StationDay& day) {
    // This relies on historyFolder() ending in a separator, as every other function here appends
    // file names to it directly. cleanPath turns "<station>/<day>/.." into "<station>", and the
    // added '/' lets callers append day names.
    return QDir::cleanPath(day.historyFolder() + QStringLiteral("..")) + QLatin1Char('/');
}

// Opens with shared reading and reads everything. It is false with the system's reason when the
// open fails or the read reports an error; callers then do not use data.
bool ReadWhole(const QString& path, QByteArray& data, QString& reason) {
    QFile file(path);
    if (!platform::OpenForSharedReading(file)) {
        reason = Trimmed(file.errorString());
        return false;
    }
    data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = Trimmed(file.errorString());
        return false;
    }
    return true;
}

// Writes data as path, all or nothing.
bool WriteWhole(const QString& path, const QByteArray& data, QString& reason) {
    // The || chain stops at the first step that fails, whether open, write or commit, and that
    // step's errorString becomes the reason.
    platform::AtomicFile file(path);
    if (!file.open() || !file.write(data.constData(), static_cast<std::size_t>(data.size())) ||
        !file.commit()) {
        reason = Trimmed(file.errorString());
        return false;
    }
    return true;
}

// Makes the day's history folder. False with the folder in the way and why.
bool MakeHistoryFolder(const StationDay& day, QString& failedPath, QString& reason) {
    const QString folder = day.historyFolder();
    // An existing folder is success and nothing is touched.
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    if (QDir().mkpath(folder)) {
        return true;
    }
    // Without a better culprit, the day folder itself is reported.
    failedPath = folder;
    // A file where a folder should be says more than "cannot be created".
    for (QString ancestor = QDir::cleanPath(folder); !ancestor.isEmpty();) {
        const QFileInfo info(ancestor);
        if (info.exists() && !info.isDir()) {
            failedPath = ancestor;
            reason = QStringLiteral("a file has the folder's name");
            return false;
        }
        const QString parent = info.path();
        if (parent == ancestor) {
            break;
        }
        ancestor = parent;
    }
    reason = QStringLiteral("the folder cannot be created");
    return false;
}

// Takes every file, hidden ones included, whose name matches VersionName. folder must end in a
// separator, since the report name is joined to it directly. replacedAt comes from the name, not
// from the file's times.
std::vector<KeptVersion> VersionsIn(const QString& folder) {
    std::vector<KeptVersion> versions;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = VersionName().match(entry.fileName());
        if (!match.hasMatch()) {
            continue;
        }
        KeptVersion version;
        version.id = entry.completeBaseName();
        version.logPath = entry.filePath();
        const QString report = folder + version.id + QLatin1String(kReportExtension);
        // A missing report leaves reportPath empty, which RemoveVersion and the restore both read
        // as "no report".
        version.reportPath = QFileInfo(report).isFile() ? report : QString();
        // Parsed without a time zone, so the stamp is read as local time, as it was written.
        version.replacedAt =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        version.size = entry.size();
        versions.push_back(std::move(version));
    }
    std::sort(versions.begin(), versions.end(),
              [](const KeptVersion& a, const KeptVersion& b) { return Older(b, a); });
    return versions;
}

// A name for a version replaced at the given time that no file of the folder has yet.
QString FreeVersionId(const QString& folder, const QDateTime& replacedAt) {
    // Tries the stamp, then stamp-2, stamp-3 and so on, and returns the first name that has
    // neither a .LOG nor a .txt file. Checking both means a stray report is never adopted as the
    // new version's. The loop ends only by returning.
    const QString stamp = replacedAt.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int sequence = 1;; ++sequence) {
        const QString id =
            sequence == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(sequence);
        if (!QFileInfo::exists(folder + id + QLatin1String(kVersionExtension)) &&
            !QFileInfo::exists(folder + id + QLatin1String(kReportExtension))) {
            return id;
        }
    }
}

// Failed removals are ignored. A file that stays is listed and counted again at the next prune.
void RemoveVersion(const KeptVersion& version) {
    QFile::remove(version.logPath);
    if (!version.reportPath.isEmpty()) {
        QFile::remove(version.reportPath);
    }
}

// Counts only the files directly in the folder, merged.txt and report.txt included, never
// subfolders. This is the total PruneHistory holds against maxMB.
qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        total += entry.size();
    }
    return total;
}

// The text a held or unusable lock refuses a restore with; empty when the lock is this run's.
std::string LockRefusal(const StationDay& day, const StationLock& lock) {
    const std::string station = toAnsi(day.station().StationName);
    const std::string lockFile = toAnsi(Native(lock.lockPath()));
    switch (lock.outcome()) {
        case StationLock::Outcome::Locked:
        case StationLock::Outcome::Unavailable:
            return {};
        case StationLock::Outcome::HeldElsewhere:
            return "Station " + station + " is already being merged by " + lock.holder() +
                   ".\r\nThe log was not restored. Try again when that merge has finished."
                   "\r\nLock file: " +
                   lockFile;
        case StationLock::Outcome::NotALockFile:
            return "Station " + station + " cannot be locked: its lock file " + lockFile + " is " +
                   lock.notALockFile() + ".\r\nThe log was not restored.";
        case StationLock::Outcome::LeftOver:
            return "Station " + station + " cannot be locked: its lock file " + lockFile +
                   " was left by a merge that has ended and cannot be removed (" +
                   lock.leftOverProblem() + ").\r\nThe log was not restored.";
    }
    // Reached only for an outcome value outside the listed cases.
    return {};
}

}  // namespace

// A setting below 1, such as 0 or a negative number, becomes the key's default, not 1.
// HistoryDays=0 therefore gives 30 days when that is the key's default.
HistoryLimits ReadHistoryLimits(const TIniEditor& ini) {
    HistoryLimits limits;
    const auto read = [&](const keys::OptionNumber& key) {
        const int value = ini.ReadInt(key.section, key.name, key.defaultValue);
        return value >= 1 ? value : key.defaultValue;
    };
    limits.days = read(keys::HistoryDays);
    limits.maxMB = read(keys::HistoryMaxMB);
    return limits;
}

// Reads key=value lines and skips lines without '=' and unknown keys; a repeated key keeps its
// last value. Size and Modified must both parse as integers, or there is no record. Log is
// optional, and an unparsable Merged gives the epoch.
std::optional<MergedRecord> ReadMergedRecord(const StationDay& day) {
    QFile file(day.historyFolder() + QLatin1String(kMergedRecordName));
    if (!platform::OpenForSharedReading(file)) {
        return std::nullopt;
    }
    MergedRecord record;
    bool haveSize = false;
    bool haveModified = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        // trimmed() also drops the CR of a CR LF line.
        const QString line = QString::fromUtf8(raw).trimmed();
        // Splits at the first '=', so a log path that itself contains '=' keeps it.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("Log")) {
            record.logPath = value;
        } else if (key == QLatin1String("Size")) {
            record.size = value.toLongLong(&haveSize);
        } else if (key == QLatin1String("Modified")) {
            record.modifiedMs = value.toLongLong(&haveModified);
        } else if (key == QLatin1String("Merged")) {
            record.mergedAt = QDateTime::fromMSecsSinceEpoch(value.toLongLong());
        }
    }
    if (!haveSize || !haveModified) {
        return std::nullopt;
    }
    return record;
}

// Looks only at size and modification time, to the millisecond.
bool OutputLogChangedSinceMerge(const StationDay& day) {
    const QFileInfo log(day.path(DayFile::OutputLog));
    if (!log.isFile()) {
        return false;
    }
    const std::optional<MergedRecord> record = ReadMergedRecord(day);
    if (!record) {
        return false;
    }
    return log.size() != record->size ||
           log.lastModified().toMSecsSinceEpoch() != record->modifiedMs;
}

// Works in this order: the folder, leftover temporary saves, the report copy, then merged.txt. A
// failed report copy returns before merged.txt is written. The restore passes an empty reportPath,
// so only merged.txt is rewritten.
bool RecordMergedLog(const StationDay& day, const QString& reportPath, const QDateTime& mergedAt,
                     QString& reason) {
    QString failedPath;
    if (!MakeHistoryFolder(day, failedPath, reason)) {
        // The reason gets the path of the folder, or of the file in its way, in front, e.g.
        // "<path>: a file has the folder's name".
        reason = Native(failedPath) + QStringLiteral(": ") + reason;
        return false;
    }
    const QString folder = day.historyFolder();
    // A run killed while replacing either file left its new content under a temporary name;
    // this run holds the station lock, so none is another run's.
    RemoveInterruptedSaves(folder + QLatin1String(kMergedRecordName));
    RemoveInterruptedSaves(folder + QLatin1String(kHistoryReportName));
    if (!reportPath.isEmpty()) {
        QByteArray report;
        const QString copy = folder + QLatin1String(kHistoryReportName);
        if (!ReadWhole(reportPath, report, reason) || !WriteWhole(copy, report, reason)) {
            reason = Native(copy) + QStringLiteral(": ") + reason;
            return false;
        }
    }
    // Read back from the disk after the rename, as a later look at the log sees it.
    const QString logPath = day.path(DayFile::OutputLog);
    const QFileInfo log(logPath);
    // These keys are exactly those ReadMergedRecord needs; Size and Modified are read back from
    // the log as it is now.
    const QString text = QStringLiteral("Log=%1\nSize=%2\nModified=%3\nMerged=%4\n")
                             .arg(logPath)
                             .arg(log.size())
                             .arg(log.lastModified().toMSecsSinceEpoch())
                             .arg(mergedAt.toMSecsSinceEpoch());
    const QString record = folder + QLatin1String(kMergedRecordName);
    if (!WriteWhole(record, text.toUtf8(), reason)) {
        reason = Native(record) + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

std::vector<KeptVersion> ListKeptVersions(const StationDay& day) {
    return VersionsIn(day.historyFolder());
}

// Lists the whole folder and scans it. An id that names no version file gives nothing.
std::optional<KeptVersion> FindKeptVersion(const StationDay& day, const QString& id) {
    for (KeptVersion& version : ListKeptVersions(day)) {
        if (version.id == id) {
            return std::move(version);
        }
    }
    return std::nullopt;
}

bool KeepOutputLog(const StationDay& day, const QDateTime& replacedAt, KeptLog& kept,
                   QString& failedPath, QString& reason) {
    // Reset first, so every early return leaves the caller an empty KeptLog, whose empty id
    // DropKeptLog ignores.
    kept = KeptLog{};
    const QString logPath = day.path(DayFile::OutputLog);
    if (!QFileInfo::exists(logPath)) {
        return true;  // gone meanwhile (its folder with it): nothing is replaced
    }
    if (!MakeHistoryFolder(day, failedPath, reason)) {
        return false;
    }
    const QString folder = day.historyFolder();
    // Neither .LOG nor .txt exists under this id, so the link or copy and the report rename below
    // do not overwrite a file.
    const QString id = FreeVersionId(folder, replacedAt);
    const QString logCopy = folder + id + QLatin1String(kVersionExtension);

    // A second name for the old log where the volume allows: the log about to be replaced is
    // not written again, and its content stays under that name once the new log takes the
    // output log's name. Elsewhere a copy, replaced whole.
    if (!platform::MakeHardLink(logPath, logCopy)) {
        QByteArray bytes;
        if (!ReadWhole(logPath, bytes, reason)) {
            // A read that fails because the log vanished in between counts as nothing to keep,
            // like the check above.
            if (!QFileInfo::exists(logPath)) {
                return true;  // gone meanwhile: nothing is replaced
            }
            failedPath = logPath;
            return false;
        }
        if (!WriteWhole(logCopy, bytes, reason)) {
            failedPath = logCopy;
            return false;
        }
    }
    kept.id = id;
    kept.logPath = logCopy;

    const QString report = folder + QLatin1String(kHistoryReportName);
    // report.txt is moved, not copied, so afterwards the day has none until RecordMergedLog or the
    // restore writes one.
    if (QFileInfo(report).isFile()) {
        const QString reportCopy = folder + id + QLatin1String(kReportExtension);
        QFile file(report);
        if (!file.rename(reportCopy)) {
            failedPath = reportCopy;
            reason = Trimmed(file.errorString());
            // The log copy goes again, so a failed keep leaves the history as it was.
            QFile::remove(logCopy);
            kept = KeptLog{};
            return false;
        }
        kept.reportPath = reportCopy;
    }
    return true;
}

// An empty id means KeepOutputLog kept nothing, so there is nothing to undo.
void DropKeptLog(const StationDay& day, const KeptLog& kept) {
    if (kept.id.isEmpty()) {
        return;
    }
    if (!kept.reportPath.isEmpty()) {
        // The report goes back under its report.txt name before the log copy is removed. Neither
        // result is checked.
        QFile::rename(kept.reportPath, day.historyFolder() + QLatin1String(kHistoryReportName));
    }
    QFile::remove(kept.logPath);
}

// Collects versions from every folder under the station's history whose name is an ISO date. total
// counts every file of those folders, so merged.txt and report.txt use up maxMB although they are
// never removed.
void PruneHistory(const StationDay& day, const HistoryLimits& limits, const QDateTime& now) {
    const QString root = StationHistoryFolder(day);
    std::vector<KeptVersion> versions;
    qint64 total = 0;
    QStringList dayFolders;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QDate::fromString(name, Qt::ISODate).isValid()) {
            continue;
        }
        const QString folder = root + name + QLatin1Char('/');
        dayFolders << folder;
        total += FolderBytes(folder);
        for (KeptVersion& version : VersionsIn(folder)) {
            versions.push_back(std::move(version));
        }
    }
    // With no version, or one, nothing can go: the newest always stays.
    if (versions.size() <= 1) {
        return;
    }
    // Oldest first; the newest (the last) always stays.
    std::sort(versions.begin(), versions.end(), Older);
    // Example: now 2026-12-14 10:00 and days 30 give 2026-11-14 10:00. Any version replaced before
    // that is old enough to go.
    const QDateTime oldestKept = now.addDays(-limits.days);
    // The cast comes first, so the product is worked out in 64 bits: 500 gives 524288000 bytes.
    const qint64 maxBytes = static_cast<qint64>(limits.maxMB) * 1024 * 1024;
    // i + 1 < size stops before the last, newest, version. The list is oldest first, so once a
    // version is recent enough and total is within maxBytes, every later one is kept too.
    for (std::size_t i = 0; i + 1 < versions.size(); ++i) {
        const KeptVersion& version = versions[i];
        if (version.replacedAt >= oldestKept && total <= maxBytes) {
            break;
        }
        const qint64 reportBytes =
            version.reportPath.isEmpty() ? 0 : QFileInfo(version.reportPath).size();
        RemoveVersion(version);
        // Subtracts the listed sizes whether or not the removal worked.
        total -= version.size + reportBytes;
    }
    for (const QString& folder : dayFolders) {
        // rmdir removes only empty folders; its result is ignored.
        QDir().rmdir(folder);  // only when nothing is left in it
    }
}

// The version is read first, so recordCount is set even when the current log is missing or
// unreadable; listing then stays empty. DiffLogs gets the current log as the existing log and the
// version as the new one, and limit goes to DiffListing.
VersionComparison CompareVersionWithCurrentLog(const StationDay& day, const KeptVersion& version,
                                               std::size_t limit) {
    VersionComparison comparison;
    ComparedLog kept;
    QString reason;
    if (!ReadComparedLog(version.logPath, kept, &reason)) {
        comparison.summary = "The kept log cannot be read: " + toAnsi(reason) + ".";
        return comparison;
    }
    comparison.recordCount = kept.size();
    const QString currentPath = day.path(DayFile::OutputLog);
    if (!QFileInfo::exists(currentPath)) {
        comparison.summary = "There is no output log now.";
        return comparison;
    }
    ComparedLog current;
    if (!ReadComparedLog(currentPath, current, &reason)) {
        comparison.summary = "The output log cannot be read: " + toAnsi(reason) + ".";
        return comparison;
    }
    const LogDiff diff = DiffLogs(current, kept);
    comparison.summary = DiffSummary(diff);
    comparison.listing = DiffListing(diff, current, kept, limit);
    return comparison;
}

RestoreOutcome RestoreKeptVersion(const StationDay& day, const QString& id,
                                  const HistoryLimits& limits) {
    RestoreOutcome outcome;
    const std::optional<KeptVersion> version = FindKeptVersion(day, id);
    if (!version) {
        outcome.result = RestoreOutcome::Result::UnknownVersion;
        outcome.message = "There is no kept version " + toAnsi(id) + " of the log of " +
                          toAnsi(day.date().toString(Qt::ISODate)) + ".";
        return outcome;
    }
    // The lock is built on the day's Report path and judged at once. Its release at the end may
    // add a line to the message.
    StationLock lock(day.path(DayFile::Report));
    if (std::string refusal = LockRefusal(day, lock); !refusal.empty()) {
        outcome.result = RestoreOutcome::Result::Refused;
        outcome.message = std::move(refusal);
        return outcome;
    }

    const QString logPath = day.path(DayFile::OutputLog);
    const std::string shownLog = toAnsi(Native(logPath));
    // Sets Failed with two CR LF separated lines, the log that was not restored and then the path
    // and reason, and returns a copy of outcome.
    const auto fail = [&](const QString& path, const QString& reason) {
        outcome.result = RestoreOutcome::Result::Failed;
        outcome.message = "The log " + shownLog + " was not restored.\r\n" + toAnsi(Native(path)) +
                          ": " + toAnsi(reason) + ".";
        return outcome;
    };

    QByteArray bytes;
    QString reason;
    // Both the version and its report are read before any file changes, so an unreadable version
    // leaves everything as it was.
    if (!ReadWhole(version->logPath, bytes, reason)) {
        return fail(version->logPath, reason);
    }
    QByteArray report;
    if (!version->reportPath.isEmpty() && !ReadWhole(version->reportPath, report, reason)) {
        return fail(version->reportPath, reason);
    }

    // One time serves as the kept version's name, the merge time in merged.txt and the pruning's
    // "now".
    const QDateTime now = QDateTime::currentDateTime();
    KeptLog kept;
    if (QFileInfo::exists(logPath)) {
        QString failedPath;
        if (!KeepOutputLog(day, now, kept, failedPath, reason)) {
            return fail(failedPath, reason);
        }
    }
    // On failure DropKeptLog moves report.txt back and removes the kept copy, so the history is as
    // it was before the restore.
    if (!WriteWhole(logPath, bytes, reason)) {
        DropKeptLog(day, kept);
        return fail(logPath, reason);
    }

    // The restored log is ours now, with the report it was merged with.
    const QString reportCopy = day.historyFolder() + QLatin1String(kHistoryReportName);
    std::string afterwards;
    // A version without a report leaves the day without report.txt. Failures from here on are only
    // added to the message; the result is still Restored.
    if (version->reportPath.isEmpty()) {
        QFile::remove(reportCopy);
    } else if (!WriteWhole(reportCopy, report, reason)) {
        afterwards += "\r\nIts report could not be kept as " + toAnsi(Native(reportCopy)) + ": " +
                      toAnsi(reason) + ".";
    }
    // An empty reportPath rewrites only merged.txt, with the restored log's size and time and now
    // as the merge time.
    if (!RecordMergedLog(day, QString(), now, reason)) {
        afterwards += "\r\nThe restore could not be recorded: " + toAnsi(reason) + ".";
    }
    // Prunes with the same limits and the same now used for the kept version's name.
    PruneHistory(day, limits, now);

    outcome.result = RestoreOutcome::Result::Restored;
    outcome.keptId = kept.id;
    outcome.message = "Restored the log " + shownLog + " from version " + toAnsi(id) + ".";
    outcome.message += kept.id.isEmpty()
                           ? std::string("\r\nThere was no output log to keep.")
                           : "\r\nThe log it replaced is kept as version " + toAnsi(kept.id) +
                                 "; restore that version to undo this.";
    outcome.message += afterwards;
    // Any text from release() is added as one more line.
    if (const std::string left = lock.release(); !left.empty()) {
        outcome.message += "\r\n" + left;
    }
    return outcome;
}

}  // namespace tx
