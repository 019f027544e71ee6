#pragma once
// One station's merge run: find the station, check its paths, load the sources, then merge,
// verify, validate, fix times, write the output log and report.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>

#include "run_state.h"

namespace tx {

// Finds the station, reads its settings, checks its paths, loads the day's sources for date
// and runs the merge. Returns true when the output log was written.
bool PrepareStationMerge(RunState& state, const TIniEditor& ini, const QString& stationName,
                         QDate date);

bool CheckStationPaths(RunState& state);

// The merge proper, on sources already loaded. Returns true when the output log was written.
bool RunMerge(RunState& state, const QDateTime& startTime);

std::string RecordCountText(const RunState& state);

// Clears the flag, the LED, the meters, the check list and the memo before a new merge.
void ResetMergeDisplay(RunState& state);

}  // namespace tx
