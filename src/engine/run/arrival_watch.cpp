/*
 * Decides on each look which station days are due for a merge, and drives those looks from
 * file-system notifications and a poll timer. ArrivalPlanner::look walks each station's days and
 * waits until every used source's size and time have stayed unchanged for settleMs. It then weighs
 * the sources and output log against the watch record in the day's history folder, and sorts the
 * day as due, left alone because it was changed by hand, or skipped. ArrivalWatch::lookNow runs
 * the merge callback for each due day and hands the result to merged, which writes a fresh record.
 * It then makes the watcher's file list match the sources of that look. The planner's kept maps
 * are pruned at the end of every look to the paths and days it saw.
 */
#include "arrival_watch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>

#include "merge/day_file_status.h"
#include "merge/folder_names.h"
#include "platform/atomic_file.h"

namespace tx {
namespace {

// Index order music, traffic, inventory matches stamps.sources, the sources array in look and the
// line order that write and Read use.
constexpr const char* kSourceNames[] = {"music log", "traffic log", "inventory"};
const QString kRecordName = QStringLiteral("watch.txt");
constexpr char kRecordHead[] = "Tandemix watch record 1";

// A notification's look waits this long, so a burst of changes (a folder being copied) comes
// to one look.
constexpr int kNotificationDelayMs = 100;

// One record line, for example "traffic 5120 1000"; the name must be a single word because Read
// splits on blanks.
QByteArray StampLine(const char* name, const FileStamp& stamp) {
    return QByteArray(name) + ' ' + QByteArray::number(stamp.size) + ' ' +
           QByteArray::number(stamp.modifiedMs) + '\n';
}

// The first word, the name, is not checked: a stamp is placed by its line number alone.
bool ParseStamp(const QList<QByteArray>& words, FileStamp& stamp) {
    if (words.size() != 3) {
        return false;
    }
    bool sizeOk = false;
    bool timeOk = false;
    stamp.size = words[1].toLongLong(&sizeOk);
    stamp.modifiedMs = words[2].toLongLong(&timeOk);
    return sizeOk && timeOk;
}

QString DayKey(const StationDay& day) {
    return day.historyFolder();
}

}  // namespace

// An empty path or anything but a regular file gives a default-constructed stamp.
FileStamp FileStamp::Of(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        return {};
    }
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Expected lines: head, music, traffic, inventory, output, result, attempted; the text written
// ends in a line feed, so the split yields eight pieces and seven is the minimum.
std::optional<WatchRecord> WatchRecord::Read(const StationDay& day) {
    QFile file(day.historyFolder() + kRecordName);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A record that does not read whole is no record: the day is judged by its files' times.
    if (lines.size() < 7 || lines[0] != kRecordHead) {
        return std::nullopt;
    }
    WatchRecord record;
    for (std::size_t i = 0; i < record.stamps.sources.size(); ++i) {
        if (!ParseStamp(lines[static_cast<qsizetype>(i) + 1].split(' '),
                        record.stamps.sources[i])) {
            return std::nullopt;
        }
    }
    if (!ParseStamp(lines[4].split(' '), record.stamps.output)) {
        return std::nullopt;
    }
    if (lines[5] != "result written" && lines[5] != "result failed") {
        return std::nullopt;
    }
    record.written = lines[5] == "result written";
    const QList<QByteArray> attempted = lines[6].split(' ');
    bool timeOk = false;
    // Anything but exactly "attempted <number>" leaves timeOk false and rejects the whole record.
    record.attemptedMs =
        attempted.size() == 2 && attempted[0] == "attempted" ? attempted[1].toLongLong(&timeOk) : 0;
    if (!timeOk) {
        return std::nullopt;
    }
    return record;
}

// Makes the history folder first; the record then replaces any old one through AtomicFile, and
// false means the folder, open, write or commit failed.
bool WatchRecord::write(const StationDay& day) const {
    const QString folder = day.historyFolder();
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QByteArray text = QByteArray(kRecordHead) + '\n';
    text += StampLine("music", stamps.sources[0]);
    text += StampLine("traffic", stamps.sources[1]);
    text += StampLine("inventory", stamps.sources[2]);
    text += StampLine("output", stamps.output);
    text += written ? "result written\n" : "result failed\n";
    text += "attempted " + QByteArray::number(attemptedMs) + '\n';
    platform::AtomicFile file(folder + kRecordName);
    return file.open() && file.write(text.constData(), static_cast<std::size_t>(text.size())) &&
           file.commit();
}

ArrivalPlanner::ArrivalPlanner(std::vector<StationConfig> stations, WatchSettings settings,
                               std::function<bool(const StationDay&)> changedByHand)
    : stations_(std::move(stations)),
      settings_(settings),
      changedByHand_(std::move(changedByHand)) {}

// observed_ keeps each path's stamp and when it was first seen so; a changed stamp restarts the
// clock. With settleMs 5000 and a first sighting at 10000, a look at 12000 returns false and
// offers 15000 as the next settle time, while a look at 15000 returns true.
bool ArrivalPlanner::settled(const QString& path, const FileStamp& stamp, qint64 nowMs,
                             Look& look) {
    auto seen = observed_.find(path);
    if (seen == observed_.end() || !(seen->stamp == stamp)) {
        seen = observed_.insert(path, {stamp, nowMs});
    }
    const qint64 at = seen->sinceMs + settings_.settleMs;
    if (nowMs >= at) {
        return true;
    }
    look.nextSettleMs = look.nextSettleMs ? std::min(*look.nextSettleMs, at) : at;
    if (!look.settling.contains(path)) {
        look.settling << path;
    }
    return false;
}

// A missing or unreadable record is cached as empty too, so the file is read once per day until
// pruning drops the entry or merged replaces it.
const WatchRecord* ArrivalPlanner::record(const StationDay& day) {
    const QString key = DayKey(day);
    auto found = records_.find(key);
    if (found == records_.end()) {
        found = records_.insert(key, WatchRecord::Read(day));
    }
    return found->has_value() ? &**found : nullptr;
}

ArrivalPlanner::Look ArrivalPlanner::look(qint64 nowMs, QDate today) {
    Look result;
    // Kept for due, which stamps each due day with this look's time.
    lastLookMs_ = nowMs;
    // What is kept between looks is kept only for the files and days of this look, so a watch
    // that runs for weeks holds the same few hundred entries.
    QSet<QString> pathsSeen;
    QSet<QString> daysSeen;
    auto listings = std::make_shared<FolderListings>();
    for (const StationConfig& station : stations_) {
        DayStatusFinder finder(station, listings);
        for (int offset = 0; offset < settings_.days; ++offset) {
            const QDate date = today.addDays(offset);
            const StationDay day(station, date);
            daysSeen.insert(DayKey(day));
            const DayStatus status = finder.day(date, DayStatusFinder::Detail::Full);
            if (!status.ready()) {
                continue;
            }
            WatchedDay watched{day, {}, {}};
            const DayFileState* sources[] = {&status.music, &status.traffic, &status.inventory};
            bool allSettled = true;
            for (std::size_t i = 0; i < 3; ++i) {
                if (!sources[i]->used) {
                    continue;
                }
                FileStamp& stamp = watched.stamps.sources[i];
                stamp = FileStamp::Of(sources[i]->path);
                // Each existing source is listed once even when several days share it; this list
                // is what ArrivalWatch keeps under a file watch.
                if (!pathsSeen.contains(sources[i]->path) && stamp.exists()) {
                    result.sources << sources[i]->path;
                }
                pathsSeen.insert(sources[i]->path);
                if (!stamp.exists()) {
                    allSettled = false;  // gone since it was found: looked at again later
                    continue;
                }
                // settled runs before the && so every source gets its observation recorded and its
                // deadline offered, even after an earlier source was found unsettled.
                allSettled = settled(sources[i]->path, stamp, nowMs, result) && allSettled;
            }
            if (!allSettled || status.mergedNow()) {
                continue;
            }
            watched.stamps.output = FileStamp::Of(status.output.path);

            // The record speaks for the day only while the output log is the one it left.
            const WatchRecord* last = record(day);
            // The record counts only if the output log still has the size and time the last merge
            // left; any other output means the record no longer describes the day.
            const bool recordHolds =
                last != nullptr && last->stamps.output == watched.stamps.output;
            if (recordHolds) {
                if (last->stamps.sources == watched.stamps.sources) {
                    // Merged from these very sources; or failed, and tried again only after a
                    // while (a failure that passes: a lock held, a network folder away).
                    if (last->written || nowMs - last->attemptedMs < settings_.retryMs) {
                        continue;
                    }
                    watched.why = QStringLiteral("tried again after a failure");
                    due(result, std::move(watched));
                    continue;
                }
                // Names only the sources whose stamps differ, giving for example "traffic log,
                // inventory changed".
                QStringList changed;
                for (std::size_t i = 0; i < 3; ++i) {
                    if (!(last->stamps.sources[i] == watched.stamps.sources[i])) {
                        changed << QLatin1String(kSourceNames[i]);
                    }
                }
                watched.why = changed.join(QStringLiteral(", ")) + QStringLiteral(" changed");
            } else if (!watched.stamps.output.exists()) {
                watched.why = QStringLiteral("output log missing");
            } else if (status.stale()) {
                watched.why = status.changedSources.join(QStringLiteral(", ")) +
                              QStringLiteral(" newer than the output log");
            } else {
                continue;
            }

            // Hand changes are asked about only when an output log exists; the notice goes out
            // again only once that output's stamp changes.
            if (watched.stamps.output.exists() && changedByHand_ && changedByHand_(day)) {
                const QString key = DayKey(day);
                const auto told = toldLeftAlone_.constFind(key);
                if (told == toldLeftAlone_.constEnd() || !(*told == watched.stamps.output)) {
                    toldLeftAlone_.insert(key, watched.stamps.output);
                    result.leftAlone.push_back(watched);
                }
                continue;
            }
            due(result, std::move(watched));
        }
    }
    // Pruning keeps only this look's paths and days, so a day that falls out of the window forgets
    // its record and notices.
    for (auto it = observed_.begin(); it != observed_.end();) {
        it = pathsSeen.contains(it.key()) ? std::next(it) : observed_.erase(it);
    }
    for (auto it = records_.begin(); it != records_.end();) {
        it = daysSeen.contains(it.key()) ? std::next(it) : records_.erase(it);
    }
    for (auto it = toldLeftAlone_.begin(); it != toldLeftAlone_.end();) {
        it = daysSeen.contains(it.key()) ? std::next(it) : toldLeftAlone_.erase(it);
    }
    return result;
}

void ArrivalPlanner::due(Look& look, WatchedDay&& day) {
    day.lookedAtMs = lastLookMs_;
    look.due.push_back(std::move(day));
}

// The output stamp is read after the merge, so the next look compares against the log this merge
// left rather than the one it saw.
void ArrivalPlanner::merged(const WatchedDay& day, bool written) {
    WatchRecord record;
    record.stamps = day.stamps;
    record.stamps.output = FileStamp::Of(day.day.path(DayFile::OutputLog));
    record.written = written;
    // The look's time, not the merge's end, starts the retry interval.
    record.attemptedMs = day.lookedAtMs;
    // A record that cannot be written only costs a merge again after a restart; the one kept
    // here still stops one now.
    record.write(day.day);
    records_.insert(DayKey(day.day), record);
}

QStringList ArrivalPlanner::folders() const {
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        // An empty folder stands for the current directory; cleaning the path lets equal folders
        // spelled differently be added once.
        const QString clean = QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
        if (!folders.contains(clean)) {
            folders << clean;
        }
    };
    for (const StationConfig& station : stations_) {
        const StationDay day(station, QDate::currentDate());
        add(day.folder(DayFile::MusicLog));
        // Traffic and inventory folders are watched only for stations that use them.
        if (station.UseTRLog) {
            add(day.folder(DayFile::TrafficLog));
        }
        add(day.folder(DayFile::OutputLog));
        if (station.ChkInv) {
            add(day.folder(DayFile::Inventory));
        }
    }
    return folders;
}

