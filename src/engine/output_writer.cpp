/*
 * Writes a merge's finished record list as the output log. WriteOutputLog checks disk space, asks
 * before replacing an existing log, and opens a QSaveFile. It then streams every record not marked
 * bad in blocks of about a megabyte and commits. Each failure is shown through the display and
 * added to the report, and the written and skipped counts end the report. FreeDiskSpace supplies
 * the free bytes when the caller gives no override.
 */
#include "output_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include "ansi_text.h"
#include "dcs_log.h"
#include "error_report.h"

namespace tx {

std::uint64_t FreeDiskSpace(const QString& path) {
    // Measures the folder holding the path, so a log not yet created still gets its drive's free
    // space.
    QString directory = QFileInfo(path).absolutePath();
    const QStorageInfo storage(directory);
    if (!storage.isValid() || !storage.isReady()) {
        // Zero on an unreadable drive makes any nonempty log fail the space check.
        return 0;
    }
    const qint64 available = storage.bytesAvailable();
    return available > 0 ? static_cast<std::uint64_t>(available) : 0;
}

namespace {

void ReportFailure(MergeDisplay& display, const ErrorReport& report, const std::string& text) {
    ShowMessageBox(display, text, MessageKind::Error);
    AppendReportLine(report, text);
}

void ReportCounts(const ErrorReport& report, long long written, long long skipped) {
    AppendReportLine(report, GroupedCount(written, false) + " records written. " +
                                 GroupedCount(skipped, false) + " skipped.");
}

}  // namespace

bool WriteOutputLog(MergeDisplay& display, const QString& outputPath, const ErrorReport& report,
                    const RecordList& lines, const std::uint64_t* freeSpaceOverride) {
    const std::string upperPath = toAnsi(outputPath.toUpper());
    const std::string plainPath = toAnsi(outputPath);
    const QFileInfo info(outputPath);
    const bool exists = info.exists();

    // The replacement frees the old log's space, so it counts as available.
    const std::uint64_t existing = exists ? static_cast<std::uint64_t>(info.size()) : 0;
    // Every line counts at kRecordBytes, including lines later skipped as bad, so the estimate can
    // exceed what is written.
    const std::uint64_t needed = kRecordBytes * lines.size();
    // A caller can pass the free space instead of querying the drive.
    const std::uint64_t available =
        freeSpaceOverride != nullptr ? *freeSpaceOverride : FreeDiskSpace(outputPath);
    // Example: 100 bytes free plus a 900-byte old log covers 1000 bytes needed, so the write goes
    // ahead.
    if (available + existing < needed) {
        const std::string text =
            "There's not enough disk space on the target drive to save the finished log.";
        ReportFailure(display, report, text);
        AppendReportLine(
            report, "Needed " + GroupedCount(static_cast<long long>(needed), false) + " bytes.");
        return false;
    }

    if (exists) {
        const std::string question = "The log " + upperPath + " already exists.\r\nOverwrite it?";
        if (ShowMessageBox(display, question, MessageKind::Warning, MessageButtons::YesNo) !=
            MessageAnswer::Yes) {
            AppendReportLine(report, "User canceled overwrite of log " + upperPath + ".");
            return false;
        }
    }

    // The new log goes to a temporary file beside the old one and replaces it only when
    // complete, so a failure leaves the old log as it was.
    QSaveFile file(outputPath);
    // An existing path that is not a regular file or not writable is reported as denied access
    // without trying to open it.
    const bool deniedAccess = exists && (!info.isFile() || !info.isWritable());
    if (deniedAccess || !file.open(QIODevice::WriteOnly)) {
        if (exists) {
            ReportFailure(
                display, report,
                "Unable to open " + plainPath + ".\r\nTandemix was denied access to the file.");
        } else {
            ReportFailure(display, report, "Tandemix was unable to create " + plainPath + "\r\n.");
        }
        return false;
    }

    // Records go out in blocks of about a megabyte: a day of a million lines is not held a
    // second time as one buffer.
    constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    std::string buffer;
    buffer.reserve(kBlockBytes + kRecordBytes);
    long long written = 0;
    long long skipped = 0;
    bool ok = true;
    const auto flush = [&] {
        const qint64 size = static_cast<qint64>(buffer.size());
        // After the first short write ok stays false, and later flushes write nothing.
        ok = ok && file.write(buffer.data(), size) == size;
        buffer.clear();
    };
    for (const std::string_view line : lines) {
        if (IsMarkedBad(line)) {
            ++skipped;
            continue;
        }
        AppendOutputRecord(buffer, line);
        ++written;
        if (buffer.size() >= kBlockBytes) {
            flush();
        }
    }
    // Writes the last partial block; an empty buffer writes zero bytes, which counts as success.
    flush();
    if (ok) {
        ok = file.commit();
    } else {
        // Drops the unfinished temporary file, leaving any old log untouched.
        file.cancelWriting();
    }
    if (!ok) {
        const std::string reason = toAnsi(file.errorString());
        display.showMessage(MessageKind::Plain, reason, MessageButtons::Ok);
        AppendReportLine(report, "Unable to write output log record: " + reason);
        // Nothing reached the log, so the report says zero written but keeps the skipped count.
        ReportCounts(report, 0, skipped);
        return false;
    }
    ReportCounts(report, written, skipped);
    return true;
}

}  // namespace tx
