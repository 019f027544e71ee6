#pragma once
// The report's fixed texts: its separator, dates, times and counts as the system shows them,
// and the section headings.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <string>
#include <string_view>

namespace tx {

class ErrorReport;

// 65 hyphens.
std::string SeparatorLine();

// The system's short date, long time (without zone) and both, as report text.
std::string ReportDate(QDate date);
std::string ReportTime(QTime time);
std::string ReportDateTime(const QDateTime& dateTime);

// Counts with the system locale's digit grouping: "#,###" gives "" for 0, "#,##0" gives "0".
std::string GroupedCount(long long n, bool zeroAsEmpty);

// The fixed section headings.
void WriteReportHead(const ErrorReport& report, const QDateTime& started,
                     const QString& stationName, QDate mergeDate, std::string_view recordCountText);
void WriteTrafficVerificationHeading(const ErrorReport& report);
void WriteInventoryHeading(const ErrorReport& report);
void WriteTimeFixupHeading(const ErrorReport& report);
void WriteFileOutputHeading(const ErrorReport& report);

}  // namespace tx