ArrivalWatch::ArrivalWatch(ArrivalPlanner& planner, Merge merge, LeftAlone leftAlone)
    : planner_(planner), merge_(std::move(merge)), leftAlone_(std::move(leftAlone)) {
    soon_.setSingleShot(true);
    QObject::connect(&soon_, &QTimer::timeout, [this] { lookNow(); });
    QObject::connect(&poll_, &QTimer::timeout, [this] { lookNow(); });
    const auto changed = [this](const QString&) {
        // A notification starts the one-shot timer only if it is idle or due later than 100 ms, so
        // a burst of changes ends in one look at most 100 ms after its first change.
        if (!soon_.isActive() || soon_.remainingTime() > kNotificationDelayMs) {
            soon_.start(kNotificationDelayMs);
        }
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, changed);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, changed);
}

void ArrivalWatch::start() {
    // The poll interval is held between 100 ms and one hour whatever the settings say.
    poll_.start(static_cast<int>(std::clamp<qint64>(planner_.settings().pollMs, 100, 3600000)));
    lookNow();
}

void ArrivalWatch::schedule(qint64 inMs) {
    const int delay = static_cast<int>(std::clamp<qint64>(inMs, 0, 3600000));
    // Only ever brings the pending look earlier, never pushes it back.
    if (!soon_.isActive() || soon_.remainingTime() > delay) {
        soon_.start(delay);
    }
}

