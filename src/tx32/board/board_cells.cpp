/*
 * Turns a station day's status into what a merge board cell shows: StateOfDay picks one state by
 * priority, and the text, colour and tooltip functions each take that state together with the same
 * status. MissingSources is shared by the cell text and the tooltip, so both name the same absent
 * files in the same order. The file also reads the stations to show from the ini, lists the
 * existing paths worth watching for one station, and gathers the status of a run of consecutive
 * days.
 */
#include "board_cells.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include "settings/ini_editor.h"

namespace tx {

BoardState StateOfDay(const DayStatus& status, bool mergingHere, bool lockIsOurs) {
    // Order sets priority: a merge running here, or one held under a lock that is not ours, wins
    // over everything, then failure, staleness, merged, and last ready or missing. Example: a day
    // that is both merged and failed shows Failed; a merge under our own lock but not running here
    // falls through to the file states.
    if (mergingHere || (status.mergedNow() && !lockIsOurs)) {
        return BoardState::MergingNow;
    }
    if (status.failed()) {
        return BoardState::Failed;
    }
    if (status.stale()) {
        return BoardState::Stale;
    }
    if (status.merged()) {
        return BoardState::Merged;
    }
    return status.ready() ? BoardState::Ready : BoardState::Missing;
}

bool HeldByThisProcess(const QString& holder) {
    // Holder must equal "process <pid>" or start with it plus a space, so pid 12 does not match
    // "process 123".
    const QString self = QStringLiteral("process %1").arg(QCoreApplication::applicationPid());
    if (holder != self && !holder.startsWith(self + QLatin1Char(' '))) {
        return false;
    }
    const qsizetype on = holder.lastIndexOf(QStringLiteral(" on "));
    // A trailing " on <host>" must name this machine; a holder without " on " is accepted.
    // Example: "process 42 on desk7" matches pid 42 only on host desk7.
    return on < 0 || holder.mid(on + 4) == QSysInfo::machineHostName();
}

QStringList MissingSources(const DayStatus& status) {
    // The music log is always required; traffic and inventory count only when used, listed in the
    // order music, traffic, inventory.
    QStringList missing;
    if (!status.music.exists) {
        missing << QStringLiteral("music log");
    }
    if (status.traffic.used && !status.traffic.exists) {
        missing << QStringLiteral("traffic log");
    }
    if (status.inventory.used && !status.inventory.exists) {
        missing << QStringLiteral("inventory");
    }
    return missing;
}

namespace {

// "music log" -> "music": the cells are narrow.
QString Short(const QStringList& sources) {
    QStringList words;
    for (const QString& source : sources) {
        // Keeps the first word of each source: "traffic log" becomes "traffic".
        words << source.section(QLatin1Char(' '), 0, 0);
    }
    return words.join(QStringLiteral(", "));
}

QString FileLine(const QString& what, const DayFileState& file, bool withTime) {
    // Checks run in order not used, no name, missing, present; the time is added only when asked
    // for and valid.
    if (!file.used) {
        return what + QStringLiteral(": not used");
    }
    if (file.path.isEmpty()) {
        return what + QStringLiteral(": no name (the station's music system is not set)");
    }
    const QString path = QDir::toNativeSeparators(file.path);
    if (!file.exists) {
        return what + QStringLiteral(": missing (looked for ") + path + QLatin1Char(')');
    }
    QString line = what + QStringLiteral(": ") + path;
    if (withTime && file.modified.isValid()) {
        line += QStringLiteral(" (") +
                QLocale::system().toString(file.modified, QLocale::ShortFormat) + QLatin1Char(')');
    }
    return line;
}

// A failure's time as the tooltips show times.
QString Shown(const QDateTime& time) {
    return QLocale::system().toString(time.toLocalTime(), QLocale::ShortFormat);
}

}  // namespace

QString CellText(BoardState state, const DayStatus& status) {
    // Example: Missing with the music log and inventory absent reads as the cross sign followed by
    // "no music, inventory".
    switch (state) {
        case BoardState::Pending:
            return QStringLiteral("\u2026");
        case BoardState::Missing:
            return QStringLiteral("\u2717 no ") + Short(MissingSources(status));
        case BoardState::Ready:
            return QStringLiteral("\u25CB ready");
        case BoardState::Merged:
            return QStringLiteral("\u2713 merged");
        case BoardState::Stale:
            return QStringLiteral("! ") + Short(status.changedSources) + QStringLiteral(" changed");
        case BoardState::MergingNow:
            return QStringLiteral("\u21BB merging");
        case BoardState::Failed:
            return QStringLiteral("\u26A0 failed");
    }
    // Reached only for a value outside the listed states; an empty text results.
    return {};
}

// Light colours of different brightness, so that the states differ also in grey-scale; the sign
// of the text tells them apart in any case.
QColor CellBackground(BoardState state) {
    switch (state) {
        case BoardState::Pending:
            return {240, 240, 240};
        case BoardState::Missing:
            return {255, 190, 190};
        case BoardState::Ready:
            return {255, 255, 255};
        case BoardState::Merged:
            return {170, 225, 170};
        case BoardState::Stale:
            return {235, 175, 250};  // as the merge date calendar marks a stale day
        case BoardState::MergingNow:
            return {150, 190, 255};
        case BoardState::Failed:
            return {255, 160, 60};  // darker than every other state in grey-scale
    }
    return {};
}

QColor CellForeground(BoardState state) {
    switch (state) {
        case BoardState::Pending:
            return {128, 128, 128};
        case BoardState::Missing:
            return {150, 0, 0};
        case BoardState::Stale:
            return {90, 0, 110};
        case BoardState::MergingNow:
            return {0, 0, 128};
        case BoardState::Failed:
            return {90, 20, 0};
        default:
            // Ready and Merged fall through to black here.
            return Qt::black;
    }
}

QString CellToolTip(const QString& callLetters, BoardState state, const DayStatus& status) {
    QStringList lines;
    // The first line is always the call letters and the long date; Pending adds one line and stops
    // there.
    lines << callLetters + QStringLiteral(", ") +
                 QLocale::system().toString(status.date, QLocale::LongFormat);
    if (state == BoardState::Pending) {
        lines << QStringLiteral("Looking at the station's folders...");
        return lines.join(QLatin1Char('\n'));
    }
    lines << FileLine(QStringLiteral("Music log"), status.music, true);
    if (status.traffic.used) {
        lines << FileLine(QStringLiteral("Traffic log"), status.traffic, true);
    }
    if (status.inventory.used) {
        lines << FileLine(QStringLiteral("Inventory"), status.inventory, true);
    }
    // The output log shows its path either way; only a written log is formatted with its time.
    if (status.output.exists) {
        lines << FileLine(QStringLiteral("Output log"), status.output, true);
    } else {
        lines << QStringLiteral("Output log: not written yet (") +
                     QDir::toNativeSeparators(status.output.path) + QLatin1Char(')');
    }
    switch (state) {
        case BoardState::Missing:
            lines << QStringLiteral("Not ready to merge: no ") +
                         MissingSources(status).join(QStringLiteral(", no ")) + QLatin1Char('.');
            break;
        case BoardState::Ready:
            lines << QStringLiteral("Ready to merge.");
            break;
        case BoardState::Merged:
            lines << QStringLiteral("Merged; no source changed since.");
            break;
        case BoardState::Stale:
            lines << QStringLiteral("Stale: the ") +
                         status.changedSources.join(QStringLiteral(" and the ")) +
                         QStringLiteral(" changed after the output log was written.");
            break;
        case BoardState::MergingNow:
            lines << (status.mergedNowBy.isEmpty() ? QStringLiteral("Being merged now.")
                                                   : QStringLiteral("Being merged now by ") +
                                                         status.mergedNowBy + QLatin1Char('.'));
            break;
        case BoardState::Failed: {
            // Failed dereferences the failure record, so a status given this state must carry one.
            const FailureRecord& f = *status.failure;
            QString line = QStringLiteral("Unattended merge failed ") + Shown(f.lastFailed);
            // Example: three failures add "(3 times in a row since" and the first failure's time;
            // a single failure adds nothing.
            if (f.failures > 1) {
                line += QStringLiteral(" (%1 times in a row since %2)")
                            .arg(f.failures)
                            .arg(Shown(f.firstFailed));
            }
            line += f.noticeWasSent() ? QStringLiteral("; notice sent ") + Shown(f.noticeSent)
                                      : QStringLiteral("; no notice sent");
            lines << line + QLatin1Char('.') << QStringLiteral("Reason: ") + f.reason;
            break;
        }
        case BoardState::Pending:
            break;
    }
    return lines.join(QLatin1Char('\n'));
}

// Each list entry holds the call letters and the station number separated by a tab; a number that
// does not parse becomes 0. Number and name are set after ReadStationConfig, so the list's values
// replace any it read.
QList<BoardStation> ReadBoardStations(const TIniEditor& ini) {
    QList<BoardStation> stations;
    for (const QString& entry : BuildStationList(ini)) {
        BoardStation station;
        station.callLetters = entry.section(QLatin1Char('\t'), 0, 0);
        const int number = entry.section(QLatin1Char('\t'), 1, 1).toInt();
        ReadStationConfig(ini, number, station.config);
        station.config.StationNumber = number;
        station.config.StationName = station.callLetters;
        stations << station;
    }
    return stations;
}

QStringList WatchedPaths(const StationConfig& station) {
    QStringList paths;
    const auto add = [&paths](const QString& path) {
        // Empty, repeated and non-existent paths are skipped, so the list holds each existing path
        // once, in the order music, traffic, output folder, inventory.
        if (!path.isEmpty() && !paths.contains(path) && QFileInfo::exists(path)) {
            paths << path;
        }
    };
    add(station.MusicPath);
    // Traffic is watched only with UseTRLog and the inventory only with ChkInv.
    if (station.UseTRLog) {
        add(station.TrafficPath);
    }
    add(station.OutputDirectory);
    if (station.ChkInv) {
        add(station.DCSInventoryFile);
    }
    return paths;
}

std::vector<DayStatus> ReadStationDays(const StationConfig& station, QDate first, int count,
                                       const std::shared_ptr<FolderListings>& listings) {
    // One finder serves every day with the shared listings; day i is first plus i days, read in
    // full detail.
    DayStatusFinder finder(station, listings);
    std::vector<DayStatus> days;
    // Clamping to zero keeps a negative count from converting to a huge size; the loop then
    // produces an empty vector.
    days.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        days.push_back(finder.day(first.addDays(i), DayStatusFinder::Detail::Full));
    }
    return days;
}

}  // namespace tx
