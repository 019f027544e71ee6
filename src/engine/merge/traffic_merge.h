#pragma once
// Copies the traffic break that starts at a merge time from TrafficLog into the output log.

#include <QString>
#include <cstddef>
#include <string_view>

#include "merge/provenance.h"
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

// The rules of one break. The break's loop is the one place that decides what happens to each
// traffic record it examines, and it states every decision to the output log's builder as it
// makes it: copied (with or without its cart macro expanded), or left out as an open avail, a
// CBSI directive, the RTM or a voice-tracked hour's log note that ends the break, or a record
// type the merge does not copy. Where a break is placed or what it copies is changed here and
// nowhere else; the explanation and Log Edit read the decisions, and the traffic verification
// uses IsOpenAvail below for the carts it does not look for.

using TrafficDecision = MergeProvenance::LeftOut;

// A cart whose number is "****": an open avail, a slot no spot was sold for.
bool IsOpenAvail(std::string_view body);

enum class CartConversion {
    Converted,    // the line is in the output log
    BadLength,    // the line is in the output log, but the expanded cart was not 4 characters
    InvalidHour,  // the merge time's hour is not a number: nothing was appended
};

// Appends the cart record (TrafficLog record index) to the output log. With macro conversion
// (MacroConvert or a voice-tracked hour) the cart number is expanded, and the TrafficLog
// record is rewritten with the expanded cart so that the traffic verification compares
// against it. The cart always fills exactly columns 9-12 (cut or blank-padded), so the fields
// after it keep their columns. The record is stated as copied, with its macro expanded when
// the cart written is not the cart the record held.
CartConversion ConvertCartRecord(RunState& state, std::size_t index, bool voiceTrackHour,
                                 std::string_view mergeTime, std::string_view voiceTrackCode);

// What the break does with a program title: Copied, or ReturnToMusic for an RTM, which ends
// the break.
TrafficDecision ProgramDecision(const RunState& state, std::size_t index);

// What the break does with a log note: Copied; ReturnToMusic for an RTM; VoiceTrackNote for
// any other log note of a voice-tracked hour unless KeepLogNotes is set. Both end the break.
TrafficDecision LogNoteDecision(const RunState& state, std::size_t index, bool voiceTrackHour);

// What the break does with a directive: Copied, or CbsiDirective for one marked "CBSI" in body
// positions 27-30, which the merge never copies.
TrafficDecision DirectiveDecision(const RunState& state, std::size_t index);

}  // namespace tx
