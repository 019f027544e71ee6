#pragma once
// tx32merge --hour-totals LOG [--inventory FILE] [--tls]: prints the 24 hour totals of a
// finished log as the Log Edit window lists them, one per line on stdout, then every cart
// record with an invalid duration or an unusable hour on stderr. Exit status 0, or 2 when the
// arguments are wrong or the log (or the inventory) cannot be read.

#include <cstdio>

namespace tx {

struct HourTotalsRequest;

int RunHourTotalsCommand(const HourTotalsRequest& request, std::FILE* out, std::FILE* err);

}  // namespace tx
