/*
 * Writes a day's failure record as "Name: value" lines and reads it back, and loads the record of
 * a station's day from its history folder. FailureRecordText flattens each value to one line and
 * stores times as UTC ISO text with milliseconds, which ParseFailureRecord reads back. The parser
 * skips lines it cannot split or whose name it does not know, and a later line of the same name
 * overwrites an earlier one. LastFailure opens the file at FailureRecordPath and hands its text to
 * the parser.
 */
#include "merge/failure_record.h"

#include <QFile>
#include <QStringList>

#include "merge/station_day.h"

namespace tx {
namespace {

constexpr char kStation[] = "Station";
constexpr char kDate[] = "Date";
constexpr char kFirstFailed[] = "First failed";
constexpr char kLastFailed[] = "Last failed";
constexpr char kFailures[] = "Failures in a row";
constexpr char kReason[] = "Reason";
constexpr char kNoticeSent[] = "Notice sent";

QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime ParseTime(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A time that does not parse becomes an invalid QDateTime, so "Notice sent: no" reads back as
    // no notice sent.
    return time.isValid() ? time.toUTC() : QDateTime();
}

// A value on one line: line breaks (and other control characters) become spaces.
QString OneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        // Covers line feeds, carriage returns, tabs and DEL, so a reason spanning several lines
        // cannot split the record.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    return line.trimmed();
}

}  // namespace

QString FailureRecordName() {
    return QStringLiteral("failure.txt");
}

QString FailureRecordPath(const StationDay& day) {
    return day.historyFolder() + FailureRecordName();
}

std::string FailureRecordText(const FailureRecord& record) {
    QString text;
    const auto line = [&text](const char* name, const QString& value) {
        text += QLatin1String(name) + QStringLiteral(": ") + OneLine(value) + QLatin1Char('\n');
    };
    line(kStation, record.station);
    line(kDate, record.date.toString(Qt::ISODate));
    line(kFirstFailed, TimeText(record.firstFailed));
    line(kLastFailed, TimeText(record.lastFailed));
    line(kFailures, QString::number(record.failures));
    line(kReason, record.reason);
    line(kNoticeSent, record.noticeWasSent() ? TimeText(record.noticeSent) : QStringLiteral("no"));
    return text.toStdString();
}

std::optional<FailureRecord> ParseFailureRecord(const std::string& text) {
    FailureRecord record;
    bool countRead = false;
    for (QString line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        // Accepts files whose lines end in CRLF.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        // -1 means no separator and 0 an empty name; both lines are skipped.
        if (colon <= 0) {
            continue;
        }
        const QString name = line.left(colon);
        // Only the first ": " separates, so a reason that itself contains ": " is kept whole.
        const QString value = line.mid(colon + 2);
        if (name == QLatin1String(kStation)) {
            record.station = value;
        } else if (name == QLatin1String(kDate)) {
            record.date = QDate::fromString(value, Qt::ISODate);
        } else if (name == QLatin1String(kFirstFailed)) {
            record.firstFailed = ParseTime(value);
        } else if (name == QLatin1String(kLastFailed)) {
            record.lastFailed = ParseTime(value);
        } else if (name == QLatin1String(kFailures)) {
            // A count that is not an integer leaves countRead false, so "Failures in a row: two"
            // yields no record.
            record.failures = value.toInt(&countRead);
        } else if (name == QLatin1String(kReason)) {
            record.reason = value;
        } else if (name == QLatin1String(kNoticeSent)) {
            record.noticeSent = ParseTime(value);
        }
    }
    if (!record.lastFailed.isValid() || !countRead || record.failures < 1) {
        return std::nullopt;
    }
    // An older or partly written record without a first time gets the last failure time as its
    // first.
    if (!record.firstFailed.isValid()) {
        record.firstFailed = record.lastFailed;
    }
    return record;
}

std::optional<FailureRecord> LastFailure(const StationDay& day) {
    if (day.station().WorkDirectory.isEmpty()) {
        return std::nullopt;  // no work folder: no history, and no record
    }
    QFile file(FailureRecordPath(day));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // A record is a few hundred bytes; anything much longer is not one.
    return ParseFailureRecord(file.read(64 * 1024).toStdString());
}

bool FailureIsCurrent(const FailureRecord& record, const QDateTime& outputModified) {
    // With no output log the failure stands; an output log written at exactly lastFailed still
    // leaves it current.
    return !outputModified.isValid() || outputModified <= record.lastFailed;
}

QString ShownTime(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace tx
