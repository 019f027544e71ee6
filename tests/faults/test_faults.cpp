// Merges of the demo station under real faults: full, read-only and vanishing folders, source
// files removed or unreadable after the paths were checked, an unusable settings file and a
// second merge of a station being merged. Each test checks what the operator is told, what the
// report says, the exit status, and that the earlier output log is left byte for byte.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "fault_fs.h"
#include "fault_support.h"
#include "merge/station_lock.h"
#include "records/dcs_log.h"
#include "report/error_report.h"
#include "run/merge_driver.h"
#include "settings/display_path.h"
#include "settings/ini_editor.h"

#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <vector>

namespace tx {
namespace {

using test::CanRead;
using test::CommandRun;
using test::Contains;
using test::Entries;
using test::FaultDisplay;
using test::PermissionsEnforced;
using test::ReadBytes;
using test::ReadOnly;
using test::SameBytes;
using test::SampleStation;
using test::SmallDisk;
using test::WriteBytes;

const QDate kDay(2011, 3, 7);
const QString kCalls = QStringLiteral("WSEL");
const QString kLogName = QStringLiteral("030711S2.LOG");

// A path as the operator's messages show it.
std::string Shown(const QString& path) {
    return DisplayPath(path).toStdString();
}

// A program run under strace, which makes the system calls named by fault (its -e inject=
// text) fail as the system would.
CommandRun RunInjected(const QString& fault, const QString& program, const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("strace"),
                  QStringList{QStringLiteral("-qq"), QStringLiteral("-o"),
                              QStringLiteral("/dev/null"), QStringLiteral("-f"),
                              QStringLiteral("-e"), QStringLiteral("inject=") + fault, program} +
                      args);
    CommandRun run;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        run.err = "strace did not run: " + process.errorString().toStdString();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// An earlier day's log: a few records that no merge of the demo day produces.
std::string OldLog() {
    std::string log;
    for (int i = 0; i < 20; ++i) {
        log += "C9999:00 EARLIER LOG RECORD " + std::to_string(i);
        log.resize(log.size() + (67 - (log.size() % 69)), ' ');
        log += "\r\n";
    }
    return log;
}

class FaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.Display = &display;
        state.ProgramDir = station.root();
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(station.iniPath());
    }

    QString outputDir() const { return station.outputDir(kCalls); }
    QString workDir() const { return station.workDir(kCalls); }
    QString outputLog() const { return outputDir() + kLogName; }
    QString reportPath() const { return workDir() + QStringLiteral("Error01.txt"); }
    std::string report() const { return ReadBytes(reportPath()); }

    // Puts an earlier output log and report in place and returns the log.
    std::string placeEarlierRun() {
        const std::string old = OldLog();
        EXPECT_TRUE(WriteBytes(outputLog(), old));
        EXPECT_TRUE(WriteBytes(reportPath(), "earlier report\r\n"));
        return old;
    }

    CommandRun command(const QStringList& extra = {QStringLiteral("--answer"),
                                                   QStringLiteral("yes")}) {
        return test::RunInProcess(arguments() + extra, station.root());
    }
    QStringList arguments() const {
        return {QStringLiteral("--ini"),     station.iniPath(),
                QStringLiteral("--station"), kCalls,
                QStringLiteral("--date"),    QStringLiteral("2011-03-07")};
    }

    MergeResult merge() { return PrepareStationMerge(state, ini, kCalls, kDay).result; }

    // The log an undisturbed merge of the demo day writes.
    static std::string ReferenceLog() {
        SampleStation fresh;
        const CommandRun run = test::RunInProcess(
            {QStringLiteral("--ini"), fresh.iniPath(), QStringLiteral("--station"), kCalls,
             QStringLiteral("--date"), QStringLiteral("2011-03-07")},
            fresh.root());
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadBytes(fresh.outputDir(kCalls) + kLogName);
    }

    SampleStation station;
    FaultDisplay display;
    RunState state;
    TIniEditor ini;
};

// A full output disk is found by the space check, before anything is written: the new log
// needs its whole size free beside the old one, whose bytes do not count as free.
TEST_F(FaultTest, OutputFolderFullIsRefusedBeforeWriting) {
    const std::size_t newLogSize = ReferenceLog().size();
    ASSERT_GT(newLogSize, 4096u);
    for (const bool withOldLog : {false, true}) {
        SCOPED_TRACE(withOldLog ? "with an earlier log" : "without an earlier log");
        SmallDisk disk(outputDir(), static_cast<long long>(newLogSize) * 3);
        ASSERT_TRUE(disk.ok()) << "cannot produce a full output folder: " << disk.error();
        std::string old;
        if (withOldLog) {
            // As big as the new log, with half the new log's size free: together they would
            // cover it, but the old log is still there while the new one is written.
            old = std::string(newLogSize, 'o');
            ASSERT_TRUE(WriteBytes(outputLog(), old));
        }
        ASSERT_TRUE(disk.fill(withOldLog ? static_cast<long long>(newLogSize) / 2 : 0))
            << "cannot fill the output folder";

        const CommandRun run = command();
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.err,
                             "Error: There's not enough disk space on the target drive to save "
                             "the finished log.\n"))
            << run.err;
        EXPECT_TRUE(Contains(run.err, "Error: Output log: " + Shown(outputLog()) +
                                          " not written to file.\nCheck the error log for "
                                          "details.\n"))
            << run.err;
        const std::string text = report();
        EXPECT_TRUE(Contains(text,
                             "There's not enough disk space on the target drive to save the "
                             "finished log.\r\nNeeded "))
            << text;
        EXPECT_TRUE(Contains(text, "Output log: " + Shown(outputLog()) + " not written to file."));
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        const QStringList expected = withOldLog ? QStringList{kLogName, QStringLiteral("filler1")}
                                                : QStringList{QStringLiteral("filler1")};
        EXPECT_EQ(Entries(outputDir()), expected);
    }
}

