/*
 * Runs a merge either for a station read from the settings or for files the operator chose by
 * hand. PrepareStationMerge and RunManualMerge each fill state.Station, take the station lock,
 * reset the display and load the inventory, traffic log and music log in that order. They then
 * hand over to RunLockedMerge, which runs MergeAndWrite and afterwards warns about lost report
 * lines. MergeAndWrite creates the error report and swaps in a display that keeps the report
 * flushed while it lives. It then runs the music reader, traffic verification, inventory
 * validation, the time fix-up and the output write in that order, giving each its report heading
 * and check-list tick. The steps share the run through RunState: OutputLog, Provenance, the loaded
 * flags and CriticalError, which any step may set.
 */
#include "merge_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "ansi_text.h"
#include "display_path.h"
#include "error_report.h"
#include "output_writer.h"
#include "provenance.h"
#include "readers/music_log.h"
#include "station_lock.h"
#include "validation.h"

namespace tx {
namespace {

// Starts with CRLF so the advice sits on its own line under the path or music-system warning it is
// appended to.
constexpr std::string_view kCheckConfiguration = "\r\nCheck your configuration.";
// Used when a source log file for the day is missing, since the log may simply not be finished
// yet.
constexpr std::string_view kEnsureCompleted =
    "\r\nCheck your configuration and/or ensure the log has been completed.";

// Every refusal before the merge proper goes through here; it shows on whichever display state
// currently holds.
void Warn(RunState& state, const std::string& text) {
    ShowMessageBox(state.display(), text, MessageKind::Warning);
}

// The directory part of a configured path: without its trailing separator, except that a
// root keeps it.
QString DirectoryPart(const QString& path) {
    // Trailing slashes and backslashes are chopped one at a time: "C:\Logs\\" becomes "C:\Logs",
    // while "/" is kept by the size check.
    QString dir = path;
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) {
        // A drive root such as "C:\" (three characters, colon second) keeps its separator.
        if (dir.size() == 3 && dir.at(1) == QLatin1Char(':')) {
            break;
        }
        dir.chop(1);
    }
    return dir;
}

bool DirectoryExists(const QString& path) {
    // An empty configured path counts as missing instead of being handed to QFileInfo.
    return !path.isEmpty() && QFileInfo(DirectoryPart(path)).isDir();
}

bool FileExists(const QString& path) {
    // isFile, so a directory with the file's name does not count as the file.
    return QFileInfo(path).isFile();
}

// Keeps the busy cursor on for a scope, restoring it on every way out.
class BusyCursor {
  public:
    // The cursor goes busy as soon as the object is made.
    explicit BusyCursor(MergeDisplay& display) : display_(display) { display_.setBusy(true); }
    ~BusyCursor() { release(); }
    // Callers release early, before a warning box, so the cursor is normal while the box is up;
    // active_ makes the destructor's later call do nothing.
    void release() {
        if (active_) {
            display_.setBusy(false);
            active_ = false;
        }
    }
    // A copy would switch the busy cursor off a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    MergeDisplay& display_;
    bool active_ = true;
};

std::string CannotOpenText(const QString& path) {
    return "Unable to open " + toAnsi(path) +
           ".\r\nThe file exists but could not be read (it may be locked or access is denied).";
}

// Loads the music log of the station's system from path. Loader messages of the text loaders
// are shown by them; the DCS loaders show none, except for a file that cannot be opened.
bool LoadMusicSource(RunState& state, const QString& path) {
    // Said the same way as for the other sources, naming the file.
    InputFile file(path);
    // A file that cannot be opened is reported here, in the same words, for every music system.
    if (!file.isOpen()) {
        Warn(state, CannotOpenText(path));
        return false;
    }
    // Results98 logs go into MusicLogArray with their own loaded flag; the other systems use
    // MusicLogLoaded, which RecordCountText reads to count MusicLogLines.
    if (state.Station.MusicSystem == Results98) {
        // Cleared before loading so a failed load cannot leave the flag of an earlier run
        // standing.
        state.MusicLogArrayLoaded = false;
        // MLSpecial picks the line-based loader over the record-based one.
        const LoadResult result = state.Options.MLSpecial
                                      ? LoadLogLines(file, state.MusicLogArray)
                                      : LoadLogRecords(file, state.MusicLogArray);
        // The loader can still report CannotOpen after the open above succeeded; that case is
        // shown with the same text.
        if (result == LoadResult::CannotOpen) {
            Warn(state, CannotOpenText(path));
        }
        // Only a full Loaded counts; any other result returns false here with no message of its
        // own.
        state.MusicLogArrayLoaded = result == LoadResult::Loaded;
        return state.MusicLogArrayLoaded;
    }
    state.MusicLogLoaded =
        state.Options.MLSpecial ? LoadMusicLogLines(state, path, file) : LoadMusicLog(state, file);
    return state.MusicLogLoaded;
}

// processEvents lets the tick be painted before the next long step starts on the same thread.
void TickAndRepaint(RunState& state, CheckItem item) {
    state.display().tickCheck(item);
    state.display().processEvents();
}

void Memo(RunState& state, std::string_view text) {
    state.display().addMemoLine(text);
}

std::string ElapsedText(const QDateTime& start, const QDateTime& now) {
    // Wrapped to one day: 90000 seconds gives 3600, shown as "01:00:00"; a negative span (clock
    // set back) is shown as zero.
    const qint64 seconds = start.secsTo(now) % (24 * 3600);
    const QTime elapsed = QTime(0, 0).addSecs(static_cast<int>(seconds < 0 ? 0 : seconds));
    return toAnsi(elapsed.toString(QStringLiteral("HH:mm:ss")));
}

// Locks the station of the report about to be written. A merge of the same station that is
// already running refuses this one; a lock file that cannot be made (a full or read-only work
// folder) does not stop the merge, whose report then says what went wrong.
std::unique_ptr<StationLock> LockStation(RunState& state) {
    // The lock is keyed on the error report path, so two runs that would write the same report
    // exclude each other.
    auto lock = std::make_unique<StationLock>(state.ErrorReportPath());
    // Only HeldElsewhere refuses; Unavailable still returns the lock, and NoteUnlockedRun later
    // writes that into the memo.
    if (lock->outcome() == StationLock::Outcome::HeldElsewhere) {
        ShowMessageBox(state.display(),
                       "Station " + toAnsi(state.Station.StationName) +
                           " is already being merged by " + lock->holder() +
                           ".\r\nThis merge was not started. Try again when that merge has "
                           "finished.\r\nLock file: " +
                           toAnsi(QDir::toNativeSeparators(lock->lockPath())),
                       MessageKind::Warning);
        // A null lock makes every caller stop without loading or running anything.
        return nullptr;
    }
    return lock;
}

void NoteUnlockedRun(RunState& state, const StationLock& lock) {
    // Told in the memo only, with no message box, since the merge goes on.
    if (lock.outcome() == StationLock::Outcome::Unavailable) {
        Memo(state, "The station lock file " + toAnsi(QDir::toNativeSeparators(lock.lockPath())) +
                        " could not be created (" + lock.unavailableReason() +
                        "); this merge is not guarded against a second merge of the station.\r\n");
    }
}

// Tells the operator once, at the end of the run, that report lines were lost.
void WarnIfReportIncomplete(RunState& state, const QString& report) {
    const ReportWriteFailures failures = ReportLineFailures(report);
    if (failures.lines == 0) {
        return;
    }
    // For example 3 lost lines give "3 lines could not be written (reason)", and 1 gives "1 line".
    const std::string text = "The error report " +
                             toAnsi(DisplayPath(QDir::toNativeSeparators(report))) +
                             " is incomplete: " + GroupedCount(failures.lines, false) +
                             (failures.lines == 1 ? " line" : " lines") +
                             " could not be written (" + failures.reason + ").";
    Memo(state, text + "\r\n");
    ShowMessageBox(state.display(), text, MessageKind::Warning);
}

// Declared here because its definition comes after the public functions, in a later anonymous
// namespace.
bool MergeAndWrite(RunState& state, const QDateTime& startTime);

// The merge proper for a caller that holds the station lock.
bool RunLockedMerge(RunState& state, const QDateTime& startTime, const StationLock& lock) {
    // Noted first, so the memo says up front that the run is unguarded.
    NoteUnlockedRun(state, lock);
    const bool written = MergeAndWrite(state, startTime);
    // Checked after MergeAndWrite has returned by any path, including an early false, so lines
    // lost by any step are counted.
    WarnIfReportIncomplete(state, state.ErrorReportPath());
    return written;
}

}  // namespace

