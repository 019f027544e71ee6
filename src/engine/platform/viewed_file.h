#pragma once
// A file opened to be shown while other programs may go on writing, renaming or removing it (a
// merge replacing the log being viewed): its descriptor, reads at any offset, and a stamp that
// tells whether the name still leads to the same file, and how it changed.

#include <QString>
#include <cstdint>

namespace tx::platform {

// What identifies a file while it is rewritten in place and changes when another file takes
// its name (device and inode, or volume and file index), with its size and change time.
struct ViewedFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};

struct OpenedViewedFile {
    int descriptor = -1;  // the C runtime's descriptor, for ReadViewedFileAt and CloseViewedFile
    ViewedFileStamp stamp;
};

// Why a file could not be opened: the system's reason, or (for something that is not a regular
// file: a named pipe, socket or device) what it is instead.
struct ViewedFileRefusal {
    QString systemReason;    // empty when the system gave none
    QString notRegularKind;  // "a named pipe (FIFO)", ...; empty for a regular file
};

// Opens a regular file for reading, shared for reading, writing and deleting. Anything else is
// refused before it is opened, so opening never blocks on a pipe.
bool OpenViewedFile(const QString& path, OpenedViewedFile& file, ViewedFileRefusal& refusal);
void CloseViewedFile(int descriptor);

// Reads up to length bytes at offset; returns how many were read (fewer at the end of the file
// or on a failure).
std::int64_t ReadViewedFileAt(int descriptor, unsigned char* buffer, std::int64_t offset,
                              std::int64_t length);

// The stamp of the open file itself, wherever its name now leads; false when the system cannot
// tell.
bool StampOpenViewedFile(int descriptor, ViewedFileStamp& stamp);

enum class ViewedFileState { Present, Missing, Unreadable };

// Looks at the file the name leads to now, without opening it for reading.
ViewedFileState StampViewedFile(const QString& path, ViewedFileStamp& stamp);

}  // namespace tx::platform
