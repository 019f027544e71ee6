// A merge or a settings write killed outright (SIGKILL) at many moments: the output log and the
// settings file are each either the old file or the complete new one, never a part, and no
// temporary file is left for a later run to trip over; the next merge takes over the station
// lock of the killed one.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "fault_support.h"
#include "ini_editor.h"
#include "synthetic_day.h"

namespace tx {
namespace {

using test::Entries;
using test::ReadBytes;
using test::WriteBytes;

const QDate kDay(2011, 3, 1);
const QString kLogName = QStringLiteral("030111S2.LOG");

QStringList MergeArguments(const bench::SyntheticStation& station) {
    return {QStringLiteral("--ini"),    station.iniPath,          QStringLiteral("--station"),
            QStringLiteral("BENCH"),    QStringLiteral("--date"), QStringLiteral("2011-03-01"),
            QStringLiteral("--answer"), QStringLiteral("yes")};
}

struct KillOutcome {
    bool killed = false;  // the process died of the kill, not of its own accord
};

KillOutcome Finish(QProcess& process) {
    process.waitForFinished(120000);
    KillOutcome outcome;
    outcome.killed = process.exitStatus() == QProcess::CrashExit || process.exitCode() == 128 + 9;
    return outcome;
}

// Starts a merge and kills it after delayMs.
KillOutcome MergeKilledAfter(const bench::SyntheticStation& station, int delayMs) {
    QProcess process;
    process.start(QStringLiteral(TX32MERGE_PATH), MergeArguments(station));
    EXPECT_TRUE(process.waitForStarted());
    if (!process.waitForFinished(delayMs)) {
        process.kill();
    }
    return Finish(process);
}

// Runs program with arguments and kills it as it enters its first call of the system call
// syscall (strace's fault injection), so it dies at an exact step of replacing a file.
KillOutcome KilledAtSystemCall(const QString& syscall, const QString& program,
                               const QStringList& arguments) {
    QProcess process;
    process.start(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("-e"),
                    QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                    QStringLiteral("inject=%1:signal=SIGKILL:when=1").arg(syscall), program} +
            arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot kill a process at a chosen system call here: strace does not "
                         "start ("
                      << process.errorString().toStdString() << ")";
        return {};
    }
    return Finish(process);
}

// The system calls of a file replacement, in order: the new content flushed to the disk, the
// temporary file given a name, and the rename over the old file.
const QString kReplacementSteps[] = {QStringLiteral("fdatasync"), QStringLiteral("linkat"),
                                     QStringLiteral("rename")};

TEST(KilledMerge, LeavesTheOldOrTheWholeNewLogAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bench::SyntheticDayShape shape;
    shape.songsPerBreak = 400;
    shape.breaksPerHour = 4;
    const bench::SyntheticStation station =
        bench::WriteSyntheticStation(dir.path() + QLatin1Char('/'), kDay, 1, shape);
    const QString output = station.root + QStringLiteral("output");
    const QString work = station.root + QStringLiteral("work");
    const QString log = output + QLatin1Char('/') + kLogName;

    // The whole new log, from a run left alone, and how long such a run takes.
    QElapsedTimer timer;
    timer.start();
    const test::CommandRun reference = test::RunProgram(MergeArguments(station));
    const qint64 runMs = timer.elapsed();
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string newLog = ReadBytes(log);
    ASSERT_GT(newLog.size(), 1000000u);

    const std::string oldLog(69 * 1000, 'o');
    int killedRuns = 0;
    const auto checkFolders = [&](const char* moment) {
        SCOPED_TRACE(moment);
        // Besides the log, at most the whole new log under a temporary name (killed between
        // naming it and the rename), which the next run removes.
        for (const QString& name : Entries(output)) {
            if (name != kLogName) {
                EXPECT_TRUE(name.startsWith(kLogName + '.') && name.size() == kLogName.size() + 7)
                    << name.toStdString();
                EXPECT_EQ(ReadBytes(output + QLatin1Char('/') + name), newLog);
            }
        }
        const std::string now = ReadBytes(log);
        EXPECT_TRUE(now == oldLog || now == newLog) << "output log of " << now.size() << " bytes";
        for (const QString& name : Entries(work)) {
            // The report, the lock of the killed run, and the lock's own helper files (taken
            // over or ignored by the next run: their locks die with their process). A run
            // killed while taking over a killed run's helper leaves a helper of that helper
            // (".rmlock.rmlock", and so on), which the next run that finishes removes.
            QString lockName = name;
            while (lockName.endsWith(QStringLiteral(".rmlock"))) {
                lockName.chop(7);
            }
            EXPECT_TRUE(name == QStringLiteral("Error01.txt") ||
                        lockName == QStringLiteral("Error01.txt.lock"))
                << name.toStdString();
        }
    };

    for (const int percent : {2, 8, 15, 25, 35, 45, 55, 65}) {
        ASSERT_TRUE(WriteBytes(log, oldLog));
        killedRuns += MergeKilledAfter(station, static_cast<int>(runMs * percent / 100)).killed;
        checkFolders(("killed at " + std::to_string(percent) + "% of a run").c_str());
    }
    EXPECT_GE(killedRuns, 5) << "the merge finished before most kills: cannot test kills "
                                "during a run here";

    // At each step of replacing the old log. Killed just before the rename, the complete new
    // log is left under a temporary name, which the next run removes.
    for (const QString& step : kReplacementSteps) {
        ASSERT_TRUE(WriteBytes(log, oldLog));
        EXPECT_TRUE(
            KilledAtSystemCall(step, QStringLiteral(TX32MERGE_PATH), MergeArguments(station))
                .killed)
            << "the merge was not killed at " << step.toStdString();
        const QStringList left = Entries(output);
        const bool leftover = left.size() == 2 && left.at(1).startsWith(kLogName + '.');
        if (step == QStringLiteral("rename")) {
            EXPECT_TRUE(leftover) << "killed before its rename, the new log should be left under "
                                     "its temporary name";
        }
        if (leftover) {
            EXPECT_EQ(ReadBytes(output + QLatin1Char('/') + left.at(1)), newLog);
            const test::CommandRun next = test::RunProgram(MergeArguments(station));
            EXPECT_EQ(next.status, 0) << next.err;
            EXPECT_EQ(Entries(output), QStringList{kLogName});
        }
        checkFolders(("killed at " + step).toStdString().c_str());
    }

    // The next run goes through, taking over the lock of the killed one.
    const test::CommandRun after = test::RunProgram(MergeArguments(station));
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(ReadBytes(log), newLog);
    EXPECT_EQ(Entries(output), QStringList{kLogName});
    EXPECT_EQ(Entries(work), QStringList{QStringLiteral("Error01.txt")});
}

TEST(KilledSettingsWrite, LeavesTheOldOrTheWholeNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tandemix.ini"));
    const std::string head = "[General]\r\nVer=5.7.1\r\nFiller=";
    const std::string versions[2] = {head + std::string(20000, 'A') + "\r\n",
                                     head + std::string(20000, 'B') + "\r\n"};
    const auto check = [&](const std::string& moment) {
        SCOPED_TRACE(moment);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == versions[0] || now == versions[1])
            << "settings file of " << now.size() << " bytes";
        // Killed between naming the new file and the rename: the whole new file under a
        // temporary name, which nothing reads and a later write removes.
        for (const QString& name : Entries(dir.path())) {
            if (name != QStringLiteral("Tandemix.ini")) {
                EXPECT_TRUE(name.startsWith(QStringLiteral("Tandemix.ini.")) && name.size() == 19)
                    << name.toStdString();
                const std::string left = ReadBytes(dir.filePath(name));
                EXPECT_TRUE(left == versions[0] || left == versions[1]);
            }
        }
    };

