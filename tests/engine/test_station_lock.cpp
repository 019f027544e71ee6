// The station lock against QLockFile: runs of earlier versions lock a station through QLockFile,
// and a run of this version must exclude them, and they it, on the same work folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "file_helpers.h"
#include "merge/station_lock.h"

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tx {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The name QLockFile records for this program.
QString ProgramName() {
#ifdef Q_OS_LINUX
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
#else
    QTemporaryDir dir;
    QLockFile reference(dir.filePath(QStringLiteral("reference.lock")));
    qint64 pid = 0;
    QString app;
    reference.tryLock(0);
    QLockFile(reference.fileName()).getLockInfo(&pid, nullptr, &app);
    return app;
#endif
}

qint64 OwnPid() {
    return QCoreApplication::applicationPid();
}

class StationLockTest : public ::testing::Test {
  protected:
    QString report() const { return dir.filePath(QStringLiteral("Error01.txt")); }
    QString lockPath() const { return StationLock::PathFor(report()); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(StationLockTest, LockIsQLockFilesLock) {
    ASSERT_TRUE(dir.isValid());
    std::string expectedContent;
    {
        QLockFile reference(dir.filePath(QStringLiteral("reference.lock")));
        ASSERT_TRUE(reference.tryLock(0));
        expectedContent = ReadBytes(dir.filePath(QStringLiteral("reference.lock")));
    }

    QLockFile theirs(lockPath());
    {
        StationLock mine(report());
        ASSERT_EQ(mine.outcome(), StationLock::Outcome::Locked);
        EXPECT_EQ(mine.lockPath(), dir.filePath(QStringLiteral("Error01.txt.lock")));
        EXPECT_EQ(ReadBytes(lockPath()), expectedContent);

        EXPECT_FALSE(theirs.tryLock(0));
        EXPECT_EQ(theirs.error(), QLockFile::LockFailedError);
        qint64 pid = 0;
        QString host;
        QString app;
        ASSERT_TRUE(theirs.getLockInfo(&pid, &host, &app));
        EXPECT_EQ(pid, OwnPid());
        EXPECT_EQ(app, ProgramName());
        EXPECT_EQ(host, QSysInfo::machineHostName());
        // QLockFile removes a lock it believes stale only when it can flock the file: held here.
        EXPECT_FALSE(theirs.removeStaleLockFile());
        EXPECT_TRUE(QFileInfo::exists(lockPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_TRUE(theirs.tryLock(0));
}

TEST_F(StationLockTest, LockHeldByQLockFileOrAnotherStationLockIsRefused) {
    ASSERT_TRUE(dir.isValid());
    const std::string holder = "process " + std::to_string(OwnPid()) + " (" +
                               ProgramName().toStdString() + ") on " +
                               QSysInfo::machineHostName().toStdString();
    {
        QLockFile theirs(lockPath());
        ASSERT_TRUE(theirs.tryLock(0));
        const std::string held = ReadBytes(lockPath());
        StationLock mine(report());
        EXPECT_EQ(mine.outcome(), StationLock::Outcome::HeldElsewhere);
        EXPECT_EQ(mine.holder(), holder);
        EXPECT_EQ(ReadBytes(lockPath()), held);
    }
    {
        StationLock first(report());
        ASSERT_EQ(first.outcome(), StationLock::Outcome::Locked);
        StationLock second(report());
        EXPECT_EQ(second.outcome(), StationLock::Outcome::HeldElsewhere);
        EXPECT_EQ(second.holder(), holder);
    }
    StationLock again(report());
    EXPECT_EQ(again.outcome(), StationLock::Outcome::Locked);
}

TEST_F(StationLockTest, MissingFolderIsUnavailable) {
    const QString report = dir.filePath(QStringLiteral("gone/Error01.txt"));
    StationLock lock(report);
    EXPECT_EQ(lock.outcome(), StationLock::Outcome::Unavailable);
    EXPECT_EQ(lock.unavailableReason(), "the folder may be full or unreachable");
    EXPECT_FALSE(QFileInfo::exists(StationLock::PathFor(report)));
}

#ifdef Q_OS_LINUX
// Lock files left by other runs, in QLockFile's format: which are taken over, which honoured.
TEST_F(StationLockTest, StaleLocksAreTakenOver) {
    ASSERT_TRUE(dir.isValid());
    const std::string program = ProgramName().toStdString();
    const std::string host = QSysInfo::machineHostName().toStdString();
    const std::string machine = QSysInfo::machineUniqueId().toStdString();
    const std::string boot = QSysInfo::bootUniqueId().toStdString();
    const std::string ownPid = std::to_string(OwnPid());
    // Above the kernel's largest process id: no process has it.
    const std::string deadPid = "1073741823";
    // A live process running another program.
    const std::string otherProgramPid = std::to_string(::getppid());
    const auto content = [](const std::string& pid, const std::string& app,
                            const std::string& hostName, const std::string& machineId,
                            const std::string& bootId) {
        return pid + "\n" + app + "\n" + hostName + "\n" + machineId + "\n" + bootId + "\n";
    };
    struct Case {
        const char* what;
        std::string content;
        int ageSeconds;
        bool takenOver;
        bool beingMade = false;  // its maker holds the file's flock, as a live one does
    };
    const Case cases[] = {
        {"process gone", content(deadPid, program, host, machine, boot), 0, true},
        {"process id reused by another program",
         content(otherProgramPid, program, host, machine, boot), 0, true},
        {"live holder", content(ownPid, program, host, machine, boot), 0, false},
        {"live holder, no machine or boot id", content(ownPid, program, host, "", ""), 0, false},
        {"machine rebooted since", content(ownPid, program, host, machine, "0-0-0-0"), 0, true},
        {"other machine, recent", content(deadPid, program, "elsewhere", "m2", "b2"), 3600, false},
        {"other machine, 13 hours old", content(deadPid, program, "elsewhere", "m2", "b2"),
         13 * 3600, true},
        // A run of an earlier version killed while making its lock: nobody holds the flock.
        {"empty, just made", "", 0, true},
        {"empty, a minute old", "", 60, true},
        {"unreadable details, just made", "x\n", 0, true},
        {"empty, being made", "", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(lockPath(), c.content));
        if (c.ageSeconds > 0) {
            QFile file(lockPath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                         QFileDevice::FileModificationTime));
        }
        {
            QFile maker(lockPath());
            if (c.beingMade) {
                ASSERT_TRUE(maker.open(QIODevice::ReadOnly));
                ASSERT_EQ(::flock(maker.handle(), LOCK_EX | LOCK_NB), 0);
            }
            StationLock lock(report());
            if (c.takenOver) {
                EXPECT_EQ(lock.outcome(), StationLock::Outcome::Locked);
                EXPECT_EQ(ReadBytes(lockPath()).rfind(ownPid + "\n" + program + "\n", 0), 0u);
            } else {
                EXPECT_EQ(lock.outcome(), StationLock::Outcome::HeldElsewhere);
                EXPECT_EQ(ReadBytes(lockPath()), c.content);
            }
        }
        EXPECT_EQ(entries(), c.takenOver ? QStringList{} : QStringList{"Error01.txt.lock"});
        QFile::remove(lockPath());
    }
}

// Something other than a lock file under the lock's name is named for what it is and left
// alone: it is no merge that will ever end, and no link is followed to make a lock.
TEST_F(StationLockTest, NameTakenByNoLockFileIsNamedAndLeftAlone) {
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing/target.lock"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* what;
        std::function<bool()> make;
        std::string says;
    };
    const Case cases[] = {
        {"folder", [&] { return QDir().mkdir(lockPath()); }, "a folder"},
        {"link to a missing file", [&] { return QFile::link(missing, lockPath()); },
         "a symbolic link to " + missing.toStdString() + ", which does not exist"},
        {"link to a folder", [&] { return QFile::link(folder, lockPath()); },
         "a symbolic link to " + folder.toStdString() + ", a folder"},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(lockPath()).constData(), 0600) == 0; },
         "not a file (a pipe, socket or device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        const QFileInfo before(lockPath());
        {
            StationLock lock(report());
            EXPECT_EQ(lock.outcome(), StationLock::Outcome::NotALockFile);
            EXPECT_EQ(lock.notALockFile(), c.says);
            EXPECT_EQ(lock.release(), "");
        }
        const QFileInfo after(lockPath());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_TRUE(after.exists() || after.isSymLink());
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_TRUE(QDir(folder).isEmpty());
        if (after.isDir() && !after.isSymLink()) {
            ASSERT_TRUE(QDir(lockPath()).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(lockPath()));
        }
    }
    // A link to a lock file is a lock file as before.
    const QString real = dir.filePath(QStringLiteral("real.lock"));
    ASSERT_TRUE(WriteBytes(real, ""));
    ASSERT_TRUE(QFile::link(real, lockPath()));
    StationLock lock(report());
    EXPECT_NE(lock.outcome(), StationLock::Outcome::NotALockFile);
}
#endif

}  // namespace
}  // namespace tx
