// A failed unattended merge reaches somebody once per station and day: the failure record of a
// day retried many times, the notice it sends once and again after a success, the OnFailure hook
// started without a shell (the notice in its environment and on its standard input), a hook that
// fails or cannot start, and --status listing a day's last failure.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "batch_run.h"
#include "captured_run.h"
#include "file_helpers.h"
#include "merge/station_day.h"
#include "run/failure_notice.h"
#include "sample_station.h"
#include "scripted_display.h"
#include "settings/ini_editor.h"
#include "settings/station_config.h"

namespace tx {
namespace {

using test::CapturedRun;
using test::ReadBytes;
using test::SampleStation;
using test::WriteBytes;

// Stands in for the OnFailure hook (notice_hook_probe.cpp).
const QString kProbe = QStringLiteral(NOTICE_HOOK_PROBE);

const QDate kMissingDay(2011, 3, 6);  // the demo has no sources for this day
// The message that stops a merge without its traffic log, on one line.
const char kNoTraffic[] =
    "The source traffic log does not exist! Check your configuration and/or ensure the log has "
    "been completed.";

CapturedRun RunWithIni(const QStringList& args, const SampleStation& sample) {
    QStringList all = {QStringLiteral("--ini"), sample.iniPath()};
    all += args;
    return test::RunCaptured(all, sample.root());
}

// Puts "OnFailure=value" in [General].
void SetOnFailure(const SampleStation& sample, const QString& value) {
    std::string ini = ReadBytes(sample.iniPath());
    const std::size_t end = ini.find('\n', ini.find("[General]"));
    ini.insert(end + 1, "OnFailure=" + value.toStdString() + "\n");
    WriteBytes(sample.iniPath(), ini);
}

// The day of a station as the batch names its files.
StationDay DayOf(const SampleStation& sample, const QString& calls, QDate date) {
    TIniEditor ini(TFileLocation::PathInFileName, sample.iniPath());
    const QStringList stations = BuildStationList(ini);
    StationConfig station;
    const int number = FindStation(stations, calls);
    ReadStationConfig(ini, number, station);
    station.StationNumber = number;
    station.StationName = calls;
    return StationDay(station, date);
}

// A sender that counts the notices it is given.
struct CountingSender : NoticeSender {
    std::vector<FailureNotice> sent;
    bool send(const FailureNotice& notice, QString&) override {
        sent.push_back(notice);
        return true;
    }
};

// The batch as the timer or a watcher runs it, with the senders given.
struct Batch {
    const SampleStation& sample;
    TIniEditor ini{TFileLocation::PathInFileName, sample.iniPath()};
    SilentDisplay display{MessageAnswer::No};
    NoticeSenders senders;
    std::string err;

    int run(const QString& stations, QDate day) {
        std::FILE* out = std::tmpfile();
        std::FILE* errFile = std::tmpfile();
        BatchContext context{&ini, &display, sample.root(), RunOptions{}, out, errFile, false};
        context.notices = &senders;
        const int status = RunBatch(context, stations, {day, day});
        test::DrainTemporaryFile(out);
        err = test::DrainTemporaryFile(errFile);
        return status;
    }
};

// The 7 March sources of WSEL copied under another day's names, so that day merges.
void DeliverSources(const SampleStation& sample, const QString& mmddyy) {
    ASSERT_TRUE(QFile::copy(sample.sampleDir() + "traffic/030711S1.LOG",
                            sample.sampleDir() + "traffic/" + mmddyy + "S1.LOG"));
    ASSERT_TRUE(QFile::copy(sample.sampleDir() + "selector/music/030711.ASC",
                            sample.sampleDir() + "selector/music/" + mmddyy + ".ASC"));
}

TEST(FailureNotices, OneNoticePerDayUntilItMergesThenAgain) {
    SampleStation sample;
    CountingSender counter;
    Batch batch{sample};
    batch.senders = {&counter};
    const StationDay day = DayOf(sample, "WSEL", kMissingDay);

    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(batch.run("WSEL", kMissingDay), 1) << batch.err;
    }
    EXPECT_EQ(batch.err, "") << "the notice and the record add nothing to a batch's output";
    ASSERT_EQ(counter.sent.size(), 1u);
    const FailureNotice& notice = counter.sent.front();
    EXPECT_EQ(notice.record.station, "WSEL");
    EXPECT_EQ(notice.record.date, kMissingDay);
    EXPECT_EQ(notice.record.failures, 1);
    EXPECT_EQ(notice.record.reason, kNoTraffic);
    EXPECT_EQ(notice.outputLog, day.path(DayFile::OutputLog));
    EXPECT_TRUE(notice.report.isEmpty()) << "the merge stopped before its report";

