/*
 * Runs one tx32merge invocation from its raw arguments to an exit status. Parse errors, --help and
 * --version are answered first. Each separate command (hour totals, diff, status, history,
 * restore, explain, watch) then returns its own status. Otherwise a terminal display and a fresh
 * run state are built and the settings file is located and read. A batch, or any run with
 * --only-stale-or-missing, goes to RunBatch. Anything else is one station's day or a manual merge,
 * whose output log and report paths are printed and whose result becomes the exit status.
 */
#include "command_line.h"

#include <QDir>
#include <QFileInfo>

#include "diff_command.h"
#include "explain_command.h"
#include "history_command.h"
#include "hour_totals_command.h"
#include "platform/terminal.h"
#include "settings/ini_editor.h"
#include "settings/program_paths.h"
#include "settings/station_config.h"
#include "status_command.h"
#include "terminal_display.h"
#include "watch_command.h"

namespace tx {

// Only the first tab-separated field of each entry is compared, ignoring letter case, and the
// first match wins. For example, "kabc" against an entry "KABC\t..." returns "KABC", so later
// lookups use the stored spelling. Without a match the given text comes back unchanged.
QString StoredCallLetters(const QStringList& stationList, const QString& calls) {
    for (const QString& entry : stationList) {
        const QString stored = entry.section(QLatin1Char('\t'), 0, 0);
        if (stored.compare(calls, Qt::CaseInsensitive) == 0) {
            return stored;
        }
    }
    return calls;
}

int RunCommandLine(const QStringList& arguments, const QString& programDir, std::FILE* out,
                   std::FILE* err, std::FILE* in, bool inputIsTerminal,
                   NoticeSender* desktopNotices) {
    // A parse failure prints the problem plus the --help hint on err and exits 2 before anything
    // else is looked at.
    QString error;
    const std::optional<CommandLine> cl = ParseCommandLine(arguments, error);
    if (!cl) {
        std::fputs(qPrintable(UsageErrorText(error)), err);
        return ExitUsage;
    }
    // The parser returns early for --help and --version without its combination checks, so these
    // two must be answered before any other command is dispatched.
    if (cl->help) {
        std::fputs(qPrintable(UsageText()), out);
        return ExitWritten;
    }
    if (cl->version) {
        std::fprintf(out, "tx32merge (Tandemix) %s\n", qPrintable(kVersion));
        return ExitWritten;
    }
    // The parser has already refused options foreign to these commands, so the first one set
    // decides the command and its own status is returned as is.
    if (cl->hourTotals) {
        return RunHourTotalsCommand(*cl->hourTotals, out, err);
    }
    if (cl->diffOld) {
        return RunDiffCommand(*cl->diffOld, cl->diffNew, out, err);
    }
    if (cl->status) {
        return RunStatusCommand(cl->iniFile, cl->station, {cl->date, cl->lastDate}, out, err);
    }
    if (cl->history) {
        return RunHistoryCommand(cl->iniFile, cl->station, cl->date, out, err);
    }
    if (cl->restoreVersion) {
        return RunRestoreCommand(cl->iniFile, cl->station, cl->date, *cl->restoreVersion, out, err);
    }
    if (cl->explain) {
        return RunExplainCommand(*cl, out, err, in, inputIsTerminal);
    }
    if (cl->watch) {
        return RunWatchCommand(*cl, programDir, out, err, desktopNotices);
    }

    TerminalDisplay display(out, err, in, cl->answer, inputIsTerminal);
    RunState state;
    state.Display = &display;
    state.ProgramDir = programDir;
    state.Options = cl->options;

    TIniEditor ini;
    // A manual merge names its files itself, so only a station merge needs the given settings path
    // to be an existing regular file. A missing path or one that is a folder exits 2.
    LocateSettingsFile(ini, false, cl->iniFile);
    if (!cl->iniFile.isEmpty()) {
        if (!cl->manual && !QFileInfo(cl->iniFile).isFile()) {
            std::fprintf(err,
                         QFileInfo::exists(cl->iniFile)
                             ? "Error: The settings file %s is not a file (a folder, pipe or "
                               "device).\n"
                             : "Error: The settings file %s does not exist.\n",
                         qPrintable(cl->iniFile));
            return ExitUsage;
        }
    }
    // The settings are read into options that already hold the command-line switches copied above.
    ReadRunOptions(ini, state.Options);
    // Only the batch path leaves fresh days alone, so --only-stale-or-missing sends even one
    // station's single day through RunBatch.
    if (IsBatch(*cl) || cl->onlyStaleOrMissing) {
        // The positional fields are ini, display, programDir, options, out and err. Progress lines
        // are turned on only when out is a terminal.
        BatchContext context{
            &ini, &display, programDir, state.Options, out, err, platform::IsTerminal(out)};
        context.skipMerged = cl->skipMerged;
        context.onlyStaleOrMissing = cl->onlyStaleOrMissing;
        context.terminal = &display;
        // Nobody watches a batch: its failures are noted and told once per station and day.
        // (One station's single day, even one picking only what is stale, is a call from the
        // terminal or from a script that reads the exit status.)
        std::optional<UnattendedNoticeSenders> notices;
        if (IsBatch(*cl)) {
            context.notices = &notices.emplace(ini, desktopNotices).senders();
        }
        return RunBatch(context, cl->station, {cl->date, cl->lastDate});
    }

    QString calls;
    if (!cl->manual) {
        const QStringList stationList = BuildStationList(ini);
        calls = StoredCallLetters(stationList, cl->station);
        // With --skip-merged an existing output log ends the run with exit 0 after the leftovers
        // are cleared. No merge is prepared.
        const QString merged =
            cl->skipMerged ? MergedOutputLog(ini, stationList, calls, cl->date) : QString();
        if (!merged.isEmpty()) {
            RemoveLeftoversOfMergedDay(ini, stationList, calls, cl->date, err);
            std::fprintf(out, "Already merged: %s\n", qPrintable(QDir::toNativeSeparators(merged)));
            return ExitWritten;
        }
    }
    const MergeOutcome outcome = cl->manual ? RunManualMerge(state, cl->manualChoices)
                                            : PrepareStationMerge(state, ini, calls, cl->date);
    if (outcome.outputWritten) {
        std::fprintf(out, "Output log: %s\n",
                     qPrintable(QDir::toNativeSeparators(outcome.outputLogPath)));
    }
    // Only the report this run wrote: one left by an earlier day says nothing about this run.
    if (!outcome.reportPath.isEmpty()) {
        std::fprintf(out, "Error report: %s\n",
                     qPrintable(QDir::toNativeSeparators(outcome.reportPath)));
    }
    // Only the merge's result decides the status; whether a report was written does not change it.
    return ExitStatusFor(outcome.result);
}

ExitStatus ExitStatusFor(MergeResult result) {
    switch (result) {
        case MergeResult::Written:
            return ExitWritten;
        case MergeResult::Stopped:
            return ExitStopped;
        case MergeResult::SettingsError:
            return ExitUsage;
    }
    // Reached only by a value outside the three named cases, which counts as a stopped merge.
    return ExitStopped;
}

}  // namespace tx
