#pragma once
// tx32merge --hour-totals LOG [--inventory FILE] [--tls]: prints the 24 hour totals of a
// finished log as the Log Edit window lists them, one per line on stdout, then every cart
// record with an invalid duration or an unusable hour on stderr. Exit status 0, or 2 when the
// arguments are wrong or the log (or the inventory) cannot be read.

#include <QStringList>
#include <cstdio>

namespace tx {

// Whether the arguments ask for the hour totals rather than a merge.
bool IsHourTotalsCommand(const QStringList& arguments);

int RunHourTotalsCommand(const QStringList& arguments, std::FILE* out, std::FILE* err);

}  // namespace tx
