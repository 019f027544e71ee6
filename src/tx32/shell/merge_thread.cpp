/*
 * Lets code on another thread drive a merge display whose widgets live on context_'s thread, by
 * forwarding each call to shown_ on that thread. Message boxes return an answer, so they go
 * through CallOnThreadOf and hand the result back. Every other update goes through post(), which
 * returns without waiting when called from another thread. processEvents is passed on only on the
 * context thread.
 */
#include "merge_thread.h"

#include <string>

namespace tx {

bool CrossingMergeDisplay::onContextThread() const {
    return QThread::currentThread() == context_->thread();
}

// On the context thread f runs at once. From any other thread it is queued on context_'s event
// loop and runs when that loop next handles events; the caller returns immediately.
void CrossingMergeDisplay::post(std::function<void()> f) {
    if (onContextThread()) {
        f();
    } else {
        QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
    }
}

MessageAnswer CrossingMergeDisplay::showMessage(MessageKind kind, std::string_view text,
                                                MessageButtons buttons) {
    return CallOnThreadOf(context_, [&] { return shown_.showMessage(kind, text, buttons); });
}

MessageAnswer CrossingMergeDisplay::showMessageWithList(MessageKind kind, std::string_view text,
                                                        MessageButtons buttons,
                                                        std::string_view listCaption,
                                                        const std::vector<std::string>& list) {
    return CallOnThreadOf(context_, [&] {
        return shown_.showMessageWithList(kind, text, buttons, listCaption, list);
    });
}

void CrossingMergeDisplay::clearMemo() {
    post([this] { shown_.clearMemo(); });
}

void CrossingMergeDisplay::addMemoLine(std::string_view text) {
    // The text is copied into a std::string because a queued call can run after the caller's
    // string_view has gone out of scope.
    post([this, line = std::string(text)] { shown_.addMemoLine(line); });
}

void CrossingMergeDisplay::clearChecks() {
    post([this] { shown_.clearChecks(); });
}

void CrossingMergeDisplay::tickCheck(CheckItem item) {
    post([this, item] { shown_.tickCheck(item); });
}

void CrossingMergeDisplay::setMeter(Meter meter, int percent) {
    post([this, meter, percent] { shown_.setMeter(meter, percent); });
}

void CrossingMergeDisplay::setThirdMeterCaption(std::string_view caption) {
    // Copied for the same reason as the memo line: the caption must outlive the caller.
    post([this, text = std::string(caption)] { shown_.setThirdMeterCaption(text); });
}

void CrossingMergeDisplay::showErrorPanel() {
    post([this] { shown_.showErrorPanel(); });
}

void CrossingMergeDisplay::setLed(bool blinking) {
    post([this, blinking] { shown_.setLed(blinking); });
}

void CrossingMergeDisplay::showMergeView() {
    post([this] { shown_.showMergeView(); });
}

void CrossingMergeDisplay::setMenuEnabled(MenuCommand command, bool enabled) {
    post([this, command, enabled] { shown_.setMenuEnabled(command, enabled); });
}

void CrossingMergeDisplay::setBusy(bool busy) {
    post([this, busy] { shown_.setBusy(busy); });
}

// Off the context thread the call is dropped, not queued.
void CrossingMergeDisplay::processEvents() {
    if (onContextThread()) {
        shown_.processEvents();
    }
}

}  // namespace tx
