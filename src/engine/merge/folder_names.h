#pragma once
// A day's music and traffic logs are found by name ignoring letter case: exports copied from
// Windows shares often differ in case ("030711.asc"), so when the name as written is not there
// the folder's names are searched. Reading a folder that holds years of daily files costs far
// more than testing one name, so FolderListings keeps each folder's names for many lookups; the
// week-ahead board shares one between every station and day of a refresh, and the status table
// one between its stations.
//
// The rule, the same with and without a listing (FindDayFile in run_state.h is the merge's own
// lookup without one): the name as written when that file is there; otherwise, of the folder's
// entries other than subfolders whose names equal it ignoring letter case (QString's
// case-insensitive comparison), the first in code-unit order ("030711.Asc" before "030711.asc").

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tx {

// The entry names of one folder as read at one moment: names only, without a file information
// query per entry. Entries the directory read marks as folders are left out; entries whose kind
// it does not give (symbolic links, some file systems) are kept and looked at only when they
// match a name. Immutable once read, so threads may share it.
class FolderNames {
  public:
    // Reads the folder's names ("" is the current folder); a missing or unreadable folder has
    // none.
    static FolderNames Read(const QString& folder);

    // An entry of exactly this name is there and is no folder.
    bool contains(const QString& name) const;
    // The entry name itself when contains(name); otherwise the first in code-unit order of the
    // entries equal to name ignoring letter case that are no folders; empty when there is none.
    QString matchIgnoringCase(const QString& name) const;

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }

  private:
    // A folder holds thousands of names and a lookup needs the few equal to one name ignoring
    // case: the names are kept as their bytes in one buffer, found by a hash of their
    // case-folded characters, and made strings only when their hash matches.
    struct Entry {
        quint64 hash = 0;  // FoldedHash of the name: equal for names equal ignoring case
        quint32 offset = 0;
        quint32 length = 0;
        bool maybeFolder = false;
    };
    QString nameOf(const Entry& entry) const;
    bool isNoFolder(const Entry& entry) const;
    template <typename Visit>
    void forEachSameHash(const QString& name, Visit visit) const;

    QString folder_;
    std::string bytes_;           // the names as the file system gives them, one after another
    std::vector<Entry> entries_;  // sorted by hash
};

// Folder listings read at most once each, for as long as this object lives (one refresh of the
// board, one status table). Safe to share between threads: a folder is read by the first thread
// that asks for it, and a thread asking for it meanwhile waits for that read, not for the reads
// of other folders.
class FolderListings {
  public:
    // The names of the folder, read at the first call. The reference stays valid as long as
    // this object.
    const FolderNames& names(const QString& folder);
    // How many folders were read.
    int foldersRead() const { return foldersRead_.load(); }

  private:
    struct Slot {
        std::once_flag once;
        FolderNames names;
    };
    std::mutex mutex_;
    std::map<QString, std::unique_ptr<Slot>> slots_;
    std::atomic<int> foldersRead_{0};
};

// FindDayFile (run_state.h) from a listing shared with other lookups: directory + name when
// that file exists; otherwise directory + the entry listings.names(directory) matches ignoring
// case; otherwise directory + name.
QString FindDayFile(const QString& directory, const QString& name, FolderListings& listings);

}  // namespace tx
