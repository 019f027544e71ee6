#pragma once
// Real file-system faults for tests (Linux): small tmpfs mounts that can be filled, read-only
// bind mounts, and permission checks that hold even for root.
//
// The test program enters a mount namespace of its own before anything else runs (as root a
// plain one, otherwise a user namespace), so every mount it makes is private to it and vanishes
// with it, even when a test crashes. Each helper also undoes its mount when it goes out of scope.

#include <QString>
#include <string>

namespace tx::test {

// Call once from main(), before any thread starts. False (with the reason) when this machine
// does not let the tests mount file systems; the tests that need mounts then fail and say so.
bool EnterPrivateMountNamespace(std::string& why);
bool MountsAvailable();
std::string MountsUnavailableReason();

// A tmpfs of the given size mounted over an existing directory (hiding what was in it). files,
// when not 0, limits the number of files and folders it holds, the root folder included.
class SmallDisk {
  public:
    SmallDisk(const QString& directory, long long bytes, long long files = 0);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Writes a filler file until the disk is full, leaving at most leaveFree bytes. True when
    // the disk reported itself full.
    bool fill(long long leaveFree = 0);

  private:
    QString directory_;
    std::string error_;
    int fillers_ = 0;
};

// Makes a directory or a file read-only for this process: a read-only bind mount when mounts
// are available, otherwise chmod (enough for a user other than root).
class ReadOnly {
  public:
    explicit ReadOnly(const QString& path);
    ~ReadOnly();
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    QString path_;
    bool mounted_ = false;
    unsigned originalMode_ = 0;
    std::string error_;
};

// While alive, the calling thread obeys file permission bits even with root's privileges (it
// gives up the capabilities that override them and takes them back afterwards).
class PermissionsEnforced {
  public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

  private:
    bool dropped_ = false;
    unsigned savedEffective_[2] = {};
};

// True when path can be opened for reading by this thread now (the fault took hold).
bool CanRead(const QString& path);

}  // namespace tx::test
