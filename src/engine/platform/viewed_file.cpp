/*
 * Opens, reads and stamps a file shown to the operator. On Windows this goes through a fully
 * shared CreateFileW handle wrapped in a C runtime descriptor, and elsewhere through open, pread
 * and stat. OpenViewedFile yields the descriptor and a first stamp, ReadViewedFileAt reads from it
 * at any offset, and CloseViewedFile releases it. Comparing StampOpenViewedFile, which stamps the
 * open file, with StampViewedFile, which stamps whatever the name leads to now, shows whether the
 * file was replaced, grew or was rewritten. On Windows both stamps hold whole milliseconds scaled
 * to nanoseconds, so equal times compare equal.
 */
#include "viewed_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mutex>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tx::platform {

namespace {

#ifdef _WIN32

// The volume and the file's index on it.
void IdentityOf(HANDLE handle, ViewedFileStamp& stamp) {
    // When the query fails, device and inode keep what the caller set, which is zero after both
    // callers' resets.
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(handle, &information)) {
        stamp.device = information.dwVolumeSerialNumber;
        // The two halves make one 64-bit index: high 1 and low 2 give 0x100000002.
        stamp.inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                      information.nFileIndexLow;
    }
}

void TimeAndSize(const QFileInfo& info, ViewedFileStamp& stamp) {
    stamp.size = info.size();
    // QFileInfo gives milliseconds, and multiplying by a million makes nanoseconds: 1500 ms
    // becomes 1500000000, with nothing below the millisecond.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
}

#else

// What a path that is not a regular file is, for the message that refuses it.
QString KindOf(mode_t mode) {
    // Any kind not tested here, such as a folder, gets the general wording at the end.
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe (FIFO)");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    if (S_ISCHR(mode)) {
        return QStringLiteral("a character device");
    }
    if (S_ISBLK(mode)) {
        return QStringLiteral("a block device");
    }
    return QStringLiteral("not a regular file");
}

ViewedFileStamp StampOf(const struct stat& st) {
    ViewedFileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = st.st_size;
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

QString SystemReason(int error) {
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

#endif

}  // namespace

#ifdef _WIN32

bool OpenViewedFile(const QString& path, OpenedViewedFile& file, ViewedFileRefusal& refusal) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        refusal.notRegularKind = QStringLiteral("not a regular file");
        return false;
    }
    // Shared for reading, writing and deleting: a file shown here never stops another program
    // (a merge replacing the log) from writing, renaming or removing it.
    HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // qt_error_string turns the Windows error code into its message text.
        refusal.systemReason = qt_error_string(static_cast<int>(::GetLastError()));
        return false;
    }
    // The descriptor takes over the handle, and closing it with _close also closes the handle;
    // that is why the handle is closed by hand only when this call fails.
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return false;
    }
    file.descriptor = descriptor;
    // Cleared so that a failed identity query leaves zeros rather than an earlier file's volume
    // and index.
    file.stamp = {};
    IdentityOf(handle, file.stamp);
    // Size and time come from the QFileInfo taken before opening, while the identity comes from
    // the open handle.
    TimeAndSize(info, file.stamp);
    return true;
}

void CloseViewedFile(int descriptor) {
    if (descriptor >= 0) {
        _close(descriptor);
    }
}

std::int64_t ReadViewedFileAt(int descriptor, unsigned char* buffer, std::int64_t offset,
                              std::int64_t length) {
    std::int64_t done = 0;
    // No positioned read on a C runtime descriptor: seek and read under one lock.
    static std::mutex lock;
    // The mutex is static and so shared by every descriptor. All reads through this function run
    // one at a time, and no other read through it can move the offset between the seek and the
    // read.
    std::lock_guard guard(lock);
    // When the seek does not land exactly at offset, nothing is read and the result is 0.
    if (_lseeki64(descriptor, offset, SEEK_SET) == offset) {
        while (done < length) {
            const int n =
                _read(descriptor, buffer + done,
                      static_cast<unsigned>(std::min<std::int64_t>(length - done, 1 << 30)));
            // 0 is the end of the file and a negative value is a failure; either one ends the loop
            // with the bytes read so far.
            if (n <= 0) {
                break;
            }
            done += n;
        }
    }
    return done;
}

