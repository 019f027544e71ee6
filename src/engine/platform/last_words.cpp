#include "last_words.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <mutex>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tx::platform {

namespace {

std::atomic<LastWords> installed{nullptr};

void Say() {
    if (const LastWords lastWords = installed.load(std::memory_order_acquire)) {
        lastWords();
    }
}

}  // namespace

#ifdef _WIN32

long long WriteToDescriptor(int descriptor, const char* data, std::size_t size) {
    const unsigned int chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    return ::_write(descriptor, data, chunk);
}

namespace {

// Ctrl+C, Ctrl+Break, the console window closed, the user logging off or the system shutting
// down: the process ends when this returns FALSE (the next handler is the default one).
BOOL WINAPI OnConsoleEvent(DWORD) {
    Say();
    return FALSE;
}

// A crash: the system's own handling (the error dialog or the debugger) follows.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
    Say();
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal) {
    Say();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void InstallLastWords(LastWords lastWords) {
    static std::once_flag once;
    std::call_once(once, [lastWords] {
        installed.store(lastWords, std::memory_order_release);
        ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        ::SetUnhandledExceptionFilter(OnUnhandledException);
        std::signal(SIGABRT, OnAbort);
    });
}

#else

long long WriteToDescriptor(int descriptor, const char* data, std::size_t size) {
    return ::write(descriptor, data, size);
}

namespace {

constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,  SIGILL, SIGFPE,
                                  SIGABRT, SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kEndingSignalCount = std::size(kEndingSignals);
struct sigaction earlierActions[kEndingSignalCount];

void OnEndingSignal(int signal, siginfo_t* info, void*) {
    Say();
    // Hand the signal on as if this handler had not been there: a fault of this thread's own
    // (a bad memory access, an illegal instruction, a division by zero) happens again on
    // return and reaches the earlier handler or the default action; every other signal (a
    // stop request from a process or from the terminal's Ctrl+C, abort()) is sent again and
    // arrives as soon as this handler returns.
    for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
        if (kEndingSignals[i] == signal) {
            ::sigaction(signal, &earlierActions[i], nullptr);
        }
    }
    const bool fault =
        signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
    if (!fault || info == nullptr || info->si_code <= 0) {
        ::raise(signal);
    }
}

}  // namespace

void InstallLastWords(LastWords lastWords) {
    static std::once_flag once;
    std::call_once(once, [lastWords] {
        installed.store(lastWords, std::memory_order_release);
        for (std::size_t i = 0; i < kEndingSignalCount; ++i) {
            struct sigaction earlier {};
            if (::sigaction(kEndingSignals[i], nullptr, &earlier) != 0 ||
                (!(earlier.sa_flags & SA_SIGINFO) && earlier.sa_handler == SIG_IGN)) {
                continue;  // an ignored signal (nohup) stays ignored
            }
            earlierActions[i] = earlier;
            struct sigaction action {};
            action.sa_sigaction = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART | SA_SIGINFO;
            ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    });
}

#endif

}  // namespace tx::platform
