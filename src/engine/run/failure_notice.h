#pragma once
// A merge that fails while nobody watches (a batch of stations or days, the nightly timer, a
// file watcher) must reach somebody, once per station and day rather than once per retry. Each
// unattended outcome is noted here: a failure updates the day's failure record
// (merge/failure_record.h) and sends a notice when none went out since the day's last success; a
// success removes the record, so a later failure is told again.
//
// Notices go out through NoticeSenders: the OnFailure hook of the settings (a program started
// without a shell, the notice on its standard input and in its environment) here, the desktop
// notification in the front end that has a session bus. A sender that fails is told to the caller
// and never fails the merge.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/failure_record.h"
#include "report/merge_display.h"

namespace tx {

class StationDay;
class TIniEditor;

// What a notice tells: the day's record as it stands after this failure, the output log the
// merge did not write and the report it wrote (empty when it stopped before making one).
struct FailureNotice {
    FailureRecord record;
    QString outputLog;
    QString report;
};

// The notice as text: what the hook reads on its standard input.
QString NoticeText(const FailureNotice& notice);

class NoticeSender {
  public:
    virtual ~NoticeSender() = default;
    // Whether the sender can reach anybody here; one that cannot is left out, and says nothing.
    virtual bool available() { return true; }
    // Sends the notice. False when it could not, with problem saying why in one line.
    virtual bool send(const FailureNotice& notice, QString& problem) = 0;
};

using NoticeSenders = std::vector<NoticeSender*>;

// The OnFailure hook: the setting split into a program and its arguments
// (QProcess::splitCommand), started with that argument list and no shell. The notice is its
// standard input (NoticeText) and is in its environment as TANDEMIX_STATION, TANDEMIX_DATE
// (YYYY-MM-DD), TANDEMIX_REASON, TANDEMIX_OUTPUT_LOG, TANDEMIX_REPORT (empty when there is no
// report) and TANDEMIX_FAILURES (the failures in a row). The hook has timeoutMs to finish and is
// then stopped; a hook that cannot start, is stopped, crashes or ends with a status other than 0
// did not send the notice.
class HookNoticeSender : public NoticeSender {
  public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit HookNoticeSender(QString command, int timeoutMs = kDefaultTimeoutMs);
    bool send(const FailureNotice& notice, QString& problem) override;

    const QString& command() const { return command_; }

  private:
    QString command_;
    int timeoutMs_;
};

// The [General] OnFailure setting (empty when it is not set).
QString ReadOnFailureHook(const TIniEditor& ini);

// One unattended merge that failed.
struct UnattendedFailure {
    QString reason;     // the first problem the merge showed, one line
    QString outputLog;  // the day's output log, not written
    QString report;     // the report the merge wrote; empty when none
};

// What noting a failure did.
struct FailureNote {
    FailureRecord record;     // as kept (or as it would have been kept)
    bool recordKept = true;   // false: no work folder, or the record could not be written
    bool noticeDue = false;   // no notice had gone out since the day's last success
    bool noticeSent = false;  // a sender sent this failure's notice
    QStringList problems;     // a sender that failed, a record that could not be written
};

// Notes a failure of the day's unattended merge at now (the current time when invalid): the
// record counts it, and unless a notice went out since the day's last success each sender is
// given the notice. An output log written after the record's last failure (a merge by hand)
// counts as a success in between. The record is written whole (platform/atomic_file.h) in the
// day's history folder, made below the station's work folder when missing; a work folder that is
// not there (a settings error the merge told) keeps no record, and every such failure is told.
FailureNote NoteUnattendedFailure(const StationDay& day, const UnattendedFailure& failure,
                                  const NoticeSenders& senders, QDateTime now = {});

// Notes a success: the day's record goes (and the day's and the station's history folders, when
// that leaves them empty). Returns false, with problem set, when a record could not be removed.
bool NoteUnattendedSuccess(const StationDay& day, QString* problem = nullptr);

// The merge's display, passed on unchanged, that keeps the first problem it shows: the first
// warning or error message (a question answered No stops an unattended merge, and is a
// warning), else the first message of another kind. As the operator read it, on one line.
class ReasonRecordingDisplay : public ForwardingDisplay {
  public:
    explicit ReasonRecordingDisplay(MergeDisplay& shown) : ForwardingDisplay(shown) {}

    // Empty when the merge showed no message.
    QString reason() const;

    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override;
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override;

  private:
    // A question is kept with its answer: the question alone reads as if it were the problem.
    void keep(MessageKind kind, std::string_view text, MessageButtons buttons,
              MessageAnswer answer);

    std::optional<QString> problem_;  // the first warning or error
    std::optional<QString> other_;    // the first message of another kind
};

// A text as one line of a notice: line breaks and other control characters become spaces, runs
// of spaces one, and a text of more than a few hundred characters is cut.
QString ReasonLine(const QString& text);
// The same of a message's text (Windows-1252 bytes, lines broken by CR LF).
QString MessageReason(std::string_view text);

}  // namespace tx
