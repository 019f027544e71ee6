/*
 * Notes the outcome of a merge nobody watched. A failure carries on the day's kept failure record,
 * unless an output log written since has ended it. It sends a notice through each sender only
 * while the record shows none sent, then writes the record whole through AtomicFile. A success
 * removes the record and any history folders that leaves empty. HookNoticeSender runs the
 * OnFailure program with the notice on its standard input and in its environment, and turns its
 * outcome into one problem line. ReasonRecordingDisplay passes every message on and keeps the
 * first warning or error, else the first other message, as a ReasonLine.
 */
#include "run/failure_notice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "merge/station_day.h"
#include "platform/atomic_file.h"
#include "records/ansi_text.h"
#include "settings/ini_editor.h"
#include "settings/settings_schema.h"

namespace tx {
namespace {

// A reason longer than this is cut: it is one line of a mail, a notification, a table.
constexpr qsizetype kMaxReason = 500;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The last line the hook wrote, to say why it failed.
QString LastOutputLine(const QByteArray& output) {
    // Blank and whitespace-only lines are skipped and the last one left wins: for output
    // "ok\nerror: x\r\n" the lines are "ok" and "error: x\r", and trimming gives "error: x". The
    // cut here adds no "...".
    const QStringList lines =
        QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed.left(kMaxReason);
        }
    }
    return {};
}

// An invalid time when there is no output log, which is what FailureIsCurrent is then given.
QDateTime OutputLogTime(const StationDay& day) {
    const QFileInfo output(day.path(DayFile::OutputLog));
    return output.exists() ? output.lastModified() : QDateTime();
}

// The history folder is made first because it may not exist yet. A failure at open, write or
// commit all leave problem naming the record's path and the file's error.
bool WriteRecord(const QString& folder, const FailureRecord& record, QString& problem) {
    if (!QDir().mkpath(folder)) {
        problem = QStringLiteral(
                      "The failure record could not be kept: the folder %1 could not be "
                      "made.")
                      .arg(Native(folder));
        return false;
    }
    const std::string text = FailureRecordText(record);
    platform::AtomicFile file(folder + FailureRecordName());
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit()) {
        problem = QStringLiteral("The failure record %1 could not be written: %2")
                      .arg(Native(folder + FailureRecordName()), file.errorString());
        return false;
    }
    return true;
}

}  // namespace

QString ReasonLine(const QString& text) {
    QString line = text;
    // CR, LF, tab and the other controls become spaces, then simplified() trims and collapses the
    // runs: "Bad\r\n  file\t x" becomes "Bad file x".
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    line = line.simplified();
    // A 600-character line keeps its first 497 characters plus "...", 500 in all.
    if (line.size() > kMaxReason) {
        line = line.left(kMaxReason - 3) + QStringLiteral("...");
    }
    return line;
}

QString MessageReason(std::string_view text) {
    // The message bytes are decoded before being cleaned.
    return ReasonLine(fromAnsi(text));
}

QString NoticeText(const FailureNotice& notice) {
    const FailureRecord& r = notice.record;
    QString text = QStringLiteral("Tandemix could not merge %1 for %2.\n")
                       .arg(r.station, r.date.toString(Qt::ISODate));
    text += QStringLiteral("Reason: %1\n").arg(r.reason);
    // failures already counts this failure, so a third failure in a row reads "Failed 3 times in a
    // row".
    if (r.failures > 1) {
        text += QStringLiteral("Failed %1 times in a row, first at %2, last at %3.\n")
                    .arg(r.failures)
                    .arg(ShownTime(r.firstFailed), ShownTime(r.lastFailed));
    } else {
        text += QStringLiteral("Failed at %1.\n").arg(ShownTime(r.lastFailed));
    }
    text += QStringLiteral("Output log (not written): %1\n").arg(Native(notice.outputLog));
    // An empty report path says outright that no report exists rather than leaving the line blank.
    text += notice.report.isEmpty()
                ? QStringLiteral("Error report: none (the merge stopped before making one)\n")
                : QStringLiteral("Error report: %1\n").arg(Native(notice.report));
    text += QStringLiteral("No other notice is sent for this station and day until it merges.\n");
    return text;
}

