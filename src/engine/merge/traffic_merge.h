#pragma once
// Copies the traffic break that starts at a merge time from TrafficLog into OutputLog.

#include <QString>
#include <cstddef>
#include <string_view>

#include "merge/run_state.h"
#include "report/error_report.h"

namespace tx {

// Returns true when the run may go on, false when the operator cancelled the merge (or the
// merge time's hour is not a number, which is reported and stops the run).
bool MergeTrafficBreak(RunState& state, MergeDisplay& display, const ErrorReport& report,
                       std::string_view mergeTime, std::string_view voiceTrackCode,
                       bool voiceTrackHour);

// Reports a music log hour that is not a number: a report line, an error box and
// CriticalError. The caller then stops the run.
void ReportInvalidHour(RunState& state, MergeDisplay& display, const ErrorReport& report,
                       std::string_view hour);

// The steps of one break, for MergeTrafficBreak and its tests. Each works on the TrafficLog
// record at index.

enum class CartConversion {
    Converted,    // the line is in OutputLog
    BadLength,    // the line is in OutputLog, but the expanded cart was not 4 characters long
    InvalidHour,  // the merge time's hour is not a number: nothing was appended
};

// Appends the cart record to OutputLog. With macro conversion (MacroConvert or a voice-tracked
// hour) the cart number is expanded, and the TrafficLog record is rewritten with the expanded
// cart so that the traffic verification compares against it. The cart always fills exactly
// columns 9-12 (cut or blank-padded), so the fields after it keep their columns.
CartConversion ConvertCartRecord(RunState& state, std::size_t index, bool voiceTrackHour,
                                 std::string_view mergeTime, std::string_view voiceTrackCode);

// Appends a program title; false (nothing appended) for an RTM, which ends the break.
bool PassProgramRecord(RunState& state, std::size_t index);

// Appends a log note; false (nothing appended) for an RTM, and for any log note of a
// voice-tracked hour unless KeepLogNotes is set: the break ends there.
bool PassLogNoteRecord(RunState& state, std::size_t index, bool voiceTrackHour);

}  // namespace tx
