#pragma once
// One station's merge run: find the station, check its paths, load the sources, then merge,
// verify, validate, fix times, write the output log and report.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "merge/manual_merge_choices.h"
#include "merge/run_state.h"

namespace tx {

// How a merge ended, for front ends that must tell the cases apart.
enum class MergeResult {
    Written,        // the output log was written
    Stopped,        // stopped before writing (operator No, missing file, reader failure,
                    // overwrite refused) or writing failed
    SettingsError,  // the station's settings are missing or unusable
};

// What a merge run did, for the front ends to tell the operator and to keep: nobody needs to
// rebuild a path the run already knew.
struct MergeOutcome {
    MergeResult result = MergeResult::Stopped;
    // The day's output log: its path once the station and the day are known (empty before),
    // and whether this run wrote it.
    QString outputLogPath;
    bool outputWritten = false;
    // The error report this run wrote; empty when the run stopped before making one. A report
    // left at the same path by an earlier run is not this run's.
    QString reportPath;
    // The run met a critical merge error (the LED blinks, the operator was told).
    bool criticalError = false;

    friend bool operator==(const MergeOutcome& outcome, MergeResult result) {
        return outcome.result == result;
    }
};

// Asks the operator for the merge date once the station's settings are read and its paths
// checked (state.Station is then the station to merge). An invalid date means no merge.
using MergeDatePicker = std::function<QDate(const RunState& state)>;

// Finds the station, reads its settings, checks its paths, asks pickDate for the day, loads
// that day's sources and runs the merge. A cancelled date stops without touching the display.
MergeOutcome PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                 const MergeDatePicker& pickDate);

// Folders a merge writes to instead of the station's own: the work folder (the report and
// its lock) and the output folder (the output log; the voice track modification file is looked
// for there too). An empty member keeps the station's folder. A run that must leave the
// station's files alone (an explanation of a merge) writes to a scratch folder this way.
struct MergeFolders {
    QString work;
    QString output;
};

// The same for a date already chosen (the command line).
MergeOutcome PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                 QDate date, const MergeFolders& writeTo = {});

// False (after a warning) at the first configured path that does not exist.
bool CheckStationPaths(RunState& state);

std::string RecordCountText(const RunState& state);

// Clears the flag, the LED, the meters, the check list and the memo before a new merge.
void ResetMergeDisplay(RunState& state);

// What every run that takes the station lock does first, for a day a run leaves alone (already
// merged): with the station locked for a moment, removes the station's leftover temporary logs
// of any day. Nothing when the station is not configured or its lock is held or cannot be
// taken. Returns what release() says of a lock file that could not be removed (empty when it
// was).
std::string RemoveStationLeftovers(const StationDay& day);

// Checks the choices (CheckManualMergeChoices), loads the chosen files and runs the merge. Its
// report is Error00.txt in the work directory.
MergeOutcome RunManualMerge(RunState& state, const ManualMergeChoices& choices);

}  // namespace tx