// The disk fills up after the space check (another program wrote to it meanwhile): the writing
// fails with the system's own reason and the earlier log stays as it was.
// With a little room left the first write is cut short, which sets no error of its own: the
// reason is still the system's.
TEST_F(FaultTest, OutputFolderFillingUpDuringTheWriteGivesTheSystemReason) {
    for (const long long leftFree : {0LL, 20LL * 1024}) {
        SCOPED_TRACE("bytes left free: " + std::to_string(leftFree));
        SetUp();
        SmallDisk disk(outputDir(), 1024 * 1024);
        ASSERT_TRUE(disk.ok()) << "cannot produce a full output folder: " << disk.error();
        const std::string old = placeEarlierRun();
        bool filled = false;
        display.messages.clear();
        display.onQuestion = [&] { filled = disk.fill(leftFree); };  // the overwrite question

        EXPECT_EQ(merge(), MergeResult::Stopped);
        ASSERT_TRUE(filled) << "cannot fill the output folder";
        EXPECT_EQ(ExitStatusFor(MergeResult::Stopped), 1);
        EXPECT_TRUE(display.hasMessage(
            MessageKind::Error, "Unable to write the output log " + outputLog().toStdString() +
                                    ".\r\nReason: No space left on device"))
            << display.allMessages();
        EXPECT_FALSE(Contains(display.allMessages(), "canceled"));
        const std::string text = report();
        EXPECT_TRUE(
            Contains(text, "Unable to write output log record: No space left on device\r\n"))
            << text;
        EXPECT_TRUE(Contains(text, "Output log: " + Shown(outputLog()) + " not written to file."));
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        EXPECT_EQ(Entries(outputDir()), (QStringList{kLogName, QStringLiteral("filler1")}));
    }
}

// The new log reaches the disk before it replaces the old one, and so does the rename. A disk
// that reports its error only when asked for that (a network share, a quota, a failing drive)
// leaves the old log as it was (or still none): the merge stops with the system's reason,
// leaves no temporary file and says that the log was not written, a batch's row too.
TEST_F(FaultTest, FailedSyncToTheDiskKeepsTheEarlierLog) {
    struct Case {
        const char* fault;  // the new log's data sync (fdatasync) or its folder's (fsync)
        bool withOldLog;
        bool batch;
        const char* reason;
    };
    const Case cases[] = {
        {"fdatasync:error=EIO:when=1", true, false, "Input/output error"},
        {"fdatasync:error=ENOSPC:when=1", true, false, "No space left on device"},
        {"fdatasync:error=EDQUOT:when=1", true, true, "Disk quota exceeded"},
        {"fdatasync:error=EIO:when=1", false, false, "Input/output error"},
        {"fsync:error=EIO:when=1", true, false, "Input/output error"},
        {"fsync:error=EDQUOT:when=1", true, true, "Disk quota exceeded"},
        {"fsync:error=ENOSPC:when=1", false, false, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.withOldLog ? ", an earlier log" : ", no log") +
                     (c.batch ? ", a batch" : ""));
        QFile::remove(outputLog());
        const std::string old = c.withOldLog ? placeEarlierRun() : std::string();
        QStringList args = arguments();
        if (c.batch) {
            args.last() = QStringLiteral("2011-03-07..2011-03-08");  // the second day stops
        }
        const CommandRun run =
            RunInjected(QLatin1String(c.fault), QStringLiteral(TX32MERGE_PATH),
                        args + QStringList{QStringLiteral("--answer"), QStringLiteral("yes")});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string failure =
            "Unable to write the output log " + outputLog().toStdString() + ".";
        EXPECT_TRUE(Contains(run.err, failure)) << run.err;
        EXPECT_TRUE(Contains(run.err, std::string("Reason: ") + c.reason + "\n")) << run.err;
        EXPECT_TRUE(
            Contains(run.err, "Output log: " + Shown(outputLog()) + " not written to file."))
            << run.err;
        if (c.batch) {
            EXPECT_TRUE(Contains(run.out, "0 of 2 output logs written.")) << run.out;
        } else {
            EXPECT_TRUE(Contains(report(), failure + "\r\nReason: " + c.reason + "\r\n"))
                << report();
            EXPECT_FALSE(Contains(report(), "written successfully")) << report();
        }
        if (c.withOldLog) {
            EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        }
        EXPECT_EQ(Entries(outputDir()), c.withOldLog ? QStringList{kLogName} : QStringList{});
    }
}

