/*
 * Runs the command line's unattended merges. ParseDateSpec and ResolveStations turn the arguments
 * into days and call letters, and RunBatch walks each station over each day, skipping days it is
 * told to leave and handing the rest to MergeDayUnattended. Each merge gets a fresh RunState, may
 * keep a dated copy of its report, and may note its outcome through the senders gathered by
 * UnattendedNoticeSenders. The collected BatchEntry values end as a padded summary on out, and
 * BatchExitStatus turns them into 0, 1 or 2.
 */
#include "batch_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string>

#include "command_line.h"
#include "merge/run_state.h"
#include "platform/atomic_file.h"
#include "report/error_report.h"
#include "report/report_text.h"
#include "run/merge_driver.h"
#include "settings/ini_editor.h"
#include "settings/station_config.h"
#include "status_command.h"

namespace tx {
namespace {

// Accepts today, tomorrow, +N with digits only and N up to kMaxBatchDays, or a full ISO date;
// anything else sets error and gives nothing.
std::optional<QDate> ParseOneDay(const QString& text, QDate today, QString& error) {
    if (text == QLatin1String("today")) {
        return today;
    }
    if (text == QLatin1String("tomorrow")) {
        return today.addDays(1);
    }
    if (text.startsWith(QLatin1Char('+'))) {
        const QString digits = text.mid(1);
        // Requiring digits alone rejects inputs like '+-3' or a bare '+'. toInt still clears ok
        // for a number too large for an int, which then fails like any other.
        bool ok = !digits.isEmpty() &&
                  std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        const int days = ok ? digits.toInt(&ok) : 0;
        if (!ok || days > kMaxBatchDays) {
            error = QStringLiteral("+N takes a number of days from 0 to %1, not %2")
                        .arg(kMaxBatchDays)
                        .arg(text);
            return std::nullopt;
        }
        return today.addDays(days);
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Requiring ten characters keeps only the full YYYY-MM-DD form.
    if (!date.isValid() || text.size() != 10) {
        error =
            QStringLiteral("not a valid date (YYYY-MM-DD, today, tomorrow or +N): %1").arg(text);
        return std::nullopt;
    }
    return date;
}

std::string Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

const char* ResultText(const BatchEntry& entry) {
    if (entry.alreadyMerged) {
        return "already merged";
    }
    switch (entry.result) {
        case MergeResult::Written:
            return "written";
        case MergeResult::Stopped:
            return "stopped";
        case MergeResult::SettingsError:
            return "settings error";
    }
    // Reached only for a result value the switch does not name.
    return "stopped";
}

// How the messages of one station's day are told apart in a batch's output.
std::string MergeLabel(const QString& calls, QDate date) {
    // For example, calls WXYZ gives 'WXYZ YYYY-MM-DD: ', which goes before each warning and
    // terminal line of that day.
    return (calls + QLatin1Char(' ') + date.toString(Qt::ISODate)).toStdString() + ": ";
}

std::string ReadWhole(const QString& path) {
    QFile file(path);
    // An unreadable report gives empty text, so the dated copy is then written empty rather than
    // skipped.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// The report one day's merge wrote, kept under its dated name. A merge that stopped before its
// report wrote none: the report left at the station's path is not this day's. Returns the dated
// copy, or nothing when it could not be written.
QString KeepDatedReport(const BatchContext& context, const QString& report, QDate date,
                        const std::string& label) {
    const std::string after = ReadWhole(report);
    const QString dated = DatedReportPath(report, date);
    platform::AtomicFile copy(dated);
    // If open, write or commit fails, a warning with the copy's error string is printed, and the
    // caller keeps the undated path.
    if (!copy.open() || !copy.write(after.data(), after.size()) || !copy.commit()) {
        std::fprintf(context.err,
                     "%sWarning: The dated copy %s of the error report could not be "
                     "written: %s\n",
                     label.c_str(), Native(dated).c_str(), qPrintable(copy.errorString()));
        std::fflush(context.err);
        return {};
    }
    return dated;
}

// The station's settings, for the names of its files; the station number is -1 when the
// station is not configured.
StationConfig StationSettings(const TIniEditor& ini, const QStringList& stationList,
                              const QString& calls) {
    StationConfig station;
    const int number = FindStation(stationList, calls);
    if (number >= 0) {
        ReadStationConfig(ini, number, station);
    }
    // Set even when it is -1, which ExistingOutputLog and NoteOutcome test before touching the
    // station's files.
    station.StationNumber = number;
    return station;
}

void RemoveLeftovers(const StationDay& day, std::FILE* err, const std::string& label) {
    std::string left = RemoveStationLeftovers(day);
    if (left.empty()) {
        return;
    }
    // Each CRLF loses its carriage return, so the warning prints plain line breaks; searching
    // again from the erased position moves on past the kept newline.
    for (std::size_t at = left.find("\r\n"); at != std::string::npos; at = left.find("\r\n", at)) {
        left.erase(at, 1);
    }
    std::fprintf(err, "%sWarning: %s\n", label.c_str(), left.c_str());
    std::fflush(err);
}

// The day's output log when it exists; empty otherwise (or when the station is not
// configured).
QString ExistingOutputLog(const StationDay& day) {
    if (day.station().StationNumber < 0) {
        return {};
    }
    const QString path = day.path(DayFile::OutputLog);
    return QFileInfo::exists(path) ? path : QString();
}

// Notes an unattended day's outcome (failure_notice.h) and tells on err what could not be told
// or kept. report: the day's report as kept (empty when the merge made none).
void NoteOutcome(const BatchContext& context, const BatchEntry& entry, const QString& report) {
    StationConfig station =
        StationSettings(*context.ini, BuildStationList(*context.ini), entry.station);
    // The name is taken from the entry's call letters as the batch gave them.
    station.StationName = entry.station;
    const StationDay day(station, entry.date);
    const std::string label = MergeLabel(entry.station, entry.date);
    QStringList problems;
    // A success is noted for any station, configured or not. A failure is noted only for a
    // configured station, with the day's output log path and the kept report.
    if (entry.result == MergeResult::Written) {
        QString problem;
        if (!NoteUnattendedSuccess(day, &problem)) {
            problems << problem;
        }
    } else if (station.StationNumber >= 0) {
        const UnattendedFailure failure{entry.reason, day.path(DayFile::OutputLog), report};
        problems << NoteUnattendedFailure(day, failure, *context.notices).problems;
    }
    for (const QString& problem : problems) {
        std::fprintf(context.err, "%sWarning: %s\n", label.c_str(), qPrintable(problem));
    }
    std::fflush(context.err);
}

}  // namespace

UnattendedNoticeSenders::UnattendedNoticeSenders(const TIniEditor& ini, NoticeSender* desktop) {
    // The failure hook comes first, when the settings name a command; the desktop sender follows
    // only when given and available.
    if (const QString command = ReadOnFailureHook(ini); !command.isEmpty()) {
        senders_.push_back(&hook_.emplace(command));
    }
    if (desktop != nullptr && desktop->available()) {
        senders_.push_back(desktop);
    }
}

BatchEntry MergeDayUnattended(const BatchContext& context, const QString& calls, QDate date,
                              bool keepDatedReport) {
    // A fresh run state per merge, so nothing of one day carries into the next.
    RunState state;
    // Passes everything on unchanged and keeps the first problem shown, the failure's reason.
    ReasonRecordingDisplay shown(*context.display);
    state.Display = &shown;
    state.ProgramDir = context.programDir;
    state.Options = context.options;
    const MergeOutcome outcome = PrepareStationMerge(state, *context.ini, calls, date);
    BatchEntry entry;
    entry.station = calls;
    entry.date = date;
    entry.result = outcome.result;
    // Set only when the merge wrote the log, so a stopped day shows '-' in the summary.
    entry.criticalErrors = outcome.criticalError;
    if (outcome.outputWritten) {
        entry.outputLog = outcome.outputLogPath;
    }
    if (outcome.result != MergeResult::Written) {
        entry.reason = shown.reason();
    }
    QString report = outcome.reportPath;
    // A kept copy replaces the station's path in what the notice names; when the copy failed, the
    // station's report path is named instead.
    if (keepDatedReport && !outcome.reportPath.isEmpty()) {
        const QString dated =
            KeepDatedReport(context, outcome.reportPath, date, MergeLabel(calls, date));
        report = dated.isEmpty() ? report : dated;
    }
    // Without notices, the outcome is neither sent nor warned about.
    if (context.notices != nullptr) {
        NoteOutcome(context, entry, report);
    }
    return entry;
}

void RemoveLeftoversOfMergedDay(const TIniEditor& ini, const QStringList& stationList,
                                const QString& calls, QDate date, std::FILE* err,
                                const std::string& label) {
    RemoveLeftovers(StationDay(StationSettings(ini, stationList, calls), date), err, label);
}

QString MergedOutputLog(const TIniEditor& ini, const QStringList& stationList, const QString& calls,
                        QDate date) {
    return ExistingOutputLog(StationDay(StationSettings(ini, stationList, calls), date));
}

std::optional<DateRange> ParseDateSpec(const QString& text, QDate today, QString& error) {
    // Splits at the first '..'; with none, the spec is a single day.
    const qsizetype dots = text.indexOf(QLatin1String(".."));
    if (dots < 0) {
        const std::optional<QDate> day = ParseOneDay(text, today, error);
        if (!day) {
            return std::nullopt;
        }
        return DateRange{*day, *day};
    }
    const std::optional<QDate> first = ParseOneDay(text.left(dots), today, error);
    if (!first) {
        return std::nullopt;
    }
    const std::optional<QDate> last = ParseOneDay(text.mid(dots + 2), today, error);
    if (!last) {
        return std::nullopt;
    }
    // Both ends may pass alone and still fail here, when the last comes before the first or the
    // span exceeds kMaxBatchDays days.
    const DateRange range{*first, *last};
    if (*last < *first) {
        error = QStringLiteral("the range %1 ends before it starts").arg(text);
        return std::nullopt;
    }
    if (range.dayCount() > kMaxBatchDays) {
        error = QStringLiteral("the range %1 is longer than %2 days").arg(text).arg(kMaxBatchDays);
        return std::nullopt;
    }
    return range;
}

bool IsStationSelection(const QString& stationSpec) {
    // Call letters without a comma are not a selection; 'WXYZ,' is one, and then fails in
    // ResolveStations on its empty item.
    return stationSpec.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ||
           stationSpec.contains(QLatin1Char(','));
}

std::optional<QStringList> ResolveStations(const QString& stationSpec,
                                           const QStringList& stationList, QString& error) {
    QStringList stations;
    // ALL, in any letter case, takes every configured station in stationList's order.
    if (stationSpec.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) {
        for (const QString& entry : stationList) {
            stations << entry.section(QLatin1Char('\t'), 0, 0);
        }
        if (stations.isEmpty()) {
            error = QStringLiteral("no stations are configured");
            return std::nullopt;
        }
        return stations;
    }
    QList<int> seen;
    for (const QString& item : stationSpec.split(QLatin1Char(','))) {
        const QString calls = item.trimmed();
        if (calls.isEmpty()) {
            error = QStringLiteral("empty call letters in the station list %1").arg(stationSpec);
            return std::nullopt;
        }
        const int number = FindStation(stationList, calls);
        if (number < 0) {
            error = QStringLiteral("the station %1 is not configured").arg(calls);
            return std::nullopt;
        }
        // Duplicates are found by station number, so two spellings of one station give it once, at
        // its first place.
        if (!seen.contains(number)) {
            seen << number;
            stations << StoredCallLetters(stationList, calls);
        }
    }
    return stations;
}

QString DatedReportPath(const QString& reportPath, QDate date) {
    const QFileInfo info(reportPath);
    // The directory part keeps its trailing separator, and only the last suffix moves after the
    // date. For example, errors.txt becomes errors-YYYY-MM-DD.txt and a.b.txt becomes
    // a.b-YYYY-MM-DD.txt; a name without a suffix gets no dot.
    const QString dir = reportPath.left(reportPath.size() - info.fileName().size());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return dir + info.completeBaseName() + QLatin1Char('-') + date.toString(Qt::ISODate) + suffix;
}

std::string BatchSummary(const std::vector<BatchEntry>& entries) {
    struct Row {
        std::string cells[5];
    };
    std::vector<Row> rows;
    rows.push_back({{"Station", "Date", "Result", "Critical errors", "Output log"}});
    int written = 0;
    int alreadyMerged = 0;
    for (const BatchEntry& e : entries) {
        // Written counts only days merged in this run.
        written += !e.alreadyMerged && e.result == MergeResult::Written ? 1 : 0;
        alreadyMerged += e.alreadyMerged ? 1 : 0;
        rows.push_back({{e.station.toStdString(), e.date.toString(Qt::ISODate).toStdString(),
                         ResultText(e), e.criticalErrors ? "yes" : "no",
                         e.outputLog.isEmpty() ? std::string("-") : Native(e.outputLog)}});
    }
    // Only the first four columns are padded, each to its widest cell plus two spaces; the output
    // log column ends the row unpadded.
    std::size_t width[4] = {};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < 4; ++c) {
            width[c] = std::max(width[c], row.cells[c].size());
        }
    }
    std::string text;
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < 4; ++c) {
            text += row.cells[c];
            text.append(width[c] - row.cells[c].size() + 2, ' ');
        }
        text += row.cells[4];
        text += '\n';
    }
    // Counts grouped as the report groups them: a year of many stations is thousands of days.
    const auto count = [](long long n) { return GroupedCount(n, false); };
    // For example, 3 written of 5 entries with 2 already merged gives '3 of 5 output logs written,
    // 2 already merged.'
    text += count(written) + " of " + count(static_cast<long long>(entries.size())) +
            " output logs written";
    if (alreadyMerged > 0) {
        text += ", " + count(alreadyMerged) + " already merged";
    }
    text += ".\n";
    return text;
}

