#include "atomic_save.h"

#include <QDir>
#include <chrono>

#include "platform/atomic_file.h"
#include "platform/interrupted_save.h"

namespace tx {

bool IsWriteProtected(const QFileInfo& info) {
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || (info.permissions() & kAnyWrite) == 0;
}

QString SaveFileAtomically(const QString& path, std::string_view data,
                           const QString& directoryToMake) {
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return QStringLiteral("%1 is not a regular file").arg(native);
    }
    if (info.exists() && IsWriteProtected(info)) {
        return QStringLiteral("%1 is read-only").arg(native);
    }
    if (!directoryToMake.isEmpty() && !QFileInfo::exists(directoryToMake)) {
        QDir().mkpath(directoryToMake);
    }
    // Leftovers of writes killed before their rename; a young one may be another process's.
    RemoveInterruptedSaves(path, std::chrono::minutes{1});
    // No direct-write fallback: writing the file in place could leave it half written.
    platform::AtomicFile file(path);
    if (!file.open() || !file.write(data.data(), data.size()) || !file.commit()) {
        return QStringLiteral("%1: %2").arg(native, file.errorString());
    }
    return {};
}

}  // namespace tx
