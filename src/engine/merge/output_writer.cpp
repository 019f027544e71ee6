#include "output_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/free_space.h"
#include "records/ansi_text.h"
#include "records/dcs_log.h"
#include "report/error_report.h"
#include "report/log_diff.h"
#include "report/report_text.h"
#include "settings/display_path.h"

namespace tx {

std::uint64_t FreeDiskSpace(const QString& path) {
    return platform::FreeBytesInFolder(QFileInfo(path).absolutePath());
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
                    const RecordList& lines, const std::uint64_t* freeSpaceOverride,
                    const ReplacedLogKeeper* keeper) {
    const std::string shownPath = toAnsi(DisplayPath(outputPath));
    const std::string plainPath = toAnsi(QDir::toNativeSeparators(outputPath));
    const QFileInfo info(outputPath);
    const bool exists = info.exists();
    const std::string cannotCreate = "Tandemix was unable to create " + plainPath + "\r\n.";

    // A folder that went away (a lost network drive) is no matter of disk space.
    const QString directory = info.absolutePath();
    const std::string folderGone = cannotCreate + "\r\nThe folder " +
                                   toAnsi(QDir::toNativeSeparators(directory)) + " does not exist.";
    if (!QFileInfo(directory).isDir()) {
        ReportFailure(display, report, folderGone);
        return false;
    }

    // The new log is written beside the old one and replaces it only when complete, so it
    // needs its whole size free while the old log still takes its own.
    const std::uint64_t needed = kRecordBytes * lines.size();
    const std::uint64_t available =
        freeSpaceOverride != nullptr ? *freeSpaceOverride : FreeDiskSpace(outputPath);
    if (available < needed) {
        const std::string text =
            "There's not enough disk space on the target drive to save the finished log.";
        ReportFailure(display, report, text);
        AppendReportLine(
            report, "Needed " + GroupedCount(static_cast<long long>(needed), false) + " bytes.");
        return false;
    }

    if (exists) {
        // What replacing the log changes: one line in the question, the differences in the
        // report (nothing when the old log cannot be read).
        OverwriteComparison comparison;
        std::string changes;
        const bool compared = CompareWithExistingLog(outputPath, lines, comparison);
        if (compared) {
            changes = comparison.summary + "\r\n";
            AppendReportLine(report, comparison.summary);
            for (const std::string& line : comparison.listing) {
                AppendReportLine(report, line);
            }
        }
        const std::string question =
            "The log " + shownPath + " already exists.\r\n" + changes + "Overwrite it?";
        // The differences open from the question ("Show Differences") where the display can.
        const MessageAnswer answer =
            compared && !comparison.listing.empty()
                ? display.showMessageWithList(MessageKind::Warning, question, MessageButtons::YesNo,
                                              "Show Differences", comparison.listing)
                : ShowMessageBox(display, question, MessageKind::Warning, MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes) {
            AppendReportLine(report, "User canceled overwrite of log " + shownPath + ".");
            return false;
        }
    }

    // The new log goes to a temporary file beside the old one and replaces it only when
    // complete and on the disk, so a failure (or the process being killed) leaves the old log
    // as it was.
    platform::AtomicFile file(outputPath);
    const bool deniedAccess = exists && (!info.isFile() || !info.isWritable());
    if (deniedAccess || !file.open()) {
        const std::string reason = deniedAccess ? std::string() : toAnsi(file.errorString());
        const std::string because = reason.empty() ? std::string() : "\r\nReason: " + reason;
        // Only a refusal is told as one: a full disk or a disk error is a file that could not
        // be created, whether or not an old log is there.
        if (exists && (deniedAccess || platform::IsAccessDenied(file.errorCode()))) {
            ReportFailure(display, report,
                          "Unable to open " + plainPath +
                              ".\r\nTandemix was denied access to the file." + because);
        } else {
            ReportFailure(display, report, cannotCreate + because);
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
    // Each block goes to the file as it is written, so a failure is seen (with its reason)
    // where it happens. A write the disk cuts short sets no error; the rest is offered again,
    // and the write that fails then gives the system's reason (a full disk: "No space left on
    // device").
    const auto flush = [&] {
        ok = ok && file.write(buffer.data(), buffer.size());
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
    flush();

    // The old log is kept (when the caller keeps it) before the new one takes its name; a log
    // that cannot be kept is not replaced.
    const bool keeping = ok && exists && keeper != nullptr && keeper->keep;
    if (keeping) {
        std::string failure;
        if (!keeper->keep(failure)) {
            file.discard();
            ReportFailure(display, report, failure);
            ReportCounts(report, 0, skipped);
            return false;
        }
    }
    if (ok && !file.commit()) {
        if (keeping && keeper->drop) {
            keeper->drop();
        }
        // The folder gone between writing and renaming (a lost network drive) is told as when
        // it was gone before.
        if (!QFileInfo(directory).isDir()) {
            ReportFailure(display, report, folderGone);
            return false;
        }
        ok = false;
    }
    if (!ok) {
        std::string reason = toAnsi(file.errorString());
        if (reason.empty()) {
            reason = "unknown error";
        }
        const std::string text =
            "Unable to write the output log " + plainPath + ".\r\nReason: " + reason;
        ShowMessageBox(display, text, MessageKind::Error);
        // A record that could not be written is reported as it always was; a failure to get
        // the finished log onto the disk or into place is reported as shown.
        AppendReportLine(report, file.failedStep() == platform::AtomicFile::Step::Write
                                     ? "Unable to write output log record: " + reason
                                     : text);
        ReportCounts(report, 0, skipped);
        return false;
    }
    ReportCounts(report, written, skipped);
    return true;
}

}  // namespace tx
