/*
 * Runs --watch. It reads the settings and the selected stations' configurations, fixes the run
 * options for a run nobody attends, and hands the stations to an ArrivalPlanner driven by an
 * ArrivalWatch in the Qt event loop. The watch calls merge for each due day, which runs
 * MergeDayUnattended with the display's line prefix set to that day. It calls leftAlone for a day
 * whose output log changed after its merge, which prints the day and reports it as an unattended
 * failure. Both callbacks write timestamped lines to out and flush them. The function returns only
 * when the event loop ends.
 */
#include "watch_command.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "batch_run.h"
#include "command_line.h"
#include "merge/log_history.h"
#include "merge/run_state.h"
#include "run/arrival_watch.h"
#include "run/failure_notice.h"
#include "settings/ini_editor.h"
#include "settings/program_paths.h"
#include "settings/station_config.h"
#include "terminal_display.h"

namespace tx {
namespace {

std::string Now() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

std::string DayLabel(const StationDay& day) {
    return (day.station().StationName + QLatin1Char(' ') + day.date().toString(Qt::ISODate))
        .toStdString();
}

}  // namespace

int RunWatchCommand(const CommandLine& cl, const QString& programDir, std::FILE* out,
                    std::FILE* err, NoticeSender* desktopNotices) {
    TIniEditor ini;
    LocateSettingsFile(ini, false, cl.iniFile);
    if (!cl.iniFile.isEmpty() && !QFileInfo(cl.iniFile).isFile()) {
        std::fprintf(err, "Error: The settings file %s does not exist.\n", qPrintable(cl.iniFile));
        return ExitUsage;
    }
    // BuildStationList is the first read of the settings, so a missing explicit file is rejected
    // before anything is read.
    const QStringList stationList = BuildStationList(ini);
    QString error;
    const std::optional<QStringList> calls = ResolveStations(cl.station, stationList, error);
    if (!calls) {
        std::fprintf(err, "tx32merge: %s\n", qPrintable(error));
        return ExitUsage;
    }
    std::vector<StationConfig> stations;
    // The names come from ResolveStations against the same list; number and name are set after
    // reading each configuration, as the other commands do.
    for (const QString& name : *calls) {
        StationConfig station;
        const int number = FindStation(stationList, name);
        ReadStationConfig(ini, number, station);
        station.StationNumber = number;
        station.StationName = name;
        stations.push_back(station);
    }

    RunOptions options = cl.options;
    // The options start from the command line's and go through ReadRunOptions with the settings
    // file.
    ReadRunOptions(ini, options);
    // Nobody is there to answer: the overwrite of a log the watch has checked is Yes, every
    // other question (voice track changes that would be lost, a merge point in doubt) is No.
    options.ReplaceWithoutAsking = true;
    // With no input stream, no terminal and a fixed No, every question is answered No without a
    // prompt.
    TerminalDisplay display(out, err, nullptr, MessageAnswer::No, false);
    BatchContext context{&ini, &display, programDir, options, out, err, false};
    context.terminal = &display;
    const UnattendedNoticeSenders notices(ini, desktopNotices);
    context.notices = &notices.senders();

    WatchSettings settings;
    settings.days = cl.watchDays;
    settings.firstDay = cl.date;
    // The seconds are converted to milliseconds as 64-bit values so a large setting cannot
    // overflow an int: 30 s becomes 30000 ms.
    settings.settleMs = qint64{cl.watchSettleSeconds} * 1000;
    settings.pollMs = qint64{cl.watchPollSeconds} * 1000;
    // OutputLogChangedSinceMerge is the planner's test for a log changed by hand, which sends the
    // day to leftAlone instead of merge.
    ArrivalPlanner planner(std::move(stations), settings, OutputLogChangedSinceMerge);

    const auto merge = [&](const WatchedDay& day) {
        const std::string label = DayLabel(day.day);
        std::fprintf(out, "%s %s: merging (%s)\n", Now().c_str(), label.c_str(),
                     qPrintable(day.why));
        std::fflush(out);
        // The prefix is set only while this merge runs, so its messages read "KTST 2026-12-14:
        // ..." and later lines carry no prefix.
        display.setLinePrefix(label + ": ");
        const BatchEntry entry =
            MergeDayUnattended(context, day.day.station().StationName, day.day.date(), true);
        display.setLinePrefix({});
        // Only MergeResult::Written counts as a success; this bool goes back to the watch as the
        // merge's outcome.
        const bool written = entry.result == MergeResult::Written;
        std::fprintf(
            out, "%s %s: %s\n", Now().c_str(), label.c_str(),
            written
                ? qPrintable(
                      QStringLiteral("written, %1").arg(QDir::toNativeSeparators(entry.outputLog)))
                : "not written; see the error report");
        std::fflush(out);
        return written;
    };
    const auto leftAlone = [&](const WatchedDay& day) {
        const QString log = QDir::toNativeSeparators(day.day.path(DayFile::OutputLog));
        std::fprintf(out,
                     "%s %s: left alone: %s, but the output log %s was changed after it was "
                     "merged\n",
                     Now().c_str(), DayLabel(day.day).c_str(), qPrintable(day.why),
                     qPrintable(log));
        std::fflush(out);
        // Told as a failure: the day's log is not what its sources now make.
        UnattendedFailure failure;
        failure.reason = QStringLiteral(
                             "Not merged again: the output log %1 was changed after "
                             "its merge (%2).")
                             .arg(log, day.why);
        failure.outputLog = log;
        // Sent through the same notice senders as merge failures; any problems with sending are
        // printed as warnings on err, and the watch keeps running.
        const FailureNote note = NoteUnattendedFailure(day.day, failure, notices.senders());
        for (const QString& problem : note.problems) {
            std::fprintf(err, "%s: Warning: %s\n", DayLabel(day.day).c_str(), qPrintable(problem));
        }
        std::fflush(err);
    };
    ArrivalWatch watch(planner, merge, leftAlone);
    // Without a valid --date the start is shown as "today".
    const QString from =
        cl.date.isValid() ? cl.date.toString(Qt::ISODate) : QStringLiteral("today");
    std::fprintf(out, "%s Watching %lld station(s), %d day(s) from %s; sources settle for %d s.\n",
                 Now().c_str(), static_cast<long long>(calls->size()), cl.watchDays,
                 qPrintable(from), cl.watchSettleSeconds);
    std::fflush(out);
    watch.start();
    // Blocks in the event loop while the watch runs; the loop's exit code becomes the command's
    // status.
    return QCoreApplication::exec();
}

}  // namespace tx