void ArrivalWatch::lookNow() {
    ++looks_;
    // A folder made after the start (a network drive that came back) is watched from the
    // first look that finds it.
    QStringList missing;
    const QStringList watched = watcher_.directories();
    for (const QString& folder : planner_.folders()) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir()) {
            missing << folder;
        }
    }
    if (!missing.isEmpty()) {
        watcher_.addPaths(missing);
    }

    // A valid firstDay in the settings replaces today as the window's start.
    const ArrivalPlanner::Look look =
        planner_.look(QDateTime::currentMSecsSinceEpoch(), planner_.settings().firstDay.isValid()
                                                               ? planner_.settings().firstDay
                                                               : QDate::currentDate());
    for (const WatchedDay& day : look.leftAlone) {
        leftAlone_(day);
    }
    for (const WatchedDay& day : look.due) {
        // Each merge runs in turn inside the look, and its success is recorded before the next one
        // starts.
        planner_.merged(day, merge_(day));
    }
    QStringList stopWatching;
    const QSet<QString> sources(look.sources.begin(), look.sources.end());
    // Drops watches on files that are no longer a source of any ready day.
    for (const QString& path : std::as_const(filesWatched_)) {
        if (!sources.contains(path)) {
            stopWatching << path;
        }
    }
    if (!stopWatching.isEmpty()) {
        watcher_.removePaths(stopWatching);
    }
    // A file replaced by a rename loses its watch: it is watched again as the new file.
    const QStringList files = watcher_.files();
    filesWatched_ = QSet<QString>(files.begin(), files.end());
    QStringList startWatching;
    for (const QString& path : look.sources) {
        if (!filesWatched_.contains(path)) {
            startWatching << path;
        }
    }
    if (!startWatching.isEmpty()) {
        watcher_.addPaths(startWatching);
        // The watcher's own list is read back after adding, since a path it could not watch must
        // not count as watched.
        const QStringList nowWatched = watcher_.files();
        filesWatched_ = QSet<QString>(nowWatched.begin(), nowWatched.end());
    }
    if (look.nextSettleMs) {
        // A little after the deadline, so the look finds the source settled.
        schedule(*look.nextSettleMs - QDateTime::currentMSecsSinceEpoch() + 20);
    }
}

}  // namespace tx