// A settings save is kept from the disk the same way: the old file stays, with no temporary
// file beside it, and the save says why it failed.
TEST_F(FaultTest, FailedSyncToTheDiskKeepsTheEarlierSettings) {
    const std::string settings = ReadBytes(station.iniPath());
    for (const char* fault : {"fdatasync:error=EIO:when=1", "fdatasync:error=EDQUOT:when=1",
                              "fsync:error=ENOSPC:when=1"}) {
        SCOPED_TRACE(fault);
        const CommandRun run =
            RunInjected(QLatin1String(fault), QStringLiteral(SETTINGS_WRITER_PATH),
                        {QStringLiteral("--once"), station.iniPath()});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string reason = Contains(fault, "EIO")      ? "Input/output error"
                                   : Contains(fault, "EDQUOT") ? "Disk quota exceeded"
                                                               : "No space left on device";
        EXPECT_EQ(run.err, station.iniPath().toStdString() + ": " + reason + "\n");
        EXPECT_EQ(ReadBytes(station.iniPath()), settings);
        EXPECT_EQ(Entries(station.root()),
                  (QStringList{QStringLiteral("Tandemix.ini"), QStringLiteral("out"),
                               QStringLiteral("sample")}));
    }
    // Undisturbed, the same save goes through.
    const CommandRun saved = test::RunProgram(QStringLiteral(SETTINGS_WRITER_PATH),
                                              {QStringLiteral("--once"), station.iniPath()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(ReadBytes(station.iniPath()), settings);
}

// An explanation merges into a scratch folder of its own without writing a settings file
// anywhere, not even a copy: the settings file is only read, so a settings file in a read-only
// folder explains as well, and the file and its folder stay as they were.
TEST_F(FaultTest, ExplanationWritesNoSettingsFile) {
    const std::string settings = ReadBytes(station.iniPath());
    const QStringList entries = Entries(station.root());
    QTemporaryDir traceDir;
    ASSERT_TRUE(traceDir.isValid());
    const QString trace = traceDir.filePath(QStringLiteral("trace"));
    const ReadOnly readOnly(station.root());
    ASSERT_TRUE(readOnly.ok()) << readOnly.error();

    QProcess process;
    process.start(QStringLiteral("strace"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                              trace, QStringLiteral("-e"),
                              QStringLiteral("trace=open,openat,creat,rename,renameat,renameat2,"
                                             "link,linkat"),
                              QStringLiteral(TX32MERGE_PATH), QStringLiteral("--explain")} +
                      arguments());
    ASSERT_TRUE(process.waitForStarted()) << "strace does not start";
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(Contains(process.readAllStandardOutput().toStdString(), "Traffic log records"));

    // No settings file opened for writing, made, renamed or linked.
    const std::string calls = ReadBytes(trace);
    ASSERT_TRUE(Contains(calls, "Tandemix.ini")) << "strace traced no settings read";
    std::size_t lineStart = 0;
    while (lineStart < calls.size()) {
        std::size_t end = calls.find('\n', lineStart);
        if (end == std::string::npos) {
            end = calls.size();
        }
        const std::string line = calls.substr(lineStart, end - lineStart);
        lineStart = end + 1;
        if (!Contains(line, ".ini")) {
            continue;
        }
        const bool writes = Contains(line, "O_WRONLY") || Contains(line, "O_RDWR") ||
                            Contains(line, "O_CREAT") || Contains(line, "rename") ||
                            Contains(line, "link") || Contains(line, "creat(");
        EXPECT_FALSE(writes) << line;
    }
    EXPECT_EQ(ReadBytes(station.iniPath()), settings);
    EXPECT_EQ(Entries(station.root()), entries);
}

// The temporary log cannot be made for a reason other than access (here the folder can take
// no more files): said as a file that could not be created, with the system's reason, not as
// access denied to the old log.
TEST_F(FaultTest, TemporaryLogThatCannotBeCreatedIsNotToldAsDeniedAccess) {
    // The folder itself and the old log: no room for a third file.
    SmallDisk disk(outputDir(), 1024 * 1024, 2);
    ASSERT_TRUE(disk.ok()) << "cannot mount a small output folder: " << disk.error();
    const std::string old = placeEarlierRun();

    const CommandRun run = command();
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string text = "Tandemix was unable to create " + outputLog().toStdString() +
                             "\n.\nReason: No space left on device\n";
    EXPECT_TRUE(Contains(run.err, "Error: " + text)) << run.err;
    EXPECT_FALSE(Contains(run.err, "denied access")) << run.err;
    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
    EXPECT_EQ(Entries(outputDir()), QStringList{kLogName});
}

// A full work folder loses the report's lines; the merge still writes its log, and the operator
// is told once, at the end, that the report is incomplete and why. The exit status is the log's.
TEST_F(FaultTest, WorkFolderFullWritesTheLogAndWarnsThatTheReportIsIncomplete) {
    const std::string reference = ReferenceLog();
    SmallDisk disk(workDir(), 64 * 1024);
    ASSERT_TRUE(disk.ok()) << "cannot produce a full work folder: " << disk.error();
    ASSERT_TRUE(disk.fill()) << "cannot fill the work folder";

    const CommandRun run = command();
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string warning = "The error report " + Shown(reportPath()) + " is incomplete: ";
    EXPECT_TRUE(Contains(run.err, "Warning: " + warning)) << run.err;
    EXPECT_TRUE(Contains(run.err, " lines could not be written (No space left on device).\n"))
        << run.err;
    EXPECT_TRUE(Contains(run.out, warning)) << run.out;                 // the memo
    EXPECT_TRUE(Contains(run.out, "could not be created")) << run.out;  // the lock file too
    std::size_t warnings = 0;
    for (std::size_t at = run.err.find(warning); at != std::string::npos;
         at = run.err.find(warning, at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(report(), "");
    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), reference));
}

// The work folder fills up part-way through the run: the report keeps the whole lines that fit,
// never ends in half a line and has no gaps (a later short line that would still fit is not
// written: the report is the beginning of the full one), and the warning counts the lines lost
// (a text of several lines counts each) with the system's reason.
TEST_F(FaultTest, WorkFolderFillingUpDuringTheRunKeepsWholeLinesAndCountsTheRest) {
    // An empty inventory makes every cart of the day "MISSING": a report of several pages.
    const auto emptyInventory = [](const SampleStation& s) {
        return WriteBytes(s.sampleDir() + QStringLiteral("CMINV01.DAT"), "");
    };
    ASSERT_TRUE(emptyInventory(station));
    // The report of an undisturbed run, for its lines.
    long long allLines = 0;
    std::string full;
    {
        SampleStation fresh;
        ASSERT_TRUE(emptyInventory(fresh));
        const CommandRun run = test::RunInProcess(
            {QStringLiteral("--ini"), fresh.iniPath(), QStringLiteral("--station"), kCalls,
             QStringLiteral("--date"), QStringLiteral("2011-03-07")},
            fresh.root());
        ASSERT_EQ(run.status, 0) << run.err;
        full = ReadBytes(fresh.workDir(kCalls) + QStringLiteral("Error01.txt"));
        for (std::size_t at = full.find("\r\n"); at != std::string::npos;
             at = full.find("\r\n", at + 2)) {
            ++allLines;
        }
        ASSERT_GT(full.size(), 3u * 4096) << "the report no longer fills three pages";
    }

    // Two pages free: one for the report's first lines, the second taken by the lock file.
    SmallDisk disk(workDir(), 64 * 1024);
    ASSERT_TRUE(disk.ok()) << "cannot produce a full work folder: " << disk.error();
    ASSERT_TRUE(disk.fill(2 * 4096)) << "cannot fill the work folder";

    const CommandRun run = command();
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = report();
    ASSERT_FALSE(text.empty()) << "nothing of the report fitted";
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the report ends in half a line";
    long long kept = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2)) {
        ++kept;
    }
    EXPECT_LT(kept, allLines);
    // Numbers aside (the times of day and of the run), the kept lines are the first lines of
    // the full report.
    const auto withoutDigits = [](const std::string& lines) {
        std::string masked;
        for (const char c : lines) {
            const bool digit = c >= '0' && c <= '9';
            if (!digit || masked.empty() || masked.back() != '#') {
                masked += digit ? '#' : c;
            }
        }
        return masked;
    };
    const std::string keptMasked = withoutDigits(text);
    const std::string fullMasked = withoutDigits(full);
    EXPECT_TRUE(SameBytes(keptMasked, fullMasked.substr(0, keptMasked.size())))
        << "the report is not the beginning of the full one";
    const std::string warning = "Warning: The error report " + Shown(reportPath()) +
                                " is incomplete: " + std::to_string(allLines - kept) +
                                " lines could not be written (No space left on device).\n";
    EXPECT_TRUE(Contains(run.err, warning)) << run.err << "\nexpected: " << warning;
}

// A read-only work folder: the lock file cannot be made either, and the memo says why.
TEST_F(FaultTest, ReadOnlyWorkFolderNamesWhyTheLockFileCouldNotBeMade) {
    ReadOnly readOnly(workDir());
    ASSERT_TRUE(readOnly.ok()) << "cannot make the work folder read-only: " << readOnly.error();
    PermissionsEnforced permissions;

    const StationLock lock(reportPath());
    EXPECT_EQ(lock.outcome(), StationLock::Outcome::Unavailable);
    EXPECT_EQ(lock.unavailableReason(), "the folder cannot be written");

    const CommandRun run = command();
    EXPECT_TRUE(Contains(run.out,
                         "could not be created (the folder cannot be written); this "
                         "merge is not guarded against a second merge of the station."))
        << run.out;
    EXPECT_EQ(Entries(workDir()), QStringList{});
}