    const std::optional<FailureRecord> record = LastFailure(day);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->failures, 10);
    EXPECT_EQ(record->reason, kNoTraffic);
    EXPECT_TRUE(record->noticeWasSent());
    EXPECT_LE(record->firstFailed, record->lastFailed);
    EXPECT_EQ(QDir::cleanPath(FailureRecordPath(day)),
              QDir::cleanPath(sample.workDir("WSEL") + "History/WSEL/2011-03-06/failure.txt"));

    // The sources come, the day merges: the record goes (the day's history keeps the merge).
    DeliverSources(sample, "030611");
    ASSERT_EQ(batch.run("WSEL", kMissingDay), 0) << batch.err;
    EXPECT_FALSE(LastFailure(day));
    EXPECT_FALSE(QFileInfo::exists(FailureRecordPath(day)));

    // A new failure is told again.
    ASSERT_TRUE(QFile::remove(sample.sampleDir() + "traffic/030611S1.LOG"));
    ASSERT_EQ(batch.run("WSEL", kMissingDay), 1);
    ASSERT_EQ(counter.sent.size(), 2u);
    EXPECT_EQ(LastFailure(day)->failures, 1);

    // A day left alone as up to date is neither a success nor a failure.
    const std::optional<FailureRecord> before = LastFailure(day);
    Batch skipping{sample};
    skipping.senders = {&counter};
    std::FILE* out = std::tmpfile();
    BatchContext context{&skipping.ini, &skipping.display, sample.root(), RunOptions{}, out, out,
                         false};
    context.skipMerged = true;
    context.notices = &skipping.senders;
    EXPECT_EQ(RunBatch(context, "WSEL", {kMissingDay, kMissingDay}), 0);
    test::DrainTemporaryFile(out);
    ASSERT_TRUE(LastFailure(day));
    EXPECT_EQ(LastFailure(day)->lastFailed, before->lastFailed);
    EXPECT_EQ(counter.sent.size(), 2u);
}

