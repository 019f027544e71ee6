#pragma once
// Shared pieces of the fault tests: the demo station with an earlier output log and report in
// place, a display that produces a fault at a chosen moment of the merge, and runs of the
// command line in this process and as a separate one.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "captured_run.h"
#include "command_line.h"
#include "file_helpers.h"
#include "sample_station.h"
#include "scripted_display.h"

namespace tx::test {

// Records everything like ScriptedDisplay and runs an action at a moment of the merge.
class FaultDisplay : public ScriptedDisplay {
  public:
    // After the station's paths were checked, before any source file is loaded.
    std::function<void()> beforeLoading;
    // When a check-list item is ticked.
    std::function<void(CheckItem)> onTick;
    // Before a question is answered.
    std::function<void()> onQuestion;

    void showMergeView() override {
        ScriptedDisplay::showMergeView();
        if (beforeLoading) {
            beforeLoading();
        }
    }
    void tickCheck(CheckItem item) override {
        ScriptedDisplay::tickCheck(item);
        if (onTick) {
            onTick(item);
        }
    }
    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override {
        if (buttons != MessageButtons::Ok && onQuestion) {
            onQuestion();
        }
        return ScriptedDisplay::showMessage(kind, text, buttons);
    }

    bool hasMessage(MessageKind kind, std::string_view text) const {
        for (const Message& m : messages) {
            if (m.kind == kind && m.text == text) {
                return true;
            }
        }
        return false;
    }
    std::string allMessages() const {
        std::string all;
        for (const Message& m : messages) {
            all += m.text + "\n";
        }
        return all;
    }
};

using CommandRun = CapturedRun;

// tx32merge's own code, run in this process (so faults set up for this thread apply).
inline CommandRun RunInProcess(const QStringList& args, const QString& programDir) {
    return RunCaptured(args, programDir);
}

// A program as a process of its own; tx32merge when not named.
inline CommandRun RunProgram(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    CommandRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = program.toStdString() + " did not finish: " + process.errorString().toStdString();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}
inline CommandRun RunProgram(const QStringList& args) {
    return RunProgram(QStringLiteral(TX32MERGE_PATH), args);
}

// Whether two files' bytes are the same; when not, says only where they first differ (a log is
// megabytes, often on one line).
inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    const auto excerpt = [at](std::string_view bytes) {
        std::string text;
        for (const char c : bytes.substr(at, 24)) {
            if (c >= 0x20 && c < 0x7f) {
                text += c;
            } else {
                static constexpr char kHex[] = "0123456789abcdef";
                text += "\\x";
                text += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
                text += kHex[static_cast<unsigned char>(c) & 0xf];
            }
        }
        return at < bytes.size() ? '"' + text + '"' : std::string("the end");
    };
    return ::testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size() << " were expected; first "
           << "difference at byte " << at << ": " << excerpt(actual) << " instead of "
           << excerpt(expected);
}

inline bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The names in a directory, sorted.
inline QStringList Entries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The files in a work folder's log history (History/<station>/<day>/) that a merge does not
// leave there: anything but a day's merged.txt and report.txt and the kept versions
// (YYYYMMDD-HHMMSS[-N].LOG and .txt). A merge killed while writing its history leaves nothing
// else.
inline QStringList HistoryLeftovers(const QString& workDirectory) {
    static const QRegularExpression kept(
        QStringLiteral("^(merged\\.txt|report\\.txt|\\d{8}-\\d{6}(-\\d+)?\\.(LOG|txt))$"));
    QStringList leftovers;
    QDirIterator it(workDirectory + QStringLiteral("/History"),
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!kept.match(it.fileName()).hasMatch()) {
            leftovers << it.filePath();
        }
    }
    return leftovers;
}

}  // namespace tx::test

// Readable test failures for lists of names.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}