// The work folder turns read-only during a merge: the merge cannot remove its lock and says so
// in its own words, with how to clear it; the next merge is refused for that reason, not blamed
// on the ended process; once the folder is writable again, the next merge removes the lock.
TEST_F(FaultTest, LockLeftInAFolderTurnedReadOnlyIsNamedAsSuch) {
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler earlier =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            warnings.push_back(text.toStdString());
        });
    std::optional<ReadOnly> readOnly;
    display.onTick = [&](CheckItem item) {
        if (item == MergeLogs) {
            // The lock as a merge run by another process, which has ended by the next run,
            // leaves it: its details name a process that no longer exists.
            const QString lockPath = StationLock::PathFor(reportPath());
            std::string details = ReadBytes(lockPath);
            details.replace(0, details.find('\n'), "1073741823");
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(details.data(), static_cast<qint64>(details.size()));
            lock.close();
            readOnly.emplace(workDir());
        }
    };
    {
        PermissionsEnforced permissions;
        EXPECT_EQ(merge(), MergeResult::Written);
    }
    qInstallMessageHandler(earlier);
    ASSERT_TRUE(readOnly && readOnly->ok()) << "cannot make the work folder read-only";
    const std::string lockPath = StationLock::PathFor(reportPath()).toStdString();
    const std::string expected =
        "The station lock file " + lockPath +
        " could not be removed (the folder is read-only).\r\nThe next merges of the station "
        "are refused until it is gone: make the folder writable again (the next merge then "
        "removes it), or delete the file.";
    EXPECT_TRUE(display.hasMessage(MessageKind::Warning, expected)) << display.allMessages();
    for (const std::string& warning : warnings) {
        EXPECT_FALSE(Contains(warning, "lock file")) << warning;
    }

    {
        PermissionsEnforced permissions;
        const CommandRun refused = command();
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(Contains(refused.err, "Warning: Station WSEL cannot be merged: its lock file " +
                                              lockPath +
                                              " was left by a merge that has ended and cannot "
                                              "be removed (the folder is read-only).\n"))
            << refused.err;
        EXPECT_FALSE(Contains(refused.err, "already being merged")) << refused.err;
    }

    readOnly.reset();
    const CommandRun next = command();
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(QFileInfo::exists(StationLock::PathFor(reportPath())));
}

// Leftovers of runs killed just before their rename are removed by the next run of the station
// that takes its lock, whatever their day (nightly runs merge other days) and whether or not
// the run writes a log: one that stops at a missing source, and a batch day left alone as
// already merged, remove them too. Another station's, another program's and one still being
// written are left alone.
TEST_F(FaultTest, LeftoverLogsOfEveryDayOfTheStationAreRemoved) {
    struct Left {
        const char* name;
        bool old;      // last written an hour ago, not just now
        bool removed;  // by the run
    };
    const Left leftovers[] = {
        {"030711S2.LOG.a1B2c3", false, true},   // this day's
        {"030611S2.LOG.x9Y8z7", true, true},    // the day before
        {"123110S2.LOG.QWErty", true, true},    // another year
        {"030611S2.LOG.q1w2e3", false, false},  // being written by a run of another day now
        {"030611S1.LOG.x9Y8z7", true, false},   // another station's log
        {"030611S2.LOG.bak", true, false},      // another program's
        {"030611S2.LOG.x9Y8z7.tmp", true, false}, {"0306x1S2.LOG.x9Y8z7", true, false},
    };
    enum class Run { Written, MissingSource, SkippedAsMerged };
    const QString music = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
    const std::string musicLog = ReadBytes(music);
    for (const Run run : {Run::Written, Run::MissingSource, Run::SkippedAsMerged}) {
        SCOPED_TRACE(run == Run::Written         ? "a merge that writes its log"
                     : run == Run::MissingSource ? "a merge stopped by a missing music log"
                                                 : "a day skipped as already merged");
        for (const QString& name : Entries(outputDir())) {
            ASSERT_TRUE(QFile::remove(outputDir() + name));
        }
        for (const Left& left : leftovers) {
            const QString path = outputDir() + QString::fromLatin1(left.name);
            ASSERT_TRUE(WriteBytes(path, "leftover"));
            if (left.old) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                             QFileDevice::FileModificationTime));
            }
        }
        QStringList expected;
        switch (run) {
            case Run::Written:
                EXPECT_EQ(merge(), MergeResult::Written);
                expected.append(kLogName);
                break;
            case Run::MissingSource:
                ASSERT_TRUE(QFile::remove(music));
                EXPECT_EQ(merge(), MergeResult::Stopped);
                ASSERT_TRUE(WriteBytes(music, musicLog));
                break;
            case Run::SkippedAsMerged: {
                placeEarlierRun();
                const CommandRun skipped = command({QStringLiteral("--skip-merged")});
                EXPECT_EQ(skipped.status, 0) << skipped.err;
                EXPECT_TRUE(Contains(skipped.out, "Already merged: ")) << skipped.out;
                expected.append(kLogName);
                break;
            }
        }
        for (const Left& left : leftovers) {
            if (!left.removed) {
                expected.append(QString::fromLatin1(left.name));
            }
        }
        expected.sort();
        EXPECT_EQ(Entries(outputDir()), expected);
        EXPECT_FALSE(QFileInfo::exists(StationLock::PathFor(reportPath())));
    }
}

// A Results 98 music log that loads no log (empty, or over the line limit read line by line)
// stops the merge with a warning that names the file: no stop is silent.
TEST_F(FaultTest, UnloadableResults98MusicLogSaysWhy) {
    const QString music = station.sampleDir() + QStringLiteral("results98/music/030711S1.LOG");
    struct Case {
        const char* what;
        std::string content;
        bool lineByLine;
        const char* reason;
    };
    const Case cases[] = {
        {"empty, as records", "", false, "The file holds no whole record"},
        {"shorter than a record", "C0001", false, "The file holds no whole record"},
        {"empty, line by line", "", true, "The file holds no line, more than "},
        {"over the line limit", std::string(kMaxLogLines + 1, '\n'), true,
         "The file holds no line, more than "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(music, c.content));
        QStringList args{QStringLiteral("--ini"),     station.iniPath(),
                         QStringLiteral("--station"), QStringLiteral("WR98"),
                         QStringLiteral("--date"),    QStringLiteral("2011-03-07")};
        if (c.lineByLine) {
            args.append(QStringLiteral("--mls"));
        }
        const CommandRun run = test::RunInProcess(args, station.root());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "Warning: Unable to load the music log " +
                                          music.toStdString() + ".\n" + c.reason))
            << run.err;
    }
}

