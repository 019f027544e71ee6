#pragma once
// A file chooser for tests: the configuration and manual merge dialogs' file and directory
// choices answered from a script.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "file_chooser.h"

namespace tx {

// Answers from a script, recording every request. An empty answer, or none left, cancels.
class ScriptedFileChooser : public FileChooser {
  public:
    struct Request {
        QString title;
        QString filter;  // empty for a directory choice
        QString startDirectory;
    };
    std::deque<QString> answers;
    std::vector<Request> requests;

    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& current = {}) override {
        requests.push_back({title, filter, StartFolderFor(current)});
        return next();
    }
    std::optional<QString> chooseDirectory(const QString& title,
                                           const QString& startDirectory) override {
        requests.push_back({title, QString(), startDirectory});
        return next();
    }

  private:
    std::optional<QString> next() {
        if (answers.empty()) {
            return std::nullopt;
        }
        const QString answer = answers.front();
        answers.pop_front();
        if (answer.isEmpty()) {
            return std::nullopt;
        }
        return answer;
    }
};

}  // namespace tx
