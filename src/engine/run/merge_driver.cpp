#include "merge_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "merge/log_history.h"
#include "merge/output_writer.h"
#include "merge/station_lock.h"
#include "merge/validation.h"
#include "platform/interrupted_save.h"
#include "readers/music_log.h"
#include "records/ansi_text.h"
#include "report/error_report.h"
#include "report/report_text.h"
#include "run/merge_sources.h"
#include "settings/display_path.h"
#include "settings/path_rules.h"

namespace tx {
namespace {

constexpr std::string_view kCheckConfiguration = "\r\nCheck your configuration.";
constexpr std::string_view kEnsureCompleted =
    "\r\nCheck your configuration and/or ensure the log has been completed.";

void Warn(RunState& state, const std::string& text) {
    ShowMessageBox(state.display(), text, MessageKind::Warning);
}

void TickAndRepaint(MergeDisplay& display, CheckItem item) {
    display.tickCheck(item);
    display.processEvents();
}

std::string ElapsedText(const QDateTime& start, const QDateTime& now) {
    const qint64 seconds = start.secsTo(now) % (24 * 3600);
    const QTime elapsed = QTime(0, 0).addSecs(static_cast<int>(seconds < 0 ? 0 : seconds));
    return toAnsi(elapsed.toString(QStringLiteral("HH:mm:ss")));
}

// Locks the station of the report about to be written. A merge of the same station that is
// already running refuses this one; a lock file that cannot be made (a full or read-only work
// folder) does not stop the merge, whose report then says what went wrong.
std::unique_ptr<StationLock> LockStation(RunState& state) {
    auto lock = std::make_unique<StationLock>(state.day().path(DayFile::Report));
    if (lock->outcome() == StationLock::Outcome::HeldElsewhere) {
        ShowMessageBox(state.display(),
                       "Station " + toAnsi(state.Station.StationName) +
                           " is already being merged by " + lock->holder() +
                           ".\r\nThis merge was not started. Try again when that merge has "
                           "finished.\r\nLock file: " +
                           toAnsi(QDir::toNativeSeparators(lock->lockPath())),
                       MessageKind::Warning);
        return nullptr;
    }
    if (lock->outcome() == StationLock::Outcome::NotALockFile) {
        ShowMessageBox(
            state.display(),
            "Station " + toAnsi(state.Station.StationName) + " cannot be merged: its lock file " +
                toAnsi(QDir::toNativeSeparators(lock->lockPath())) + " is " + lock->notALockFile() +
                ".\r\nThis merge was not started. Remove or rename it: each merge "
                "makes and removes its own lock file there.",
            MessageKind::Warning);
        return nullptr;
    }
    if (lock->outcome() == StationLock::Outcome::LeftOver) {
        ShowMessageBox(state.display(),
                       "Station " + toAnsi(state.Station.StationName) +
                           " cannot be merged: its lock file " +
                           toAnsi(QDir::toNativeSeparators(lock->lockPath())) +
                           " was left by a merge that has ended and cannot be removed (" +
                           lock->leftOverProblem() +
                           ").\r\nThis merge was not started. Make the folder writable again "
                           "(the next merge then removes the file), or delete the file.",
                       MessageKind::Warning);
        return nullptr;
    }
    return lock;
}

// A run killed in the middle of replacing a log may have left the new log under a temporary
// name, this day's or another's (nightly runs merge other days). A run holding the station lock
// removes them first, whether or not it gets as far as writing; the lock makes sure none is
// this station's own run's. Other days' leftovers a minute old at least: a station configured
// with the same output folder and log names may be writing one right now.
void RemoveLeftoverLogs(const QString& outputLogPath) {
    RemoveInterruptedSavesOfEveryDay(outputLogPath, 6, std::chrono::minutes{1});
}

void NoteUnlockedRun(RunState& state, const StationLock& lock) {
    if (lock.outcome() == StationLock::Outcome::Unavailable) {
        state.display().addMemoLine(
            "The station lock file " + toAnsi(QDir::toNativeSeparators(lock.lockPath())) +
            " could not be created (" + lock.unavailableReason() +
            "); this merge is not guarded against a second merge of the station.\r\n");
    }
}

// Tells the operator once, at the end of the run, that report lines were lost.
void WarnIfReportIncomplete(RunState& state, const ErrorReport& report) {
    report.flush();
    const ReportWriteFailures failures = report.failures();
    if (failures.lines == 0) {
        return;
    }
    const std::string text = "The error report " +
                             toAnsi(DisplayPath(QDir::toNativeSeparators(report.path()))) +
                             " is incomplete: " + GroupedCount(failures.lines, false) +
                             (failures.lines == 1 ? " line" : " lines") +
                             " could not be written (" + failures.reason + ").";
    state.display().addMemoLine(text + "\r\n");
    ShowMessageBox(state.display(), text, MessageKind::Warning);
}

// What a station merge keeps in the station's history; none for a run that keeps nothing.
using KeptHistory = std::optional<HistoryLimits>;

void MergeAndWrite(RunState& state, const QDateTime& startTime, ErrorReport& report,
                   MergeOutcome& outcome, const KeptHistory& history);

// Records the log just written, with its finished report, in the day's history. Only a failure
// is told, in the memo: the log itself is written.
void RecordInHistory(RunState& state, const ErrorReport& report) {
    QString reason;
    if (!RecordMergedLog(state.day(), report.path(), QDateTime::currentDateTime(), reason)) {
        state.display().addMemoLine(
            "The merge could not be recorded in the log history: " + toAnsi(reason) + ".\r\n");
    }
}

// The merge proper for a caller that holds the station lock. With history, the station's
// history keeps a log this run replaces and records the log it writes.
void RunLockedMerge(RunState& state, const QDateTime& startTime, StationLock& lock,
                    MergeOutcome& outcome, const KeptHistory& history) {
    NoteUnlockedRun(state, lock);
    ErrorReport report;  // the run's report, once made
    MergeAndWrite(state, startTime, report, outcome, history);
    outcome.result = outcome.outputWritten ? MergeResult::Written : MergeResult::Stopped;
    WarnIfReportIncomplete(state, report);
    if (history && outcome.outputWritten) {
        RecordInHistory(state, report);
    }
    if (const std::string left = lock.release(); !left.empty()) {
        state.display().addMemoLine(left + "\r\n");
        ShowMessageBox(state.display(), left, MessageKind::Warning);
    }
}

// Finds the station in the settings, reads its settings and checks its paths and music system.
// False (after a warning) when it cannot be merged.
bool ReadStationForMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                         const MergeFolders& writeTo) {
    const int number = FindStation(BuildStationList(ini), stationName);
    if (number < 0) {
        std::string text = "The configuration for " + toAnsi(stationName) + " could not be found.";
        QFile settings(ini.fullPath());
        if (!settings.open(QIODevice::ReadOnly)) {
            // Windows' own texts already end in a full stop.
            std::string reason = toAnsi(settings.errorString());
            while (!reason.empty() && reason.back() == '.') {
                reason.pop_back();
            }
            text += "\r\nThe settings file " + toAnsi(QDir::toNativeSeparators(ini.fullPath())) +
                    " cannot be read: " + reason + ".";
        }
        Warn(state, text);
        return false;
    }
    ReadStationConfig(ini, number, state.Station);
    state.Station.StationNumber = number;
    // Taken as the settings file's folders are, and checked like them.
    if (!writeTo.work.isEmpty()) {
        state.Station.WorkDirectory = ApplyDirectoryRule(writeTo.work);
    }
    if (!writeTo.output.isEmpty()) {
        state.Station.OutputDirectory = ApplyDirectoryRule(writeTo.output);
    }
    if (!CheckStationPaths(state)) {
        return false;
    }
    if (state.Station.MusicSystem < Selector || state.Station.MusicSystem > Results98) {
        Warn(state, "The music scheduling system of " + toAnsi(stationName) +
                        " is not set or not known." + std::string(kCheckConfiguration));
        return false;
    }
    return true;
}

// The configured station's files for the day, found ignoring the case of their names.
MergeSources StationSources(const RunState& state) {
    const StationConfig& s = state.Station;
    const StationDay day = state.day();
    MergeSources sources;
    sources.inventoryFile = day.path(DayFile::Inventory);
    sources.inventoryMissing =
        "The inventory file does not exist!\r\nYou have inventory checking on. Check your "
        "configuration.";
    if (s.UseTRLog) {
        sources.trafficFile = day.find(DayFile::TrafficLog);
        sources.trafficUsable = s.SourceStn.size() == 1;
        sources.trafficMissing =
            "The source traffic log does not exist!" + std::string(kEnsureCompleted);
        sources.trafficUnloadable =
            "Unable to load the traffic log " + toAnsi(day.path(DayFile::TrafficLog));
    }
    sources.musicFile = day.find(DayFile::MusicLog);
    sources.musicMissing = "The source music log " + toAnsi(day.path(DayFile::MusicLog)) +
                           " does not exist!" + std::string(kEnsureCompleted);
    sources.musicFolder = "The source music log " + toAnsi(sources.musicFile) +
                          " is a folder, not a file." + std::string(kEnsureCompleted);
    return sources;
}

void MergeStation(RunState& state, const TIniEditor& ini, const QString& stationName,
                  const MergeDatePicker& pickDate, const MergeFolders& writeTo,
                  MergeOutcome& outcome) {
    MergeDisplay& display = state.display();
    state.CriticalError = false;
    display.setLed(false);
    display.showErrorPanel();

    if (!ReadStationForMerge(state, ini, stationName, writeTo)) {
        outcome.result = MergeResult::SettingsError;
        return;
    }

    const QDate date = pickDate(state);
    state.MergeDate = date;
    if (!date.isValid()) {
        return;
    }
    state.Station.StationName = stationName;
    outcome.outputLogPath = state.day().path(DayFile::OutputLog);

    // Refused before anything is shown or loaded: the display may be that of the running merge.
    const std::unique_ptr<StationLock> lock = LockStation(state);
    if (!lock) {
        return;
    }
    RemoveLeftoverLogs(outcome.outputLogPath);

    ResetMergeDisplay(state);
    const QDateTime startTime = QDateTime::currentDateTime();
    if (!LoadMergeSources(state, display, StationSources(state))) {
        return;
    }
    display.setMenuEnabled(MenuCommand::ViewSourceLogs, true);
    display.setMenuEnabled(MenuCommand::CurrentMergeInfo, true);
    // A run told to write elsewhere (a dry run) leaves the station's history alone.
    KeptHistory history;
    if (writeTo.work.isEmpty() && writeTo.output.isEmpty() && state.Station.StationNumber > 0) {
        history = ReadHistoryLimits(ini);
    }
    RunLockedMerge(state, startTime, *lock, outcome, history);
}

}  // namespace

