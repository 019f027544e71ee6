#pragma once
// tx32merge --watch: the stations' days merged as their sources arrive, until stopped.

#include <QString>
#include <cstdio>

namespace tx {

struct CommandLine;

// Watches until the process is stopped; returns early (2) only when the settings or the
// station selection are unusable.
int RunWatchCommand(const CommandLine& commandLine, const QString& programDir, std::FILE* out,
                    std::FILE* err);

}  // namespace tx