HookNoticeSender::HookNoticeSender(QString command, int timeoutMs)
    : command_(std::move(command)), timeoutMs_(timeoutMs) {}

bool HookNoticeSender::send(const FailureNotice& notice, QString& problem) {
    // splitCommand keeps quoted arguments whole; an empty or all-blank setting yields no program.
    QStringList arguments = QProcess::splitCommand(command_);
    if (arguments.isEmpty()) {
        problem = QStringLiteral("The OnFailure setting names no program.");
        return false;
    }
    const QString program = arguments.takeFirst();
    const FailureRecord& r = notice.record;
    // The hook inherits the whole system environment, with the TANDEMIX_ values added; Native of
    // an empty report path leaves TANDEMIX_REPORT empty.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDEMIX_STATION"), r.station);
    environment.insert(QStringLiteral("TANDEMIX_DATE"), r.date.toString(Qt::ISODate));
    environment.insert(QStringLiteral("TANDEMIX_REASON"), r.reason);
    environment.insert(QStringLiteral("TANDEMIX_OUTPUT_LOG"), Native(notice.outputLog));
    environment.insert(QStringLiteral("TANDEMIX_REPORT"), Native(notice.report));
    environment.insert(QStringLiteral("TANDEMIX_FAILURES"), QString::number(r.failures));

    QProcess process;
    process.setProcessEnvironment(environment);
    // Its output is kept to say why it failed; a hook that works says nothing here.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs_)) {
        problem = QStringLiteral("The OnFailure hook %1 could not be started: %2")
                      .arg(program, process.errorString());
        return false;
    }
    // The write channel is closed after the notice so a hook that reads to the end of its input
    // gets end of file.
    process.write(NoticeText(notice).toUtf8());
    process.closeWriteChannel();
    // After a kill the wait is bounded again by the same timeout, so send waits at most about
    // three timeouts in all. The seconds shown are timeoutMs_/1000.0: 30000 gives 30.
    if (!process.waitForFinished(timeoutMs_)) {
        process.kill();
        process.waitForFinished(timeoutMs_);
        problem = QStringLiteral(
                      "The OnFailure hook %1 did not finish within %2 seconds and was "
                      "stopped.")
                      .arg(program)
                      .arg(timeoutMs_ / 1000.0);
        return false;
    }
    // With the channels merged, the hook's last non-blank line of output or errors is added to the
    // problem.
    const QString said = LastOutputLine(process.readAll());
    const QString saidText = said.isEmpty() ? QString() : QStringLiteral(": ") + said;
    // A crash is checked first: exitCode means nothing unless the process exited normally.
    if (process.exitStatus() != QProcess::NormalExit) {
        problem = QStringLiteral("The OnFailure hook %1 crashed%2").arg(program, saidText);
        return false;
    }
    if (process.exitCode() != 0) {
        problem = QStringLiteral("The OnFailure hook %1 ended with exit status %2%3")
                      .arg(program)
                      .arg(process.exitCode())
                      .arg(saidText);
        return false;
    }
    return true;
}

QString ReadOnFailureHook(const TIniEditor& ini) {
    // Trimmed, so a setting of only spaces counts as not set.
    return ini.ReadStr(keys::OnFailure.section, keys::OnFailure.name, QString()).trimmed();
}