// Starts a run from nothing: error flag, LED, all three meters, the check list and the memo.
// Callers reach this only after the lock is taken, so a refused run leaves a running merge's
// display alone.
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

// Stops at the first missing path with one warning; the traffic and inventory checks apply only
// when those options are on.
bool CheckStationPaths(RunState& state) {
    const StationConfig& s = state.Station;
    // Returns false so each check can return the lambda's result directly.
    auto fail = [&](std::string_view what, const QString& path) {
        Warn(state, std::string(what) + toAnsi(DisplayPath(path)) + " does not exist!" +
                        std::string(kCheckConfiguration));
        return false;
    };
    if (!DirectoryExists(s.MusicPath)) {
        return fail("The music path ", s.MusicPath);
    }
    if (s.UseTRLog && !DirectoryExists(s.TrafficPath)) {
        return fail("The traffic log source path ", s.TrafficPath);
    }
    if (!DirectoryExists(s.WorkDirectory)) {
        return fail("The work path ", s.WorkDirectory);
    }
    if (!DirectoryExists(s.OutputDirectory)) {
        return fail("The merged log output path ", s.OutputDirectory);
    }
    if (s.ChkInv && !FileExists(s.DCSInventoryFile)) {
        return fail("The audio inventory file ", s.DCSInventoryFile);
    }
    return true;
}

