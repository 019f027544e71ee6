#pragma once
// Keeps two merges of one station from running at once: a lock file beside the station's error
// report, held for the whole merge. A lock left behind by a run that died (its process is gone,
// or the lock is many hours old) is taken over.
//
// The lock file is QLockFile's: same content, same exclusive creation, same flock, so that runs
// of earlier versions (which used QLockFile itself) and of this one exclude each other on a
// shared work folder. Where the system allows (platform/lock_file), this run creates and removes
// its own lock file without QLockFile, which flushes the file to disk on every lock: a lock only
// means something while its process lives, and that flush costs more than the rest of a day's
// merge. Finding and taking over another run's lock is left to QLockFile, as before.

#include <QLockFile>
#include <QString>
#include <memory>
#include <string>

namespace tx {

class StationLock {
  public:
    enum class Outcome {
        Locked,         // this run holds the lock until the object goes away
        HeldElsewhere,  // another merge of the station holds it
        Unavailable,    // the lock file could not be made (folder read-only, full, ...)
        LeftOver,       // a lock left by a run that ended cannot be removed (folder read-only)
        NotALockFile,   // something other than a lock file has the lock file's name
    };

    // Tries once, without waiting, to lock the station whose error report is reportPath.
    explicit StationLock(const QString& reportPath);
    ~StationLock();
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;

    Outcome outcome() const { return outcome_; }
    QString lockPath() const { return path_; }

    // Who holds the lock ("process 123 (tx32merge) on host name"), for HeldElsewhere.
    std::string holder() const;
    // Why the lock file could not be made, for Unavailable.
    std::string unavailableReason() const;
    // Why the lock left by an ended run cannot be removed ("the folder is read-only"), for
    // LeftOver.
    const std::string& leftOverProblem() const { return leftOverProblem_; }
    // What has the lock file's name instead ("a folder", "a symbolic link to /x, which does
    // not exist"), for NotALockFile.
    const std::string& notALockFile() const { return notALockFile_; }

    // Removes the lock file now (the destructor does otherwise). Empty when done or when there
    // was nothing to remove; else, for the operator, why the file stays and how to clear it.
    std::string release();

    // The lock file's name for a report: the report's name + ".lock".
    static QString PathFor(const QString& reportPath);

    // Who holds the lock of the station whose error report is reportPath, when a live merge
    // holds it; empty when the station is free or its lock was left by a run that died (which
    // the next merge takes over). Only looks: never creates, takes over or removes a lock.
    static QString LiveHolder(const QString& reportPath);

  private:
    // Locks through QLockFile, which also takes over a lock whose run died.
    void lockThroughQLockFile();

    QString path_;
    int ownFile_ = -1;                 // the lock file this run created itself, held open
    std::unique_ptr<QLockFile> file_;  // QLockFile's, when it made the lock or found it held
    Outcome outcome_ = Outcome::Unavailable;
    QLockFile::LockError error_ = QLockFile::NoError;
    std::string leftOverProblem_;
    std::string notALockFile_;
};

}  // namespace tx
