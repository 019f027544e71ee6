#include "error_report.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/removed_file.h"
#include "records/ansi_text.h"
#include "report/report_crash_flush.h"
#include "settings/display_path.h"

namespace tx {

bool CreateErrorReport(MergeDisplay& display, const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return true;
    }
    std::string text = "Unable to create the error file.\n\rFilename: ";
    text += toAnsi(DisplayPath(path));
    display.showMessage(MessageKind::Warning, text, MessageButtons::Ok);
    return false;
}

namespace {

// The lines in text: its CR LF ends (an appended text may hold several lines).
long long LineCount(std::string_view text) {
    long long lines = 0;
    for (std::size_t at = text.find(kCrLf); at != std::string_view::npos;
         at = text.find(kCrLf, at + kCrLf.size())) {
        ++lines;
    }
    return lines;
}

}  // namespace

struct ErrorReport::File {
    explicit File(const QString& reportPath) : path(reportPath), file(reportPath) {
        RegisterWaitingLines(&waiting);
    }
    ~File() {
        write();
        UnregisterWaitingLines(&waiting);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Only an existing report is appended to; false (and the reason counted) when it cannot
    // be opened.
    bool open();
    void add(std::string_view text);
    // Writes the waiting lines; a line that does not reach the file is lost and counted.
    void write();
    // Writes size bytes, of which the texts end at textEnds (offsets into bytes, ascending),
    // and returns how many stay written: a write the disk cuts short is taken back to the end
    // of the last whole text, so that the report never ends in half a line. reason receives
    // the system's reason for a failure.
    std::size_t writeTexts(const char* bytes, std::size_t size,
                           const std::vector<std::size_t>& textEnds, QString& reason);
    // Counts the lines (CR LF ends) of waiting.bytes from fromByte on as lost.
    void countLostLines(std::size_t fromByte, const QString& reason);
    void countFailure(long long lines, const QString& reason);

    QString path;
    ReportWriteFailures failures;
    QFile file;
    WaitingLines waiting;
    std::vector<std::size_t> lineEnds;  // where each waiting line ends in waiting.bytes
    std::string oversized;              // a line longer than the buffer, written on its own
};

bool ErrorReport::File::open() {
    if (file.isOpen()) {
        return true;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly |
                   QIODevice::Unbuffered)) {
        return false;
    }
    waiting.descriptor.store(file.handle(), std::memory_order_relaxed);
    return true;
}

void ErrorReport::File::add(std::string_view text) {
    if (failures.lines == 0 && waiting.descriptor.load(std::memory_order_relaxed) < 0) {
        open();  // at once, so that the crash handler can write what waits; a failure is
                 // counted when the lines are written
    }
    const std::size_t length = text.size() + kCrLf.size();
    std::size_t size = waiting.size.load(std::memory_order_relaxed);
    if (size + length > kWaitingCapacity) {
        write();
        size = 0;
    }
    if (length > kWaitingCapacity) {
        oversized.assign(text);
        oversized += kCrLf;
        QString reason;
        if (failures.lines > 0) {
            countFailure(LineCount(oversized), {});
        } else if (!open()) {
            countFailure(LineCount(oversized), file.errorString());
        } else if (writeTexts(oversized.data(), oversized.size(), {oversized.size()}, reason) !=
                   oversized.size()) {
            countFailure(LineCount(oversized), reason);
        }
        oversized.clear();
        return;
    }
    char* end = waiting.bytes.get() + size;
    std::memcpy(end, text.data(), text.size());
    std::memcpy(end + text.size(), kCrLf.data(), kCrLf.size());
    waiting.size.store(size + length, std::memory_order_release);
    lineEnds.push_back(size + length);
}

void ErrorReport::File::countFailure(long long lines, const QString& reason) {
    if (lines <= 0) {
        return;
    }
    if (failures.lines == 0) {
        failures.reason = toAnsi(reason);
        // The report stays what it is now, a true beginning of the run's report: a later line
        // that fits (a short one, or one written once the disk has room again) would read as
        // if the lines in between had never been. The crash handler writes nothing either.
        waiting.descriptor.store(-1, std::memory_order_relaxed);
    }
    failures.lines += lines;
}

void ErrorReport::File::countLostLines(std::size_t fromByte, const QString& reason) {
    const std::size_t size = waiting.size.load(std::memory_order_relaxed);
    if (fromByte < size) {
        countFailure(LineCount({waiting.bytes.get() + fromByte, size - fromByte}), reason);
    }
}