    int killed = 0;
    for (const int delayMs : {0, 1, 3, 7, 15, 30, 60}) {
        ASSERT_TRUE(WriteBytes(path, versions[1]));
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_WRITER_PATH), {path});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the settings writer did not start";
        if (!writer.waitForFinished(delayMs)) {
            writer.kill();
        }
        killed += Finish(writer).killed;
        check("killed after " + std::to_string(delayMs) + " ms");
    }
    EXPECT_EQ(killed, 7) << "the settings writer stopped by itself";

    for (const QString& step : kReplacementSteps) {
        ASSERT_TRUE(WriteBytes(path, versions[1]));
        EXPECT_TRUE(KilledAtSystemCall(step, QStringLiteral(SETTINGS_WRITER_PATH), {path}).killed)
            << "the settings writer was not killed at " << step.toStdString();
        // A leftover of a write killed before its rename is removed by a later write once it
        // is old enough not to belong to a write still under way.
        for (const QString& name : Entries(dir.path())) {
            if (name != QStringLiteral("Tandemix.ini")) {
                EXPECT_EQ(ReadBytes(dir.filePath(name)), versions[0]);
                QFile leftover(dir.filePath(name));
                ASSERT_TRUE(leftover.open(QIODevice::ReadWrite));
                leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime);
                leftover.close();
                TIniEditor ini(TFileLocation::PathInFileName, path);
                EXPECT_TRUE(ini.WriteStr(QStringLiteral("General"), QStringLiteral("Filler"),
                                         QString(20000, QLatin1Char('A'))));
            }
        }
        check(("killed at " + step).toStdString());
        EXPECT_EQ(Entries(dir.path()).join(QLatin1Char(',')), QStringLiteral("Tandemix.ini"));
    }
}

}  // namespace
}  // namespace tx
