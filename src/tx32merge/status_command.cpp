/*
 * Builds the --status report. CollectStatus resolves the station selection, makes one
 * DayStatusFinder per station over a shared FolderListings, and asks each finder about every date
 * in the range. StatusTable lays the rows out in aligned columns under a heading row, and
 * FailureLines appends the days whose unattended merges failed. RunStatusCommand points the
 * settings editor at the given or usual file and runs these steps in order. It returns 0 when
 * every row is up to date, 1 otherwise, and 2 for a bad settings file or selection.
 */
#include "status_command.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

#include "batch_run.h"
#include "settings/ini_editor.h"
#include "settings/station_config.h"

namespace tx {

namespace {

// An unused source shows "-"; a used one shows its name, prefixed with "missing " when the file is
// absent.
std::string FileCell(const DayFileState& file) {
    if (!file.used) {
        return "-";
    }
    const std::string name = file.name().toStdString();
    return file.exists ? name : "missing " + name;
}

// The output log has no "-" case: it always shows, either as missing or with its modification time
// to the second.
std::string OutputCell(const DayFileState& output) {
    if (!output.exists) {
        return "missing " + output.name().toStdString();
    }
    return "written " +
           output.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The checks run in order, so a stale day shows as "stale: A, B changed after the merge" rather
// than "merged". A merge running now is appended to whichever state was chosen.
std::string StateCell(const DayStatus& status) {
    std::string state;
    if (status.stale()) {
        state = "stale: " + status.changedSources.join(QStringLiteral(", ")).toStdString() +
                " changed after the merge";
    } else if (status.merged()) {
        state = "merged";
    } else if (status.ready()) {
        state = "not merged";
    } else {
        state = "not merged, sources missing";
    }
    if (status.mergedNow()) {
        state += "; being merged now by " + status.mergedNowBy.toStdString();
    }
    return state;
}

}  // namespace

std::string StatusTable(const std::vector<StationDayStatus>& rows) {
    // One column per heading; every row must fill all seven cells.
    constexpr std::size_t kColumns = 7;
    std::vector<std::array<std::string, kColumns>> cells;
    cells.push_back(
        {"Station", "Date", "Music log", "Traffic log", "Inventory", "Output log", "State"});
    for (const StationDayStatus& row : rows) {
        const DayStatus& s = row.status;
        cells.push_back({row.station.toStdString(), s.date.toString(Qt::ISODate).toStdString(),
                         FileCell(s.music), FileCell(s.traffic), FileCell(s.inventory),
                         OutputCell(s.output), StateCell(s)});
    }
    // Each width is the longest cell in its column, heading included.
    std::array<std::size_t, kColumns> width{};
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            width[c] = std::max(width[c], line[c].size());
        }
    }
    std::string text;
    for (const auto& line : cells) {
        // Every column except the last is padded to its width plus two spaces, so the columns stay
        // aligned and lines end without trailing blanks. For example, with a Station width of 7,
        // "KTST" is followed by 7 - 4 + 2 = 5 spaces.
        for (std::size_t c = 0; c + 1 < kColumns; ++c) {
            text += line[c];
            text.append(width[c] - line[c].size() + 2, ' ');
        }
        text += line[kColumns - 1];
        text += '\n';
    }
    return text;
}

std::string FailureLines(const std::vector<StationDayStatus>& rows) {
    std::string text;
    for (const StationDayStatus& row : rows) {
        // failure is dereferenced only for rows whose failed() is true.
        if (!row.status.failed()) {
            continue;
        }
        const FailureRecord& f = *row.status.failure;
        QString line = row.station + QLatin1Char(' ') + row.status.date.toString(Qt::ISODate) +
                       QStringLiteral(": failed ") + ShownTime(f.lastFailed);
        // The repeat count and the time of the first failure are shown only for more than one
        // failure in a row.
        if (f.failures > 1) {
            line += QStringLiteral(" (%1 times in a row since %2)")
                        .arg(f.failures)
                        .arg(ShownTime(f.firstFailed));
        }
        line += f.noticeWasSent() ? QStringLiteral(", notice sent %1").arg(ShownTime(f.noticeSent))
                                  : QStringLiteral(", no notice sent");
        text += line.toStdString() + "\n  Reason: " + f.reason.toStdString() + "\n";
    }
    // With no failed day the result is empty, so the heading line is not printed either.
    if (text.empty()) {
        return text;
    }
    return "\nUnattended merges that failed (told once per station and day until it merges):\n" +
           text;
}