std::string RecordCountText(const RunState& state) {
    const StationConfig& s = state.Station;
    std::string text;
    // Each count needs both its option and its loaded flag, because a loaded flag can remain from
    // an earlier run.
    if (state.Inventory.loaded && s.ChkInv) {
        text += "Inventory records:   " +
                GroupedCount(static_cast<long long>(state.Inventory.recordCount), true) + "\r\n";
    }
    if (state.TrafficLogLoaded && s.UseTRLog) {
        text += "Traffic Log records: " +
                GroupedCount(static_cast<long long>(state.TrafficLog.size()), true) + "\r\n";
    }
    // Selector to Music1 count MusicLogLines and Results98 counts MusicLogArray; the music line
    // has no CRLF, which the caller adds for the memo.
    if (s.MusicSystem >= Selector && s.MusicSystem <= Music1 && state.MusicLogLoaded) {
        text += "Music Log records:   " +
                GroupedCount(static_cast<long long>(state.MusicLogLines.size()), true);
    } else if (s.MusicSystem == Results98 && state.MusicLogArrayLoaded) {
        text += "Music Log Records:   " +
                GroupedCount(static_cast<long long>(state.MusicLogArray.size()), true);
    }
    return text;
}

MergeResult PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                QDate date) {
    // A fixed date becomes a picker that ignores the state.
    return PrepareStationMerge(state, ini, stationName, [date](const RunState&) { return date; });
}

