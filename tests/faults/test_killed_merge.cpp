// A merge or a settings write killed outright (SIGKILL) at many moments: the output log and the
// settings file are each either the old file or the complete new one, never a part, and no
// temporary file is left for a later run to trip over; the next merge takes over the station
// lock of the killed one.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fault_support.h"
#include "settings/ini_editor.h"
#include "synthetic_day.h"

namespace tx {
namespace {

using test::Entries;
using test::ReadBytes;
using test::SameBytes;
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

// strace running program with arguments, with strace's own options in front.
bool StartTraced(QProcess& process, const QStringList& straceOptions, const QString& program,
                 const QStringList& arguments) {
    process.start(QStringLiteral("strace"),
                  QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} + straceOptions +
                      QStringList{program} + arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot kill a process at a chosen system call here: strace does not "
                         "start ("
                      << process.errorString().toStdString() << ")";
        return false;
    }
    return true;
}

// Runs program with arguments and kills it as it enters the when-th call of the system call
// syscall (strace's fault injection), so it dies at an exact step, the same in every run.
KillOutcome KilledAtSystemCall(const QString& syscall, int when, const QString& program,
                               const QStringList& arguments) {
    QProcess process;
    if (!StartTraced(process,
                     {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                      QStringLiteral("trace=") + syscall, QStringLiteral("-e"),
                      QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(syscall).arg(when)},
                     program, arguments)) {
        return {};
    }
    return Finish(process);
}

// How many times a run of program makes each system call (strace's summary).
std::map<std::string, int> SystemCallCounts(const QString& program, const QStringList& arguments,
                                            const QString& summaryPath) {
    QProcess process;
    std::map<std::string, int> counts;
    if (!StartTraced(process, {QStringLiteral("-c"), QStringLiteral("-o"), summaryPath}, program,
                     arguments)) {
        return counts;
    }
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // "% time  seconds  usecs/call  calls  [errors]  syscall" rows between two rules.
    std::istringstream summary(ReadBytes(summaryPath));
    for (std::string line; std::getline(summary, line);) {
        std::istringstream row(line);
        std::vector<std::string> fields;
        for (std::string field; row >> field;) {
            fields.push_back(field);
        }
        if (fields.size() >= 5 && std::isdigit(static_cast<unsigned char>(fields[0][0])) &&
            fields.back() != "total") {
            counts[fields.back()] = std::stoi(fields[3]);
        }
    }
    return counts;
}

// Which call of each renaming system call puts the new log in place (the rename onto the log's
// own name) in a run of program: the merge renames other files too (its log history's record
// and report, after the log), so the log's rename need not be the last.
std::map<std::string, int> LogRenameCalls(const QString& program, const QStringList& arguments,
                                          const QString& tracePath, const QString& logPath) {
    QProcess process;
    std::map<std::string, int> at;
    if (!StartTraced(process,
                     {QStringLiteral("-o"), tracePath, QStringLiteral("-e"),
                      QStringLiteral("trace=rename,renameat,renameat2")},
                     program, arguments)) {
        return at;
    }
    process.waitForFinished(120000);
    const std::string target = ", \"" + QFile::encodeName(logPath).toStdString() + "\"";
    std::map<std::string, int> seen;
    std::istringstream trace(ReadBytes(tracePath));
    for (std::string line; std::getline(trace, line);) {
        // "rename(...)", or "[pid N] rename(...)" from another thread.
        const std::size_t open = line.find('(');
        if (open == std::string::npos) {
            continue;
        }
        const std::size_t start = line.find_last_of(" ]", open);
        const std::string call = line.substr(start == std::string::npos ? 0 : start + 1,
                                             open - (start == std::string::npos ? 0 : start + 1));
        const int number = ++seen[call];
        if (line.find(target) != std::string::npos && at.count(call) == 0) {
            at[call] = number;
        }
    }
    return at;
}

// The system calls that read, write, name or lock files, or list folders: a kill at any of them
// interrupts one step of the merge's work on the disk. (Calls that manage memory are left out:
// how many a run makes depends on where its buffers happen to lie.)
const char* const kFileSystemCalls[] = {
    "openat",     "open",      "read",   "pread64",  "write",      "pwrite64", "close",
    "newfstatat", "fstat",     "statx",  "flock",    "fcntl",      "linkat",   "link",
    "fdatasync",  "fsync",     "rename", "renameat", "renameat2",  "unlink",   "unlinkat",
    "getdents64", "ftruncate", "lseek",  "readlink", "readlinkat", "access",   "faccessat2",
    "statfs",     "fstatfs",   "fchmod", "mkdir",    "rmdir"};

// The system calls of a file replacement, in order: the new content flushed to the disk, the
// new file given its temporary name and the old file a second one, the rename over the old
// file and the folder's flush to disk.
const QString kReplacementSteps[] = {QStringLiteral("fdatasync"), QStringLiteral("linkat"),
                                     QStringLiteral("rename"), QStringLiteral("fsync")};

// A merge killed at the first, the middle and the last call of each system call that works on
// files: the output log is the old or the whole new one, no other file but a whole new or old
// log under a temporary name is left (which the next run removes), and the next run takes over
// the lock of the killed one. The kill points are counted calls, so every run of the test kills at
// the same steps, however loaded the machine.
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
    const QString program = QStringLiteral(TX32MERGE_PATH);

