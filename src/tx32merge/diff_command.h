#pragma once
// tx32merge --diff OLD NEW: compares two DCS logs as a re-merge compares the new log with the
// one it replaces, and prints the one-line summary and every difference. Exit status 0 when
// the logs are identical, 1 when they differ, 2 when the arguments are wrong or a log cannot
// be read.

#include <QString>
#include <cstdio>

namespace tx {

int RunDiffCommand(const QString& oldLog, const QString& newLog, std::FILE* out, std::FILE* err);

}  // namespace tx