// A text music log without a single character (empty, line ends only, or its text ending at
// once) stops the merge like a Results 98 log without a record, for every system: a finished
// log of the header alone must not replace a good one. A log of blank lines has text, and is
// merged as before.
TEST_F(FaultTest, MusicLogWithoutTextStopsTheMerge) {
    struct Station {
        const char* calls;
        const char* music;
    };
    const Station stations[] = {
        {"WSEL", "selector/music/030711.ASC"},       {"WMM1", "musicmaster1/music/03072011.ASC"},
        {"WMM2", "musicmaster2/music/03072011.ASC"}, {"WPGD", "powergold/music/030711.ASC"},
        {"WPRO", "musicpro/music/030711.ASC"},       {"WMU1", "music1/music/030711.ASC"},
    };
    struct Case {
        const char* what;
        std::string content;
        bool lineByLine;
        bool stops;
    };
    const Case cases[] = {
        {"empty", "", false, true},
        {"empty, line by line", "", true, true},
        {"line ends only", "\r\n\r\n\n\r", false, true},
        {"line ends only, line by line", "\r\n\n", true, true},
        {"text ends at a NUL at once", std::string("\0STARTHOUR 05", 13), false, true},
        {"text ends at a Ctrl-Z at once, line by line",
         "\x1a"
         "STARTHOUR 05\r\n",
         true, true},
        {"blank lines", "   \r\n\r\n", false, false},
    };
    const std::string earlierReport = "earlier report\r\n";
    for (const Station& st : stations) {
        const QString calls = QString::fromLatin1(st.calls);
        const QString music = station.sampleDir() + QLatin1String(st.music);
        const QString output = station.outputDir(calls);
        const QString report = station.workDir(calls) + QStringLiteral("Error01.txt");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(st.calls) + ": " + c.what);
            ASSERT_TRUE(WriteBytes(music, c.content));
            ASSERT_TRUE(QDir(output).removeRecursively() && QDir().mkpath(output));
            ASSERT_TRUE(WriteBytes(report, earlierReport));
            QStringList args{QStringLiteral("--ini"),     station.iniPath(),
                             QStringLiteral("--station"), calls,
                             QStringLiteral("--date"),    QStringLiteral("2011-03-07"),
                             QStringLiteral("--answer"),  QStringLiteral("yes")};
            if (c.lineByLine) {
                args.append(QStringLiteral("--mls"));
            }
            const CommandRun run = test::RunInProcess(args, station.root());
            if (c.stops) {
                EXPECT_EQ(run.status, 1) << run.err;
                EXPECT_TRUE(Contains(run.err, "Warning: Unable to load the music log " +
                                                  music.toStdString() +
                                                  ".\nThe file holds no text (it is empty or "
                                                  "holds only line ends): there is no music "
                                                  "to merge."))
                    << run.err;
                EXPECT_EQ(Entries(output), QStringList{});
                EXPECT_EQ(ReadBytes(report), earlierReport);
            } else {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_FALSE(Contains(run.err, "Unable to load the music log")) << run.err;
            }
        }
    }
    // The earlier log of a station stays byte for byte.
    const std::string old = placeEarlierRun();
    ASSERT_TRUE(WriteBytes(station.sampleDir() + QStringLiteral("selector/music/030711.ASC"), ""));
    EXPECT_EQ(command().status, 1);
    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
}

// A music log path that names a folder is told as a folder, not as missing.
TEST_F(FaultTest, MusicLogThatIsAFolderIsNamedAsSuch) {
    const QString music = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
    ASSERT_TRUE(QFile::remove(music));
    ASSERT_TRUE(QDir().mkdir(music));
    const std::string old = placeEarlierRun();
    const CommandRun run = command();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Warning: The source music log " + music.toStdString() +
                                      " is a folder, not a file.\n"))
        << run.err;
    EXPECT_FALSE(Contains(run.err, "does not exist")) << run.err;
    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
}

// A lock file's name taken by a folder or by a link to nothing is named for what it is,
// neither as a merge running nor as a folder to make writable; the merge does not start.
TEST_F(FaultTest, LockNameTakenByNoLockFileIsNamed) {
    const QString lockPath = StationLock::PathFor(reportPath());
    const QString missing = station.root() + QStringLiteral("elsewhere/Error01.txt.lock");
    struct Case {
        const char* what;
        bool folder;
        std::string says;
    };
    const Case cases[] = {
        {"folder", true, "a folder"},
        {"link to a missing file", false,
         "a symbolic link to " + missing.toStdString() + ", which does not exist"},
    };
    const std::string old = placeEarlierRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.folder ? QDir().mkdir(lockPath) : QFile::link(missing, lockPath));
        const CommandRun run = command();
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "Warning: Station WSEL cannot be merged: its lock file " +
                                          lockPath.toStdString() + " is " + c.says +
                                          ".\nThis merge was not started. Remove or rename it: "
                                          "each merge makes and removes its own lock file "
                                          "there.\n"))
            << run.err;
        EXPECT_FALSE(Contains(run.err, "already being merged")) << run.err;
        EXPECT_FALSE(Contains(run.err, "writable")) << run.err;
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        EXPECT_FALSE(QFileInfo::exists(missing));
        ASSERT_TRUE(c.folder ? QDir().rmdir(lockPath) : QFile::remove(lockPath));
    }
}

// A configured folder longer than 255 characters is used whole, not cut and then reported as
// missing.
TEST_F(FaultTest, DeepFoldersAreUsedWhole) {
    QString deep = station.root() + QStringLiteral("deep");
    while (deep.size() < 600) {
        deep += QStringLiteral("/a-long-folder-name-of-forty-characters-");
    }
    const QString music = deep + QStringLiteral("/music/");
    const QString output = deep + QStringLiteral("/output/");
    ASSERT_TRUE(QDir().mkpath(music) && QDir().mkpath(output));
    ASSERT_TRUE(QFile::copy(station.sampleDir() + QStringLiteral("selector/music/030711.ASC"),
                            music + QStringLiteral("030711.ASC")));
    station.setKey("Station 01", "Music Path", music.toStdString());
    station.setKey("Station 01", "Output Directory", output.toStdString());
    const CommandRun run = command();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(Contains(run.err, "does not exist")) << run.err;
    EXPECT_TRUE(SameBytes(ReadBytes(output + kLogName), ReferenceLog()));
}

