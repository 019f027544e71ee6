/*
 * Every MergeDisplay call is recorded into public fields that a test reads afterwards. Questions
 * take answers from the front of the queue and fall back to defaultAnswer once it is empty. Plain
 * Ok messages never use up an answer. Meters keep only their latest value unless
 * recordMeterHistory is set before the calls. setBusy keeps a count instead of a flag, so a
 * balanced run leaves busyDepth at zero.
 */
#pragma once
// A merge display that records everything the engine shows and answers questions from a
// script. Used by tests and fuzzers to run whole merges without a window.

#include <deque>
#include <string>
#include <vector>

#include "report/merge_display.h"

namespace tx {

class ScriptedDisplay : public MergeDisplay {
  public:
    struct Message {
        MessageKind kind;
        std::string text;
        MessageButtons buttons;
        // The list a question offered, and the caption of its button; empty for others.
        std::string listCaption;
        std::vector<std::string> list;
    };

    // Answers given to questions in order; once used up, every question gets defaultAnswer.
    std::deque<MessageAnswer> answers;
    MessageAnswer defaultAnswer = MessageAnswer::Yes;

    std::vector<Message> messages;
    std::vector<std::string> memo;
    // Indexed directly by CheckItem, nine slots; clearChecks resets them all.
    bool checks[9] = {};
    int meters[3] = {};
    // One history per meter, filled only while recordMeterHistory is true.
    std::vector<int> meterHistory[3];
    std::string thirdMeterCaption;
    bool errorPanelShown = false;
    bool ledOn = false;
    bool mergeViewShown = false;
    bool menuEnabled[3] = {};
    // Goes up on setBusy(true) and down on setBusy(false); it is negative if the engine ends busy
    // more often than it starts.
    int busyDepth = 0;

    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override {
        messages.push_back({kind, std::string(text), buttons});
        // A message with only an Ok button returns Ok without touching answers, so a script lists
        // answers only for real questions.
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (answers.empty()) {
            return defaultAnswer;
        }
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override {
        // Goes through showMessage so a list question uses the same answer queue, then fills the
        // list fields of the entry just pushed.
        const MessageAnswer answer = showMessage(kind, text, buttons);
        messages.back().listCaption = std::string(listCaption);
        messages.back().list = list;
        return answer;
    }
    void clearMemo() override { memo.clear(); }
    void addMemoLine(std::string_view text) override { memo.emplace_back(text); }
    void clearChecks() override {
        for (bool& c : checks) {
            c = false;
        }
    }
    void tickCheck(CheckItem item) override { checks[item] = true; }
    void setMeter(Meter meter, int percent) override {
        meters[static_cast<int>(meter)] = percent;
        if (recordMeterHistory) {
            meterHistory[static_cast<int>(meter)].push_back(percent);
        }
    }
    void setThirdMeterCaption(std::string_view caption) override {
        thirdMeterCaption = std::string(caption);
    }
    void showErrorPanel() override { errorPanelShown = true; }
    void setLed(bool on) override { ledOn = on; }
    void showMergeView() override { mergeViewShown = true; }
    void setMenuEnabled(MenuCommand command, bool enabled) override {
        menuEnabled[static_cast<int>(command)] = enabled;
    }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    // There is no event loop to run, so this does nothing.
    void processEvents() override {}

    bool recordMeterHistory = false;
};

}  // namespace tx
