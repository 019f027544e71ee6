#pragma once
// The merge display on the main window's widgets: message boxes with the kind's icon, buttons
// and sound; the memo, the check list and the meters repainted at once; the LED and its panel;
// the merge view; the three utility menu items; the busy cursor, kept across message boxes.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "report/merge_display.h"

namespace tx {

class MainMenus;
class MainPanel;
class TALed;

// Shows one modal message and returns the answer. Tests put a scripted one in place.
using MessagePresenter =
    std::function<MessageAnswer(MessageKind kind, const QString& text, MessageButtons buttons)>;
// The same for a question with a list behind a button (the overwrite question's differences).
using ListedMessagePresenter =
    std::function<MessageAnswer(MessageKind kind, const QString& text, MessageButtons buttons,
                                const QString& listCaption, const QStringList& list)>;

class GuiMergeDisplay : public MergeDisplay {
  public:
    struct Widgets {
        QWidget* window = nullptr;  // the main window
        MainPanel* mainPanel = nullptr;
        QWidget* errorPanel = nullptr;
        TALed* led = nullptr;
        MainMenus* menus = nullptr;
    };

    explicit GuiMergeDisplay(const Widgets& widgets);
    ~GuiMergeDisplay() override;
    GuiMergeDisplay(const GuiMergeDisplay&) = delete;
    GuiMergeDisplay& operator=(const GuiMergeDisplay&) = delete;

    // The window an action was started in (the board for the merges it starts): while it is
    // set, messages come up over it, whichever window is active when they come. Null clears it.
    void setActingWindow(QWidget* window) { acting_ = window; }
    QWidget* actingWindow() const { return acting_; }

    // Replaces the message boxes (tests answer questions this way); an empty presenter brings
    // the boxes back.
    void setMessagePresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }
    // Replaces the boxes of questions with a list; without it such a question goes to the
    // message presenter (without its list) when one is set, else to a box with the list's button.
    void setListedMessagePresenter(ListedMessagePresenter presenter) {
        listedPresenter_ = std::move(presenter);
    }

    // The standard box of a kind, with its sound.
    static MessageAnswer ShowMessageBoxWidget(QWidget* parent, MessageKind kind,
                                              const QString& text, MessageButtons buttons);
    // The standard box with one more button, listCaption, that opens the list in a window of
    // its own and leaves the question open.
    static MessageAnswer ShowListedMessageBoxWidget(QWidget* parent, MessageKind kind,
                                                    const QString& text, MessageButtons buttons,
                                                    const QString& listCaption,
                                                    const QStringList& list);
    // The window of the list: its lines in a fixed-width font, and a Close button.
    static void ShowListWindow(QWidget* parent, const QString& title, const QString& heading,
                               const QStringList& list);

    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override;
    MessageAnswer showMessageWithList(MessageKind kind, std::string_view text,
                                      MessageButtons buttons, std::string_view listCaption,
                                      const std::vector<std::string>& list) override;
    // The window a message box comes up over: a dialog of ours that is open, else the window the
    // action was started in, else the window of ours the operator last worked in (the active
    // one, or the one active before a file dialog or a question took the focus away), else the
    // main window.
    QWidget* messageParent() const;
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
    void processEvents() override;

    int busyDepth() const { return busyDepth_; }

  private:
    Widgets w_;
    MessagePresenter presenter_;
    ListedMessagePresenter listedPresenter_;
    int busyDepth_ = 0;
    QPointer<QWidget> acting_;
    class ActivationWatch;
    std::unique_ptr<ActivationWatch> watch_;
};

}  // namespace tx
