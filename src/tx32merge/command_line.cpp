#include "command_line.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include <QDir>
#include <QFileInfo>

#include "diff_command.h"
#include "explain_command.h"
#include "hour_totals_command.h"
#include "ini_editor.h"
#include "station_config.h"
#include "status_command.h"
#include "terminal_display.h"

namespace tx {
namespace {

bool IsTerminal(std::FILE* file) {
    return isatty(fileno(file)) != 0;
}

}  // namespace

QString UsageText() {
    return QStringLiteral(
        "Usage:\n"
        "  tx32merge --station CALLS --date YYYY-MM-DD [common options]\n"
        "  tx32merge --station ALL|CALLS,CALLS... --date DAY|FROM..TO [common options]\n"
        "  tx32merge --manual --date YYYY-MM-DD --music-system N --music FILE\n"
        "            --output-dir DIR --target-stn C [--traffic FILE] [--inventory FILE]\n"
        "            [--work-dir DIR] [--macro-convert] [--keep-log-notes]\n"
        "            [--keep-open-avails] [--keep-log-desc] [common options]\n"
        "  tx32merge --hour-totals LOG [--inventory FILE] [--tls]\n"
        "  tx32merge --explain [--format tsv] (station or manual merge arguments)\n"
        "  tx32merge --diff OLD NEW\n"
        "  tx32merge --status [--station ALL|CALLS,...] [--date DAY|FROM..TO] [--ini FILE]\n"
        "Common options:\n"
        "  --ini FILE          the settings file to use instead of the usual location\n"
        "  --answer yes|no     the answer to every operator question (default: ask on a\n"
        "                      terminal, otherwise no)\n"
        "  --debug --tls --mls --more   run options: debug copies, line-by-line traffic and\n"
        "                      music logs, extended reporting\n"
        "  --help --version\n"
        "Music systems: 0 Selector, 1 Music Master Type 1, 2 Music Master Type 2,\n"
        "  3 POWERGOLD, 4 Music Pro, 5 Music 1, 6 Results 98.\n"
        "Days: YYYY-MM-DD, today, tomorrow or +N (N days from today); FROM..TO merges\n"
        "  every day of the range. Many stations or days end with a summary table.\n"
        "  --only-stale-or-missing merges only days whose output log is missing or stale.\n"
        "Exit status: 0 output log written (every one); 1 merge stopped or writing\n"
        "  failed (any); 2 bad usage or settings.\n");
}

bool IsBatch(const CommandLine& commandLine) {
    return !commandLine.manual &&
           (IsStationSelection(commandLine.station) || commandLine.lastDate != commandLine.date);
}

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error,
                                            QDate today) {
    CommandLine cl;
    bool haveMusicSystem = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            target = arguments.at(++i);
            return true;
        };
        QString text;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            cl.help = true;
        } else if (arg == QLatin1String("--version")) {
            cl.version = true;
        } else if (arg == QLatin1String("--manual")) {
            cl.manual = true;
        } else if (arg == QLatin1String("--station")) {
            if (!value(cl.station)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--date")) {
            if (!value(text)) {
                return std::nullopt;
            }
            const std::optional<DateRange> days = ParseDateSpec(text, today, error);
            if (!days) {
                return std::nullopt;
            }
            cl.date = days->first;
            cl.lastDate = days->last;
        } else if (arg == QLatin1String("--ini")) {
            if (!value(cl.iniFile)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--answer")) {
            if (!value(text)) {
                return std::nullopt;
            }
            if (text == QLatin1String("yes")) {
                cl.answer = MessageAnswer::Yes;
            } else if (text == QLatin1String("no")) {
                cl.answer = MessageAnswer::No;
            } else {
                error = QStringLiteral("--answer takes yes or no, not %1").arg(text);
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--debug")) {
            cl.options.Debug = true;
        } else if (arg == QLatin1String("--tls")) {
            cl.options.TLSpecial = true;
        } else if (arg == QLatin1String("--mls")) {
            cl.options.MLSpecial = true;
        } else if (arg == QLatin1String("--more")) {
            cl.options.MoreInfo = true;
        } else if (arg == QLatin1String("--music-system")) {
            if (!value(text)) {
                return std::nullopt;
            }
            bool ok = false;
            cl.manualChoices.musicSystem = text.toInt(&ok);
            if (!ok || cl.manualChoices.musicSystem < Selector ||
                cl.manualChoices.musicSystem > Results98) {
                error =
                    QStringLiteral("--music-system takes a number from 0 to 6, not %1").arg(text);
                return std::nullopt;
            }
            haveMusicSystem = true;
        } else if (arg == QLatin1String("--music")) {
            if (!value(cl.manualChoices.musicFile)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--traffic")) {
            if (!value(cl.manualChoices.trafficFile)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--inventory")) {
            if (!value(cl.manualChoices.inventoryFile)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--output-dir")) {
            if (!value(cl.manualChoices.outputDirectory)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--target-stn")) {
            if (!value(cl.manualChoices.targetStation)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--work-dir")) {
            if (!value(cl.manualChoices.workDirectory)) {
                return std::nullopt;
            }
        } else if (arg == QLatin1String("--macro-convert")) {
            cl.manualChoices.macroConvert = true;
        } else if (arg == QLatin1String("--keep-log-notes")) {
            cl.manualChoices.keepLogNotes = true;
        } else if (arg == QLatin1String("--keep-open-avails")) {
            cl.manualChoices.skipOpenAvails = false;
        } else if (arg == QLatin1String("--keep-log-desc")) {
            cl.manualChoices.keepLogDesc = true;
        } else {
            error = QStringLiteral("unknown argument: %1").arg(arg);
            return std::nullopt;
        }
    }
    if (cl.help || cl.version) {
        return cl;
    }
    if (!cl.date.isValid()) {
        error = QStringLiteral("--date YYYY-MM-DD is required");
        return std::nullopt;
    }
    if (cl.manual) {
        if (!cl.station.isEmpty()) {
            error = QStringLiteral("--station and --manual cannot be used together");
            return std::nullopt;
        }
        if (!haveMusicSystem || cl.manualChoices.musicFile.isEmpty() ||
            cl.manualChoices.outputDirectory.isEmpty() ||
            cl.manualChoices.targetStation.isEmpty()) {
            error = QStringLiteral(
                "--manual needs --music-system, --music, --output-dir and --target-stn");
            return std::nullopt;
        }
        if (cl.lastDate != cl.date) {
            error = QStringLiteral("--manual merges one day, not a range");
            return std::nullopt;
        }
        if (cl.manualChoices.targetStation.size() != 1) {
            error = QStringLiteral("--target-stn takes one character");
            return std::nullopt;
        }
        cl.manualChoices.mergeDate = cl.date;
    } else if (cl.station.isEmpty()) {
        error = QStringLiteral("either --station CALLS or --manual is required");
        return std::nullopt;
    }
    return cl;
}

int RunCommandLine(const QStringList& arguments, const QString& programDir, std::FILE* out,
                   std::FILE* err, std::FILE* in, bool inputIsTerminal) {
    if (IsHourTotalsCommand(arguments)) {
        return RunHourTotalsCommand(arguments, out, err);
    }
    if (IsDiffCommand(arguments)) {
        return RunDiffCommand(arguments, out, err);
    }
    if (IsStatusCommand(arguments)) {
        return RunStatusCommand(arguments, out, err);
    }
    if (IsExplainCommand(arguments)) {
        return RunExplainCommand(arguments, out, err, in, inputIsTerminal);
    }
    // Batch option: merge only the days whose output log is missing or stale.
    QStringList mergeArguments = arguments;
    const bool onlyStaleOrMissing =
        mergeArguments.removeAll(QStringLiteral("--only-stale-or-missing")) > 0;
    QString error;
    std::optional<CommandLine> cl = ParseCommandLine(mergeArguments, error);
    if (cl && onlyStaleOrMissing && cl->manual) {
        error = QStringLiteral("--only-stale-or-missing works with --station, not --manual");
        cl.reset();
    }
    if (!cl) {
        std::fprintf(err, "tx32merge: %s\n%s", qPrintable(error), qPrintable(UsageText()));
        return ExitUsage;
    }
    if (cl->help) {
        std::fputs(qPrintable(UsageText()), out);
        return ExitWritten;
    }
    if (cl->version) {
        std::fprintf(out, "tx32merge (Tandemix) %s\n", qPrintable(kVersion));
        return ExitWritten;
    }

    TerminalDisplay display(out, err, in, cl->answer, inputIsTerminal);
    RunState state;
    state.Display = &display;
    state.ProgramDir = programDir;
    state.Options = cl->options;

    TIniEditor ini;
    if (cl->iniFile.isEmpty()) {
        ini.setFileLocation(TFileLocation::WindowsPath);
        ini.setFileName(kIniFileName);
    } else {
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(QFileInfo(cl->iniFile).absoluteFilePath());
        if (!cl->manual && !QFileInfo(cl->iniFile).isFile()) {
            std::fprintf(err, "Error: The settings file %s does not exist.\n",
                         qPrintable(cl->iniFile));
            return ExitUsage;
        }
    }
    ReadRunOptions(ini, state.Options);
    if (IsBatch(*cl) || onlyStaleOrMissing) {
        BatchContext context{&ini, &display, programDir, state.Options, out, err, IsTerminal(out)};
        context.onlyStaleOrMissing = onlyStaleOrMissing;
        return RunBatch(context, cl->station, {cl->date, cl->lastDate});
    }

    const MergeResult result = cl->manual ? RunManualMerge(state, cl->manualChoices)
                                          : PrepareStationMerge(state, ini, cl->station, cl->date);
    switch (result) {
        case MergeResult::Written:
            std::fprintf(
                out, "Output log: %s\n",
                qPrintable(QDir::toNativeSeparators(state.Station.OutputDirectory +
                                                    state.OutputLogName(state.MergeDate))));
            std::fprintf(out, "Error report: %s\n",
                         qPrintable(QDir::toNativeSeparators(state.ErrorReportPath())));
            break;
        case MergeResult::Stopped:
            if (state.Station.StationNumber >= 0 && QFileInfo::exists(state.ErrorReportPath())) {
                std::fprintf(out, "Error report: %s\n",
                             qPrintable(QDir::toNativeSeparators(state.ErrorReportPath())));
            }
            break;
        case MergeResult::SettingsError:
            break;
    }
    return ExitStatusFor(result);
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
    return ExitStopped;
}

}  // namespace tx