std::size_t ErrorReport::File::writeTexts(const char* bytes, std::size_t size,
                                          const std::vector<std::size_t>& textEnds,
                                          QString& reason) {
    // A short write sets no error: the rest is offered again, and the write that fails then
    // brings the system's reason (a full disk: "No space left on device").
    std::size_t written = 0;
    while (written < size) {
        const qint64 n = file.write(bytes + written, static_cast<qint64>(size - written));
        if (n <= 0) {
            reason = file.errorString();
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (written == size) {
        return size;
    }
    std::size_t kept = 0;
    for (const std::size_t end : textEnds) {
        if (end <= written) {
            kept = end;
        }
    }
    if (kept < written) {
        // The file is appended to: its end is where the cut text's bytes end.
        const qint64 end = file.size();
        if (end < 0 || !file.resize(end - static_cast<qint64>(written - kept))) {
            return written;  // the half line stays; the lines after it are still counted
        }
    }
    return kept;
}

void ErrorReport::File::write() {
    const std::size_t size = waiting.size.load(std::memory_order_relaxed);
    const std::size_t start = waiting.writtenOnSignal.load(std::memory_order_relaxed);
    if (size == start) {
        return;
    }
    if (failures.lines > 0) {
        countLostLines(start, {});
    } else if (!open()) {
        countLostLines(start, file.errorString());
    } else {
        std::vector<std::size_t> textEnds;
        textEnds.reserve(lineEnds.size());
        for (const std::size_t end : lineEnds) {
            if (end > start) {
                textEnds.push_back(end - start);
            }
        }
        QString reason;
        const std::size_t written =
            writeTexts(waiting.bytes.get() + start, size - start, textEnds, reason);
        if (written != size - start) {
            countLostLines(start + written, reason);
        }
        // A report removed while the run holds it open takes the lines with it: they are
        // lost, and the next ones find no report to append to, as if each had opened it
        // afresh.
        else if (platform::IsRemovedWhileOpen(file.handle())) {
            countLostLines(0, QString::fromLocal8Bit(std::strerror(ENOENT)));
            waiting.descriptor.store(-1, std::memory_order_relaxed);
            file.close();
        }
    }
    waiting.size.store(0, std::memory_order_release);
    waiting.writtenOnSignal.store(0, std::memory_order_relaxed);
    lineEnds.clear();
}

ErrorReport::ErrorReport(const QString& path) : file_(std::make_shared<File>(path)) {}

const QString& ErrorReport::path() const {
    static const QString none;
    return file_ ? file_->path : none;
}

void ErrorReport::append(std::string_view text) const {
    if (file_) {
        file_->add(text);
    }
}

void ErrorReport::flush() const {
    if (file_) {
        file_->write();
    }
}

ReportWriteFailures ErrorReport::failures() const {
    return file_ ? file_->failures : ReportWriteFailures{};
}

MessageAnswer ReportFlushingDisplay::showMessage(MessageKind kind, std::string_view text,
                                                 MessageButtons buttons) {
    report_.flush();
    return shown_.showMessage(kind, text, buttons);
}

MessageAnswer ReportFlushingDisplay::showMessageWithList(MessageKind kind, std::string_view text,
                                                         MessageButtons buttons,
                                                         std::string_view listCaption,
                                                         const std::vector<std::string>& list) {
    report_.flush();
    return shown_.showMessageWithList(kind, text, buttons, listCaption, list);
}

void ReportFlushingDisplay::clearMemo() {
    report_.flush();
    shown_.clearMemo();
}

void ReportFlushingDisplay::addMemoLine(std::string_view text) {
    report_.flush();
    shown_.addMemoLine(text);
}

void ReportFlushingDisplay::clearChecks() {
    report_.flush();
    shown_.clearChecks();
}

void ReportFlushingDisplay::tickCheck(CheckItem item) {
    report_.flush();
    shown_.tickCheck(item);
}

void ReportFlushingDisplay::setMeter(Meter meter, int percent) {
    report_.flush();
    shown_.setMeter(meter, percent);
}

void ReportFlushingDisplay::setThirdMeterCaption(std::string_view caption) {
    report_.flush();
    shown_.setThirdMeterCaption(caption);
}

void ReportFlushingDisplay::showErrorPanel() {
    report_.flush();
    shown_.showErrorPanel();
}

void ReportFlushingDisplay::setLed(bool blinking) {
    report_.flush();
    shown_.setLed(blinking);
}

void ReportFlushingDisplay::showMergeView() {
    report_.flush();
    shown_.showMergeView();
}

void ReportFlushingDisplay::setMenuEnabled(MenuCommand command, bool enabled) {
    report_.flush();
    shown_.setMenuEnabled(command, enabled);
}

void ReportFlushingDisplay::setBusy(bool busy) {
    report_.flush();
    shown_.setBusy(busy);
}

void ReportFlushingDisplay::processEvents() {
    report_.flush();
    shown_.processEvents();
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

}  // namespace tx
