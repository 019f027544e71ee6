#pragma once
// The lines a report has gathered but not yet written are kept where a crash or a stop request
// can still reach them: each open report registers its waiting lines here, and a program that
// calls InstallReportCrashFlush() has them written before it ends.

#include <atomic>
#include <cstddef>
#include <memory>

namespace tx {

// Makes the lines waiting in every open report reach their files before the program ends on a
// crash or a stop request (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP,
// whether sent by a process or typed at the terminal), after which the signal takes its course
// as before: the earlier handler or the default action. A signal ignored at the call (nohup)
// stays ignored. Each program's main() calls it once, before its first merge; opening a report
// changes nothing in the process's signal handling.
void InstallReportCrashFlush();

// Lines gathered for one report: a fixed buffer whose size is published only after a line is
// complete, and the open file's descriptor.
inline constexpr std::size_t kWaitingCapacity = std::size_t{64} * 1024;

struct WaitingLines {
    std::unique_ptr<char[]> bytes = std::make_unique<char[]>(kWaitingCapacity);
    std::atomic<std::size_t> size{0};
    // Bytes at the front already written by the crash handler (it may run more than once as
    // a signal is handed on).
    std::atomic<std::size_t> writtenOnSignal{0};
    std::atomic<int> descriptor{-1};
};

// An open report's lines, from its opening to its closing.
void RegisterWaitingLines(WaitingLines* waiting);
void UnregisterWaitingLines(WaitingLines* waiting);

}  // namespace tx