void ResetMergeDisplay(RunState& state) {
    MergeDisplay& display = state.display();
    state.CriticalError = false;
    display.setLed(false);
    display.showErrorPanel();
    display.setMeter(Meter::Merge, 0);
    display.setMeter(Meter::Validate, 0);
    display.setMeter(Meter::Inventory, 0);
    display.clearChecks();
    display.clearMemo();
    display.showMergeView();
}

bool CheckStationPaths(RunState& state) {
    const StationConfig& s = state.Station;
    auto fail = [&](std::string_view what, const QString& path) {
        Warn(state, std::string(what) + toAnsi(DisplayPath(path)) + " does not exist!" +
                        std::string(kCheckConfiguration));
        return false;
    };
    if (!ConfiguredDirectoryExists(s.MusicPath)) {
        return fail("The music path ", s.MusicPath);
    }
    if (s.UseTRLog && !ConfiguredDirectoryExists(s.TrafficPath)) {
        return fail("The traffic log source path ", s.TrafficPath);
    }
    if (!ConfiguredDirectoryExists(s.WorkDirectory)) {
        return fail("The work path ", s.WorkDirectory);
    }
    if (!ConfiguredDirectoryExists(s.OutputDirectory)) {
        return fail("The merged log output path ", s.OutputDirectory);
    }
    if (s.ChkInv && !QFileInfo(s.DCSInventoryFile).isFile()) {
        return fail("The audio inventory file ", s.DCSInventoryFile);
    }
    return true;
}

