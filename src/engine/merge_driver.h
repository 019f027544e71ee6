#pragma once
// One station's merge run: find the station, check its paths, load the sources, then merge,
// verify, validate, fix times, write the output log and report.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "run_state.h"

namespace tx {

// How a merge ended, for front ends that must tell the cases apart.
enum class MergeResult {
    Written,        // the output log was written
    Stopped,        // stopped before writing (operator No, missing file, reader failure,
                    // overwrite refused) or writing failed
    SettingsError,  // the station's settings are missing or unusable
};

// Asks the operator for the merge date once the station's settings are read and its paths
// checked (state.Station is then the station to merge). An invalid date means no merge.
using MergeDatePicker = std::function<QDate(const RunState& state)>;

// Finds the station, reads its settings, checks its paths, asks pickDate for the day, loads
// that day's sources and runs the merge. A cancelled date stops without touching the display.
MergeResult PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                const MergeDatePicker& pickDate);

// The same for a date already chosen (the command line).
MergeResult PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                                QDate date);

// False (after a warning) at the first configured path that does not exist.
bool CheckStationPaths(RunState& state);

// The merge proper, on sources already loaded. Returns true when the output log was written.
bool RunMerge(RunState& state, const QDateTime& startTime);

std::string RecordCountText(const RunState& state);

// Clears the flag, the LED, the meters, the check list and the memo before a new merge.
void ResetMergeDisplay(RunState& state);

// The operator's choices for a merge without a configured station. Empty file names mean "not
// used": no traffic log turns traffic handling off, no inventory turns inventory checking off.
struct ManualMergeChoices {
    QDate mergeDate;
    int musicSystem = Selector;
    QString musicFile;
    QString trafficFile;
    QString inventoryFile;
    QString outputDirectory;
    QString targetStation;
    QString workDirectory;  // empty: the program directory
    bool macroConvert = false;
    bool keepLogNotes = false;
    bool skipOpenAvails = true;
    bool keepLogDesc = false;
};

// Checks the choices as the manual merge dialog does, loads the chosen files and runs the
// merge. Its report is Error00.txt in the work directory.
MergeResult RunManualMerge(RunState& state, const ManualMergeChoices& choices);

}  // namespace tx
