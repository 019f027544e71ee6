#pragma once
// The checks that run after the music reader: traffic verification, inventory validation and
// the time fix-up. Each shows its progress on the display the run passes down (the one that
// keeps the report written up to what is shown).

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>

#include "merge/run_state.h"
#include "report/error_report.h"

namespace tx {

// True when every traffic cart (not "****") reached the output log.
bool VerifyTraffic(RunState& state, MergeDisplay& display, const ErrorReport& report);

// Brings carts' descriptions and lengths up to date from the inventory; reports missing and
// out-of-date carts.
void ValidateInventory(RunState& state, MergeDisplay& display, const ErrorReport& report);

bool CartDateValid(std::int32_t startDate, std::int32_t endDate, QDate mergeDate);

// Length in hundredths of a second as "mmss": rounded to whole seconds first.
std::string FormatCartLength(std::int32_t hundredths);

// Puts the output log's times in sequence. Returns true when it found (and reported) a problem.
bool FixUpTimes(RunState& state, MergeDisplay& display, const ErrorReport& report);

// Renumbers the carts after position from that line's "hhmm" time: +1, +2, ... seconds.
void RetimeFollowingCarts(RecordList& outputLog, std::size_t position);
void RetimeFollowingCarts(std::vector<std::string>& outputLog, std::size_t position);

}  // namespace tx
