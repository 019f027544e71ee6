#include <gtest/gtest.h>
#include <QTemporaryDir>
#ifdef Q_OS_UNIX
#include <sys/wait.h>
#endif

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "file_helpers.h"
#include "merge/run_state.h"
#include "report/error_report.h"
#include "report/report_crash_flush.h"
#include "report/report_text.h"
#include "scripted_display.h"
#include "settings/display_path.h"

namespace tx {
namespace {

using test::ReadBytes;

TEST(ErrorReport, CreateTruncatesAndAppendWritesCrLfLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Error03.txt"));
    ScriptedDisplay display;
    ASSERT_TRUE(test::WriteBytes(path, "previous run"));
    ASSERT_TRUE(CreateErrorReport(display, path));
    EXPECT_EQ(ReadBytes(path), "");

    AppendReportLine(ErrorReport(path), "first");
    AppendReportLine(ErrorReport(path), "\r\nafter an empty line");
    AppendReportLine(ErrorReport(path), "");
    EXPECT_EQ(ReadBytes(path), "first\r\n\r\nafter an empty line\r\n\r\n");
    EXPECT_EQ(SeparatorLine(), std::string(65, '-'));
}

// Looks at the report file at the moment a message is shown.
class PeekingDisplay : public ScriptedDisplay {
  public:
    std::function<void()> onMessage;
    MessageAnswer showMessage(MessageKind kind, std::string_view text,
                              MessageButtons buttons) override {
        onMessage();
        return ScriptedDisplay::showMessage(kind, text, buttons);
    }
};

TEST(ErrorReport, RunHandleWritesItsLinesBeforeTheOperatorSeesAnything) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Error01.txt"));
    PeekingDisplay shown;
    ASSERT_TRUE(CreateErrorReport(shown, path));
    std::optional<ErrorReport> report(std::in_place, path);
    const ErrorReport sameRun = *report;  // a step of the run holding its own copy
    ReportFlushingDisplay display(shown, *report);

    // Lines wait until the run shows something: then the report already says it.
    report->append("one");
    sameRun.append("two");
    EXPECT_EQ(ReadBytes(path), "");
    std::string seenAtMessage;
    shown.onMessage = [&] { seenAtMessage = ReadBytes(path); };
    ShowMessageBox(display, "Proceed ?", MessageKind::Confirmation, MessageButtons::YesNo);
    EXPECT_EQ(seenAtMessage, "one\r\ntwo\r\n");

    // Every kind of display call writes them: a meter step of a long loop as well.
    const std::vector<std::function<void()>> calls = {
        [&] { display.setMeter(Meter::Inventory, 5); },
        [&] { display.tickCheck(MergeLogs); },
        [&] { display.addMemoLine("memo"); },
        [&] { display.processEvents(); },
        [&] { display.setLed(true); },
    };
    std::string expected = "one\r\ntwo\r\n";
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string line = "line " + std::to_string(i);
        sameRun.append(line);
        expected += line + "\r\n";
        calls[i]();
        EXPECT_EQ(ReadBytes(path), expected) << i;
    }

    // The file stays open: lines follow it when it is renamed meanwhile.
    const QString moved = dir.filePath(QStringLiteral("moved.txt"));
    ASSERT_TRUE(QFile::rename(path, moved));
    AppendReportLine(*report, "three");
    report->flush();
    EXPECT_EQ(ReadBytes(moved), expected + "three\r\n");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(report->path(), path);
}

