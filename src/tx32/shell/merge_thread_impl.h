#pragma once
// RunOffThread's body, included by merge_thread.h.

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

namespace tx {

template <class Result>
Result RunOffThread(const std::function<Result()>& work) {
    std::optional<Result> result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QObject waker;  // lives on this thread; a call posted to it wakes the wait below
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        QMetaObject::invokeMethod(
            &waker, [] {}, Qt::QueuedConnection);
    });
    while (!done.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    // What the worker posted before it ended (the last memo lines) is shown before the end.
    QCoreApplication::sendPostedEvents();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

}  // namespace tx
