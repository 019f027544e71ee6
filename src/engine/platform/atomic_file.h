#pragma once
// Replacing a file all or nothing, and only once the new content is on the disk.
//
// The new content goes to a temporary file beside the target, named as the target with a dot
// and six letters or digits (the name the leftover clean-up looks for); on Linux the file has
// no name at all until its content is complete and on the disk. commit() makes the
// content reach the disk, renames the temporary file over the target and, where the system
// needs it, makes the rename itself reach the disk; the result of every one of these steps is
// checked. A disk that reports an error only when asked to sync (a network share, a quota, a
// failing drive) so leaves the old file as it was instead of a new one that may never have
// been stored. Any failure removes the temporary file and keeps the system's reason.

#include <QString>
#include <cstddef>

namespace tx::platform {

class AtomicFile {
  public:
    // The step that failed, for callers that word the steps differently.
    enum class Step { None, Create, Write, Flush, Replace };

    explicit AtomicFile(const QString& path);
    // Discards the new content unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. It takes the permissions of an existing target.
    bool open();
    // Writes all of size bytes (a write the disk cuts short is continued) or fails.
    bool write(const char* data, std::size_t size);
    // Syncs the new content, puts it in place of the target and syncs the folder. On failure
    // the target is the old file (or still missing) and the temporary file is gone.
    bool commit();
    // Drops the new content: the temporary file is removed, the target left alone.
    void discard();

    Step failedStep() const { return failedStep_; }
    // The system's error number of the failure (errno; GetLastError() on Windows) and its text.
    int errorCode() const { return errorCode_; }
    const QString& errorString() const { return errorString_; }

  private:
    bool fail(Step step, int code);

    QString path_;
    QString temporaryPath_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
    bool unnamed_ = false;  // made without a name, given one only once complete (Linux)
#endif
    Step failedStep_ = Step::None;
    int errorCode_ = 0;
    QString errorString_;
};

// Whether a failure to create a file is the system refusing access (permissions, a read-only
// file system) rather than another cause such as a full disk.
bool IsAccessDenied(int errorCode);

}  // namespace tx::platform
