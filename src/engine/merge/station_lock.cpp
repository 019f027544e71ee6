#include "station_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <chrono>

#include "platform/lock_file.h"
#include "platform/process.h"
#include "records/ansi_text.h"

namespace tx {

namespace {

// A merge takes minutes. A lock this old comes from a run that died on another machine (on
// the same machine the dead process is recognised at once).
constexpr std::chrono::hours kStaleAfter{12};

}  // namespace

QString StationLock::PathFor(const QString& reportPath) {
    return reportPath + QStringLiteral(".lock");
}

StationLock::StationLock(const QString& reportPath) : path_(PathFor(reportPath)) {
    if (!platform::kOwnLockFiles) {
        lockThroughQLockFile();
        return;
    }
    error_ = platform::CreateOwnLockFile(path_, &ownFile_);
    if (error_ != QLockFile::LockFailedError) {
        outcome_ = error_ == QLockFile::NoError ? Outcome::Locked : Outcome::Unavailable;
        return;
    }
    // The name is taken. Only a lock file can be held or taken over; anything else there would
    // be told as a merge that never ends, so it is named instead, and left alone.
    notALockFile_ = toAnsi(platform::NotALockFile(path_));
    if (!notALockFile_.empty()) {
        outcome_ = Outcome::NotALockFile;
        return;
    }
    // Held, or left by a run that died: QLockFile tells which and removes a dead one's lock.
    lockThroughQLockFile();
    if (outcome_ == Outcome::Locked) {
        // From here on the lock is this run's own file, like one made at the first attempt.
        file_->unlock();
        file_.reset();
        error_ = platform::CreateOwnLockFile(path_, &ownFile_);
        outcome_ = error_ == QLockFile::NoError           ? Outcome::Locked
                   : error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                          : Outcome::Unavailable;
        return;
    }
    // A lock nobody holds that QLockFile could not remove: the folder went read-only since.
    if (outcome_ == Outcome::HeldElsewhere && platform::LockFileHeldByNoOne(path_)) {
        file_.reset();
        const QString problem = platform::RemoveLeftOverLockFile(path_);
        if (!problem.isEmpty()) {
            leftOverProblem_ = toAnsi(problem);
            outcome_ = Outcome::LeftOver;
            return;
        }
        error_ = platform::CreateOwnLockFile(path_, &ownFile_);
        outcome_ = error_ == QLockFile::NoError           ? Outcome::Locked
                   : error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                          : Outcome::Unavailable;
    }
}

void StationLock::lockThroughQLockFile() {
    file_ = std::make_unique<QLockFile>(path_);
    file_->setStaleLockTime(kStaleAfter);
    if (file_->tryLock(0)) {
        outcome_ = Outcome::Locked;
        error_ = QLockFile::NoError;
        return;
    }
    error_ = file_->error();
    // A lock file without its owner's details belongs to a run of an earlier version killed as
    // it was making it, or to one making it now. A live one holds the file's flock, which
    // removeStaleLockFile() needs: a dead one's lock is taken over at once.
    qint64 pid = 0;
    QString host;
    QString app;
    if (error_ == QLockFile::LockFailedError && !file_->getLockInfo(&pid, &host, &app) &&
        file_->removeStaleLockFile() && file_->tryLock(0)) {
        outcome_ = Outcome::Locked;
        error_ = QLockFile::NoError;
        return;
    }
    outcome_ = error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

StationLock::~StationLock() {
    release();
}

std::string StationLock::release() {
    if (ownFile_ >= 0) {
        const QString problem = platform::RemoveOwnLockFile(path_, ownFile_);
        ownFile_ = -1;
        if (!problem.isEmpty()) {
            return "The station lock file " + toAnsi(QDir::toNativeSeparators(path_)) +
                   " could not be removed (" + toAnsi(problem) +
                   ").\r\nThe next merges of the station are refused until it is gone: make "
                   "the folder writable again (the next merge then removes it), or delete the "
                   "file.";
        }
    }
    // A QLockFile removes the file it holds itself.
    file_.reset();
    return {};
}

std::string StationLock::holder() const {
    qint64 pid = 0;
    QString host;
    QString app;
    if (!QLockFile(path_).getLockInfo(&pid, &host, &app)) {
        return "another process";
    }
    std::string text = "process " + std::to_string(pid);
    if (!app.isEmpty()) {
        text += " (" + toAnsi(app) + ")";
    }
    if (!host.isEmpty()) {
        text += " on " + toAnsi(host);
    }
    return text;
}

QString StationLock::LiveHolder(const QString& reportPath) {
    const QString path = PathFor(reportPath);
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    const qint64 age = info.lastModified().secsTo(QDateTime::currentDateTime());
    qint64 pid = 0;
    QString host;
    QString app;
    if (!QLockFile(path).getLockInfo(&pid, &host, &app)) {
        // A run writes its details at once; an empty lock this young is still being made.
        return age < 10 ? QStringLiteral("another process") : QString();
    }
    bool alive = age < std::chrono::duration_cast<std::chrono::seconds>(kStaleAfter).count();
#ifdef Q_OS_WIN
    // Windows records the computer name in capitals; the host name may be in lower case.
    const Qt::CaseSensitivity hostCase = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity hostCase = Qt::CaseSensitive;
#endif
    if (host.compare(QSysInfo::machineHostName(), hostCase) == 0) {
        alive = platform::ProcessIsAlive(pid);
    }
    if (!alive) {
        return {};
    }
    QString text = QStringLiteral("process %1").arg(pid);
    if (!app.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(app);
    }
    if (!host.isEmpty()) {
        text += QStringLiteral(" on %1").arg(host);
    }
    return text;
}

std::string StationLock::unavailableReason() const {
    if (error_ == QLockFile::PermissionError) {
        return "the folder cannot be written";
    }
    return "the folder may be full or unreachable";
}

}  // namespace tx