// A settings path that names something other than a file is told as such, not as missing.
TEST_F(FaultTest, SettingsPathThatIsNoFileIsNamedAsSuch) {
    const QString fifo = station.root() + QStringLiteral("settings.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {station.root(), "is not a file (a folder, pipe or device)."},
        {fifo, "is not a file (a folder, pipe or device)."},
        {QStringLiteral("/dev/null"), "is not a file (a folder, pipe or device)."},
        {station.root() + QStringLiteral("missing.ini"), "does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const CommandRun run =
            test::RunInProcess({QStringLiteral("--ini"), c.path, QStringLiteral("--station"),
                                kCalls, QStringLiteral("--date"), QStringLiteral("2011-03-07")},
                               station.root());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "Error: The settings file " + c.path.toStdString() + " " + c.says + "\n");
    }
}

// The report removed during the run (by hand, or a lost drive): the same warning, with the
// reason of the lost lines.
TEST_F(FaultTest, ReportRemovedDuringTheRunIsToldOnce) {
    display.onTick = [&](CheckItem item) {
        if (item == MergeLogs) {
            QFile::remove(reportPath());
        }
    };
    EXPECT_EQ(merge(), MergeResult::Written);
    std::size_t warnings = 0;
    for (const auto& m : display.messages) {
        if (Contains(m.text, "The error report ")) {
            ++warnings;
            EXPECT_EQ(m.kind, MessageKind::Warning);
            EXPECT_TRUE(Contains(m.text, "could not be written (No such file or directory)."))
                << m.text;
        }
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_FALSE(QFileInfo::exists(reportPath()));
}

TEST_F(FaultTest, ReadOnlyOutputFolderKeepsTheEarlierLog) {
    for (const bool withOldLog : {false, true}) {
        SCOPED_TRACE(withOldLog ? "with an earlier log" : "without an earlier log");
        QFile::remove(outputLog());
        const std::string old = withOldLog ? placeEarlierRun() : std::string();
        ReadOnly readOnly(outputDir());
        ASSERT_TRUE(readOnly.ok())
            << "cannot make the output folder read-only: " << readOnly.error();
        PermissionsEnforced permissions;

        const CommandRun run = command();
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string opening = withOldLog
                                        ? "Error: Unable to open " + outputLog().toStdString() +
                                              ".\nTandemix was denied access to the file."
                                        : "Error: Tandemix was unable to create " +
                                              outputLog().toStdString() + "\n.\nReason: ";
        EXPECT_TRUE(Contains(run.err, opening)) << run.err;
        EXPECT_TRUE(
            Contains(run.err, "Error: Output log: " + Shown(outputLog()) + " not written to file."))
            << run.err;
        EXPECT_TRUE(
            Contains(report(), "Output log: " + Shown(outputLog()) + " not written to file."));
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        EXPECT_EQ(Entries(outputDir()), withOldLog ? QStringList{kLogName} : QStringList{});
    }
}

// A source file removed or made unreadable after the paths were checked, before it is loaded:
// the merge stops with a message naming the file, before the report is started.
TEST_F(FaultTest, SourceFileVanishingBeforeLoadingStopsTheMerge) {
    const QString inventory = station.sampleDir() + QStringLiteral("CMINV01.DAT");
    const QString traffic = station.sampleDir() + QStringLiteral("traffic/030711S1.LOG");
    const QString music = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
    const std::string unreadable =
        ".\r\nThe file exists but could not be read (it may be locked or access is denied).";
    struct Case {
        const char* name;
        QString file;
        bool remove;  // else unreadable
        std::string message;
    };
    const Case cases[] = {
        {"inventory removed", inventory, true,
         "The inventory file does not exist!\r\nYou have inventory checking on. Check your "
         "configuration."},
        {"inventory unreadable", inventory, false,
         "Unable to open " + inventory.toStdString() + unreadable},
        {"traffic log removed", traffic, true,
         "The source traffic log does not exist!\r\nCheck your configuration and/or ensure the "
         "log has been completed."},
        {"traffic log unreadable", traffic, false,
         "Unable to open " + traffic.toStdString() + unreadable},
        {"music log removed", music, true,
         "The source music log " + music.toStdString() +
             " does not exist!\r\nCheck your configuration and/or ensure the log has been "
             "completed."},
        {"music log unreadable", music, false,
         "Unable to open " + music.toStdString() + unreadable},
    };
    const std::string old = placeEarlierRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string content = ReadBytes(c.file);
        ASSERT_FALSE(content.empty());
        display.messages.clear();
        bool faulted = false;
        display.beforeLoading = [&] {
            if (c.remove) {
                faulted = QFile::remove(c.file);
            } else {
                faulted =
                    QFile::setPermissions(c.file, QFileDevice::Permissions()) && !CanRead(c.file);
            }
        };
        MergeResult result = MergeResult::Written;
        {
            PermissionsEnforced permissions;
            result = merge();
        }
        ASSERT_TRUE(faulted) << "cannot " << (c.remove ? "remove " : "make unreadable ")
                             << c.file.toStdString();
        EXPECT_EQ(result, MergeResult::Stopped);
        EXPECT_EQ(ExitStatusFor(result), 1);
        ASSERT_EQ(display.messages.size(), 1u) << display.allMessages();
        EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(display.messages[0].text, c.message);
        EXPECT_EQ(display.busyDepth, 0);
        EXPECT_EQ(report(), "earlier report\r\n");
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));

        QFile::remove(c.file);
        ASSERT_TRUE(WriteBytes(c.file, content));
    }
}

