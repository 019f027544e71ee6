/*
 * Builds the names, folders and full paths of one station's files for one merge date, and a
 * per-station history folder. name() picks the file name from the date stamps and station
 * settings, folder() picks the station directory, and path() joins them, except for the inventory
 * and lock, whose paths come directly from settings or the report path. find() looks up music
 * logs, traffic logs and reports ignoring letter case, either with a fresh directory read or with
 * shared listings.
 */
#include "station_day.h"

#include <QFileInfo>

#include "merge/folder_names.h"
#include "merge/run_state.h"
#include "merge/station_lock.h"

namespace tx {

// Station 7 gives "Error07.txt"; the number is padded with zeros to two digits.
QString ReportFileName(int stationNumber) {
    return QStringLiteral("Error%1.txt").arg(stationNumber, 2, 10, QLatin1Char('0'));
}

QString HistoryFolderName(const QString& stationName) {
    QString name;
    name.reserve(stationName.size());
    // Only ASCII letters, digits, '-', '_' and '.' survive; any other character becomes '_'.
    for (const QChar c : stationName) {
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        name += kept ? c : QLatin1Char('_');
    }
    // Windows drops trailing dots from a folder's name.
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    // A station name that is empty or made only of dots still yields a usable folder name.
    return name.isEmpty() ? QStringLiteral("Station") : name;
}

QString StationDay::historyFolder() const {
    // The date part is ISO "yyyy-MM-dd", so one folder per day sits under the station's folder.
    return station_.WorkDirectory + QStringLiteral("History/") +
           HistoryFolderName(station_.StationName) + QLatin1Char('/') +
           date_.toString(Qt::ISODate) + QLatin1Char('/');
}

QString StationDay::name(DayFile file) const {
    // Stamp "MMddyy" plus 'S', shared by the traffic log, output log and mod file names.
    const QString day = ShortDateStamp(date_) + QLatin1Char('S');
    switch (file) {
        case DayFile::MusicLog:
            switch (station_.MusicSystem) {
                case Selector:
                case PowerGold:
                case MusicPro:
                case Music1:
                    return ShortDateStamp(date_) + QStringLiteral(".ASC");
                case MusicMasterType1:
                case MusicMasterType2:
                    return LongDateStamp(date_) + QStringLiteral(".ASC");
                case Results98:
                    // A Results 98 music log is read from the traffic log's own file.
                    return name(DayFile::TrafficLog);
                default:
                    return {};
            }
        case DayFile::TrafficLog:
            return day + station_.SourceStn + QStringLiteral(".LOG");
        case DayFile::Inventory:
            return QFileInfo(station_.DCSInventoryFile).fileName();
        case DayFile::OutputLog:
            return day + station_.TargetStn + QStringLiteral(".LOG");
        case DayFile::ModFile:
            return day + station_.TargetStn + QStringLiteral(".MOD");
        case DayFile::Report:
            return ReportFileName(station_.StationNumber);
        case DayFile::Lock:
            // Derived from path(), which builds the lock path from the report path and never calls
            // name(Lock), so the two do not recurse.
            return QFileInfo(path(DayFile::Lock)).fileName();
    }
    return {};
}

QString StationDay::folder(DayFile file) const {
    switch (file) {
        case DayFile::MusicLog:
            return station_.MusicPath;
        case DayFile::TrafficLog:
            return station_.TrafficPath;
        case DayFile::Inventory: {
            const QString& path = station_.DCSInventoryFile;
            // The settings path with the file name cut off, keeping any trailing separator so that
            // folder + name gives back the full path.
            return path.left(path.size() - name(DayFile::Inventory).size());
        }
        case DayFile::OutputLog:
        case DayFile::ModFile:
            return station_.OutputDirectory;
        case DayFile::Report:
        case DayFile::Lock:
            return station_.WorkDirectory;
    }
    return {};
}

QString StationDay::path(DayFile file) const {
    switch (file) {
        case DayFile::Inventory:
            return station_.DCSInventoryFile;
        case DayFile::Lock:
            // The lock sits beside the station's report, its path derived from the report's by
            // StationLock.
            return StationLock::PathFor(path(DayFile::Report));
        default:
            return folder(file) + name(file);
    }
}

// Only these three files are matched ignoring letter case; every other file is used at its exact
// path.
bool StationDay::FoundIgnoringCase(DayFile file) {
    return file == DayFile::MusicLog || file == DayFile::TrafficLog || file == DayFile::Report;
}

QString StationDay::find(DayFile file, FolderListings* listings) const {
    if (!FoundIgnoringCase(file)) {
        return path(file);
    }
    return listings != nullptr ? FindDayFile(folder(file), name(file), *listings)
                               : FindDayFile(folder(file), name(file));
}

}  // namespace tx
