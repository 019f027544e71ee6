/*
 * Writes the merge error report: CreateErrorReport empties the file and restarts its failure
 * count, ErrorReport handles then append CR LF lines to it, and the heading writers build their
 * sections from those appends. Lines that cannot be written are counted per report path in a table
 * shared by every handle and guarded by one mutex. Dates, times and counts are formatted with the
 * system locale and turned into ANSI text.
 */
#include "error_report.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "ansi_text.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tx {

std::string SeparatorLine() {
    return std::string(65, '-');
}

namespace {

// Keyed by path, so every handle on the same report adds to one count.
std::mutex failuresMutex;
QHash<QString, ReportWriteFailures> failuresByPath;

void ResetFailures(const QString& path) {
    const std::lock_guard<std::mutex> guard(failuresMutex);
    failuresByPath.remove(path);
}

void CountFailure(const QString& path, const QString& reason) {
    const std::lock_guard<std::mutex> guard(failuresMutex);
    ReportWriteFailures& failures = failuresByPath[path];
    if (failures.lines++ == 0) {
        failures.reason = toAnsi(reason);
    }
}

}  // namespace

ReportWriteFailures ReportLineFailures(const QString& path) {
    const std::lock_guard<std::mutex> guard(failuresMutex);
    return failuresByPath.value(path);
}

bool CreateErrorReport(MergeDisplay& display, const QString& path) {
    // Earlier counts for this path go first, so later failures start again from 0.
    ResetFailures(path);
    QFile file(path);
    // The file is closed when file goes out of scope, leaving it empty for later appends to find.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return true;
    }
    std::string text = "Unable to create the error file.\n\rFilename: ";
    text += toAnsi(path.toUpper());
    display.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
    return false;
}

struct ErrorReport::File {
    explicit File(const QString& reportPath) : path(reportPath), file(reportPath) {}
    QString path;
    QFile file;
    std::string line;  // reused for each line with its CR LF
};

ErrorReport::ErrorReport(const QString& path) : file_(std::make_shared<File>(path)) {}

const QString& ErrorReport::path() const {
    // A default-constructed handle has no file; the static empty string gives it a reference that
    // outlives the call.
    static const QString none;
    return file_ ? file_->path : none;
}

void ErrorReport::append(std::string_view text) const {
    if (!file_) {
        return;
    }
    QFile& file = file_->file;
    // Only an existing report is appended to; a lost line does not stop the run. Unbuffered:
    // each line goes to the file in one write, at once.
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly | QIODevice::Append |
                                     QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        CountFailure(file_->path, file.errorString());
        return;
    }
    // The buffer kept in File spares a new allocation per line, and text and CR LF go out in one
    // write.
    std::string& line = file_->line;
    line.assign(text);
    line += kCrLf;
    // A short write counts as a lost line just as a failed one does.
    if (file.write(line.data(), static_cast<qint64>(line.size())) !=
        static_cast<qint64>(line.size())) {
        CountFailure(file_->path, file.errorString());
        return;
    }
#ifdef Q_OS_UNIX
    // A report removed while the run holds it open takes the line with it: that line is lost,
    // and the next ones find no report to append to, as if each had opened it afresh.
    struct stat st {};
    // A link count of 0 means the open file has no name left. Closing it sends the next append
    // back through open, where ExistingOnly fails and each line is counted.
    if (::fstat(file.handle(), &st) == 0 && st.st_nlink == 0) {
        CountFailure(file_->path, QString::fromLocal8Bit(std::strerror(ENOENT)));
        file.close();
    }
#endif
}

void AppendReportLine(const ErrorReport& report, std::string_view text) {
    report.append(text);
}

MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind,
                             MessageButtons buttons) {
    return display.showMessage(kind, text, buttons);
}

MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind) {
    return display.showMessage(
        kind, text,
        kind == MessageKind::Confirmation ? MessageButtons::YesNoCancel : MessageButtons::Ok);
}

namespace {

// The locale's long time format without its time-zone part: reports show the time alone.
QString LongTimeFormatWithoutZone() {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // The flag flips on a quote before the test, so quote marks are kept and a 't' between quotes
    // stays literal text. Example: "h:mm:ss AP t" becomes "h:mm:ss AP ", trimmed to "h:mm:ss AP".
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        out += c;
    }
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
    // Only 0 with zeroAsEmpty gives empty text; every other count is formatted.
    if (n == 0 && zeroAsEmpty) {
        return {};
    }
    QLocale locale = QLocale::system();
    // Clearing OmitGroupSeparator forces grouping even where the locale omits it by default; with
    // an English locale 1234567 gives "1,234,567".
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return toAnsi(locale.toString(n));
}

void WriteReportHead(const ErrorReport& path, const QDateTime& started, const QString& stationName,
                     QDate mergeDate, std::string_view recordCountText) {
    // A framed title block, the record count line and a blank, then the framed "Merge Process
    // Errors" heading and a closing blank line.
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "Merge process started " + ReportDateTime(started));
    AppendReportLine(path,
                     "Station: " + toAnsi(stationName) + " Log Date: " + ReportDate(mergeDate));
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, recordCountText);
    AppendReportLine(path, "");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "Merge Process Errors");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "");
}

namespace {

void WriteSimpleHeading(const ErrorReport& path, std::string_view title) {
    // Blank line, separator, title, separator, blank line: the frame shared by the headings with a
    // one-line title.
    AppendReportLine(path, "");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, title);
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "");
}

}  // namespace

void WriteTrafficVerificationHeading(const ErrorReport& path) {
    WriteSimpleHeading(path, "Traffic Log Verification");
}

void WriteInventoryHeading(const ErrorReport& path) {
    // Same frame as WriteSimpleHeading, but the title runs over two lines.
    AppendReportLine(path, "");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "Validate Inventory - Carts labeled \"MISSING\" are on the log,");
    AppendReportLine(path, "   but not in the audio inventory.");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "");
}

void WriteTimeFixupHeading(const ErrorReport& path) {
    AppendReportLine(path, "");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "Log Times Fixup");
    AppendReportLine(path, "  This section contains information on records NOT written");
    AppendReportLine(path, "  to the finished log because they would have caused the");
    AppendReportLine(path, "  log hour to increment incorrectly - OR - records that have");
    AppendReportLine(path, "  had their times changed to keep the log in correct sequence.");
    AppendReportLine(path, "  Only Log Notes will have changed times, all Directives and");
    AppendReportLine(path, "  Program Title times are kept to their as-scheduled time.");
    AppendReportLine(path, SeparatorLine());
    AppendReportLine(path, "");
}

void WriteFileOutputHeading(const ErrorReport& path) {
    WriteSimpleHeading(path, "File Output Status");
}

}  // namespace tx
