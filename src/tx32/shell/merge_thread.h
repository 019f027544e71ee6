#pragma once
// Merges run on a worker thread so the window keeps answering while a large day is read and
// merged. What the merge shows or asks crosses to the window's thread: the display below posts
// the memo, the check list, the meters and the rest in order, and a question (or a date or a file
// to choose) waits on the worker until the operator has answered it on the window's thread.

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <optional>
#include <type_traits>

#include "report/merge_display.h"

namespace tx {

// Calls f on the thread of context and returns its result: at once when called there, else
// waiting for the call on that thread (which must not itself wait for this one).
template <class F>
auto CallOnThreadOf(QObject* context, F&& f) -> std::invoke_result_t<F> {
    using Result = std::invoke_result_t<F>;
    if (QThread::currentThread() == context->thread()) {
        return f();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            context, [&result, &f] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

// The display a merge on a worker thread draws on: each call runs on the thread of context
// against the display shown there. Questions wait for their answer; the rest is posted and the
// merge goes on.
class CrossingMergeDisplay : public MergeDisplay {
  public:
    CrossingMergeDisplay(MergeDisplay& shown, QObject* context)
        : shown_(shown), context_(context) {}

    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override;
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override;
    void clearMemo() override;
    void addMemoLine(std::string_view text) override;
    void clearChecks() override;
    void tickCheck(CheckItem item) override;
    void setMeter(Meter meter, int percent) override;
    void setThirdMeterCaption(std::string_view caption) override;
    void showErrorPanel() override;
    void setLed(bool blinking) override;
    void showMergeView() override;
    void setMenuEnabled(MenuCommand command, bool enabled) override;
    void setBusy(bool busy) override;
    // The window's own thread repaints as it goes; on the worker there is nothing to do.
    void processEvents() override;

  private:
    bool onContextThread() const;
    // Runs f on the context's thread in the order of the calls, without waiting for it.
    void post(std::function<void()> f);

    MergeDisplay& shown_;
    QObject* context_;
};

// Runs work on a worker thread while this thread goes on serving its events (clicks, repaints,
// the calls the worker crosses over with), and returns what work returned, or throws what it
// threw, once it has ended.
template <class Result>
Result RunOffThread(const std::function<Result()>& work);

}  // namespace tx

#include "merge_thread_impl.h"
