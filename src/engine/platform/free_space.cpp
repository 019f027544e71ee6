#include "free_space.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif

namespace tx::platform {

#ifdef _WIN32

std::uint64_t FreeBytesInFolder(const QString& folder) {
    // Asked of the folder itself (a network share included), not of the drive list.
    const QString native =
        QDir::toNativeSeparators(folder.isEmpty() ? QStringLiteral(".") : folder);
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(reinterpret_cast<const wchar_t*>(native.utf16()), &available,
                               nullptr, nullptr)) {
        return 0;
    }
    return available.QuadPart;
}

#else

std::uint64_t FreeBytesInFolder(const QString& folder) {
    // Asked of the folder itself: QStorageInfo would first read the whole mount table.
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

#endif

}  // namespace tx::platform
