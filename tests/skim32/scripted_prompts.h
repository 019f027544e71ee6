/*
 * Each prompt method answers with a value a test put in a public field beforehand and appends what
 * it was asked to a public list the test reads afterwards. Input answers are used up in order, one
 * per inputText call, while every other answer stays fixed until the test changes it.
 */
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

#include "viewer_prompts.h"

namespace tx::skim::testing {

// Answers the window's questions from a script and records what it was asked.
class ScriptedPrompts : public ViewerPrompts {
  public:
    QStringList messages;
    QStringList inputPrompts;
    // Answers for inputText, taken from the front. An empty optional answers as a cancelled
    // prompt, and once the queue is empty every further prompt also reads as cancelled.
    std::deque<std::optional<QString>> inputs;
    std::optional<QString> fileToOpen;
    // The default accepts every dialog; a test can replace it to look at the dialog and choose the
    // result.
    std::function<bool(QDialog*)> dialogHandler = [](QDialog*) { return true; };
    std::optional<PrintRange> printRange = PrintRange::All;
    int printDialogs = 0;
    bool lastSelectionAvailable = false;
    QList<QUrl> helpUrls;

    void information(QWidget*, const QString& text) override { messages << text; }
    std::optional<QString> inputText(QWidget*, const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        // Recorded as one string per prompt, caption, prompt and initial text joined by '|', e.g.
        // "Find|Text:|abc".
        inputPrompts << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + initial;
        if (inputs.empty()) {
            return std::nullopt;
        }
        // Taken apart and rebuilt: copying the optional itself trips a false GCC warning.
        const bool answered = inputs.front().has_value();
        const QString text = inputs.front().value_or(QString());
        inputs.pop_front();
        return answered ? std::optional<QString>(text) : std::nullopt;
    }
    std::optional<QString> openFileName(QWidget*) override { return fileToOpen; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    bool runDialog(QDialog* d) override { return dialogHandler(d); }
    std::optional<PrintRange> printDialog(QWidget*, QPrinter*, bool selection) override {
        ++printDialogs;
        // Kept so a test can check whether the window offered printing a selection.
        lastSelectionAvailable = selection;
        return printRange;
    }
    void printSetup(QWidget*, QPrinter*) override {}
    void openHelp(const QUrl& url) override { helpUrls << url; }
};

}  // namespace tx::skim::testing
