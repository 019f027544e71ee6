#pragma once
// tx32merge --watch: the stations' days merged as their sources arrive, until stopped.

#include <QString>
#include <cstdio>

namespace tx {

struct CommandLine;
class NoticeSender;

// Watches until the process is stopped; returns early (2) only when the settings or the
// station selection are unusable. A day that fails, or is left alone because its log was
// changed by hand, is told once through the OnFailure hook and desktopNotices (when given).
int RunWatchCommand(const CommandLine& commandLine, const QString& programDir, std::FILE* out,
                    std::FILE* err, NoticeSender* desktopNotices);

}  // namespace tx