// A sender that fails has sent nothing: the next failure tries again. An output log written after
// the last failure (a merge by hand) ends the failures before it.
TEST(FailureNotices, FailedSendingAndAMergeByHand) {
    SampleStation sample;
    const StationDay day = DayOf(sample, "WSEL", kMissingDay);
    struct Failing : NoticeSender {
        int tries = 0;
        bool send(const FailureNotice&, QString& problem) override {
            ++tries;
            problem = QStringLiteral("nobody there");
            return false;
        }
    } failing;
    CountingSender counter;
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600);
    const UnattendedFailure failure{QStringLiteral("Line one\r\nline  two"), {}, {}};

    FailureNote note = NoteUnattendedFailure(day, failure, {&failing}, start);
    EXPECT_TRUE(note.noticeDue);
    EXPECT_FALSE(note.noticeSent);
    EXPECT_EQ(note.problems, QStringList({"nobody there"}));
    EXPECT_EQ(note.record.reason, "Line one line two");
    note = NoteUnattendedFailure(day, failure, {&failing, &counter}, start.addSecs(60));
    EXPECT_EQ(failing.tries, 2);
    EXPECT_TRUE(note.noticeSent);
    EXPECT_EQ(counter.sent.size(), 1u);
    EXPECT_EQ(counter.sent.back().record.failures, 2);
    note = NoteUnattendedFailure(day, failure, {&failing, &counter}, start.addSecs(120));
    EXPECT_FALSE(note.noticeDue);
    EXPECT_EQ(failing.tries, 2);
    EXPECT_EQ(LastFailure(day)->failures, 3);
    EXPECT_EQ(LastFailure(day)->firstFailed, start);

    // Merged by hand after the last failure: the next failure starts a new count and is told.
    WriteBytes(day.path(DayFile::OutputLog), "merged by hand\r\n");
    note = NoteUnattendedFailure(day, failure, {&counter}, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(note.noticeSent);
    EXPECT_EQ(note.record.failures, 1);
    EXPECT_EQ(counter.sent.size(), 2u);

    // The record reads back as written; a damaged one is no record.
    const std::optional<FailureRecord> read = ParseFailureRecord(FailureRecordText(note.record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->station, note.record.station);
    EXPECT_EQ(read->date, note.record.date);
    EXPECT_EQ(read->lastFailed, note.record.lastFailed);
    EXPECT_EQ(read->noticeSent, note.record.noticeSent);
    EXPECT_FALSE(ParseFailureRecord("Station: WSEL\nFailures in a row: x\n"));
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + from.size();
    return text.substr(start, text.find(to, start) - start);
}

// The station's name holds a quote and a ';', the hook's arguments spaces and a ';': all arrive
// as they are, as arguments and in the environment, and nothing of them runs as a command.
TEST(FailureNotices, HookGetsTheNoticeWithoutAShell) {
    SampleStation sample;
    const QString calls = QStringLiteral("K\"X;Y");
    sample.setKey("Stations", "Calls 01", calls.toStdString());
    const QString probeOut = sample.root() + "hook.txt";
    SetOnFailure(sample,
                 QStringLiteral("\"%1\" \"%2\" \"two words\" plain;echo").arg(kProbe, probeOut));

    // Two days of one station: a batch, each day told once.
    const CapturedRun run = RunWithIni(
        {"--station", calls, "--date", "2011-03-05..2011-03-06", "--answer", "no"}, sample);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.find("OnFailure"), std::string::npos) << run.err;
    const std::string calls8 = calls.toStdString();
    const std::string hook = ReadBytes(probeOut);
    ASSERT_EQ(Between(hook, "argc=", "\n"), "3") << hook;
    EXPECT_NE(hook.find("arg=" + probeOut.toStdString() + "\narg=two words\narg=plain;echo\n"),
              std::string::npos)
        << hook;
    EXPECT_EQ(Between(hook, "TANDEMIX_STATION=", "\n"), calls8) << hook;
    EXPECT_EQ(Between(hook, "TANDEMIX_DATE=", "\n"), "2011-03-05") << hook;
    EXPECT_EQ(Between(hook, "TANDEMIX_REASON=", "\n"), kNoTraffic);
    EXPECT_EQ(Between(hook, "TANDEMIX_FAILURES=", "\n"), "1");
    EXPECT_EQ(Between(hook, "TANDEMIX_REPORT=", "\n"), "");
    const StationDay day = DayOf(sample, calls, QDate(2011, 3, 5));
    EXPECT_EQ(Between(hook, "TANDEMIX_OUTPUT_LOG=", "\n"),
              QDir::toNativeSeparators(day.path(DayFile::OutputLog)).toStdString());
    EXPECT_NE(hook.find("stdin:\nTandemix could not merge " + calls8 +
                        " for 2011-03-05.\n"
                        "Reason: " +
                        kNoTraffic + "\n"),
              std::string::npos)
        << hook;
    EXPECT_NE(hook.find("TANDEMIX_DATE=2011-03-06\n"), std::string::npos) << "the second day";
    EXPECT_EQ(LastFailure(day)->station, calls);
    EXPECT_TRUE(QFileInfo::exists(sample.workDir("WSEL") + "History/K_X_Y/2011-03-05/failure.txt"));

    // Run again: both days already told, the hook is not started.
    ASSERT_TRUE(QFile::remove(probeOut));
    EXPECT_EQ(RunWithIni({"--station", calls, "--date", "2011-03-05..2011-03-06"}, sample).status,
              1);
    EXPECT_FALSE(QFileInfo::exists(probeOut));
}

// One station's single day is somebody at the terminal or a script reading the exit status: its
// failure is neither noted nor told, whichever form names the day.
TEST(FailureNotices, SingleDayOfOneStationNotesNothing) {
    SampleStation sample;
    const QString probeOut = sample.root() + "hook.txt";
    SetOnFailure(sample, QStringLiteral("\"%1\" \"%2\" x").arg(kProbe, probeOut));
    const QStringList runs[] = {
        {"--station", "WSEL", "--date", "2011-03-06"},
        {"--station", "wsel", "--date", "2011-03-06..2011-03-06"},
        {"--station", "WSEL", "--date", "2011-03-06", "--only-stale-or-missing"},
    };
    for (const QStringList& args : runs) {
        const CapturedRun run = RunWithIni(args, sample);
        EXPECT_EQ(run.status, 1) << args.join(' ').toStdString() << run.err;
    }
    EXPECT_FALSE(QFileInfo::exists(probeOut));
    EXPECT_FALSE(QFileInfo::exists(sample.workDir("WSEL") + "History"));
}

