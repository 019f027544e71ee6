/*
 * Implements the --history and --restore commands for one station's day. Both commands first
 * resolve the day through DayOf, which checks the settings file, finds the station by its stored
 * call letters and reads its configuration as a merge reads it; if that fails, DayOf prints to err
 * and the command returns ExitUsage. History lists each kept version with its size, record count
 * and comparison summary against the current log. Restore passes the version and the history
 * limits from the settings to RestoreKeptVersion and turns its result into an exit status. Engine
 * texts reach the terminal through PrintText.
 */
#include "history_command.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "command_line.h"
#include "merge/log_history.h"
#include "records/ansi_text.h"
#include "report/report_text.h"
#include "settings/ini_editor.h"
#include "settings/program_paths.h"
#include "settings/station_config.h"

namespace tx {
namespace {

// The engine's texts end their lines in CR LF; a terminal gets LF.
void PrintText(std::FILE* stream, const std::string& text) {
    // Every CR is dropped, not only those before an LF, and one LF is added at the end, so
    // "a\r\nb" prints as "a\nb\n".
    std::string plain;
    plain.reserve(text.size() + 1);
    for (const char c : text) {
        if (c != '\r') {
            plain += c;
        }
    }
    plain += '\n';
    // The engine's bytes are decoded by fromAnsi, then encoded in the local 8-bit encoding for the
    // stream.
    std::fputs(fromAnsi(plain).toLocal8Bit().constData(), stream);
}

// The configured station's day, read as a merge reads it. Nothing (after a message on err)
// when the settings file or the station is not there.
std::optional<StationDay> DayOf(const QString& iniFile, const QString& calls, QDate date,
                                TIniEditor& ini, std::FILE* err) {
    // Only an explicit path is checked here; an empty iniFile skips the check and is left to
    // LocateSettingsFile.
    if (!iniFile.isEmpty() && !QFileInfo(iniFile).isFile()) {
        std::fprintf(err, "Error: The settings file %s does not exist.\n", qPrintable(iniFile));
        return std::nullopt;
    }
    LocateSettingsFile(ini, false, iniFile);
    const QStringList stationList = BuildStationList(ini);
    // The given call letters are mapped to the form stored in the station list, and that stored
    // form names the station from here on.
    const QString stored = StoredCallLetters(stationList, calls);
    const int number = FindStation(stationList, stored);
    // FindStation gives a negative number for a station that is not in the list.
    if (number < 0) {
        std::fprintf(err, "Error: The configuration for %s could not be found.\n",
                     qPrintable(calls));
        return std::nullopt;
    }
    StationConfig station;
    ReadStationConfig(ini, number, station);
    // Number and name are set after the read, so the StationDay carries the list index and the
    // stored call letters.
    station.StationNumber = number;
    station.StationName = stored;
    return StationDay(station, date);
}

}  // namespace

int RunHistoryCommand(const QString& iniFile, const QString& calls, QDate date, std::FILE* out,
                      std::FILE* err) {
    TIniEditor ini;
    const std::optional<StationDay> day = DayOf(iniFile, calls, date, ini, err);
    if (!day) {
        return ExitUsage;
    }
    const std::vector<KeptVersion> versions = ListKeptVersions(*day);
    const QString where = QDir::toNativeSeparators(day->historyFolder());
    // An empty history is not an error: the command says where it looked and returns ExitWritten.
    if (versions.empty()) {
        std::fprintf(out, "No kept versions of the log of %s for %s (%s).\n",
                     qPrintable(day->station().StationName), qPrintable(date.toString(Qt::ISODate)),
                     qPrintable(where));
        return ExitWritten;
    }
    std::fprintf(out, "Kept versions of %s, newest first (%s):\n",
                 qPrintable(QDir::toNativeSeparators(day->path(DayFile::OutputLog))),
                 qPrintable(where));
    for (const KeptVersion& version : versions) {
        // Each version is compared with the current output log, which gives its record count and
        // the summary of what restoring it would change.
        const VersionComparison comparison = CompareVersionWithCurrentLog(*day, version, 0);
        // The CR LF splits the entry into two printed lines: the id, replace time, size and count,
        // then the summary indented four spaces; a count of 1 reads "1 record", any other count
        // reads "records".
        const std::string line =
            toAnsi(version.id) + "  replaced " + ReportDateTime(version.replacedAt) + "  " +
            GroupedCount(version.size, false) + " bytes, " +
            GroupedCount(static_cast<long long>(comparison.recordCount), false) +
            (comparison.recordCount == 1 ? " record" : " records") + "\r\n    " +
            comparison.summary;
        PrintText(out, line);
    }
    return ExitWritten;
}

int RunRestoreCommand(const QString& iniFile, const QString& calls, QDate date,
                      const QString& version, std::FILE* out, std::FILE* err) {
    TIniEditor ini;
    const std::optional<StationDay> day = DayOf(iniFile, calls, date, ini, err);
    if (!day) {
        return ExitUsage;
    }
    // ini was filled by DayOf, so the history limits come from the same settings file that named
    // the station.
    const RestoreOutcome outcome = RestoreKeptVersion(*day, version, ReadHistoryLimits(ini));
    switch (outcome.result) {
        case RestoreOutcome::Result::Restored:
            PrintText(out, outcome.message);
            return ExitWritten;
        // An unknown version is a usage error (2) and points the user to --history for the valid
        // ids; a refused or failed restore returns ExitStopped instead.
        case RestoreOutcome::Result::UnknownVersion:
            PrintText(err, "Error: " + outcome.message + " Try 'tx32merge --history'.");
            return ExitUsage;
        case RestoreOutcome::Result::Refused:
        case RestoreOutcome::Result::Failed:
            PrintText(err, "Error: " + outcome.message);
            return ExitStopped;
    }
    // Reached only for a result value outside the listed cases.
    return ExitStopped;
}

}  // namespace tx
