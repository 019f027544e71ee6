#pragma once
// The per-run error report, the operator's record of a merge. Each line opens, appends and
// closes the file, so another program can read the report while a run goes on.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>

#include "merge_display.h"

namespace tx {

inline constexpr std::string_view kCrLf = "\r\n";

// 65 hyphens.
std::string SeparatorLine();

// Creates the file empty (or truncates it). On failure warns through the display and returns
// false.
bool CreateErrorReport(MergeDisplay& display, const QString& path);

// Appends text + CR LF. A failure does not stop the run: the line is lost and counted (see
// ReportLineFailures).
void AppendReportLine(const QString& path, std::string_view text);

// The lines of the report at path that could not be written since CreateErrorReport, and the
// system's reason for the first of them.
struct ReportWriteFailures {
    long long lines = 0;
    std::string reason;
};
ReportWriteFailures ReportLineFailures(const QString& path);

// Shows a message of a kind. Confirmation boxes default to Yes, No and Cancel; the questions
// of a merge pass YesNo.
MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind,
                             MessageButtons buttons);
MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind);

// The system's short date, long time (without zone) and both, as report text.
std::string ReportDate(QDate date);
std::string ReportTime(QTime time);
std::string ReportDateTime(const QDateTime& dateTime);

// Counts with the system locale's digit grouping: "#,###" gives "" for 0, "#,##0" gives "0".
std::string GroupedCount(long long n, bool zeroAsEmpty);

// The fixed section headings.
void WriteReportHead(const QString& path, const QDateTime& started, const QString& stationName,
                     QDate mergeDate, std::string_view recordCountText);
void WriteTrafficVerificationHeading(const QString& path);
void WriteInventoryHeading(const QString& path);
void WriteTimeFixupHeading(const QString& path);
void WriteFileOutputHeading(const QString& path);

}  // namespace tx
