#pragma once
// A station lock file made and removed by the program itself, for systems where QLockFile's own
// way costs too much: QLockFile flushes the file to disk on every lock, and a lock only means
// something while its process lives. The file is QLockFile's (the same content, the same
// exclusive creation, the same flock), so runs that use QLockFile and runs that use these
// exclude each other. Only Linux makes its own (kOwnLockFiles); elsewhere QLockFile does all.

#include <QLockFile>
#include <QString>

namespace tx::platform {

#ifdef Q_OS_LINUX
inline constexpr bool kOwnLockFiles = true;
#else
inline constexpr bool kOwnLockFiles = false;
#endif

// Creates the lock file at path as QLockFile does (exclusively, flocked, with the owner's
// details), but without flushing it to disk. The file gets its name only once it is complete
// and flocked, so no run, however it ends, leaves an empty lock file behind or shows one to
// another run. On success fd holds the open file.
QLockFile::LockError CreateOwnLockFile(const QString& path, int* fd);

// Removes this run's lock file and closes it; on failure, the reason for the operator ("the
// folder is read-only").
QString RemoveOwnLockFile(const QString& path, int fd);

// Removes a lock file an ended run left; on failure, the reason for the operator.
QString RemoveLeftOverLockFile(const QString& path);

// What has the lock file's name when it is no lock file a merge could have made or could hold:
// a folder, a pipe or device, or a symbolic link to none of those or to nothing at all (nobody
// holds a lock through a link to a missing file, and the link is not ours to remove). Empty
// for a regular file or a link to one, which are locks as before.
QString NotALockFile(const QString& path);

// Whether the lock file at path is held by no live process: nobody holds its flock (every live
// holder does) and its details, if any, name a process of this machine that has ended.
bool LockFileHeldByNoOne(const QString& path);

}  // namespace tx::platform
