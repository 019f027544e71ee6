#include "station_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <chrono>

#include "ansi_text.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifdef Q_OS_UNIX
#include <signal.h>

#include <cerrno>
#endif

namespace tx {

namespace {

// A merge takes minutes. A lock this old comes from a run that died on another machine (on
// the same machine the dead process is recognised at once).
constexpr std::chrono::hours kStaleAfter{12};

#ifdef Q_OS_LINUX

// The name QLockFile records for this program, and compares with the program running under
// the recorded process id to tell a live holder from a reused id: the file name of
// /proc/<pid>/exe.
QByteArray OwnProgramName() {
    const QByteArray link =
        "/proc/" + QByteArray::number(QCoreApplication::applicationPid()) + "/exe";
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
        if (length < 0) {
            // Without /proc QLockFile records no name; with it, an unreadable link as "/ERROR/".
            return ::access("/proc/version", F_OK) == 0 ? QByteArrayLiteral("/ERROR/")
                                                        : QByteArray();
        }
        if (length < target.size()) {
            target.truncate(length);
            break;
        }
        target.resize(target.size() * 2);
    }
    const QByteArray deleted = " (deleted)";
    if (target.endsWith(deleted)) {
        target.chop(deleted.size());
    }
    return QFile::decodeName(target.mid(target.lastIndexOf('/') + 1)).toUtf8();
}

// What QLockFile writes into its lock file, line by line: process id, program name, host
// name, machine id and boot id. Only the process id and the host name can change while this
// program runs; the rest is read once.
QByteArray LockFileContent() {
    static const QByteArray programName = OwnProgramName();
    static const QByteArray machineAndBoot =
        QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + programName + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + machineAndBoot;
}

bool WriteAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n =
            ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += n;
    }
    return true;
}

// Creates the lock file as QLockFile does (exclusively, flocked, with the owner's details), but
// without flushing it to disk. On success fd holds the open file.
QLockFile::LockError CreateLockFile(const QString& path, int* fd) {
    const QByteArray name = QFile::encodeName(path);
    // The details are ready before the file exists: a run killed between making the file and
    // writing them leaves an empty lock, which blocks the station for a while.
    const QByteArray content = LockFileContent();
    int file = -1;
    do {
        file = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        switch (errno) {
            case EEXIST:
                return QLockFile::LockFailedError;
            case EACCES:
            case EROFS:
                return QLockFile::PermissionError;
            default:
                return QLockFile::UnknownError;
        }
    }
    // The flock keeps a QLockFile that believes the lock stale from removing it while held.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        qWarning() << "setNativeLocks failed:" << qt_error_string(errno);
    }
    if (!WriteAll(file, content)) {
        ::close(file);
        if (::unlink(name.constData()) != 0) {
            qWarning("QLockFile: Could not remove our own lock file %s: %ls.", name.constData(),
                     qUtf16Printable(qt_error_string()));
        }
        return QLockFile::UnknownError;  // folder full
    }
    *fd = file;
    return QLockFile::NoError;
}

void RemoveLockFile(const QString& path, int fd) {
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        qWarning(
            "Could not remove our own lock file %s: %ls (maybe permissions changed "
            "meanwhile?)",
            name.constData(), qUtf16Printable(qt_error_string()));
    }
    ::close(fd);
}

#endif  // Q_OS_LINUX

}  // namespace

QString StationLock::PathFor(const QString& reportPath) {
    return reportPath + QStringLiteral(".lock");
}

StationLock::StationLock(const QString& reportPath) : path_(PathFor(reportPath)) {
#ifdef Q_OS_LINUX
    error_ = CreateLockFile(path_, &ownFile_);
    if (error_ != QLockFile::LockFailedError) {
        outcome_ = error_ == QLockFile::NoError ? Outcome::Locked : Outcome::Unavailable;
        return;
    }
#endif
    lockThroughQLockFile();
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
    // A lock file without its owner's details belongs to a run killed as it was making it (a
    // live run writes them at once): taken over after a short grace period.
    qint64 pid = 0;
    QString host;
    QString app;
    if (error_ == QLockFile::LockFailedError && !file_->getLockInfo(&pid, &host, &app) &&
        QFileInfo(path_).lastModified().secsTo(QDateTime::currentDateTime()) >= 10 &&
        file_->removeStaleLockFile() && file_->tryLock(0)) {
        outcome_ = Outcome::Locked;
        error_ = QLockFile::NoError;
        return;
    }
    outcome_ = error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

StationLock::~StationLock() {
#ifdef Q_OS_LINUX
    if (ownFile_ >= 0) {
        RemoveLockFile(path_, ownFile_);
    }
#endif
    // A QLockFile removes the file it holds itself.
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
#ifdef Q_OS_UNIX
    if (host == QSysInfo::machineHostName()) {
        alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    }
#endif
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
