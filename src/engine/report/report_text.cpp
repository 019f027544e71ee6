/*
 * Builds the error report's fixed texts from the system locale and appends them through
 * AppendReportLine. Dates use the locale's short format, times its long format with the zone field
 * dropped, and counts always show digit grouping; each is converted with toAnsi. The heading
 * writers only append, so the order in which a caller invokes them is the order of the report's
 * sections, each framed by 65-hyphen separators.
 */
#include "report_text.h"

#include <QLocale>

#include "records/ansi_text.h"
#include "report/error_report.h"

namespace tx {

std::string SeparatorLine() {
    return std::string(65, '-');
}

namespace {

// The locale's long time format without its time-zone part: reports show the time alone.
QString LongTimeFormatWithoutZone() {
    // Walks the format one character at a time, dropping each unquoted 't', the time-zone field;
    // for example "h:mm:ss AP t" becomes "h:mm:ss AP " and then "h:mm:ss AP".
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        // An apostrophe flips the quoted state and is kept, so a 't' inside quoted literal text
        // survives; a doubled apostrophe flips twice and leaves the state as it was.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        out += c;
    }
    // Trimming removes the blank that stood before the dropped zone field.
    return out.trimmed();
}

}  // namespace

std::string ReportDate(QDate date) {
    return toAnsi(QLocale::system().toString(date, QLocale::ShortFormat));
}

std::string ReportTime(QTime time) {
    return toAnsi(QLocale::system().toString(time, LongTimeFormatWithoutZone()));
}

std::string ReportDateTime(const QDateTime& dateTime) {
    return ReportDate(dateTime.date()) + " " + ReportTime(dateTime.time());
}

std::string GroupedCount(long long n, bool zeroAsEmpty) {
    if (n == 0 && zeroAsEmpty) {
        return {};
    }
    QLocale locale = QLocale::system();
    // Clearing OmitGroupSeparator forces grouping even where the locale's options would omit it,
    // so 12345 gives "12,345" in an English locale; with zeroAsEmpty false, 0 gives "0".
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return toAnsi(locale.toString(n));
}

void WriteReportHead(const ErrorReport& report, const QDateTime& started,
                     const QString& stationName, QDate mergeDate,
                     std::string_view recordCountText) {
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "Merge process started " + ReportDateTime(started));
    AppendReportLine(report,
                     "Station: " + toAnsi(stationName) + " Log Date: " + ReportDate(mergeDate));
    AppendReportLine(report, SeparatorLine());
    // The caller's count line goes in as given, and the head ends by opening the "Merge Process
    // Errors" section, so error lines written next fall under it.
    AppendReportLine(report, recordCountText);
    AppendReportLine(report, "");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "Merge Process Errors");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "");
}

namespace {

// Blank line, separator, title, separator, blank line; the inventory and time-fixup headings
// repeat this frame with titles of several lines.
void WriteSimpleHeading(const ErrorReport& report, std::string_view title) {
    AppendReportLine(report, "");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, title);
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "");
}

}  // namespace

void WriteTrafficVerificationHeading(const ErrorReport& report) {
    WriteSimpleHeading(report, "Traffic Log Verification");
}

void WriteInventoryHeading(const ErrorReport& report) {
    AppendReportLine(report, "");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "Validate Inventory - Carts labeled \"MISSING\" are on the log,");
    AppendReportLine(report, "   but not in the audio inventory.");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "");
}

void WriteTimeFixupHeading(const ErrorReport& report) {
    AppendReportLine(report, "");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "Log Times Fixup");
    AppendReportLine(report, "  This section contains information on records NOT written");
    AppendReportLine(report, "  to the finished log because they would have caused the");
    AppendReportLine(report, "  log hour to increment incorrectly - OR - records that have");
    AppendReportLine(report, "  had their times changed to keep the log in correct sequence.");
    AppendReportLine(report, "  Only Log Notes will have changed times, all Directives and");
    AppendReportLine(report, "  Program Title times are kept to their as-scheduled time.");
    AppendReportLine(report, SeparatorLine());
    AppendReportLine(report, "");
}

void WriteFileOutputHeading(const ErrorReport& report) {
    WriteSimpleHeading(report, "File Output Status");
}

}  // namespace tx