FailureNote NoteUnattendedFailure(const StationDay& day, const UnattendedFailure& failure,
                                  const NoticeSenders& senders, QDateTime now) {
    // A given time is turned to UTC; an invalid one means the current time.
    now = now.isValid() ? now.toUTC() : QDateTime::currentDateTimeUtc();
    FailureNote note;
    std::optional<FailureRecord> kept = LastFailure(day);
    // A log written after the last failure (merged by hand meanwhile) ended those failures.
    if (kept && !FailureIsCurrent(*kept, OutputLogTime(day))) {
        kept.reset();
    }
    FailureRecord& record = note.record;
    // A carried record keeps its firstFailed and its count in a row; a fresh one starts both at
    // this failure.
    if (kept) {
        record = *kept;
    } else {
        record.firstFailed = now;
    }
    record.station = day.station().StationName;
    record.date = day.date();
    record.lastFailed = now;
    ++record.failures;
    record.reason = failure.reason.isEmpty() ? QStringLiteral("The merge stopped.")
                                             : ReasonLine(failure.reason);

    // A record dropped after a success has no sent notice, so a new run of failures is told again
    // once.
    note.noticeDue = !record.noticeWasSent();
    if (note.noticeDue) {
        const FailureNotice notice{record, failure.outputLog, failure.report};
        // Every sender is tried even after one has sent. One success makes noticeSent true, while
        // the others' problems are still collected.
        for (NoticeSender* sender : senders) {
            QString problem;
            if (sender->send(notice, problem)) {
                note.noticeSent = true;
            } else {
                note.problems << problem;
            }
        }
        if (note.noticeSent) {
            // Stamped with the current clock, not with now.
            record.noticeSent = QDateTime::currentDateTimeUtc();
        }
    }

    // A work folder that is not there is a settings error the merge has told; the history is
    // not made in its place.
    const QString work = day.station().WorkDirectory;
    QString problem;
    // No problem line here: the merge has already told of the missing work folder.
    if (work.isEmpty() || !QFileInfo(work).isDir()) {
        note.recordKept = false;
    } else if (!WriteRecord(day.historyFolder(), record, problem)) {
        note.recordKept = false;
        note.problems << problem;
    }
    return note;
}

bool NoteUnattendedSuccess(const StationDay& day, QString* problem) {
    // With no work folder there is no record to remove, which counts as success.
    if (day.station().WorkDirectory.isEmpty()) {
        return true;
    }
    const QString path = FailureRecordPath(day);
    QFile record(path);
    if (record.exists() && !record.remove()) {
        if (problem != nullptr) {
            *problem = QStringLiteral("The failure record %1 could not be removed: %2")
                           .arg(Native(path), record.errorString());
        }
        return false;
    }
    // Folders left empty go; one that holds anything else (kept logs) stays.
    const QString dayFolder = QDir::cleanPath(day.historyFolder());
    // rmdir removes only an empty folder. The station's folder is tried only once the day's folder
    // has gone.
    if (QDir().rmdir(dayFolder)) {
        QDir().rmdir(QFileInfo(dayFolder).path());
    }
    return true;
}

QString ReasonRecordingDisplay::reason() const {
    // A warning or error is preferred to any other message; empty when the merge showed none.
    return problem_ ? *problem_ : other_.value_or(QString());
}

void ReasonRecordingDisplay::keep(MessageKind kind, std::string_view text, MessageButtons buttons,
                                  MessageAnswer answer) {
    std::optional<QString>& slot =
        kind == MessageKind::Warning || kind == MessageKind::Error ? problem_ : other_;
    // Only the first message of each slot is kept; later ones leave it unchanged.
    if (!slot) {
        slot = MessageReason(text);
        // Only questions get an answer: "Proceed ?" answered No is kept as "Proceed ? Answered
        // no."
        if (buttons != MessageButtons::Ok) {
            *slot += answer == MessageAnswer::Yes  ? QStringLiteral(" Answered yes.")
                     : answer == MessageAnswer::No ? QStringLiteral(" Answered no.")
                                                   : QStringLiteral(" Cancelled.");
        }
    }
}

MessageAnswer ReasonRecordingDisplay::showMessage(MessageKind kind, std::string_view text,
                                                  MessageButtons buttons) {
    // The inner display is asked first, so the answer kept is the one actually given.
    const MessageAnswer answer = inner().showMessage(kind, text, buttons);
    keep(kind, text, buttons, answer);
    return answer;
}

MessageAnswer ReasonRecordingDisplay::showMessageWithList(MessageKind kind, std::string_view text,
                                                          MessageButtons buttons,
                                                          std::string_view listCaption,
                                                          const std::vector<std::string>& list) {
    const MessageAnswer answer =
        inner().showMessageWithList(kind, text, buttons, listCaption, list);
    keep(kind, text, buttons, answer);
    return answer;
}

}  // namespace tx
