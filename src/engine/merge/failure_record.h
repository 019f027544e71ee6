#pragma once
// The failure record of a station's day: "failure.txt" in the day's history folder
// (StationDay::historyFolder()), kept while the day's unattended merges fail and removed when
// one succeeds. It says when the merges failed, how many times in a row, why (the first problem
// the last run showed) and whether somebody was told. The batch writes it (run/failure_notice.h);
// --status and the week-ahead board read it through the day's status (day_file_status.h).
//
// The file is UTF-8 text, one "Name: value" line each, times in UTC:
//
//   Station: WSEL
//   Date: 2011-03-08
//   First failed: 2026-12-14T04:40:00.123Z
//   Last failed: 2026-12-14T04:45:00.456Z
//   Failures in a row: 2
//   Reason: The source traffic log does not exist!
//   Notice sent: 2026-12-14T04:40:00.789Z        ("no" when none was)

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

namespace tx {

class StationDay;

struct FailureRecord {
    QString station;
    QDate date;
    QDateTime firstFailed;  // UTC, the first failure since the day's last success
    QDateTime lastFailed;   // UTC
    int failures = 0;       // in a row
    QString reason;         // one line
    // When a notice of these failures went out; invalid while none did.
    QDateTime noticeSent;

    bool noticeWasSent() const { return noticeSent.isValid(); }
};

// "failure.txt".
QString FailureRecordName();
// The record's path: the day's history folder + FailureRecordName().
QString FailureRecordPath(const StationDay& day);

// The record as text, and read back from it. A text without a valid last failure time and count
// is no record.
std::string FailureRecordText(const FailureRecord& record);
std::optional<FailureRecord> ParseFailureRecord(const std::string& text);

// The day's record when there is one (and it can be read).
std::optional<FailureRecord> LastFailure(const StationDay& day);

// Whether a failure is newer than the day's output log: a log written after it (a merge by hand
// in the window) answers it. outputModified is invalid when there is no output log.
bool FailureIsCurrent(const FailureRecord& record, const QDateTime& outputModified);

// The time as the programs show it: local time, "yyyy-MM-dd HH:mm:ss".
QString ShownTime(const QDateTime& time);

}  // namespace tx
