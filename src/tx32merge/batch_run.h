#pragma once
// Many stations and days in one tx32merge call: the date and station forms a scheduler uses,
// one merge per station and day exactly as a single call would run it, dated report copies and
// a summary table.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "report/merge_display.h"
#include "run/failure_notice.h"
#include "run/merge_driver.h"
#include "terminal_display.h"

namespace tx {

class TIniEditor;

struct DateRange {
    QDate first;
    QDate last;  // equal to first for a single day
    int dayCount() const { return static_cast<int>(first.daysTo(last)) + 1; }
};

// The longest range one call merges; longer ones are almost always a typing mistake.
inline constexpr int kMaxBatchDays = 366;

// A day (YYYY-MM-DD, "today", "tomorrow", "+N" for N days from today) or a range FROM..TO of
// two such days. On failure returns nothing and sets error.
std::optional<DateRange> ParseDateSpec(const QString& text, QDate today, QString& error);

// True for "ALL" (any letter case) or a comma-separated list of call letters.
bool IsStationSelection(const QString& stationSpec);

// The call letters to merge, in the order to merge them: every configured station for "ALL",
// otherwise the listed ones (each once, as the settings file stores them). Unknown call letters
// are an error.
std::optional<QStringList> ResolveStations(const QString& stationSpec,
                                           const QStringList& stationList, QString& error);

// The outcome of one station's day.
struct BatchEntry {
    QString station;
    QDate date;
    MergeResult result = MergeResult::Stopped;
    bool alreadyMerged = false;  // not merged: the output log was there and is kept
    bool criticalErrors = false;
    QString outputLog;  // the written log; empty when none was written
    // Why the merge stopped: the first problem it showed, on one line (empty when it showed
    // none, and for a day written or left alone).
    QString reason;
};

// "ErrorNN.txt" becomes "ErrorNN-YYYY-MM-DD.txt" in the same directory.
QString DatedReportPath(const QString& reportPath, QDate date);

// The summary table printed after the merges, one row per station and day.
std::string BatchSummary(const std::vector<BatchEntry>& entries);

// 0 when every output log was written or already merged, 2 when any station's settings were
// unusable, otherwise 1 (a merge stopped or failed to write).
int BatchExitStatus(const std::vector<BatchEntry>& entries);

// The notice senders of a run nobody watches (a batch, a watcher): the OnFailure hook of the
// settings when it is set, and desktop (the program's desktop notification) when given and
// available here.
class UnattendedNoticeSenders {
  public:
    UnattendedNoticeSenders(const TIniEditor& ini, NoticeSender* desktop);
    UnattendedNoticeSenders(const UnattendedNoticeSenders&) = delete;
    UnattendedNoticeSenders& operator=(const UnattendedNoticeSenders&) = delete;

    const NoticeSenders& senders() const { return senders_; }

  private:
    std::optional<HookNoticeSender> hook_;
    NoticeSenders senders_;
};

struct BatchContext {
    const TIniEditor* ini = nullptr;
    MergeDisplay* display = nullptr;
    QString programDir;
    RunOptions options;
    std::FILE* out = nullptr;
    std::FILE* err = nullptr;
    bool showProgress = false;  // a progress line per merge (only when stdout is a terminal)
    bool skipMerged = false;    // a day whose output log exists is already merged, not merged
    // When set, each message line of a merge names the merge's station and day.
    TerminalDisplay* terminal = nullptr;
    // Merges only the days whose output log is missing or older than a source (the others are
    // counted and left alone).
    bool onlyStaleOrMissing = false;
    // When set, each merged day's outcome is noted (failure_notice.h): a day written removes
    // its failure record, a day that stopped or whose settings failed updates it and, the
    // first time since the day's last success, is told through these senders (none: the record
    // only). Left null, nothing is noted (a single station's single day at the terminal).
    const NoticeSenders* notices = nullptr;
};

// The day's output log of a configured station when it exists; empty otherwise.
QString MergedOutputLog(const TIniEditor& ini, const QStringList& stationList, const QString& calls,
                        QDate date);

// For a day left alone as already merged: removes the station's leftover temporary logs of any
// day, as a merge would have (RemoveStationLeftovers). A lock file that could not be removed
// afterwards is told on err, after label.
void RemoveLeftoversOfMergedDay(const TIniEditor& ini, const QStringList& stationList,
                                const QString& calls, QDate date, std::FILE* err,
                                const std::string& label = {});

// One station's day merged with nobody to answer, as a batch merges each of its days: a fresh
// run state, the context's answers, and the report kept under its dated name when asked. With
// the context's notices the outcome is noted (a failure told once per station and day); what
// could not be told is a warning on the context's err.
BatchEntry MergeDayUnattended(const BatchContext& context, const QString& calls, QDate date,
                              bool keepDatedReport);

// Merges every selected station for every day of the range, each one as a single call would,
// and prints the summary table. Returns the exit status.
int RunBatch(const BatchContext& context, const QString& stationSpec, const DateRange& days);

}  // namespace tx
