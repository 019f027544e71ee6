// Merges of the demo station under real faults: full, read-only and vanishing folders, source
// files removed or unreadable after the paths were checked, an unusable settings file and a
// second merge of a station being merged. Each test checks what the operator is told, what the
// report says, the exit status, and that the earlier output log is left byte for byte.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <string>

#include "display_path.h"
#include "error_report.h"
#include "fault_fs.h"
#include "fault_support.h"
#include "ini_editor.h"
#include "merge_driver.h"
#include "station_lock.h"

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

    MergeResult merge() { return PrepareStationMerge(state, ini, kCalls, kDay); }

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
        EXPECT_EQ(ReadBytes(outputLog()), old);
        const QStringList expected = withOldLog ? QStringList{kLogName, QStringLiteral("filler1")}
                                                : QStringList{QStringLiteral("filler1")};
        EXPECT_EQ(Entries(outputDir()), expected);
    }
}

// The disk fills up after the space check (another program wrote to it meanwhile): the writing
// fails with the system's own reason and the earlier log stays as it was.
TEST_F(FaultTest, OutputFolderFillingUpDuringTheWriteGivesTheSystemReason) {
    SmallDisk disk(outputDir(), 1024 * 1024);
    ASSERT_TRUE(disk.ok()) << "cannot produce a full output folder: " << disk.error();
    const std::string old = placeEarlierRun();
    bool filled = false;
    display.onQuestion = [&] { filled = disk.fill(); };  // the overwrite question

    EXPECT_EQ(merge(), MergeResult::Stopped);
    ASSERT_TRUE(filled) << "cannot fill the output folder";
    EXPECT_EQ(ExitStatusFor(MergeResult::Stopped), 1);
    EXPECT_TRUE(display.hasMessage(MessageKind::Plain, "No space left on device"))
        << display.allMessages();
    EXPECT_FALSE(Contains(display.allMessages(), "canceled"));
    const std::string text = report();
    EXPECT_TRUE(Contains(text, "Unable to write output log record: No space left on device\r\n"))
        << text;
    EXPECT_TRUE(Contains(text, "Output log: " + Shown(outputLog()) + " not written to file."));
    EXPECT_EQ(ReadBytes(outputLog()), old);
    EXPECT_EQ(Entries(outputDir()), (QStringList{kLogName, QStringLiteral("filler1")}));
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
    EXPECT_EQ(ReadBytes(outputLog()), reference);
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
        EXPECT_EQ(ReadBytes(outputLog()), old);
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
        EXPECT_EQ(ReadBytes(outputLog()), old);

        QFile::remove(c.file);
        ASSERT_TRUE(WriteBytes(c.file, content));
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
    EXPECT_EQ(ReadBytes(moved + QLatin1Char('/') + kLogName), old);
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
    EXPECT_EQ(ReadBytes(outputLog()), old);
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

        EXPECT_EQ(ReadBytes(outputLog()), old);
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

    // An empty lock file: a run killed while making it. Honoured for a few seconds (a live run
    // may be about to write its details), then taken over.
    const QString lockPath = StationLock::PathFor(reportPath());
    ASSERT_TRUE(WriteBytes(lockPath, ""));
    EXPECT_EQ(StationLock(reportPath()).outcome(), StationLock::Outcome::HeldElsewhere);
    {
        QFile lockFile(lockPath);
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                         QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(command().status, 0);
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

}  // namespace
}  // namespace tx
