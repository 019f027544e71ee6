#pragma once
// tx32merge --history and --restore: the kept versions of a station's output log for one day
// (merge/log_history.h), listed newest first with what restoring each would change, and one of
// them put back as the output log.

#include <QDate>
#include <QString>
#include <cstdio>

namespace tx {

// Prints the day's kept versions. Exit status 0; 2 for an unknown station or settings file.
int RunHistoryCommand(const QString& iniFile, const QString& calls, QDate date, std::FILE* out,
                      std::FILE* err);

// Restores version as the day's output log. Exit status 0 restored, 1 refused or failed, 2 an
// unknown version, station or settings file.
int RunRestoreCommand(const QString& iniFile, const QString& calls, QDate date,
                      const QString& version, std::FILE* out, std::FILE* err);

}  // namespace tx