std::string RecordCountText(const RunState& state) {
    const StationConfig& s = state.Station;
    std::string text;
    if (state.Inventory.loaded && s.ChkInv) {
        text += "Inventory records:   " +
                GroupedCount(static_cast<long long>(state.Inventory.recordCount), true) + "\r\n";
    }
    if (state.TrafficLogLoaded && s.UseTRLog) {
        text += "Traffic Log records: " +
                GroupedCount(static_cast<long long>(state.TrafficLog.size()), true) + "\r\n";
    }
    if (s.MusicSystem >= Selector && s.MusicSystem <= Music1 && state.MusicLogLoaded) {
        text += "Music Log records:   " +
                GroupedCount(static_cast<long long>(state.MusicLogLines.size()), true);
    } else if (s.MusicSystem == Results98 && state.MusicLogArrayLoaded) {
        text += "Music Log Records:   " +
                GroupedCount(static_cast<long long>(state.MusicLogArray.size()), true);
    }
    return text;
}

MergeOutcome PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                 QDate date, const MergeFolders& writeTo) {
    MergeOutcome outcome;
    MergeStation(
        state, ini, stationName, [date](const RunState&) { return date; }, writeTo, outcome);
    outcome.criticalError = state.CriticalError;
    return outcome;
}

MergeOutcome PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                 const MergeDatePicker& pickDate) {
    MergeOutcome outcome;
    MergeStation(state, ini, stationName, pickDate, MergeFolders{}, outcome);
    outcome.criticalError = state.CriticalError;
    return outcome;
}