MergeResult PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                const MergeDatePicker& pickDate) {
    MergeDisplay& display = state.display();
    state.CriticalError = false;
    display.setLed(false);
    display.showErrorPanel();

    // A negative number means the station name is not in the settings.
    const int number = FindStation(BuildStationList(ini), stationName);
    if (number < 0) {
        std::string text = "The configuration for " + toAnsi(stationName) + " could not be found.";
        // Opening the settings file tells a missing station apart from an unreadable file; only
        // the latter adds the reason.
        QFile settings(ini.fullPath());
        if (!settings.open(QIODevice::ReadOnly)) {
            text += "\r\nThe settings file " + toAnsi(QDir::toNativeSeparators(ini.fullPath())) +
                    " cannot be read: " + toAnsi(settings.errorString()) + ".";
        }
        Warn(state, text);
        return MergeResult::SettingsError;
    }
    ReadStationConfig(ini, number, state.Station);
    state.Station.StationNumber = number;
    if (!CheckStationPaths(state)) {
        return MergeResult::SettingsError;
    }
    // Tested after the paths, with the same range RunManualMerge accepts.
    if (state.Station.MusicSystem < Selector || state.Station.MusicSystem > Results98) {
        Warn(state, "The music scheduling system of " + toAnsi(stationName) +
                        " is not set or not known." + std::string(kCheckConfiguration));
        return MergeResult::SettingsError;
    }

    // An invalid date means no date was chosen; it is still stored in MergeDate before stopping.
    const QDate date = pickDate(state);
    state.MergeDate = date;
    if (!date.isValid()) {
        return MergeResult::Stopped;
    }

    // Refused before anything is shown or loaded: the display may be that of the running merge.
    state.Station.StationName = stationName;
    // StationName was set just above because LockStation's refusal message names it.
    const std::unique_ptr<StationLock> lock = LockStation(state);
    if (!lock) {
        return MergeResult::Stopped;
    }

    ResetMergeDisplay(state);
    const QDateTime startTime = QDateTime::currentDateTime();
    // From here every early return releases the cursor before its warning; the destructor covers
    // the remaining returns.
    BusyCursor busy(display);
    const StationConfig& s = state.Station;

    if (s.ChkInv) {
        if (!FileExists(s.DCSInventoryFile)) {
            busy.release();
            Warn(state,
                 "The inventory file does not exist!\r\nYou have inventory checking on. Check "
                 "your configuration.");
            return MergeResult::Stopped;
        }
        // A short read keeps the records read so far; only an unreadable file stops the run.
        if (LoadInventory(s.DCSInventoryFile, state.Inventory) == LoadResult::CannotOpen) {
            busy.release();
            Warn(state, CannotOpenText(s.DCSInventoryFile));
            return MergeResult::Stopped;
        }
        TickAndRepaint(state, GetInventoryFile);
    }

    if (s.UseTRLog) {
        // Both the traffic and music file names are derived from the chosen date.
        const QString name = state.TrafficLogName(date);
        const QString path = FindDayFile(s.TrafficPath, name);
        // A source station that is not exactly one character is treated like a missing file.
        if (s.SourceStn.size() != 1 || !FileExists(path)) {
            busy.release();
            Warn(state, "The source traffic log does not exist!" + std::string(kEnsureCompleted));
            return MergeResult::Stopped;
        }
        state.TrafficLogLoaded = false;
        const LoadResult result = state.Options.TLSpecial ? LoadLogLines(path, state.TrafficLog)
                                                          : LoadLogRecords(path, state.TrafficLog);
        // Built right after every load, failed or not, so the break index always matches what
        // TrafficLog now holds.
        state.TrafficBreaks.build(state.TrafficLog);  // the run's index of this log
        // Unlike the inventory, any result short of Loaded, including a partial read, stops the
        // run.
        if (result != LoadResult::Loaded) {
            busy.release();
            Warn(state, result == LoadResult::CannotOpen
                            ? CannotOpenText(path)
                            : "Unable to load the traffic log " + toAnsi(s.TrafficPath + name));
            return MergeResult::Stopped;
        }
        state.TrafficLogLoaded = true;
        TickAndRepaint(state, GetTrafficLog);
    }

    const QString musicName = state.MusicLogName(date);
    const QString musicPath = FindDayFile(s.MusicPath, musicName);
    if (!FileExists(musicPath)) {
        busy.release();
        Warn(state, "The source music log " + toAnsi(s.MusicPath + musicName) + " does not exist!" +
                        std::string(kEnsureCompleted));
        return MergeResult::Stopped;
    }
    // LoadMusicSource has already shown any message, so nothing more is said here.
    if (!LoadMusicSource(state, musicPath)) {
        return MergeResult::Stopped;
    }
    TickAndRepaint(state, GetMusicLog);

    // The menus open only once all three sources are in memory.
    display.setMenuEnabled(MenuCommand::ViewSourceLogs, true);
    display.setMenuEnabled(MenuCommand::CurrentMergeInfo, true);
    // The cursor is normal again before the merge, which may ask the operator a question.
    busy.release();
    return RunLockedMerge(state, startTime, *lock) ? MergeResult::Written : MergeResult::Stopped;
}

// For a caller whose sources are already loaded: a refused lock returns false without running the
// merge.
bool RunMerge(RunState& state, const QDateTime& startTime) {
    const std::unique_ptr<StationLock> lock = LockStation(state);
    return lock && RunLockedMerge(state, startTime, *lock);
}

namespace {

// Shows the run through a display that keeps the report written up to what the operator sees,
// for as long as it lives.
class ReportShownWith {
  public:
    // shown_ is taken before the swap, so the destructor can put the original display back on
    // every return from MergeAndWrite.
    ReportShownWith(RunState& state, const ErrorReport& report)
        : state_(state), shown_(state.display()), flushing_(shown_, report) {
        state_.Display = &flushing_;
    }
    ~ReportShownWith() { state_.Display = &shown_; }
    ReportShownWith(const ReportShownWith&) = delete;
    ReportShownWith& operator=(const ReportShownWith&) = delete;

