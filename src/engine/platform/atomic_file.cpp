#include "atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <restartmanager.h>
// clang-format on

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <vector>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tx::platform {

namespace {

// The target's name, a dot and six letters or digits.
QString TemporaryName(const QString& path) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i) {
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return name;
}

// The file a path names once its symbolic links are followed (the target itself when it does
// not exist yet): the new content replaces that file, and the link stays a link.
QString FinalPath(const QString& path) {
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink()) {
        info.setFile(info.symLinkTarget());
    }
    return depth > 0 ? info.filePath() : path;
}

}  // namespace

AtomicFile::AtomicFile(const QString& path) : path_(FinalPath(path)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(Step step, int code) {
    failedStep_ = step;
    errorCode_ = code;
    errorString_ = qt_error_string(code);
    discard();
    return false;
}

#ifdef _WIN32

namespace {

std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// How long a replacement waits for another program to close the old file.
constexpr std::chrono::seconds kHeldFileWait{3};

// Renames from over to with the semantics of POSIX rename(): the name is replaced even while
// another program has the old file open with delete sharing (as our own readers open files);
// that program goes on reading the old file. Returns ERROR_SUCCESS or the system's error;
// ERROR_INVALID_PARAMETER where the system or file system does not offer it.
DWORD ReplaceWithPosixSemantics(const QString& from, const QString& over) {
    constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD kReplaceIfExists = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    struct RenameInfoEx {
        DWORD flags;
        HANDLE rootDirectory;
        DWORD fileNameLength;
        WCHAR fileName[1];
    };
    const std::wstring target = Wide(QFileInfo(over).absoluteFilePath());
    std::vector<char> buffer(sizeof(RenameInfoEx) + target.size() * sizeof(WCHAR));
    auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
    info->flags = kReplaceIfExists | kPosixSemantics;
    info->rootDirectory = nullptr;
    info->fileNameLength = static_cast<DWORD>(target.size() * sizeof(WCHAR));
    std::copy(target.begin(), target.end(), info->fileName);

    HANDLE file = ::CreateFileW(Wide(from).c_str(), DELETE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError();
    }
    const bool renamed = ::SetFileInformationByHandle(file, kFileRenameInfoEx, buffer.data(),
                                                      static_cast<DWORD>(buffer.size()));
    const DWORD error = renamed ? ERROR_SUCCESS : ::GetLastError();
    // The new content is on the disk already; a rename lost to a power cut leaves the old
    // file, whole, under the name.
    ::CloseHandle(file);
    return error;
}

// The programs that have the file open, as "name (process N)", by the Restart Manager; empty
// when the system cannot tell.
QString HoldersOf(const QString& path) {
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (::RmStartSession(&session, 0, key) != ERROR_SUCCESS) {
        return {};
    }
    QStringList holders;
    const std::wstring file = Wide(path);
    LPCWSTR files[] = {file.c_str()};
    if (::RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        UINT needed = 0;
        UINT count = 0;
        DWORD reasons = 0;
        std::vector<RM_PROCESS_INFO> processes;
        DWORD result = ::RmGetList(session, &needed, &count, nullptr, &reasons);
        if (result == ERROR_MORE_DATA && needed > 0) {
            processes.resize(needed);
            count = needed;
            result = ::RmGetList(session, &needed, &count, processes.data(), &reasons);
            for (UINT i = 0; result == ERROR_SUCCESS && i < count && i < processes.size(); ++i) {
                holders << QStringLiteral("%1, process %2")
                               .arg(QString::fromWCharArray(processes[i].strAppName))
                               .arg(processes[i].Process.dwProcessId);
            }
        }
    }
    ::RmEndSession(session);
    return holders.join(QStringLiteral("; "));
}

}  // namespace

bool AtomicFile::open() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = TemporaryName(path_);
        HANDLE handle = ::CreateFileW(Wide(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            temporaryPath_ = candidate;
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return fail(Step::Create, static_cast<int>(error));
        }
    }
    return fail(Step::Create, ERROR_FILE_EXISTS);
}

