#pragma once
// The per-run error report, the operator's record of a merge. A run holds the report open from
// start to end and writes each line straight through to the file with one unbuffered append,
// so another program following the report sees every line as it is written, and a line that
// was appended survives a crash of the program.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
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

// A handle on one report file. Copies share the open file, so a run opens the report once and
// every step appends through the same handle. The file is opened on the first append and
// closed when the last handle goes; only an existing report is appended to (CreateErrorReport
// makes it). A handle made from a path on the spot (the implicit conversion) opens, appends
// and closes for that one call.
class ErrorReport {
  public:
    ErrorReport() = default;
    ErrorReport(const QString& path);  // NOLINT(google-explicit-constructor): paths convert

    const QString& path() const;
    // Appends text + CR LF. A failure does not stop the run: the line is lost and counted
    // (see ReportLineFailures).
    void append(std::string_view text) const;

  private:
    struct File;
    std::shared_ptr<File> file_;
};

// Appends text + CR LF to the report. A failure does not stop the run: the line is lost and
// counted (see ReportLineFailures).
void AppendReportLine(const ErrorReport& report, std::string_view text);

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
void WriteReportHead(const ErrorReport& report, const QDateTime& started,
                     const QString& stationName, QDate mergeDate, std::string_view recordCountText);
void WriteTrafficVerificationHeading(const ErrorReport& report);
void WriteInventoryHeading(const ErrorReport& report);
void WriteTimeFixupHeading(const ErrorReport& report);
void WriteFileOutputHeading(const ErrorReport& report);

}  // namespace tx
