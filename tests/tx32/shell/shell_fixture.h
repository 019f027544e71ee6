#pragma once
// A main window over settings in a temporary directory: its own program and data folders, no
// splash, message boxes answered by script and recorded, the merge date chosen by the test.

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

#include "file_helpers.h"
#include "gui_merge_display.h"
#include "main_form.h"
#include "station_merge.h"

namespace tx::test {

struct ShownMessage {
    MessageKind kind;
    QString text;
    MessageButtons buttons;
};

class ShellFixture {
  public:
    ShellFixture() {
        root_ = dir_.path() + QLatin1Char('/');
        QDir().mkpath(programDir());
        QDir().mkpath(writableDir());
    }

    QString root() const { return root_; }
    QString programDir() const { return root_ + QStringLiteral("program/"); }
    QString writableDir() const { return root_ + QStringLiteral("data/"); }
    QString iniPath() const {
        return settingsFile.isEmpty() ? root_ + "Tandemix.ini" : settingsFile;
    }

    // Opens the window on iniPath() (or settingsFile when set) with these arguments.
    TMainForm& open(const QStringList& arguments = {}) {
        ShellContext context;
        context.arguments = arguments;
        context.settingsFile = iniPath();
        context.programDir = programDir();
        context.writableDir = writableDir();
        context.showSplash = showSplash;
        context.screenArea = screenArea;
        form = std::make_unique<TMainForm>(context);
        form->display().setMessagePresenter(
            [this](MessageKind kind, const QString& text, MessageButtons buttons) {
                messages.push_back({kind, text, buttons});
                if (buttons == MessageButtons::Ok) {
                    return MessageAnswer::Ok;
                }
                if (answers.empty()) {
                    return MessageAnswer::Yes;
                }
                const MessageAnswer answer = answers.front();
                answers.pop_front();
                return answer;
            });
        form->mergeRunner().setDatePicker([this](const RunState& state) {
            pickedForStation.push_back(state.Station.StationNumber);
            return mergeDate;
        });
        return *form;
    }

    void close() {
        if (form) {
            form->close();
            form.reset();
        }
    }

    QString settingsFile;
    bool showSplash = false;
    // A screen large enough for every size the tests store, unless a test says otherwise.
    QRect screenArea{0, 0, 1920, 1080};
    std::unique_ptr<TMainForm> form;
    std::vector<ShownMessage> messages;
    std::deque<MessageAnswer> answers;
    QDate mergeDate;
    std::vector<int> pickedForStation;

  private:
    QTemporaryDir dir_;
    QString root_;
};

// Keeps the user's own configuration and data folders out of reach of every test.
inline void IsolateUserFolders() {
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
}

}  // namespace tx::test
