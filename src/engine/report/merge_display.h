#pragma once
// The one way the engine reaches the operator: message boxes and questions, the status memo,
// the merge-status check list, the three meters, the merge-error LED, a few menu items and the
// busy cursor. The GUI implements it with widgets, tx32merge with the terminal, tests with
// scripted answers. Texts are Windows-1252 bytes; front ends decode them for display.

#include <string>
#include <string_view>
#include <vector>

namespace tx {

enum class MessageKind { Information = 0, Warning = 1, Error = 2, Plain = 3, Confirmation = 4 };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

enum class Meter { Merge, Validate, Inventory };
enum class MenuCommand { ViewSourceLogs, CurrentMergeInfo, ViewMergedLog };

// Merge-status check list items, by position.
enum CheckItem : int {
    GetInventoryFile = 0,
    GetTrafficLog = 1,
    GetMusicLog = 2,
    MergeLogs = 3,
    ValidateTrafficLog = 4,
    CheckInventory = 5,
    FixUpLogTimes = 6,
    WriteOutputFile = 7,
    MergeComplete = 8,
};

class MergeDisplay {
  public:
    virtual ~MergeDisplay() = default;

    // Shows a modal message and returns the button pressed (Ok for an OK-only box).
    virtual MessageAnswer showMessage(MessageKind kind, std::string_view text,
                                      MessageButtons buttons) = 0;
    // A question with a list the operator may open from it before answering (the overwrite
    // question's differences, under a button with listCaption). Displays without such a button
    // ask the question alone.
    virtual MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                              MessageButtons buttons,
                                              std::string_view /*listCaption*/,
                                              const std::vector<std::string>& /*list*/) {
        return showMessage(kind, text, buttons);
    }

    virtual void clearMemo() = 0;
    // A line may hold CR LF pairs and then shows as several lines.
    virtual void addMemoLine(std::string_view text) = 0;

    virtual void clearChecks() = 0;
    virtual void tickCheck(CheckItem item) = 0;

    // Whole percentage 0-100, repainted at once.
    virtual void setMeter(Meter meter, int percent) = 0;
    virtual void setThirdMeterCaption(std::string_view caption) = 0;

    virtual void showErrorPanel() = 0;
    virtual void setLed(bool blinking) = 0;
    virtual void showMergeView() = 0;
    virtual void setMenuEnabled(MenuCommand command, bool enabled) = 0;

    virtual void setBusy(bool busy) = 0;
    // Lets the window repaint what changed.
    virtual void processEvents() = 0;
};

// A display that shows nothing and answers every question the same way.
class SilentDisplay : public MergeDisplay {
  public:
    explicit SilentDisplay(MessageAnswer answer = MessageAnswer::Yes) : answer_(answer) {}
    MessageAnswer showMessage(MessageKind, std::string_view, MessageButtons buttons) override {
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : answer_;
    }
    void clearMemo() override {}
    void addMemoLine(std::string_view) override {}
    void clearChecks() override {}
    void tickCheck(CheckItem) override {}
    void setMeter(Meter, int) override {}
    void setThirdMeterCaption(std::string_view) override {}
    void showErrorPanel() override {}
    void setLed(bool) override {}
    void showMergeView() override {}
    void setMenuEnabled(MenuCommand, bool) override {}
    void setBusy(bool) override {}
    void processEvents() override {}

  private:
    MessageAnswer answer_;
};

// A display that passes everything on to another; a wrapper overrides what it changes.
class ForwardingDisplay : public MergeDisplay {
  public:
    explicit ForwardingDisplay(MergeDisplay& inner) : inner_(inner) {}
    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override {
        return inner_.showMessage(kind, text, buttons);
    }
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override {
        return inner_.showMessageWithList(kind, text, buttons, listCaption, list);
    }
    void clearMemo() override { inner_.clearMemo(); }
    void addMemoLine(std::string_view text) override { inner_.addMemoLine(text); }
    void clearChecks() override { inner_.clearChecks(); }
    void tickCheck(CheckItem item) override { inner_.tickCheck(item); }
    void setMeter(Meter meter, int percent) override { inner_.setMeter(meter, percent); }
    void setThirdMeterCaption(std::string_view caption) override {
        inner_.setThirdMeterCaption(caption);
    }
    void showErrorPanel() override { inner_.showErrorPanel(); }
    void setLed(bool blinking) override { inner_.setLed(blinking); }
    void showMergeView() override { inner_.showMergeView(); }
    void setMenuEnabled(MenuCommand command, bool enabled) override {
        inner_.setMenuEnabled(command, enabled);
    }
    void setBusy(bool busy) override { inner_.setBusy(busy); }
    void processEvents() override { inner_.processEvents(); }

  protected:
    MergeDisplay& inner() { return inner_; }

  private:
    MergeDisplay& inner_;
};

}  // namespace tx