// A hook that cannot start, fails or hangs: the batch goes on, its exit status is the usual one,
// and stderr says why for that day.
TEST(FailureNotices, AHookThatFailsIsToldAndTheBatchGoesOn) {
    SampleStation plain;
    const CapturedRun usual =
        RunWithIni({"--station", "WSEL,WR98", "--date", "2011-03-06..2011-03-07"}, plain);
    ASSERT_EQ(usual.status, 1);

    SampleStation sample;
    const QString missing = sample.root() + "no-such-hook";
    SetOnFailure(sample, missing);
    const CapturedRun run =
        RunWithIni({"--station", "WSEL,WR98", "--date", "2011-03-06..2011-03-07"}, sample);
    EXPECT_EQ(run.status, usual.status);
    for (const char* calls : {"WSEL", "WR98"}) {
        EXPECT_NE(run.err.find(std::string(calls) + " 2011-03-06: Warning: The OnFailure hook " +
                               missing.toStdString() + " could not be started: "),
                  std::string::npos)
            << run.err;
    }
    EXPECT_NE(run.out.find("2 of 4 output logs written."), std::string::npos) << run.out;
    // Not sent, so the next failure tries again.
    EXPECT_FALSE(LastFailure(DayOf(sample, "WSEL", kMissingDay))->noticeWasSent());

    // A hook that ends with a status other than 0, and one that does not end in time.
    struct Case {
        const char* name;
        QString arguments;
        const char* told;
    };
    const Case cases[] = {
        {"exit status", "--exit 3", "ended with exit status 3: probe failing as asked"},
        {"hangs", "--sleep 20000", "did not finish within 0.5 seconds and was stopped."},
    };
    for (const Case& c : cases) {
        HookNoticeSender hook(QStringLiteral("\"%1\" \"%2\" %3")
                                  .arg(kProbe, sample.root() + "probe.txt", c.arguments),
                              500);
        const FailureNotice notice{LastFailure(DayOf(sample, "WSEL", kMissingDay)).value(), {}, {}};
        QString problem;
        EXPECT_FALSE(hook.send(notice, problem)) << c.name;
        EXPECT_TRUE(problem.endsWith(QString::fromLatin1(c.told))) << problem.toStdString();
    }
}

TEST(FailureNotices, StatusListsTheLastFailureAfterTheTable) {
    SampleStation sample;
    const QStringList status = {"--status", "--station", "WSEL,WR98", "--date",
                                "2011-03-06..2011-03-07"};
    const CapturedRun before = RunWithIni(status, sample);
    ASSERT_EQ(RunWithIni({"--station", "WSEL", "--date", "2011-03-06..2011-03-07"}, sample).status,
              1);
    const CapturedRun after = RunWithIni(status, sample);
    EXPECT_EQ(after.status, before.status);
    // The table itself is the same (the merged day's row aside); the failure follows it.
    const std::size_t tableEnd = after.out.find("\n\n");
    ASSERT_NE(tableEnd, std::string::npos) << after.out;
    const std::string lines = after.out.substr(tableEnd + 1);
    EXPECT_EQ(lines.rfind("\nUnattended merges that failed (told once per station and day until "
                          "it merges):\nWSEL 2011-03-06: failed ",
                          0),
              0u)
        << lines;
    EXPECT_NE(lines.find(", no notice sent\n"), std::string::npos) << "no hook, no desktop";
    EXPECT_NE(lines.find("\n  Reason: " + std::string(kNoTraffic) + "\n"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("WR98"), std::string::npos) << lines;
    EXPECT_EQ(before.out.find("Unattended"), std::string::npos);
}

// The display a batch merges through passes everything on and keeps the first problem shown.
TEST(FailureNotices, ReasonIsTheFirstProblemShown) {
    ScriptedDisplay shown;
    shown.answers = {MessageAnswer::No};
    ReasonRecordingDisplay display(shown);
    EXPECT_EQ(display.reason(), "");
    display.addMemoLine("memo");
    display.showMessage(MessageKind::Information, "Just so you know", MessageButtons::Ok);
    EXPECT_EQ(display.reason(), "Just so you know");
    EXPECT_EQ(display.showMessageWithList(MessageKind::Warning, "The log exists.\r\nOverwrite it?",
                                          MessageButtons::YesNo, "Differences", {"a", "b"}),
              MessageAnswer::No);
    display.showMessage(MessageKind::Error, "Later error", MessageButtons::Ok);
    EXPECT_EQ(display.reason(), "The log exists. Overwrite it? Answered no.");
    ASSERT_EQ(shown.messages.size(), 3u);
    EXPECT_EQ(shown.messages[1].list, std::vector<std::string>({"a", "b"}));
    EXPECT_EQ(shown.memo, std::vector<std::string>({"memo"}));
    EXPECT_EQ(MessageReason("Caf\xe9  \t closed"), QStringLiteral("Caf\u00e9 closed"));
}

}  // namespace
}  // namespace tx

// QProcess waits on the hook through the application's event dispatcher.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
