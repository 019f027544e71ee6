#include "file_stamp.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#endif

namespace tx {

bool ReadFileBytes(const QString& path, std::string& data) {
    data.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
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
    const QFileInfo info(path);
    if (!info.exists()) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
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