namespace {

// Asks before a merge that would lose the day's voice track changes. False: the operator said
// no, which the report records.
bool ConfirmMaestroLoss(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    const QString maestro = state.day().path(DayFile::ModFile);
    if (!QFileInfo::exists(maestro)) {
        return true;
    }
    const std::string head = "Maestro voice track modification file: " + toAnsi(maestro) + "\r\n";
    const MessageAnswer answer = ShowMessageBox(
        display,
        "There is a Maestro voice track modification file for this log.\r\nIf you proceed, "
        "all voice track changes will be lost.\r\nProceed ?",
        MessageKind::Confirmation, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
        AppendReportLine(report, head + "was present, merge aborted.");
        return false;
    }
    AppendReportLine(report,
                     head + "was present, merge continued by user, all voice track changes lost.");
    return true;
}

// The checks after the music reader: traffic verification, inventory validation and the time
// fix-up, each under its report heading, or a line saying it is off.
void CheckMergedLog(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    const StationConfig& s = state.Station;
    WriteTrafficVerificationHeading(report);
    if (s.UseTRLog) {
        if (!VerifyTraffic(state, display, report)) {
            display.addMemoLine(
                "Log verify has found carts on the source traffic log that are missing on the "
                "output log. Check the error report.\r\n");
        }
        TickAndRepaint(display, ValidateTrafficLog);
    } else {
        const std::string text =
            "No source traffic log validation, disabled in station configuration.\r\n";
        AppendReportLine(report, text);
        display.addMemoLine(text);
    }

    WriteInventoryHeading(report);
    if (s.ChkInv) {
        ValidateInventory(state, display, report);
        AppendReportLine(report, "");
        TickAndRepaint(display, CheckInventory);
        if (state.Options.Debug) {
            SaveDebugCopy(state, QStringLiteral("OutLog02.TXT"));
        }
    } else {
        const std::string text = "No inventory validation, disabled in station configuration.\r\n";
        AppendReportLine(report, text);
        display.addMemoLine(text);
    }

    WriteTimeFixupHeading(report);
    state.Output.beforeFixUp();  // the times the fix-up replaces
    if (FixUpTimes(state, display, report)) {
        display.addMemoLine("Log times fixup reports problems. Check the error report.\r\n");
    } else {
        AppendReportLine(report, "No problem records.");
    }
    TickAndRepaint(display, FixUpLogTimes);
}

// Answers the overwrite question, the only question of writing the output log, with Yes
// without showing it: the unattended run that replaces a log it has checked is its own.
class ReplacingDisplay : public ForwardingDisplay {
  public:
    using ForwardingDisplay::ForwardingDisplay;
    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override {
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes
                                                : inner().showMessage(kind, text, buttons);
    }
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view,
                                      const std::vector<std::string>&) override {
        return showMessage(kind, text, buttons);
    }
};

