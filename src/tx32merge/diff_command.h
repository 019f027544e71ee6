#pragma once
// tx32merge --diff OLD NEW: compares two DCS logs as a re-merge compares the new log with the
// one it replaces, and prints the one-line summary and every difference. Exit status 0 when
// the logs are identical, 1 when they differ, 2 when the arguments are wrong or a log cannot
// be read.

#include <QStringList>
#include <cstdio>

namespace tx {

// Whether the arguments ask for a comparison of two logs rather than a merge.
bool IsDiffCommand(const QStringList& arguments);

int RunDiffCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace tx
