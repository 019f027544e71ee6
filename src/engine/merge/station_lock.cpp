#include "station_lock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <chrono>

#include "platform/process.h"
#include "records/ansi_text.h"
#include "report/interrupted_save.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

QLockFile::LockError ErrorOf(int error) {
    switch (error) {
        case EEXIST:
            return QLockFile::LockFailedError;
        case EACCES:
        case EPERM:
        case EROFS:
            return QLockFile::PermissionError;
        default:
            return QLockFile::UnknownError;
    }
}

// Gives the open file fd, already complete, the name path; fails with EEXIST when the name is
// taken. An unnamed file is named through its /proc link; a named one gets a second name.
bool LinkInto(int fd, const QByteArray& temporaryName, const QByteArray& path) {
    int result;
    if (temporaryName.isEmpty()) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        result =
            ::linkat(AT_FDCWD, link.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    } else {
        result = ::link(temporaryName.constData(), path.constData());
    }
    return result == 0;
}

// Opens a file for the lock's content in the lock's folder: one without a name where the file
// system allows it (nothing is left if the run is killed while making the lock), otherwise
// under a temporary name (path + "." + six characters), which temporaryName receives.
int OpenUnnamedFile(const QByteArray& path, QByteArray& temporaryName) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : path.left(slash + 1);
    int file;
    do {
        file = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    } while (file < 0 && errno == EINTR);
    if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return file;
    }
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = path + '.';
        for (int i = 0; i < 6; ++i) {
            temporaryName += kLetters[QRandomGenerator::global()->bounded(62)];
        }
        do {
            file = ::open(temporaryName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (file < 0 && errno == EINTR);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    return -1;
}

// Creates the lock file as QLockFile does (exclusively, flocked, with the owner's details), but
// without flushing it to disk. The file gets its name only once it is complete and flocked, so
// no run, however it ends, leaves an empty lock file behind or shows one to another run. On
// success fd holds the open file.
QLockFile::LockError CreateLockFile(const QString& path, int* fd) {
    const QByteArray name = QFile::encodeName(path);
    QByteArray temporaryName;
    const int file = OpenUnnamedFile(name, temporaryName);
    if (file < 0) {
        const int error = errno;
        // A folder that cannot be written may still hold a lock: held, or left by a run that
        // ended before the folder turned read-only.
        struct stat st {};
        if (error != EEXIST && ::lstat(name.constData(), &st) == 0) {
            return QLockFile::LockFailedError;
        }
        return ErrorOf(error);
    }
    const auto giveUp = [&](int error) {
        ::close(file);
        if (!temporaryName.isEmpty()) {
            ::unlink(temporaryName.constData());
        }
        return ErrorOf(error);
    };
    // The flock keeps a QLockFile that believes the lock stale from removing it while held.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        qWarning() << "setNativeLocks failed:" << qt_error_string(errno);
    }
    if (!WriteAll(file, LockFileContent())) {
        return giveUp(errno);  // folder full
    }
    if (!LinkInto(file, temporaryName, name)) {
        return giveUp(errno);
    }
    if (!temporaryName.isEmpty()) {
        ::unlink(temporaryName.constData());
        // Where files are always named first, a run killed while making its lock may have
        // left one under its temporary name.
        RemoveInterruptedSaves(path, std::chrono::minutes{1});
    }
    *fd = file;
    return QLockFile::NoError;
}

// Why a lock file in a folder could not be removed, for the operator.
std::string RemovalProblem(int error) {
    switch (error) {
        case EROFS:
            return "the folder is read-only";
        case EACCES:
        case EPERM:
            return "the folder cannot be written";
        default:
            return toAnsi(qt_error_string(error));
    }
}

// Removes this run's lock file and closes it; on failure, errno's reason for the operator.
std::string RemoveLockFile(const QString& path, int fd) {
    const QByteArray name = QFile::encodeName(path);
    std::string problem;
    if (::unlink(name.constData()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        problem = RemovalProblem(errno);
    }
    ::close(fd);
    return problem;
}

// What has the lock file's name when it is no lock file a merge could have made or could hold:
// a folder, a pipe or device, or a symbolic link to none of those or to nothing at all (nobody
// holds a lock through a link to a missing file, and the link is not ours to remove). Empty
// for a regular file or a link to one, which are locks as before.
std::string NotALockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return "a folder";
    }
    if (!S_ISLNK(st.st_mode)) {
        return "not a file (a pipe, socket or device)";
    }
    const std::string link =
        "a symbolic link to " + toAnsi(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        const int error = errno;
        return link + (error == ENOENT
                           ? std::string(", which does not exist")
                           : ", which cannot be reached (" + toAnsi(qt_error_string(error)) + ")");
    }
    if (S_ISREG(target.st_mode)) {
        return {};
    }
    return link + (S_ISDIR(target.st_mode) ? ", a folder" : ", which is not a file");
}

// Whether the lock file at name is held by no live process: nobody holds its flock (every
// live holder does) and its details, if any, name a process of this machine that has ended.
bool HeldByNoOne(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!unheld) {
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString app;
    if (!QLockFile(path).getLockInfo(&pid, &host, &app)) {
        return true;
    }
    return host == QSysInfo::machineHostName() && pid > 0 &&
           ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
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
    // The name is taken. Only a lock file can be held or taken over; anything else there would
    // be told as a merge that never ends, so it is named instead, and left alone.
    notALockFile_ = NotALockFile(path_);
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
        error_ = CreateLockFile(path_, &ownFile_);
        outcome_ = error_ == QLockFile::NoError           ? Outcome::Locked
                   : error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                          : Outcome::Unavailable;
        return;
    }
    // A lock nobody holds that QLockFile could not remove: the folder went read-only since.
    if (outcome_ == Outcome::HeldElsewhere && HeldByNoOne(path_)) {
        file_.reset();
        if (::unlink(QFile::encodeName(path_).constData()) != 0) {
            leftOverProblem_ = RemovalProblem(errno);
            outcome_ = Outcome::LeftOver;
            return;
        }
        error_ = CreateLockFile(path_, &ownFile_);
        outcome_ = error_ == QLockFile::NoError           ? Outcome::Locked
                   : error_ == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                          : Outcome::Unavailable;
    }
#else
    lockThroughQLockFile();
#endif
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
#ifdef Q_OS_LINUX
    if (ownFile_ >= 0) {
        const std::string problem = RemoveLockFile(path_, ownFile_);
        ownFile_ = -1;
        if (!problem.empty()) {
            return "The station lock file " + toAnsi(QDir::toNativeSeparators(path_)) +
                   " could not be removed (" + problem +
                   ").\r\nThe next merges of the station are refused until it is gone: make "
                   "the folder writable again (the next merge then removes it), or delete the "
                   "file.";
        }
    }
#endif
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
