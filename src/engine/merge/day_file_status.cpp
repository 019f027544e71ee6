/*
 * Finds, for a station and date, which of its day files exist. These are the music log, the
 * traffic log when UseTRLog is set, the inventory when ChkInv is set, and the output log. With
 * Full detail it also reads modification times, lists the sources changed after the output, and
 * fetches the lock holder and a current failure record. A DayStatusFinder caches across calls: the
 * inventory state, the lock holder and whether the history folder exists are looked up once and
 * reused for later dates. listFolders switches lookups to folder listings taken in advance, which
 * MonthFileIndex uses for a range of dates; FindDayFiles checks one day directly with a fresh
 * finder.
 */
#include "day_file_status.h"

#include <QDir>
#include <QFileInfo>

#include "merge/station_day.h"
#include "merge/station_lock.h"

namespace tx {

namespace {

// A file "changed after" another when its time is later; equal times (a copy that kept its
// time, a file system counting whole seconds) are not a change.
bool ChangedAfter(const DayFileState& source, const DayFileState& output) {
    // An unused or missing source, or an invalid time on either side, never counts as a change.
    return source.used && source.exists && source.modified.isValid() && output.modified.isValid() &&
           source.modified > output.modified;
}

}  // namespace

QString DayFileState::name() const {
    return QFileInfo(path).fileName();
}

// Without shared listings, the finder gets its own empty set.
DayStatusFinder::DayStatusFinder(const StationConfig& station,
                                 std::shared_ptr<FolderListings> listings)
    : station_(station),
      listings_(listings ? std::move(listings) : std::make_shared<FolderListings>()) {}

void DayStatusFinder::listFolders() {
    const StationDay anyDay(station_, QDate());  // folders are the same every day
    // Asking for each folder's names fills the listings before any lookup. The traffic folder is
    // listed only when the traffic log is used.
    listings_->names(anyDay.folder(DayFile::MusicLog));
    if (station_.UseTRLog) {
        listings_->names(anyDay.folder(DayFile::TrafficLog));
    }
    listings_->names(anyDay.folder(DayFile::OutputLog));
    // From here on, find decides presence from the listings alone. A time, when asked for, is
    // still read from the file itself.
    fromListings_ = true;
}

void DayStatusFinder::find(DayFileState& file, const StationDay& day, DayFile which,
                           bool withTime) {
    const QString folder = day.folder(which);
    const QString name = day.name(which);
    const bool anyCase = StationDay::FoundIgnoringCase(which);
    // The path starts as the name as written and exists as false, so a file that is not found
    // keeps its expected path.
    file.used = true;
    file.path = day.path(which);
    file.exists = false;
    QString onDisk;  // the name found, when found in a listing
    if (fromListings_) {
        const FolderNames& names = listings_->names(folder);
        if (names.contains(name)) {
            onDisk = name;
        } else if (anyCase) {
            // A case-insensitive match is tried only for kinds FoundIgnoringCase accepts. An empty
            // result means no match, which is checked below.
            onDisk = names.matchIgnoringCase(name);
        }
    } else {
        // The name as written is tested first, as the merge does, and the folder is listed only
        // for a name in other letter case. Whether another lookup listed the folder already
        // changes nothing here, so finders sharing listings find what each would alone.
        const QFileInfo exact(file.path);
        // For case-insensitive kinds only a regular file counts; for the others any existing entry
        // does.
        if (anyCase ? exact.isFile() : exact.exists()) {
            file.exists = true;
            if (withTime) {
                file.modified = exact.lastModified();
            }
            return;
        }
        if (anyCase) {
            onDisk = listings_->names(folder).matchIgnoringCase(name);
        }
    }
    if (onDisk.isEmpty()) {
        return;
    }
    // The path takes the letter case found on disk.
    file.path = folder + onDisk;
    file.exists = true;
    if (withTime) {
        file.modified = QFileInfo(file.path).lastModified();
    }
}

DayStatus DayStatusFinder::day(QDate date, Detail detail) {
    const bool full = detail == Detail::Full;
    const StationDay day(station_, date);
    DayStatus status;
    status.date = date;
    // A day without a music log name is not looked up, so status.music keeps its default state.
    if (!day.name(DayFile::MusicLog).isEmpty()) {
        find(status.music, day, DayFile::MusicLog, full);
    }
    if (station_.UseTRLog) {
        find(status.traffic, day, DayFile::TrafficLog, full);
    }
    if (station_.ChkInv) {
        // One file for every day: looked at once per finder.
        if (!inventoryLooked_ || (full && inventory_.exists && !inventory_.modified.isValid())) {
            inventory_ = {};
            inventory_.used = true;
            inventory_.path = day.path(DayFile::Inventory);
            const QFileInfo info(inventory_.path);
            inventory_.exists = info.exists();
            if (inventory_.exists && full) {
                inventory_.modified = info.lastModified();
            }
            inventoryLooked_ = true;
        }
        status.inventory = inventory_;
    }
    find(status.output, day, DayFile::OutputLog, full);
    // Presence detail stops before comparing times, the lock and the failure history.
    if (!full) {
        return status;
    }
    // Sources are compared only when the output exists. An unused traffic log or inventory never
    // counts, because of the used flag.
    if (status.output.exists) {
        const std::pair<const DayFileState*, const char*> sources[] = {
            {&status.music, "music log"},
            {&status.traffic, "traffic log"},
            {&status.inventory, "inventory"},
        };
        for (const auto& [source, what] : sources) {
            if (ChangedAfter(*source, status.output)) {
                status.changedSources << QString::fromLatin1(what);
            }
        }
    }
    if (!lockLooked_) {
        lockLooked_ = true;
        // The holder is fetched once per finder, from the report path of the first Full date, and
        // only for a non-negative station number. Later dates reuse it.
        if (station_.StationNumber >= 0) {
            lockHolder_ = StationLock::LiveHolder(day.path(DayFile::Report));
        }
    }
    status.mergedNowBy = lockHolder_;
    // The check is made once per finder, and the result is kept in the optional.
    if (!hasHistory_) {
        // The station's folder in the history: the day's folder without its date.
        hasHistory_ =
            !station_.WorkDirectory.isEmpty() &&
            QFileInfo(QDir::cleanPath(day.historyFolder() + QStringLiteral(".."))).isDir();
    }
    if (*hasHistory_) {
        // A failure record is kept only if FailureIsCurrent accepts it against the output's time.
        // When there is no output, an invalid time is passed instead.
        std::optional<FailureRecord> failure = LastFailure(day);
        if (failure && FailureIsCurrent(
                           *failure, status.output.exists ? status.output.modified : QDateTime())) {
            status.failure = std::move(failure);
        }
    }
    return status;
}

DayFiles FindDayFiles(const StationConfig& station, QDate date) {
    const StationDay day(station, date);
    // A new finder per call means no cached inventory or listings carry over from other days.
    DayStatusFinder finder(station);
    const DayStatus status = finder.day(date, DayStatusFinder::Detail::Presence);
    DayFiles files;
    files.musicPath = status.music.path;
    files.musicExists = status.music.exists;
    files.trafficUsed = status.traffic.used;
    files.trafficPath = status.traffic.path;
    files.trafficExists = status.traffic.exists;
    files.inventoryUsed = status.inventory.used;
    files.inventoryPath = status.inventory.path;
    files.inventoryExists = status.inventory.exists;
    files.outputPath = status.output.path;
    files.outputExists = status.output.exists;
    // The mod file is checked directly rather than through the finder.
    files.modPath = day.path(DayFile::ModFile);
    files.modExists = QFileInfo::exists(files.modPath);
    return files;
}

void MonthFileIndex::load(QDate first, QDate last) {
    // The previous index is dropped even when the range turns out to be empty.
    days_.clear();
    DayStatusFinder finder(station_);
    // Each folder is listed once, and every date in the range is then answered from those
    // listings.
    finder.listFolders();
    // An invalid first date, or one after last, gives no days.
    for (QDate date = first; date.isValid() && date <= last; date = date.addDays(1)) {
        const DayStatus status = finder.day(date, DayStatusFinder::Detail::Presence);
        DayLogs logs;
        logs.music = status.music.exists;
        logs.traffic = status.traffic.exists;
        logs.output = status.output.exists;
        days_.insert(date, logs);
    }
    // Records whether the finder ended up with listed folders.
    directoriesListed_ = finder.foldersListed();
}

}  // namespace tx