int BatchExitStatus(const std::vector<BatchEntry>& entries) {
    int status = 0;
    // Already-merged days never change the status. A settings error returns 2 at once; otherwise
    // any stopped day makes it 1.
    for (const BatchEntry& e : entries) {
        if (e.alreadyMerged) {
            continue;
        }
        if (e.result == MergeResult::SettingsError) {
            return 2;
        }
        if (e.result == MergeResult::Stopped) {
            status = 1;
        }
    }
    return status;
}

int RunBatch(const BatchContext& context, const QString& stationSpec, const DateRange& days) {
    const QStringList stationList = BuildStationList(*context.ini);
    QString error;
    const std::optional<QStringList> stations = ResolveStations(stationSpec, stationList, error);
    if (!stations) {
        // An unusable station spec ends the batch with status 2 before any merge.
        std::fprintf(context.err, "tx32merge: %s\n", qPrintable(error));
        return 2;
    }

    // total counts every station-day, including ones later skipped. The progress number is
    // entries.size() + 1, so it advances for merges and already-merged days but not for up-to-date
    // days.
    const int total = static_cast<int>(stations->size()) * days.dayCount();
    // Dated copies are kept only for a range, so each of its days keeps its own report beside the
    // station's.
    const bool keepDatedReports = days.dayCount() > 1;
    std::vector<BatchEntry> entries;
    entries.reserve(static_cast<std::size_t>(total));
    int upToDate = 0;
    for (const QString& calls : *stations) {
        const StationConfig station = StationSettings(*context.ini, stationList, calls);
        std::optional<DayStatusFinder> finder;
        // The finder is built once per station, and only when just stale or missing days are asked
        // for.
        if (context.onlyStaleOrMissing) {
            finder = StatusFinderFor(*context.ini, stationList, calls);
        }
        bool leftoversRemoved = false;
        for (QDate date = days.first; date <= days.last; date = date.addDays(1)) {
            // An up-to-date day is counted and left out of entries, so neither the summary nor the
            // exit status sees it.
            if (finder && finder->day(date, DayStatusFinder::Detail::Full).upToDate()) {
                ++upToDate;
                continue;
            }
            const StationDay day(station, date);
            if (context.skipMerged && !ExistingOutputLog(day).isEmpty()) {
                // A merge would have removed the station's leftover logs of every day: the
                // first day left alone does it instead.
                if (!leftoversRemoved) {
                    leftoversRemoved = true;
                    RemoveLeftovers(day, context.err, MergeLabel(calls, date));
                }
                BatchEntry entry;
                entry.station = calls;
                entry.date = date;
                entry.alreadyMerged = true;
                entries.push_back(entry);
                continue;
            }
            if (context.showProgress) {
                std::fprintf(
                    context.out, "Merging %s %s (%s of %s)\n", qPrintable(calls),
                    qPrintable(date.toString(Qt::ISODate)),
                    GroupedCount(static_cast<long long>(entries.size()) + 1, false).c_str(),
                    GroupedCount(total, false).c_str());
                std::fflush(context.out);
            }
            if (context.terminal != nullptr) {
                // Each merge's terminal lines carry its station and day; the prefix is cleared
                // once, after the last.
                context.terminal->setLinePrefix(MergeLabel(calls, date));
            }
            entries.push_back(MergeDayUnattended(context, calls, date, keepDatedReports));
        }
    }
    if (context.terminal != nullptr) {
        context.terminal->setLinePrefix({});
    }
    // A blank line parts the per-day output from the totals.
    std::fputs("\n", context.out);
    if (context.onlyStaleOrMissing) {
        std::fprintf(context.out, "%s of %s days already merged and not stale, left alone.\n",
                     GroupedCount(upToDate, false).c_str(), GroupedCount(total, false).c_str());
    }
    std::fputs(BatchSummary(entries).c_str(), context.out);
    std::fflush(context.out);
    return BatchExitStatus(entries);
}

}  // namespace tx