bool AtomicFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(static_cast<HANDLE>(handle_), data, chunk, &written, nullptr)) {
            return fail(Step::Write, static_cast<int>(::GetLastError()));
        }
        if (written == 0) {
            return fail(Step::Write, ERROR_DISK_FULL);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFile::commit() {
    if (!::FlushFileBuffers(static_cast<HANDLE>(handle_))) {
        return fail(Step::Flush, static_cast<int>(::GetLastError()));
    }
    const BOOL closed = ::CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    if (!closed) {
        return fail(Step::Flush, static_cast<int>(::GetLastError()));
    }
    // The write-through replacement returns once the rename is on the disk: no folder sync.
    // A program that has the old file open without delete sharing (the automation system
    // reading the log, a viewer) refuses the rename; it is tried again for a little while, as
    // such a program often closes the file soon.
    const auto giveUpAt = std::chrono::steady_clock::now() + kHeldFileWait;
    for (;;) {
        DWORD error = ReplaceWithPosixSemantics(temporaryPath_, path_);
        if (error == ERROR_SUCCESS) {
            break;
        }
        if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
            error == ERROR_INVALID_FUNCTION) {
            // Older systems and some file systems (FAT, many network shares) know only the
            // classic rename.
            if (::MoveFileExW(Wide(temporaryPath_).c_str(), Wide(path_).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                break;
            }
            error = ::GetLastError();
        }
        const bool held = (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                           error == ERROR_LOCK_VIOLATION) &&
                          QFileInfo::exists(path_);
        if (held && std::chrono::steady_clock::now() < giveUpAt) {
            ::Sleep(100);
            continue;
        }
        const QString holders = held ? HoldersOf(path_) : QString();
        fail(Step::Replace, static_cast<int>(error));
        if (!holders.isEmpty()) {
            errorString_ = QStringLiteral(
                               "The file is open in %1, which does not let it be "
                               "replaced. Close it there and try again.")
                               .arg(holders);
        } else if (held) {
            QString reason = errorString_.trimmed();
            while (reason.endsWith(QLatin1Char('.'))) {
                reason.chop(1);
            }
            errorString_ = QStringLiteral(
                               "The file may be open in another program, which does "
                               "not let it be replaced (%1). Close it there and try "
                               "again.")
                               .arg(reason);
        }
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void AtomicFile::discard() {
    if (handle_ != nullptr) {
        ::CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
    if (!temporaryPath_.isEmpty()) {
        ::DeleteFileW(Wide(temporaryPath_).c_str());
        temporaryPath_.clear();
    }
}

bool IsAccessDenied(int errorCode) {
    return errorCode == ERROR_ACCESS_DENIED || errorCode == ERROR_WRITE_PROTECT ||
           errorCode == ERROR_SHARING_VIOLATION;
}

#else

namespace {

// Makes what was written to the file reach the disk. Only the data and what is needed to read
// it back: the file's times may wait.
int SyncData(int descriptor) {
    int result = 0;
    do {
#if defined(__linux__)
        result = ::fdatasync(descriptor);
#else
        result = ::fsync(descriptor);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// Makes the folder's entries (a rename into it) reach the disk. A folder that cannot be opened
// for it, or a file system that cannot sync folders (EINVAL), is no failure of the write: the
// system gives no way to do better there.
int SyncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    int result = 0;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    const int error = result == 0 ? 0 : errno;
    ::close(descriptor);
    return error == EINVAL || error == ENOTSUP ? 0 : error;
}

}  // namespace

bool AtomicFile::open() {
    const QByteArray target = QFile::encodeName(path_);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // As with any open for writing: a folder or a file the caller may not write is refused,
    // although a rename could replace the second.
    if (exists && S_ISDIR(existing.st_mode)) {
        failedStep_ = Step::Create;
        errorCode_ = EISDIR;
        errorString_ = QStringLiteral("Filename refers to a directory");
        return false;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        failedStep_ = Step::Create;
        errorCode_ = errno;
        errorString_ = QStringLiteral("Existing file %1 is not writable").arg(path_);
        return false;
    }
#if defined(__linux__) && defined(O_TMPFILE)
    // Where the file system allows it the new file has no name until its content is complete
    // and on the disk: a process killed before that leaves nothing behind.
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
        const int descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            descriptor_ = descriptor;
            unnamed_ = true;
            if (exists) {
                static_cast<void>(::fchmod(descriptor, existing.st_mode & 07777));
            }
            return true;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return fail(Step::Create, errno);
        }
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = TemporaryName(path_);
        const int descriptor = ::open(QFile::encodeName(candidate).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            descriptor_ = descriptor;
            temporaryPath_ = candidate;
            if (exists) {
                // The new file keeps the old one's permissions; failing that, the default ones.
                static_cast<void>(::fchmod(descriptor, existing.st_mode & 07777));
            }
            return true;
        }
        if (errno != EEXIST) {
            return fail(Step::Create, errno);
        }
    }
    return fail(Step::Create, EEXIST);
}

bool AtomicFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(descriptor_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(Step::Write, errno);
        }
        if (n == 0) {
            return fail(Step::Write, ENOSPC);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (const int error = SyncData(descriptor_); error != 0) {
        return fail(Step::Flush, error);
    }
    if (unnamed_) {
        // The complete file gets its temporary name now.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor_);
        for (int attempt = 0; attempt < 100 && temporaryPath_.isEmpty(); ++attempt) {
            const QString candidate = TemporaryName(path_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                         QFile::encodeName(candidate).constData(), AT_SYMLINK_FOLLOW) == 0) {
                temporaryPath_ = candidate;
            } else if (errno != EEXIST) {
                return fail(Step::Replace, errno);
            }
        }
        if (temporaryPath_.isEmpty()) {
            return fail(Step::Replace, EEXIST);
        }
    }
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 && errno != EINTR) {
        return fail(Step::Flush, errno);
    }

    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temporary = QFile::encodeName(temporaryPath_);
    // The old file stays reachable under a second name until the rename is on the disk, so a
    // failed folder sync can put it back. Where the file system has no hard links there is
    // no way back after the rename.
    QByteArray keptOld;
    struct stat existing {};
    const bool hadOld = ::lstat(target.constData(), &existing) == 0;
    if (hadOld) {
        for (int attempt = 0; attempt < 100 && keptOld.isEmpty(); ++attempt) {
            const QByteArray candidate = QFile::encodeName(TemporaryName(path_));
            if (::linkat(AT_FDCWD, target.constData(), AT_FDCWD, candidate.constData(), 0) == 0) {
                keptOld = candidate;
            } else if (errno != EEXIST) {
                break;
            }
        }
    }

    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        if (!keptOld.isEmpty()) {
            ::unlink(keptOld.constData());
        }
        return fail(Step::Replace, error);
    }
    temporaryPath_.clear();

    if (const int error = SyncFolder(path_); error != 0) {
        if (!keptOld.isEmpty()) {
            ::rename(keptOld.constData(), target.constData());
        } else if (!hadOld) {
            ::unlink(target.constData());  // there was no old file: none again
        }
        static_cast<void>(SyncFolder(path_));
        return fail(Step::Flush, error);
    }
    if (!keptOld.isEmpty()) {
        ::unlink(keptOld.constData());
    }
    return true;
}

void AtomicFile::discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporaryPath_.isEmpty()) {
        ::unlink(QFile::encodeName(temporaryPath_).constData());
        temporaryPath_.clear();
    }
}

bool IsAccessDenied(int errorCode) {
    return errorCode == EACCES || errorCode == EPERM || errorCode == EROFS;
}

#endif

}  // namespace tx::platform
