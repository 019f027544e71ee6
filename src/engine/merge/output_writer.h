#pragma once
// Writes the finished log: one 69-byte record per line not marked "BAD". The new log is written
// to a temporary file beside the old one and renamed over it, so a failure never leaves a
// half-written log.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/record_list.h"
#include "report/error_report.h"
#include "report/merge_display.h"

namespace tx {

// Bytes available to the user on the volume holding path's directory; 0 when unknown.
std::uint64_t FreeDiskSpace(const QString& path);

// What becomes of an existing log the new one replaces, when the caller keeps it somewhere.
struct ReplacedLogKeeper {
    // Called once the new log is complete, just before it replaces the old one. False stops the
    // write with the old log left as it was; failure is then the text to tell the operator.
    std::function<bool(std::string& failure)> keep;
    // Called when the replacement fails after keep() succeeded: what was kept is dropped again.
    std::function<void()> drop;
};

// Returns true when the whole log was written. Appends its own lines to the report.
// freeSpaceOverride, when given, replaces the free-space query (tests). keeper, when given, is
// asked to keep an old log before the new one replaces it.
bool WriteOutputLog(MergeDisplay& display, const QString& outputPath, const ErrorReport& report,
                    const RecordList& lines, const std::uint64_t* freeSpaceOverride = nullptr,
                    const ReplacedLogKeeper* keeper = nullptr);

}  // namespace tx
