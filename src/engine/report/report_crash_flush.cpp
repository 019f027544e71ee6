#include "report_crash_flush.h"

#include "platform/last_words.h"

namespace tx {

namespace {

// The reports open in this process (one per running merge, rarely more).
std::atomic<WaitingLines*> openReports[16];

// Writes every open report's waiting lines as the process is made to end. It may run more than
// once (a signal handed on), and writes each byte once.
void WriteWaitingLines() {
    for (std::atomic<WaitingLines*>& slot : openReports) {
        WaitingLines* waiting = slot.load(std::memory_order_acquire);
        if (waiting == nullptr) {
            continue;
        }
        const int descriptor = waiting->descriptor.load(std::memory_order_relaxed);
        const std::size_t size = waiting->size.load(std::memory_order_acquire);
        std::size_t done = waiting->writtenOnSignal.load(std::memory_order_relaxed);
        while (descriptor >= 0 && done < size) {
            const long long written =
                platform::WriteToDescriptor(descriptor, waiting->bytes.get() + done, size - done);
            if (written <= 0) {
                break;
            }
            done += static_cast<std::size_t>(written);
        }
        waiting->writtenOnSignal.store(done, std::memory_order_relaxed);
    }
}

}  // namespace

void InstallReportCrashFlush() {
    platform::InstallLastWords(WriteWaitingLines);
}

void RegisterWaitingLines(WaitingLines* waiting) {
    for (std::atomic<WaitingLines*>& slot : openReports) {
        WaitingLines* expected = nullptr;
        if (slot.compare_exchange_strong(expected, waiting)) {
            return;
        }
    }
}

void UnregisterWaitingLines(WaitingLines* waiting) {
    for (std::atomic<WaitingLines*>& slot : openReports) {
        WaitingLines* expected = waiting;
        if (slot.compare_exchange_strong(expected, nullptr)) {
            return;
        }
    }
}

}  // namespace tx
