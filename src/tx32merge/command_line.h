#pragma once
// The headless merge command. Exit status: 0 the output log was written; 1 the merge stopped
// before the output log was written, or writing failed; 2 bad usage or settings.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "batch_run.h"
#include "merge_display.h"
#include "merge_driver.h"

namespace tx {

enum ExitStatus : int { ExitWritten = 0, ExitStopped = 1, ExitUsage = 2 };

// The exit status of a merge that ended so.
ExitStatus ExitStatusFor(MergeResult result);

struct CommandLine {
    bool help = false;
    bool version = false;
    bool manual = false;
    QString station;  // call letters, or "ALL" / a comma list for many stations
    QDate date;       // the first (or only) day
    QDate lastDate;   // the last day of a range; equal to date for one day
    QString iniFile;
    std::optional<MessageAnswer> answer;
    RunOptions options;
    ManualMergeChoices manualChoices;
};

// Parses the arguments (without the program name). On failure returns nothing and sets error.
// Relative dates ("today", "tomorrow", "+N") count from today.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error,
                                            QDate today = QDate::currentDate());

// More than one station or more than one day: merged one by one, with a summary table.
bool IsBatch(const CommandLine& commandLine);

QString UsageText();

// Runs the command; programDir is where debug copies and the manual merge report go.
int RunCommandLine(const QStringList& arguments, const QString& programDir, std::FILE* out,
                   std::FILE* err, std::FILE* in, bool inputIsTerminal);

}  // namespace tx