  private:
    RunState& state_;
    MergeDisplay& shown_;
    // Declared after shown_ so that it is built after it, since it is built from shown_.
    ReportFlushingDisplay flushing_;
};

bool MergeAndWrite(RunState& state, const QDateTime& startTime) {
    const StationConfig& s = state.Station;

    // Emptied and its memory released, so no record of an earlier run reaches this output.
    state.OutputLog.clear();
    state.OutputLog.shrink_to_fit();

    const QString reportPath = state.ErrorReportPath();
    // The report must exist before the ErrorReport handle below is opened on it; on failure the
    // text goes to the box and the memo only.
    if (!CreateErrorReport(state.display(), reportPath)) {
        const std::string text = "Unable to create the error file " + toAnsi(reportPath);
        ShowMessageBox(state.display(), text, MessageKind::Error);
        Memo(state, text + "\r\n");
        return false;
    }

    // Held open for the whole run: every step appends through this one handle, and its lines
    // reach the file before anything is shown to the operator.
    const ErrorReport report(reportPath);
    // From here state.display() returns the flushing display, so display below is the wrapper.
    const ReportShownWith shownWithReport(state, report);
    MergeDisplay& display = state.display();

    const std::string counts = RecordCountText(state);
    WriteReportHead(report, startTime, s.StationName, state.MergeDate, counts);
    Memo(state, counts + "\r\n");
    display.processEvents();

    // The Maestro file for the merge date is looked for in the output directory, where this run
    // will write.
    const QString maestro = s.OutputDirectory + state.MaestroFileName(state.MergeDate);
    if (QFileInfo::exists(maestro)) {
        const std::string head =
            "Maestro voice track modification file: " + toAnsi(maestro) + "\r\n";
        const MessageAnswer answer = ShowMessageBox(
            display,
            "There is a Maestro voice track modification file for this log.\r\nIf you proceed, "
            "all voice track changes will be lost.\r\nProceed ?",
            MessageKind::Confirmation, MessageButtons::YesNo);
        // No, or any other answer, ends the run with the reason in the report and no output
        // written.
        if (answer != MessageAnswer::Yes) {
            AppendReportLine(report, head + "was present, merge aborted.");
            return false;
        }
        AppendReportLine(report,
                         head +
                             "was present, merge continued by user, all voice track changes "
                             "lost.");
    }

    // The header is given the traffic log only when traffic is both in use and loaded, otherwise a
    // null pointer.
    state.OutputLog.push_back(
        HeaderRecord(s.UseTRLog && state.TrafficLogLoaded ? &state.TrafficLog : nullptr));
    // Reset so no merge time from an earlier run carries into the reader.
    state.LastMergeTime = "0000";
    // Provenance is optional; each use below is guarded the same way.
    if (state.Provenance != nullptr) {
        // Where the records come from: the header, then the reader's and the traffic merge's.
        state.Provenance->clear();
        state.Provenance->setTrafficLog(state.TrafficLog);
        state.Provenance->header(state.OutputLog);
    }

    const bool read = RunMusicReader(state, report);
    if (state.Provenance != nullptr) {
        state.Provenance->claimMusicLine(state.OutputLog);  // a reader that stopped early
    }
    // A failed read skips verification, validation and the write, returning false.
    if (!read) {
        return false;
    }
    TickAndRepaint(state, MergeLogs);
    // Debug keeps snapshots of the output log after the reader and after inventory validation.
    if (state.Options.Debug) {
        SaveDebugCopy(state, QStringLiteral("OutLog01.TXT"));
    }

    const QString outputPath = s.OutputDirectory + state.OutputLogName(state.MergeDate);

    // Each heading is written even when its step is off, so every report has the same sections.
    WriteTrafficVerificationHeading(report);
    if (s.UseTRLog) {
        // False means carts are missing; they are already listed in the report and CriticalError
        // is set, but the run continues to the write.
        if (!VerifyTraffic(state, report)) {
            Memo(state,
                 "Log verify has found carts on the source traffic log that are missing on the "
                 "output log. Check the error report.\r\n");
        }
        TickAndRepaint(state, ValidateTrafficLog);
    } else {
        const std::string text =
            "No source traffic log validation, disabled in station configuration.\r\n";
        AppendReportLine(report, text);
        Memo(state, text);
    }

    WriteInventoryHeading(report);
    if (s.ChkInv) {
        ValidateInventory(state, report);
        AppendReportLine(report, "");
        TickAndRepaint(state, CheckInventory);
        if (state.Options.Debug) {
            SaveDebugCopy(state, QStringLiteral("OutLog02.TXT"));
        }
    } else {
        const std::string text = "No inventory validation, disabled in station configuration.\r\n";
        AppendReportLine(report, text);
        Memo(state, text);
    }

    WriteTimeFixupHeading(report);
    if (state.Provenance != nullptr) {
        // Must come before FixUpTimes so the times it replaces are still in the output log.
        state.Provenance->beforeFixUp(state.OutputLog);  // the times the fix-up replaces
    }
    // True means the fix-up found and reported problems; the run goes on either way.
    if (FixUpTimes(state, report)) {
        Memo(state, "Log times fixup reports problems. Check the error report.\r\n");
    } else {
        AppendReportLine(report, "No problem records.");
    }
    TickAndRepaint(state, FixUpTimes_);

    WriteFileOutputHeading(report);
    const std::string shownOutput = toAnsi(DisplayPath(outputPath));
    // A failed write returns false with the text in the report, a message box and the memo.
    if (!WriteOutputLog(display, outputPath, report, state.OutputLog)) {
        const std::string text = "Output log: " + shownOutput + " not written to file.";
        AppendReportLine(report, text);
        ShowMessageBox(display, text + "\r\nCheck the error log for details.", MessageKind::Error);
        Memo(state, text + "\r\nCheck the error log for details.\r\n");
        return false;
    }

    AppendReportLine(report, "Output log written successfully - " + shownOutput + "\r\n");
    TickAndRepaint(state, WriteOutputFile);
    display.setMenuEnabled(MenuCommand::ViewMergedLog, true);
    AppendReportLine(report, SeparatorLine());
    const QDateTime now = QDateTime::currentDateTime();
    // The closing lines go to the memo and the report in the same order.
    const std::string closing[] = {
        "Merge process finished " + ReportDateTime(now),
        "Station: " + toAnsi(s.StationName) + "\r\nLog Date: " + ReportDate(state.MergeDate),
        "Elapsed time: " + ElapsedText(startTime, now),
    };
    for (const std::string& line : closing) {
        Memo(state, line);
        AppendReportLine(report, line);
    }
    AppendReportLine(report, SeparatorLine());
    TickAndRepaint(state, MergeComplete);
    // A critical error set by any earlier step is shown only now, after the output is written, and
    // the run still counts as written.
    if (state.CriticalError) {
        display.setLed(true);
        ShowMessageBox(display,
                       "A critical merge error has occurred!\r\nCheck the error log for details.",
                       MessageKind::Error);
    }
    return true;
}

}  // namespace