bool StampOpenViewedFile(int descriptor, ViewedFileStamp& stamp) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    stamp.device = information.dwVolumeSerialNumber;
    stamp.inode =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
    // 100 ns ticks since 1601, to whole milliseconds since 1970 as the name's stamp has them.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
        information.ftLastWriteTime.dwLowDateTime;
    constexpr std::int64_t kTicksTo1970 = 116444736000000000LL;
    // Subtracting the 1601-to-1970 offset and dividing by 10000 ticks per millisecond gives
    // milliseconds. For example, 25000 ticks past 1970 become 2 ms and then 2000000 ns, matching
    // TimeAndSize's precision.
    stamp.modifiedNs = (static_cast<std::int64_t>(ticks) - kTicksTo1970) / 10000 * 1000000;
    return true;
}

ViewedFileState StampViewedFile(const QString& path, ViewedFileStamp& stamp) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return ViewedFileState::Missing;
    }
    // Reset so that when the identity handle cannot be opened, device and inode read as zero.
    stamp = {};
    TimeAndSize(info, stamp);
    // A log replaced by a rename is another file under the same name.
    HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle was opened with no access rights, which is enough to query the file's
    // information.
    if (handle != INVALID_HANDLE_VALUE) {
        IdentityOf(handle, stamp);
        ::CloseHandle(handle);
    }
    // An existing name is Present even when its identity could not be read; this branch returns
    // only Present or Missing.
    return ViewedFileState::Present;
}

#else

bool OpenViewedFile(const QString& path, OpenedViewedFile& file, ViewedFileRefusal& refusal) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(native.constData(), &st) != 0) {
        refusal.systemReason = SystemReason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        refusal.notRegularKind = KindOf(st.st_mode);
        return false;
    }
    // Non-blocking, so a name swapped for a named pipe after the check cannot hang the caller.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        refusal.systemReason = SystemReason(errno);
        return false;
    }
    // Checked again on the descriptor, since the name may have changed between stat and open; the
    // stamp then comes from this fstat of the file actually opened.
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(descriptor);
        refusal.notRegularKind = KindOf(st.st_mode);
        return false;
    }
    file.descriptor = descriptor;
    file.stamp = StampOf(st);
    return true;
}

void CloseViewedFile(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

std::int64_t ReadViewedFileAt(int descriptor, unsigned char* buffer, std::int64_t offset,
                              std::int64_t length) {
    std::int64_t done = 0;
    while (done < length) {
        // pread leaves the file offset untouched, so concurrent reads on one descriptor need no
        // lock.
        const ssize_t n = ::pread(descriptor, buffer + done,
                                  static_cast<std::size_t>(length - done), offset + done);
        // An interrupted call is retried without counting it as a failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 means the end of the file; a failure other than EINTR also stops here with the bytes
        // read so far.
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

bool StampOpenViewedFile(int descriptor, ViewedFileStamp& stamp) {
    struct stat st {};
    if (::fstat(descriptor, &st) != 0) {
        return false;
    }
    stamp = StampOf(st);
    return true;
}

ViewedFileState StampViewedFile(const QString& path, ViewedFileStamp& stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // ENOTDIR counts as missing because some part of the path is no longer a folder. Any other
        // failure, such as EACCES, is Unreadable.
        return (errno == ENOENT || errno == ENOTDIR) ? ViewedFileState::Missing
                                                     : ViewedFileState::Unreadable;
    }
    // A name that now leads to a pipe, device or folder is Unreadable and is not stamped.
    if (!S_ISREG(st.st_mode)) {
        return ViewedFileState::Unreadable;
    }
    stamp = StampOf(st);
    return ViewedFileState::Present;
}

#endif

}  // namespace tx::platform