// A source that goes away between the merge finding it and opening it, or whose read fails
// part-way (a disk error), is named with the real cause. strace makes the open or the read of
// that one file fail as the system would.
TEST_F(FaultTest, SourceFailingAtItsOpenOrReadIsNamedWithTheCause) {
    const QString inventory = station.sampleDir() + QStringLiteral("CMINV01.DAT");
    const QString traffic = station.sampleDir() + QStringLiteral("traffic/030711S1.LOG");
    const QString music = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
    const std::string gone =
        ".\nThe file no longer exists (it was removed or renamed after it was found).";
    struct Case {
        const char* name;
        QString file;
        const char* fault;  // strace's -e inject= for that file
        QStringList options;
        std::string message;
    };
    const Case cases[] = {
        {"inventory removed before its open",
         inventory,
         "openat:error=ENOENT",
         {},
         "Unable to open " + Shown(inventory) + gone},
        {"traffic log removed before its open",
         traffic,
         "openat:error=ENOENT",
         {},
         "Unable to open " + Shown(traffic) + gone},
        {"music log removed before its open",
         music,
         "openat:error=ENOENT",
         {},
         "Unable to open " + Shown(music) + gone},
        {"music log read fails",
         music,
         "read:error=EIO",
         {},
         "Unable to load the music log " + Shown(music) + ".\nReason: Input/output error"},
        {"music log read line by line fails",
         music,
         "read:error=EIO",
         {QStringLiteral("--mls")},
         "Unable to load the music log " + Shown(music) + ".\nReason: Input/output error"},
        {"music log open fails",
         music,
         "openat:error=EIO",
         {},
         "Unable to load the music log " + Shown(music) + ".\nReason: Input/output error"},
        {"traffic log read fails",
         traffic,
         "read:error=EIO",
         {},
         "Unable to load the traffic log " + Shown(traffic) + ".\nReason: Input/output error"},
        {"traffic log read line by line fails",
         traffic,
         "read:error=EIO",
         {QStringLiteral("--tls")},
         "Unable to load the traffic log " + Shown(traffic) + ".\nReason: Input/output error"},
        {"inventory read fails",
         inventory,
         "read:error=EIO",
         {},
         "Unable to load the inventory " + Shown(inventory) + ".\nReason: Input/output error"},
    };
    const std::string old = placeEarlierRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess merge;
        merge.start(
            QStringLiteral("strace"),
            QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                        QStringLiteral("-f"), QStringLiteral("-P"), c.file, QStringLiteral("-e"),
                        QStringLiteral("inject=") + QLatin1String(c.fault),
                        QStringLiteral(TX32MERGE_PATH)} +
                arguments() + c.options +
                QStringList{QStringLiteral("--answer"), QStringLiteral("yes")});
        ASSERT_TRUE(merge.waitForStarted()) << "strace does not start";
        ASSERT_TRUE(merge.waitForFinished(60000));
        const std::string err = merge.readAllStandardError().toStdString();
        EXPECT_EQ(merge.exitCode(), 1) << err;
        EXPECT_TRUE(Contains(err, c.message)) << err;
        EXPECT_FALSE(Contains(err, "exists but could not be read")) << err;
        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
    }
}

// The output folder goes away during the run (a lost network drive): said as such, not as a
// lack of disk space, and nothing is created in its place.
TEST_F(FaultTest, OutputFolderRemovedDuringTheRun) {
    const std::string old = placeEarlierRun();
    QString folder = outputDir();
    folder.chop(1);
    const QString moved = folder + QStringLiteral(".gone");
    display.onTick = [&](CheckItem item) {
        if (item == MergeLogs) {
            ASSERT_TRUE(QDir().rename(folder, moved));
        }
    };
    const MergeResult result = merge();
    EXPECT_EQ(result, MergeResult::Stopped);
    EXPECT_EQ(ExitStatusFor(result), 1);
    const std::string text = "Tandemix was unable to create " + outputLog().toStdString() +
                             "\r\n.\r\nThe folder " + folder.toStdString() + " does not exist.";
    EXPECT_TRUE(display.hasMessage(MessageKind::Error, text)) << display.allMessages();
    EXPECT_TRUE(display.hasMessage(
        MessageKind::Error, "Output log: " + Shown(outputLog()) +
                                " not written to file.\r\nCheck the error log for details."));
    EXPECT_TRUE(Contains(report(), text + "\r\n"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(SameBytes(ReadBytes(moved + QLatin1Char('/') + kLogName), old));
}

// The output folder vanishes after the new log was written, before it is renamed into place:
// told as a folder that vanished earlier, not as a bare "No such file or directory". The run is
// held at its flush to disk (strace) while the folder is moved away.
TEST_F(FaultTest, OutputFolderRemovedBetweenWritingAndRenaming) {
    const std::string old = placeEarlierRun();
    QString folder = outputDir();
    folder.chop(1);
    const QString moved = folder + QStringLiteral(".gone");
    QProcess merge;
    merge.start(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    QStringLiteral("-e"), QStringLiteral("trace=fdatasync"), QStringLiteral("-e"),
                    QStringLiteral("inject=fdatasync:delay_enter=3000000:when=1"),
                    QStringLiteral(TX32MERGE_PATH)} +
            arguments() + QStringList{QStringLiteral("--answer"), QStringLiteral("yes")});
    ASSERT_TRUE(merge.waitForStarted()) << "strace does not start";
    // The new log is being written once the merge holds its temporary log open in the output
    // folder (the old log is opened earlier too, to compare it with the new one).
    const QString oldLog = folder + QLatin1Char('/') + kLogName;
    const auto writing = [&] {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(merge.processId()));
        if (!children.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QString child = QString::fromLatin1(children.readAll()).trimmed();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(child));
        for (const QString& fd : fds.entryList(QDir::System | QDir::Files)) {
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            if (target.startsWith(folder + QLatin1Char('/')) && target != oldLog) {
                return true;
            }
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!writing() && merge.state() == QProcess::Running && waited.elapsed() < 60000) {
        merge.waitForFinished(1);
    }
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(merge.waitForFinished(60000));
    const std::string err = merge.readAllStandardError().toStdString();
    EXPECT_EQ(merge.exitCode(), 1) << err;
    EXPECT_TRUE(Contains(err, "Error: Tandemix was unable to create " + outputLog().toStdString() +
                                  "\n.\nThe folder " + folder.toStdString() + " does not exist.\n"))
        << err;
    EXPECT_FALSE(Contains(err, "No such file or directory")) << err;
    EXPECT_TRUE(SameBytes(ReadBytes(moved + QLatin1Char('/') + kLogName), old));
}

// The merge only reads the settings: a read-only settings file changes nothing, and a settings
// write says why it failed and leaves the file alone.
TEST_F(FaultTest, ReadOnlySettingsFile) {
    const std::string settings = ReadBytes(station.iniPath());
    ReadOnly readOnly(station.iniPath());
    ASSERT_TRUE(readOnly.ok()) << "cannot make the settings file read-only: " << readOnly.error();
    PermissionsEnforced permissions;

    const CommandRun run = command();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(ReadBytes(outputLog()).empty());
    EXPECT_TRUE(Contains(report(), "Output log written successfully - "));

    EXPECT_FALSE(
        ini.WriteStr(QStringLiteral("General"), QStringLiteral("Debug"), QStringLiteral("True")));
    EXPECT_FALSE(ini.lastWriteError().isEmpty());
    EXPECT_EQ(ReadBytes(station.iniPath()), settings);
    EXPECT_EQ(Entries(station.root()),
              (QStringList{QStringLiteral("Tandemix.ini"), QStringLiteral("out"),
                           QStringLiteral("sample")}));
}

TEST_F(FaultTest, UnreadableSettingsFileIsNamedWithTheReason) {
    const std::string old = placeEarlierRun();
    ASSERT_TRUE(QFile::setPermissions(station.iniPath(), QFileDevice::Permissions()));
    PermissionsEnforced permissions;
    ASSERT_FALSE(CanRead(station.iniPath())) << "cannot make the settings file unreadable";

    const CommandRun run = command();
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Contains(run.err,
                         "Warning: The configuration for WSEL could not be found.\nThe "
                         "settings file " +
                             station.iniPath().toStdString() +
                             " cannot be read: Permission denied.\n"))
        << run.err;
    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
    EXPECT_EQ(report(), "earlier report\r\n");
}

