#include "lock_file.h"

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <chrono>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interrupted_save.h"
#endif

namespace tx::platform {

#ifdef Q_OS_LINUX

namespace {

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

}  // namespace

QLockFile::LockError CreateOwnLockFile(const QString& path, int* fd) {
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
        tx::RemoveInterruptedSaves(path, std::chrono::minutes{1});
    }
    *fd = file;
    return QLockFile::NoError;
}

namespace {

// Why a lock file in a folder could not be removed, for the operator.
QString LockFileRemovalProblem(int error) {
    switch (error) {
        case EROFS:
            return QStringLiteral("the folder is read-only");
        case EACCES:
        case EPERM:
            return QStringLiteral("the folder cannot be written");
        default:
            return qt_error_string(error);
    }
}

}  // namespace

QString RemoveOwnLockFile(const QString& path, int fd) {
    const QByteArray name = QFile::encodeName(path);
    QString problem;
    if (::unlink(name.constData()) != 0 && errno != ENOENT && errno != ENOTDIR) {
        problem = LockFileRemovalProblem(errno);
    }
    ::close(fd);
    return problem;
}

QString RemoveLeftOverLockFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        return LockFileRemovalProblem(errno);
    }
    return {};
}

QString NotALockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || S_ISREG(st.st_mode)) {
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("a folder");
    }
    if (!S_ISLNK(st.st_mode)) {
        return QStringLiteral("not a file (a pipe, socket or device)");
    }
    const QString link = QStringLiteral("a symbolic link to ") +
                         QDir::toNativeSeparators(QFileInfo(path).symLinkTarget());
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        const int error = errno;
        return link + (error == ENOENT ? QStringLiteral(", which does not exist")
                                       : QStringLiteral(", which cannot be reached (") +
                                             qt_error_string(error) + QStringLiteral(")"));
    }
    if (S_ISREG(target.st_mode)) {
        return {};
    }
    return link + (S_ISDIR(target.st_mode) ? QStringLiteral(", a folder")
                                           : QStringLiteral(", which is not a file"));
}

bool LockFileHeldByNoOne(const QString& path) {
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

#else

// Elsewhere QLockFile makes and removes the lock files (kOwnLockFiles is false): these are
// never called.

QLockFile::LockError CreateOwnLockFile(const QString&, int*) {
    return QLockFile::UnknownError;
}

QString RemoveOwnLockFile(const QString&, int) {
    return {};
}

QString RemoveLeftOverLockFile(const QString&) {
    return {};
}

QString NotALockFile(const QString&) {
    return {};
}

bool LockFileHeldByNoOne(const QString&) {
    return false;
}

#endif

}  // namespace tx::platform