// Writes the output log and closes the report with the run's times. False when the log could
// not be written.
bool WriteAndFinish(RunState& state, MergeDisplay& display, const QDateTime& startTime,
                    const ErrorReport& report, const QString& outputPath,
                    const KeptHistory& history) {
    const StationConfig& s = state.Station;
    WriteFileOutputHeading(report);
    const std::string shownOutput = toAnsi(DisplayPath(outputPath));

    // The log this run replaces goes into the day's history first.
    const StationDay day = state.day();
    KeptLog kept;
    ReplacedLogKeeper keeper;
    keeper.keep = [&](std::string& failure) {
        QString failedPath;
        QString reason;
        if (KeepOutputLog(day, QDateTime::currentDateTime(), kept, failedPath, reason)) {
            return true;
        }
        failure = "The log " + toAnsi(QDir::toNativeSeparators(outputPath)) +
                  " was not replaced: it could not be kept in the log history as " +
                  toAnsi(QDir::toNativeSeparators(failedPath)) + ".\r\nReason: " + toAnsi(reason);
        return false;
    };
    keeper.drop = [&] {
        DropKeptLog(day, kept);
        kept = KeptLog{};
    };
    ReplacingDisplay replacing(display);
    MergeDisplay& writing = state.Options.ReplaceWithoutAsking ? replacing : display;
    if (!WriteOutputLog(writing, outputPath, report, state.Output.records(), nullptr,
                        history ? &keeper : nullptr)) {
        const std::string text = "Output log: " + shownOutput + " not written to file.";
        AppendReportLine(report, text);
        ShowMessageBox(display, text + "\r\nCheck the error log for details.", MessageKind::Error);
        display.addMemoLine(text + "\r\nCheck the error log for details.\r\n");
        return false;
    }

    AppendReportLine(report, "Output log written successfully - " + shownOutput + "\r\n");
    if (!kept.id.isEmpty()) {
        display.addMemoLine("The replaced log is kept as version " + toAnsi(kept.id) + " in " +
                            toAnsi(QDir::toNativeSeparators(day.historyFolder())) + "\r\n");
        PruneHistory(day, *history, QDateTime::currentDateTime());
    }
    TickAndRepaint(display, WriteOutputFile);
    display.setMenuEnabled(MenuCommand::ViewMergedLog, true);
    AppendReportLine(report, SeparatorLine());
    const QDateTime now = QDateTime::currentDateTime();
    const std::string closing[] = {
        "Merge process finished " + ReportDateTime(now),
        "Station: " + toAnsi(s.StationName) + "\r\nLog Date: " + ReportDate(state.MergeDate),
        "Elapsed time: " + ElapsedText(startTime, now),
    };
    for (const std::string& line : closing) {
        display.addMemoLine(line);
        AppendReportLine(report, line);
    }
    AppendReportLine(report, SeparatorLine());
    TickAndRepaint(display, MergeComplete);
    if (state.CriticalError) {
        display.setLed(true);
        ShowMessageBox(display,
                       "A critical merge error has occurred!\r\nCheck the error log for details.",
                       MessageKind::Error);
    }
    return true;
}

void MergeAndWrite(RunState& state, const QDateTime& startTime, ErrorReport& report,
                   MergeOutcome& outcome, const KeptHistory& history) {
    const StationConfig& s = state.Station;

    state.Output.clear();

    const QString reportPath = state.day().path(DayFile::Report);
    if (!CreateErrorReport(state.display(), reportPath)) {
        const std::string text = "Unable to create the error file " + toAnsi(reportPath);
        ShowMessageBox(state.display(), text, MessageKind::Error);
        state.display().addMemoLine(text + "\r\n");
        return;
    }
    outcome.reportPath = reportPath;

    // Held open for the whole run: every step appends through this one handle, and every step
    // shows through a display that writes the report's waiting lines first, so the report on
    // disk is never behind what the operator sees.
    report = ErrorReport(reportPath);
    ReportFlushingDisplay display(state.display(), report);

    const std::string counts = RecordCountText(state);
    WriteReportHead(report, startTime, s.StationName, state.MergeDate, counts);
    display.addMemoLine(counts + "\r\n");
    display.processEvents();

    if (!ConfirmMaestroLoss(state, display, report)) {
        return;
    }

    state.Output.start(state.TrafficLog);
    state.Output.appendHeader(s.UseTRLog && state.TrafficLogLoaded ? &state.TrafficLog : nullptr);
    state.LastMergeTime = "0000";

    if (!RunMusicReader(state, display, report)) {
        return;
    }
    TickAndRepaint(display, MergeLogs);
    if (state.Options.Debug) {
        SaveDebugCopy(state, QStringLiteral("OutLog01.TXT"));
    }

    CheckMergedLog(state, display, report);
    outcome.outputWritten =
        WriteAndFinish(state, display, startTime, report, outcome.outputLogPath, history);
}