// A second merge of a station being merged is refused at once, whether it comes from this
// process (the window) or from another (a scheduled run); a lock left by a run that died is
// taken over.
TEST_F(FaultTest, SecondMergeOfALockedStationIsRefused) {
    const std::string old = placeEarlierRun();
    {
        StationLock running(reportPath());
        ASSERT_EQ(running.outcome(), StationLock::Outcome::Locked);

        const CommandRun here = command();
        EXPECT_EQ(here.status, 1) << here.err;
        const std::string refusal = "Warning: Station WSEL is already being merged by process " +
                                    std::to_string(QCoreApplication::applicationPid());
        EXPECT_TRUE(Contains(here.err, refusal)) << here.err;
        EXPECT_TRUE(Contains(here.err, "This merge was not started."));
        EXPECT_FALSE(Contains(here.out, "Merge process"));

        const CommandRun other = test::RunProgram(
            arguments() + QStringList{QStringLiteral("--answer"), QStringLiteral("yes")});
        EXPECT_EQ(other.status, 1) << other.err;
        EXPECT_TRUE(Contains(other.err, refusal)) << other.err;

        // The window's manual merge shares the same guard.
        StationLock manualRunning(station.root() + QStringLiteral("Error00.txt"));
        ManualMergeChoices choices;
        choices.mergeDate = kDay;
        choices.musicSystem = Selector;
        choices.musicFile = station.sampleDir() + QStringLiteral("selector/music/030711.ASC");
        choices.outputDirectory = outputDir();
        choices.targetStation = QStringLiteral("2");
        EXPECT_EQ(RunManualMerge(state, choices), MergeResult::Stopped);
        ASSERT_FALSE(display.messages.empty());
        EXPECT_TRUE(Contains(display.messages.back().text,
                             "Station Manual Merge is already being merged by process "));

        EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
        EXPECT_EQ(report(), "earlier report\r\n");
        EXPECT_TRUE(QFileInfo::exists(StationLock::PathFor(reportPath())));
    }

    // A lock file whose process is gone.
    QProcess killed;
    killed.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(killed.waitForStarted());
    const qint64 deadPid = killed.processId();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    std::string lockText;
    {
        StationLock mine(reportPath());
        lockText = ReadBytes(StationLock::PathFor(reportPath()));
    }
    const std::string ownPid = std::to_string(QCoreApplication::applicationPid());
    ASSERT_EQ(lockText.rfind(ownPid + "\n", 0), 0u) << lockText;
    ASSERT_TRUE(WriteBytes(StationLock::PathFor(reportPath()),
                           std::to_string(deadPid) + lockText.substr(ownPid.size())));

    const CommandRun afterCrash = command();
    EXPECT_EQ(afterCrash.status, 0) << afterCrash.err;
    EXPECT_NE(ReadBytes(outputLog()), old);
    EXPECT_FALSE(QFileInfo::exists(StationLock::PathFor(reportPath())));

    // An empty lock file: left by a run of an earlier version killed while making it, or being
    // made by a live run right now. A live maker holds the file's flock from the start: while
    // it does, the lock is honoured; a lock nobody holds is taken over at once.
    const QString lockPath = StationLock::PathFor(reportPath());
    ASSERT_TRUE(WriteBytes(lockPath, ""));
    {
        QFile maker(lockPath);
        ASSERT_TRUE(maker.open(QIODevice::ReadOnly));
        ASSERT_EQ(::flock(maker.handle(), LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(StationLock(reportPath()).outcome(), StationLock::Outcome::HeldElsewhere);
    }
    const CommandRun afterEmptyLock = command();
    EXPECT_EQ(afterEmptyLock.status, 0) << afterEmptyLock.err;
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

// A stop request typed at the terminal (Ctrl+C) stops the merge as one sent by another process
// does: the merge ends at once, killed by the signal, its report written up to that moment and
// the old log as it was; the next merge takes over its lock.
TEST_F(FaultTest, CtrlCAtTheTerminalStopsTheMerge) {
    const std::string old = placeEarlierRun();
    QByteArrayList argumentBytes{QByteArray(TX32MERGE_PATH)};
    for (const QString& argument : arguments()) {
        argumentBytes.append(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // On a terminal of its own, with no answer given: the merge asks whether to overwrite the
    // old log and waits for the operator, who types Ctrl+C instead.
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0) << "cannot open a pseudo-terminal";
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string shown;
    QElapsedTimer waited;
    waited.start();
    while (!Contains(shown, "Overwrite it?") && waited.elapsed() < 60000) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 1000) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_TRUE(Contains(shown, "Overwrite it?")) << shown;
    const char interrupt = 3;  // Ctrl+C, which the terminal turns into SIGINT
    EXPECT_EQ(::write(terminal, &interrupt, 1), 1);

    // A merge that ignores it would wait for its answer for ever: it is killed after a while.
    int status = 0;
    pid_t ended = 0;
    while (waited.elapsed() < 90000 && (ended = ::waitpid(child, &status, WNOHANG)) == 0) {
        pollfd ready{terminal, POLLIN, 0};
        char buffer[4096];
        const ssize_t n = ::poll(&ready, 1, 100) > 0 ? ::read(terminal, buffer, sizeof buffer) : 0;
        if (n > 0) {
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the merge went on after Ctrl+C";
    }
    ::close(terminal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;

    EXPECT_TRUE(SameBytes(ReadBytes(outputLog()), old));
    EXPECT_EQ(Entries(outputDir()), QStringList{kLogName});
    EXPECT_TRUE(Contains(report(), "Merge Process Errors")) << report();
    EXPECT_FALSE(Contains(report(), "earlier report"));

    const CommandRun next = command();
    EXPECT_EQ(next.status, 0) << next.err;
    // The report and the station's log history, which the merge records itself in.
    EXPECT_EQ(Entries(workDir()),
              (QStringList{QStringLiteral("Error01.txt"), QStringLiteral("History")}));
}

}  // namespace
}  // namespace tx
