#pragma once
// The per-run error report, the operator's record of a merge. A run holds the report open from
// start to end. Lines are gathered and written to the file in one append whenever the run
// shows anything to the operator (a message, a memo line, a tick, a meter step: see
// ReportFlushingDisplay), when 64 KB are waiting and when the run lets go of the report. A
// program following the report so sees every line within a meter step of its being written,
// and a damaged day's tens of thousands of lines cost a few hundred writes instead of one
// each. A program that calls InstallReportCrashFlush() (report_crash_flush.h) also gets the
// lines still waiting when it crashes or is told to stop written before it ends.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "report/merge_display.h"

namespace tx {

inline constexpr std::string_view kCrLf = "\r\n";

// Creates the file empty (or truncates it). On failure warns through the display and returns
// false.
bool CreateErrorReport(MergeDisplay& display, const QString& path);

// The lines of a report that could not be written, and the system's reason for the first.
struct ReportWriteFailures {
    long long lines = 0;
    std::string reason;
};

// A handle on one report file. Copies share the open file and its waiting lines, so a run
// opens the report once and every step appends through the same handle. The file is opened on
// the first write and closed when the last handle goes, after the waiting lines are written;
// only an existing report is appended to (CreateErrorReport makes it).
class ErrorReport {
  public:
    ErrorReport() = default;
    explicit ErrorReport(const QString& path);

    const QString& path() const;
    // Appends text + CR LF. A failure does not stop the run: the line is lost and counted
    // (see failures()), and so is every later line, so that the file holds the report's
    // beginning and nothing after a gap.
    void append(std::string_view text) const;
    // Writes the waiting lines to the file now.
    void flush() const;
    // The lines appended through this handle and its copies that could not be written so far
    // (lines still waiting are not yet counted: flush() first).
    ReportWriteFailures failures() const;

  private:
    struct File;
    std::shared_ptr<File> file_;
};

// A display that writes the report's waiting lines before the operator is shown anything, so
// the report on disk is never behind what the window, the memo or the terminal says.
class ReportFlushingDisplay : public MergeDisplay {
  public:
    ReportFlushingDisplay(MergeDisplay& shown, ErrorReport report)
        : shown_(shown), report_(std::move(report)) {}

    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override;
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override;
    void clearMemo() override;
    void addMemoLine(std::string_view text) override;
    void clearChecks() override;
    void tickCheck(CheckItem item) override;
    void setMeter(Meter meter, int percent) override;
    void setThirdMeterCaption(std::string_view caption) override;
    void showErrorPanel() override;
    void setLed(bool blinking) override;
    void showMergeView() override;
    void setMenuEnabled(MenuCommand command, bool enabled) override;
    void setBusy(bool busy) override;
    void processEvents() override;

  private:
    MergeDisplay& shown_;
    ErrorReport report_;
};

// Appends text + CR LF to the report. A failure does not stop the run: the line and every later
// one are lost and counted (see ErrorReport::failures()).
void AppendReportLine(const ErrorReport& report, std::string_view text);

// Shows a message of a kind. Confirmation boxes default to Yes, No and Cancel; the questions
// of a merge pass YesNo.
MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind,
                             MessageButtons buttons);
MessageAnswer ShowMessageBox(MergeDisplay& display, std::string_view text, MessageKind kind);

}  // namespace tx