    // The whole new log, from a run left alone.
    const test::CommandRun reference = test::RunProgram(MergeArguments(station));
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string newLog = ReadBytes(log);
    ASSERT_GT(newLog.size(), 1000000u);

    // Every run below starts as this one does: an old log in place, the report of an earlier
    // run, nothing else.
    const std::string oldLog(69 * 1000, 'o');
    ASSERT_TRUE(WriteBytes(log, oldLog));
    const std::map<std::string, int> counts =
        SystemCallCounts(program, MergeArguments(station), dir.filePath(QStringLiteral("calls")));
    ASSERT_TRUE(SameBytes(ReadBytes(log), newLog));
    ASSERT_GT(counts.count("openat") + counts.count("open"), 0u)
        << "strace counted no system calls";
    ASSERT_TRUE(WriteBytes(log, oldLog));
    const std::map<std::string, int> logRenames = LogRenameCalls(
        program, MergeArguments(station), dir.filePath(QStringLiteral("renames")), log);
    ASSERT_FALSE(logRenames.empty()) << "strace saw no rename of the log";

    for (const char* const call : kFileSystemCalls) {
        const auto found = counts.find(call);
        if (found == counts.end()) {
            continue;
        }
        const int count = found->second;
        const auto logRename = logRenames.find(call);
        const int renamesLog = logRename == logRenames.end() ? 0 : logRename->second;
        std::set<int> moments{1, (count + 1) / 2, count};
        if (renamesLog > 0) {
            moments.insert(renamesLog);
        }
        for (const int when : moments) {
            const std::string moment = "killed at call " + std::to_string(when) + " of " +
                                       std::to_string(count) + " of " + call;
            SCOPED_TRACE(moment);
            ASSERT_TRUE(WriteBytes(log, oldLog));
            EXPECT_TRUE(KilledAtSystemCall(QString::fromLatin1(call), when, program,
                                           MergeArguments(station))
                            .killed)
                << "the merge was not killed";

            const std::string now = ReadBytes(log);
            EXPECT_TRUE(now == oldLog || now == newLog)
                << "the output log is neither the old nor the new one: "
                << SameBytes(now, newLog).message();
            // Besides the log, at most the whole new log under a temporary name (killed before
            // the rename) and the old log's second name (kept until the rename is on the disk),
            // which the next run removes.
            bool leftover = false;
            for (const QString& name : Entries(output)) {
                if (name != kLogName) {
                    leftover = true;
                    EXPECT_TRUE(name.startsWith(kLogName + '.') &&
                                name.size() == kLogName.size() + 7)
                        << name.toStdString();
                    const std::string left = ReadBytes(output + QLatin1Char('/') + name);
                    EXPECT_TRUE(left == oldLog || left == newLog)
                        << SameBytes(left, newLog).message();
                }
            }
            if (when == renamesLog) {
                EXPECT_TRUE(leftover) << "killed before its rename, the new log should be left "
                                         "under its temporary name";
            }
            for (const QString& name : Entries(work)) {
                // The report, and the lock of the killed run (never empty: it is named only
                // once complete), which the next run takes over; the station's log history,
                // with nothing half-written in it.
                EXPECT_TRUE(name == QStringLiteral("Error01.txt") ||
                            name == QStringLiteral("Error01.txt.lock") ||
                            name == QStringLiteral("History"))
                    << name.toStdString();
                if (name == QStringLiteral("Error01.txt.lock")) {
                    EXPECT_FALSE(ReadBytes(work + QStringLiteral("/Error01.txt.lock")).empty());
                }
            }

            // The next run goes through, taking over the lock of the killed one and removing
            // the leftover, and leaves the folders as a run left alone does.
            const test::CommandRun next = test::RunProgram(MergeArguments(station));
            EXPECT_EQ(next.status, 0) << next.err;
            EXPECT_TRUE(SameBytes(ReadBytes(log), newLog));
            EXPECT_EQ(Entries(output), QStringList{kLogName});
            EXPECT_EQ(Entries(work),
                      (QStringList{QStringLiteral("Error01.txt"), QStringLiteral("History")}));
            EXPECT_EQ(test::HistoryLeftovers(work), QStringList{});
        }
    }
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
        // Killed during the replacement: the whole new file, or the old one's second name, under
        // a temporary name, which nothing reads and a later write removes.
        for (const QString& name : Entries(dir.path())) {
            if (name != QStringLiteral("Tandemix.ini")) {
                EXPECT_TRUE(name.startsWith(QStringLiteral("Tandemix.ini.")) && name.size() == 19)
                    << name.toStdString();
                const std::string left = ReadBytes(dir.filePath(name));
                EXPECT_TRUE(left == versions[0] || left == versions[1]);
            }
        }
    };

    // Kills after timed delays land wherever the writer happens to be; on a loaded machine the
    // writer may also finish first, which must leave a whole file as well. That every step of
    // the replacement is hit is shown by the kills at counted system calls below.
    for (const int delayMs : {0, 1, 3, 7, 15, 30, 60}) {
        ASSERT_TRUE(WriteBytes(path, versions[1]));
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_WRITER_PATH), {path});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the settings writer did not start";
        if (!writer.waitForFinished(delayMs)) {
            writer.kill();
        }
        Finish(writer);
        check("killed after " + std::to_string(delayMs) + " ms");
    }
    // The kills at counted system calls start from a folder without the leftovers above.
    for (const QString& name : Entries(dir.path())) {
        if (name != QStringLiteral("Tandemix.ini")) {
            ASSERT_TRUE(QFile::remove(dir.filePath(name)));
        }
    }

    for (const QString& step : kReplacementSteps) {
        ASSERT_TRUE(WriteBytes(path, versions[1]));
        EXPECT_TRUE(
            KilledAtSystemCall(step, 1, QStringLiteral(SETTINGS_WRITER_PATH), {path}).killed)
            << "the settings writer was not killed at " << step.toStdString();
        // The leftovers of a write killed during its replacement are removed by a later write
        // once they are old enough not to belong to a write still under way.
        bool leftovers = false;
        for (const QString& name : Entries(dir.path())) {
            if (name != QStringLiteral("Tandemix.ini")) {
                leftovers = true;
                const std::string left = ReadBytes(dir.filePath(name));
                EXPECT_TRUE(left == versions[0] || left == versions[1]);
                QFile leftover(dir.filePath(name));
                ASSERT_TRUE(leftover.open(QIODevice::ReadWrite));
                leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime);
                leftover.close();
            }
        }
        if (leftovers) {
            // The other value than the file holds, so that the write is not skipped.
            const QChar other =
                ReadBytes(path) == versions[0] ? QLatin1Char('B') : QLatin1Char('A');
            TIniEditor ini(TFileLocation::PathInFileName, path);
            EXPECT_TRUE(ini.WriteStr(QStringLiteral("General"), QStringLiteral("Filler"),
                                     QString(20000, other)));
        }
        check(("killed at " + step).toStdString());
        EXPECT_EQ(Entries(dir.path()).join(QLatin1Char(',')), QStringLiteral("Tandemix.ini"));
    }
}

}  // namespace
}  // namespace tx
