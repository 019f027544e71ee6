#pragma once
// Writes the finished log: one 69-byte record per line not marked "BAD". The new log is written
// to a temporary file beside the old one and renamed over it, so a failure never leaves a
// half-written log.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_list.h"
#include "report/error_report.h"
#include "report/merge_display.h"

namespace tx {

// Bytes available to the user on the volume holding path's directory; 0 when unknown.
std::uint64_t FreeDiskSpace(const QString& path);

// Returns true when the whole log was written. Appends its own lines to the report.
// freeSpaceOverride, when given, replaces the free-space query (tests).
bool WriteOutputLog(MergeDisplay& display, const QString& outputPath, const ErrorReport& report,
                    const RecordList& lines, const std::uint64_t* freeSpaceOverride = nullptr);

}  // namespace tx
