#pragma once
// The entries of a folder, one at a time. An output or traffic folder may hold a file per day
// for years, so on Unix the names come straight from the directory read, without a file
// information query per entry.

#include <QString>
#include <memory>
#include <string_view>

namespace tx::platform {

enum class EntryKind {
    File,
    Folder,
    Unknown,  // a link, or a file system that does not tell: may be either
};

class FolderListing {
  public:
    // Lists folder (the current folder when empty). A folder that cannot be read lists nothing.
    explicit FolderListing(const QString& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Moves to the next entry other than "." and ".."; false at the end.
    bool next();

    // The current entry's name as the file system's bytes (QFile::encodeName's form); valid
    // until the next call of next().
    std::string_view nameBytes() const;
    // The current entry's name.
    QString name() const;
    EntryKind kind() const;

  private:
    struct System;
    std::unique_ptr<System> system_;
};

}  // namespace tx::platform