DayStatusFinder StatusFinderFor(const TIniEditor& ini, const QStringList& stationList,
                                const QString& calls, std::shared_ptr<FolderListings> listings) {
    StationConfig station;
    const int number = FindStation(stationList, calls);
    ReadStationConfig(ini, number, station);
    station.StationNumber = number;
    // calls names the station as given, without mapping it to a stored form.
    station.StationName = calls;
    return DayStatusFinder(station, std::move(listings));
}

bool CollectStatus(const TIniEditor& ini, const QString& stationSpec, QDate first, QDate last,
                   std::vector<StationDayStatus>& rows, QString& error) {
    const QStringList stationList = BuildStationList(ini);
    const std::optional<QStringList> stations = ResolveStations(stationSpec, stationList, error);
    if (!stations) {
        return false;
    }
    rows.clear();
    // Reserves one row per station and day, both ends included: 3 stations over
    // 2026-12-14..2026-12-16 give 3 × 3 = 9 rows.
    rows.reserve(static_cast<std::size_t>(stations->size()) *
                 static_cast<std::size_t>(first.daysTo(last) + 1));
    // Stations often share their music or traffic folder: each is listed once for them all.
    const auto listings = std::make_shared<FolderListings>();
    for (const QString& calls : *stations) {
        DayStatusFinder finder = StatusFinderFor(ini, stationList, calls, listings);
        const StationConfig& station = finder.station();
        // A music system outside Selector..Results98 stops the whole collection with an error for
        // that station.
        if (station.MusicSystem < Selector || station.MusicSystem > Results98) {
            error = QStringLiteral("the music scheduling system of %1 is not set or not known")
                        .arg(calls);
            return false;
        }
        // Both ends of the range are included, and every day is asked for full detail.
        for (QDate date = first; date <= last; date = date.addDays(1)) {
            rows.push_back({calls, finder.day(date, DayStatusFinder::Detail::Full)});
        }
    }
    return true;
}

int RunStatusCommand(const QString& iniFile, const QString& stationSpec, const DateRange& days,
                     std::FILE* out, std::FILE* err) {
    QString error;
    TIniEditor ini;
    // An empty iniFile means kIniFileName in the user's config directory; an explicit path must
    // name an existing file and is used by its absolute path.
    if (iniFile.isEmpty()) {
        ini.setFileLocation(TFileLocation::UserConfigDirectory);
        ini.setFileName(kIniFileName);
    } else {
        if (!QFileInfo(iniFile).isFile()) {
            std::fprintf(err, "Error: The settings file %s does not exist.\n", qPrintable(iniFile));
            return 2;
        }
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(QFileInfo(iniFile).absoluteFilePath());
    }
    std::vector<StationDayStatus> rows;
    if (!CollectStatus(ini, stationSpec, days.first, days.last, rows, error)) {
        std::fprintf(err, "tx32merge: %s\n", qPrintable(error));
        return 2;
    }
    // The failure lines follow the table directly and are written as raw bytes.
    const std::string table = StatusTable(rows) + FailureLines(rows);
    std::fwrite(table.data(), 1, table.size(), out);
    // all_of is true for no rows, so an empty table returns 0.
    const bool allDone = std::all_of(rows.begin(), rows.end(), [](const StationDayStatus& row) {
        return row.status.upToDate();
    });
    return allDone ? 0 : 1;
}

}  // namespace tx