// The manual merge's choices as the station the run merges.
void SetManualStation(RunState& state, const ManualMergeChoices& choices) {
    StationConfig& s = state.Station;
    s = StationConfig{};
    s.UseTRLog = !choices.trafficFile.isEmpty();
    s.ChkInv = !choices.inventoryFile.isEmpty();
    s.MacroConvert = choices.macroConvert;
    s.KeepLogNotes = choices.keepLogNotes;
    s.SkipOpenAvails = choices.skipOpenAvails;
    s.KeepLogDesc = choices.keepLogDesc;
    s.TargetStn = choices.targetStation.left(1);
    s.MusicSystem = choices.musicSystem;
    s.OutputDirectory = AsConfiguredDirectory(choices.outputDirectory);
    state.MergeDate = choices.mergeDate;
    s.WorkDirectory = choices.workDirectory.isEmpty() ? state.ProgramDir : choices.workDirectory;
    if (!s.WorkDirectory.endsWith(QLatin1Char('/'))) {
        s.WorkDirectory += QLatin1Char('/');
    }
    s.StationName = QStringLiteral("Manual Merge");
    s.StationNumber = 0;
}

// The files the operator chose, as the merge loads them.
MergeSources ManualSources(RunState& state, const ManualMergeChoices& choices) {
    StationConfig& s = state.Station;
    MergeSources sources;
    sources.inventoryFile = choices.inventoryFile;
    sources.inventoryMissing = "The inventory file does not exist!";
    sources.missingInventoryStops = false;
    sources.trafficFile = choices.trafficFile;
    sources.trafficMissing = "Unable to retrieve the traffic log!";
    sources.trafficUnloadable = "Unable to load the traffic log " + toAnsi(choices.trafficFile);
    sources.musicFile = choices.musicFile;
    sources.musicMissing = "The source music log " + toAnsi(choices.musicFile) + " does not exist!";
    sources.musicFolder =
        "The source music log " + toAnsi(choices.musicFile) + " is a folder, not a file.";
    // What Current Merge Info and the viewer name for this run.
    if (s.ChkInv) {
        s.DCSInventoryFile = choices.inventoryFile;
    }
    if (s.UseTRLog) {
        s.TrafficPath = QFileInfo(choices.trafficFile).absolutePath() + QLatin1Char('/');
    }
    s.MusicPath = QFileInfo(choices.musicFile).absolutePath() + QLatin1Char('/');
    return sources;
}

void MergeManually(RunState& state, const ManualMergeChoices& choices, MergeOutcome& outcome) {
    MergeDisplay& display = state.display();
    if (const auto problem = CheckManualMergeChoices(choices)) {
        ShowMessageBox(display, problem->message, MessageKind::Error);
        outcome.result = MergeResult::SettingsError;
        return;
    }
    SetManualStation(state, choices);
    outcome.outputLogPath = state.day().path(DayFile::OutputLog);

    // Two manual merges share Error00.txt, so they are kept apart like two station merges.
    const std::unique_ptr<StationLock> lock = LockStation(state);
    if (!lock) {
        return;
    }
    RemoveLeftoverLogs(outcome.outputLogPath);

    ResetMergeDisplay(state);
    if (!LoadMergeSources(state, display, ManualSources(state, choices))) {
        return;
    }
    display.setMenuEnabled(MenuCommand::ViewSourceLogs, false);
    display.setMenuEnabled(MenuCommand::CurrentMergeInfo, false);
    display.setMenuEnabled(MenuCommand::ViewMergedLog, false);
    RunLockedMerge(state, QDateTime::currentDateTime(), *lock, outcome, std::nullopt);
}

}  // namespace

std::string RemoveStationLeftovers(const StationDay& day) {
    if (day.station().StationNumber < 0) {
        return {};
    }
    StationLock lock(day.path(DayFile::Report));
    if (lock.outcome() != StationLock::Outcome::Locked) {
        return {};
    }
    RemoveLeftoverLogs(day.path(DayFile::OutputLog));
    return lock.release();
}

MergeOutcome RunManualMerge(RunState& state, const ManualMergeChoices& choices) {
    MergeOutcome outcome;
    MergeManually(state, choices, outcome);
    outcome.criticalError = state.CriticalError;
    return outcome;
}

}  // namespace tx
