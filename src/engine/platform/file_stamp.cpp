#include "file_stamp.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

#include "platform/shared_read.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <windows.h>

#include <QDir>
#include <string>
#endif

namespace tx {

bool ReadFileBytes(const QString& path, std::string& data) {
    data.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !platform::OpenForSharedReading(file)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

FileStamp StampOf(const QString& path) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 +
                      static_cast<std::int64_t>(st.st_ctim.tv_nsec);
#else
    // Opened without any access, sharing everything: only the file's information is read.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE file =
        ::CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    // The change time moves with every change, also one that sets the modification time back.
    FILE_BASIC_INFO basic{};
    const bool changeKnown =
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) != 0;
    ::CloseHandle(file);
    if (!known) {
        return stamp;
    }
    // File times count 100 ns steps since 1601; the stamps only compare and age them.
    const auto nanoseconds = [](const FILETIME& time) {
        const std::int64_t ticks =
            (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
        return (ticks - kFrom1601To1970) * 100;
    };
    stamp.exists = true;
    stamp.size =
        (static_cast<std::int64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    // The volume and the file's index on it tell another file put under the name.
    stamp.device = information.dwVolumeSerialNumber;
    stamp.inode =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    stamp.modifiedNs = nanoseconds(information.ftLastWriteTime);
    stamp.changedNs = stamp.modifiedNs;
    if (changeKnown) {
        FILETIME changed{};
        changed.dwLowDateTime = static_cast<DWORD>(basic.ChangeTime.QuadPart & 0xFFFFFFFF);
        changed.dwHighDateTime = static_cast<DWORD>(basic.ChangeTime.QuadPart >> 32);
        stamp.changedNs = nanoseconds(changed);
    }
#endif
    return stamp;
}

// A file changed this recently may change again within the same tick of its times. Every
// change of the bytes sets the modification time to the present, so an older modification time
// means that the next change will show in it.
bool IsRacy(const FileStamp& stamp) {
    constexpr std::int64_t kSettleNs = 2'000'000'000;  // coarser than any file system's tick
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return stamp.exists && stamp.modifiedNs + kSettleNs > now;
}

}  // namespace tx
