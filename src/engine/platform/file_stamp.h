#pragma once
// What the settings editor needs to know about the file on disk: its bytes, and a stamp of
// identity, size and change times that tells whether the file changed since it was read.
//
// Times on disk are coarse (a file rewritten twice within one tick keeps its times), so a
// stamp taken within the last seconds is "racy": the file's bytes must be compared until it has
// aged, and only then can the stamp be trusted.

#include <QString>
#include <cstdint>
#include <string>

namespace tx {

// Reads a regular file whole; false when it is not one or cannot be read.
bool ReadFileBytes(const QString& path, std::string& data);

struct FileStamp {
    bool exists = false;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path);

// A file changed this recently may change again within the same tick of its times.
bool IsRacy(const FileStamp& stamp);

}  // namespace tx