// Builds the station settings from the operator's choices instead of the settings file, then loads
// and merges like a station merge.
MergeResult RunManualMerge(RunState& state, const ManualMergeChoices& choices) {
    MergeDisplay& display = state.display();

    // A separator is added so file names can be appended directly; an empty path stays empty and
    // is refused below.
    QString output = choices.outputDirectory;
    if (!output.isEmpty() && !output.endsWith(QLatin1Char('/')) &&
        !output.endsWith(QLatin1Char('\\'))) {
        output += QLatin1Char('/');
    }
    if (!DirectoryExists(output)) {
        ShowMessageBox(display,
                       "The merged log output path " +
                           toAnsi(DisplayPath(choices.outputDirectory)) +
                           " does not exist!\n\rCorrect the path before continuing.",
                       MessageKind::Error);
        return MergeResult::SettingsError;
    }
    if (choices.targetStation.isEmpty()) {
        ShowMessageBox(display, "You must enter a target station.", MessageKind::Error);
        return MergeResult::SettingsError;
    }
    if (choices.musicSystem < Selector || choices.musicSystem > Results98) {
        ShowMessageBox(display, "The music scheduling system must be a number from 0 to 6.",
                       MessageKind::Error);
        return MergeResult::SettingsError;
    }

    StationConfig& s = state.Station;
    // Reset first so nothing from a previously merged station carries over.
    s = StationConfig{};
    s.UseTRLog = !choices.trafficFile.isEmpty();
    s.ChkInv = !choices.inventoryFile.isEmpty();
    s.MacroConvert = choices.macroConvert;
    s.KeepLogNotes = choices.keepLogNotes;
    s.SkipOpenAvails = choices.skipOpenAvails;
    s.KeepLogDesc = choices.keepLogDesc;
    // Only the first character of the target station is kept.
    s.TargetStn = choices.targetStation.left(1);
    s.MusicSystem = choices.musicSystem;
    s.OutputDirectory = output;
    state.MergeDate = choices.mergeDate;
    // An empty work directory falls back to ProgramDir, and a '/' is added so file names can be
    // appended.
    s.WorkDirectory = choices.workDirectory.isEmpty() ? state.ProgramDir : choices.workDirectory;
    if (!s.WorkDirectory.endsWith(QLatin1Char('/'))) {
        s.WorkDirectory += QLatin1Char('/');
    }
    s.StationName = QStringLiteral("Manual Merge");
    s.StationNumber = 0;

    // Two manual merges share Error00.txt, so they are kept apart like two station merges.
    const std::unique_ptr<StationLock> lock = LockStation(state);
    if (!lock) {
        return MergeResult::Stopped;
    }

    ResetMergeDisplay(state);

    if (s.ChkInv) {
        // Unlike a station merge, a missing inventory file turns validation off instead of
        // stopping the run.
        if (FileExists(choices.inventoryFile)) {
            if (LoadInventory(choices.inventoryFile, state.Inventory) == LoadResult::CannotOpen) {
                Warn(state, CannotOpenText(choices.inventoryFile));
                return MergeResult::Stopped;
            }
            TickAndRepaint(state, GetInventoryFile);
            s.DCSInventoryFile = choices.inventoryFile;
        } else {
            // Validation never runs on an inventory that was not loaded for this run.
            Warn(state, "The inventory file does not exist!");
            s.ChkInv = false;
            state.Inventory = InventoryArray{};
        }
    }

    if (s.UseTRLog) {
        // The busy cursor covers only the traffic load, ending with this block.
        BusyCursor busy(display);
        if (!FileExists(choices.trafficFile)) {
            busy.release();
            Warn(state, "Unable to retrieve the traffic log!");
            return MergeResult::Stopped;
        }
        state.TrafficLogLoaded = false;
        const LoadResult result = state.Options.TLSpecial
                                      ? LoadLogLines(choices.trafficFile, state.TrafficLog)
                                      : LoadLogRecords(choices.trafficFile, state.TrafficLog);
        state.TrafficBreaks.build(state.TrafficLog);  // the run's index of this log
        if (result != LoadResult::Loaded) {
            busy.release();
            Warn(state, result == LoadResult::CannotOpen
                            ? CannotOpenText(choices.trafficFile)
                            : "Unable to load the traffic log " + toAnsi(choices.trafficFile));
            return MergeResult::Stopped;
        }
        state.TrafficLogLoaded = true;
        TickAndRepaint(state, GetTrafficLog);
        // TrafficPath and MusicPath are taken from the chosen files' folders only after each has
        // loaded.
        s.TrafficPath = QFileInfo(choices.trafficFile).absolutePath() + QLatin1Char('/');
    }

    // A music log that is not there is refused: the run must not use an earlier run's log.
    if (!FileExists(choices.musicFile)) {
        Warn(state, "The source music log " + toAnsi(choices.musicFile) + " does not exist!");
        return MergeResult::Stopped;
    }
    if (!LoadMusicSource(state, choices.musicFile)) {
        return MergeResult::Stopped;
    }
    TickAndRepaint(state, GetMusicLog);
    s.MusicPath = QFileInfo(choices.musicFile).absolutePath() + QLatin1Char('/');

    // A manual merge turns these menus off; MergeAndWrite turns ViewMergedLog back on once the
    // output is written.
    display.setMenuEnabled(MenuCommand::ViewSourceLogs, false);
    display.setMenuEnabled(MenuCommand::CurrentMergeInfo, false);
    display.setMenuEnabled(MenuCommand::ViewMergedLog, false);
    return RunLockedMerge(state, QDateTime::currentDateTime(), *lock) ? MergeResult::Written
                                                                      : MergeResult::Stopped;
}

}  // namespace tx
