#pragma once
// The headless merge command. Exit status: 0 the output log was written; 1 the merge stopped
// before the output log was written, or writing failed; 2 bad usage or settings.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "batch_run.h"
#include "report/merge_display.h"
#include "run/merge_driver.h"

namespace tx {

enum ExitStatus : int { ExitWritten = 0, ExitStopped = 1, ExitUsage = 2 };

// The exit status of a merge that ended so.
ExitStatus ExitStatusFor(MergeResult result);

// What --hour-totals prints the totals of.
struct HourTotalsRequest {
    QString log;
    std::optional<QString> inventory;  // none: the lengths come from the log
    bool lineByLine = false;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    bool manual = false;
    QString station;  // call letters, or "ALL" / a comma list for many stations
    QDate date;       // the first (or only) day
    QDate lastDate;   // the last day of a range; equal to date for one day
    QString iniFile;
    std::optional<MessageAnswer> answer;
    bool skipMerged = false;  // a day whose output log exists is not merged again
    RunOptions options;
    ManualMergeChoices manualChoices;
    bool musicSystemGiven = false;
    std::optional<HourTotalsRequest> hourTotals;
    // --diff OLD NEW: the two logs to compare instead of merging.
    std::optional<QString> diffOld;
    QString diffNew;
    bool status = false;              // --status: the table of station-days, no merge
    bool explain = false;             // --explain: a dry run that prints each record's origin
    bool tsv = false;                 // --format tsv (with --explain)
    bool onlyStaleOrMissing = false;  // a batch merges only days missing or stale
    bool watch = false;               // --watch: merge days as their sources arrive
    int watchDays = 7;
    int watchSettleSeconds = 10;
    int watchPollSeconds = 30;
    bool history = false;  // --history: the day's kept versions, no merge
    // --restore VERSION: a kept version made the output log again.
    std::optional<QString> restoreVersion;
    // Arguments that are no option's value. An option that takes more than one value takes
    // the rest from here; whatever is left is refused.
    QStringList positional;
    // How often each option was given, by its long name.
    QHash<QString, int> given;
    int count(const char* longName) const { return given.value(QLatin1String(longName)); }
};

// Parses the arguments (without the program name). On failure returns nothing and sets error
// to one line naming the problem. Relative dates ("today", "tomorrow", "+N") count from today.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error,
                                            QDate today = QDate::currentDate());

// More than one station or more than one day: merged one by one, with a summary table.
bool IsBatch(const CommandLine& commandLine);

// The --help text: the forms of the command, every option, and the exit statuses.
QString UsageText();

// What a usage error prints on stderr: the problem and where to read more.
QString UsageErrorText(const QString& problem);

// The call letters as the settings file stores them; the given text when no station has them.
QString StoredCallLetters(const QStringList& stationList, const QString& calls);

// Runs the command; programDir is where debug copies and the manual merge report go. A batch
// tells a day's failure through the OnFailure hook of the settings and through desktopNotices
// when given (the desktop notification of the program itself; tests leave it out).
int RunCommandLine(const QStringList& arguments, const QString& programDir, std::FILE* out,
                   std::FILE* err, std::FILE* in, bool inputIsTerminal,
                   NoticeSender* desktopNotices = nullptr);

}  // namespace tx
