#pragma once
// Copies the traffic break that starts at a merge time from TrafficLog into OutputLog.

#include <QString>
#include <string_view>

#include "run_state.h"

namespace tx {

// Returns true when the run may go on, false when the operator cancelled the merge (or the
// merge time's hour is not a number, which is reported and stops the run).
bool MergeTrafficBreak(RunState& state, const QString& reportPath, std::string_view mergeTime,
                       std::string_view voiceTrackCode, bool voiceTrackHour);

// Reports a music log hour that is not a number: a report line, an error box and
// CriticalError. The caller then stops the run.
void ReportInvalidHour(RunState& state, const QString& reportPath, std::string_view hour);

}  // namespace tx