TEST(ErrorReport, WaitingLinesAreWrittenWhenTheBufferFillsAndWhenTheRunLetsGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Error01.txt"));
    ScriptedDisplay shown;
    ASSERT_TRUE(CreateErrorReport(shown, path));
    std::string expected;
    {
        const ErrorReport report(path);
        const std::string line(99, 'x');
        while (ReadBytes(path).empty()) {  // 64 KB of waiting lines go out in one append
            report.append(line);
            expected += line + "\r\n";
            ASSERT_LT(expected.size(), 70000u);
        }
        EXPECT_EQ(ReadBytes(path), expected.substr(0, expected.size() - 101));
        const std::string huge(100000, 'h');  // longer than the buffer: written whole, in order
        report.append(huge);
        expected += huge + "\r\n";
        EXPECT_EQ(ReadBytes(path), expected);
        report.append("last");
        expected += "last\r\n";
        report.flush();
        EXPECT_EQ(report.failures().lines, 0);
    }
    EXPECT_EQ(ReadBytes(path), expected);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif

// A program that crashes or is told to stop with lines still waiting writes them first.
TEST(ErrorReportDeathTest, WaitingLinesSurviveACrashOrAStopRequest) {
    struct Ending {
        const char* name;
        std::function<void()> end;
        int signal;
    };
    const Ending endings[] = {
        {"abort", [] { std::abort(); }, SIGABRT},
#ifdef Q_OS_UNIX
        {"stop request", [] { std::raise(SIGTERM); }, SIGTERM},
        {"bad memory access", [] { std::raise(SIGSEGV); }, SIGSEGV},
#else
        {"bad memory access",
         [] {
             volatile int* nowhere = nullptr;
             *nowhere = 1;
         },
         SIGSEGV},
#endif
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Error01.txt"));
        ScriptedDisplay shown;
        ASSERT_TRUE(CreateErrorReport(shown, path));
        const auto endedByIt = [&](int status) {
#ifdef Q_OS_UNIX
            // Killed by the signal; a sanitizer catching it ends the program its own way.
            return (WIFSIGNALED(status) && WTERMSIG(status) == ending.signal) || kUnderSanitizer;
#else
            // Windows has no signals to tell: any failing end will do.
            return status != 0;
#endif
        };
        EXPECT_EXIT(
            {
                InstallReportCrashFlush();
                const ErrorReport report(path);
                report.append("written before");
                report.flush();
                report.append("waiting when it ended");
                ending.end();
            },
            endedByIt, "");
        EXPECT_EQ(ReadBytes(path), "written before\r\nwaiting when it ended\r\n");
    }
}

#ifdef Q_OS_UNIX
// (Signal handling, and a file removed while open: both Unix.)
// Opening a report leaves the process's signal handling as it was: only a program's main()
// installs the crash flush. Lost lines are counted by the run's handle and its copies alone.
TEST(ErrorReport, OpeningAReportChangesNoProcessStateAndCountsLostLinesInItsHandle) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Error01.txt"));
    ScriptedDisplay shown;
    ASSERT_TRUE(CreateErrorReport(shown, path));
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    const ErrorReport report(path);
    const ErrorReport copy = report;
    report.append("kept");
    report.flush();
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    EXPECT_EQ(after.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);

    // The report removed under the run: these lines are lost, and counted where the run looks.
    ASSERT_TRUE(QFile::remove(path));
    copy.append("lost one");
    copy.append("lost two");
    report.flush();
    EXPECT_EQ(report.failures().lines, 2);
    EXPECT_EQ(copy.failures().lines, 2);
    EXPECT_FALSE(report.failures().reason.empty());
    // Another handle on the same path counts its own.
    EXPECT_EQ(ErrorReport(path).failures().lines, 0);
}

#endif

TEST(ErrorReport, CreationFailureWarnsWithTheUpperCasePath) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/Error01.txt"));
    ScriptedDisplay display;
    EXPECT_FALSE(CreateErrorReport(display, path));
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(display.messages[0].text,
              "Unable to create the error file.\n\rFilename: " + DisplayPath(path).toStdString());
}

TEST(ErrorReport, AppendToAMissingReportIsIgnored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.txt"));
    AppendReportLine(ErrorReport(path), "lost");
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ErrorReport, SectionHeadingsAreFixedTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Error01.txt"));
    ScriptedDisplay display;
    ASSERT_TRUE(CreateErrorReport(display, path));
    WriteInventoryHeading(ErrorReport(path));
    const std::string sep = SeparatorLine();
    EXPECT_EQ(ReadBytes(path),
              "\r\n" + sep +
                  "\r\nValidate Inventory - Carts labeled \"MISSING\" are on the log,\r\n"
                  "   but not in the audio inventory.\r\n" +
                  sep + "\r\n\r\n");
}

TEST(ErrorReport, ConfirmationsDefaultToThreeButtons) {
    ScriptedDisplay display;
    display.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(ShowMessageBox(display, "Proceed ?", MessageKind::Confirmation),
              MessageAnswer::Cancel);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(ShowMessageBox(display, "Done", MessageKind::Information), MessageAnswer::Ok);
    EXPECT_EQ(display.messages[1].buttons, MessageButtons::Ok);
}

TEST(RunStateNames, DayFileLookupFallsBackToAnotherLetterCase) {
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(test::WriteBytes(base + QStringLiteral("030711.asc"), "x"));
    EXPECT_EQ(FindDayFile(base, QStringLiteral("030711.ASC")), base + QStringLiteral("030711.asc"));
    EXPECT_EQ(FindDayFile(base, QStringLiteral("030811.ASC")), base + QStringLiteral("030811.ASC"));
}

TEST(ReportFormats, CountsAreGroupedAndZeroMayBeEmpty) {
    EXPECT_EQ(GroupedCount(0, true), "");
    EXPECT_EQ(GroupedCount(0, false), "0");
    EXPECT_EQ(GroupedCount(1234567, false), "1,234,567");
}

}  // namespace
}  // namespace tx
