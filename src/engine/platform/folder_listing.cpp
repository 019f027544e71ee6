/*
 * Walks a folder's entries one at a time behind a private System record that each platform fills
 * in its own way. On Unix, next() keeps the entry pointer that readdir returns, and the name and
 * kind accessors read it directly, so they may only be called after next() has returned true.
 * Elsewhere, next() copies the entry's name, its encoded bytes and whether it is a folder into the
 * record, and the accessors return those copies.
 */
#include "folder_listing.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#else
#include <QByteArray>
#include <QDirIterator>
#include <QFileInfo>
#endif

namespace tx::platform {

#ifdef Q_OS_UNIX

struct FolderListing::System {
    DIR* listing = nullptr;
    const dirent* entry = nullptr;
};

FolderListing::FolderListing(const QString& folder) : system_(std::make_unique<System>()) {
    const QString path = folder.isEmpty() ? QStringLiteral(".") : folder;
    system_->listing = ::opendir(QFile::encodeName(path).constData());
}

FolderListing::~FolderListing() {
    if (system_->listing != nullptr) {
        ::closedir(system_->listing);
    }
}

bool FolderListing::next() {
    if (system_->listing == nullptr) {
        return false;
    }
    while ((system_->entry = ::readdir(system_->listing)) != nullptr) {
        const char* n = system_->entry->d_name;
        // Skips exactly "." and ".."; a name such as ".config" or "..x" fails this test and is
        // returned.
        if (!(n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))) {
            return true;
        }
    }
    return false;
}

std::string_view FolderListing::nameBytes() const {
    return system_->entry->d_name;
}

QString FolderListing::name() const {
    return QFile::decodeName(system_->entry->d_name);
}

EntryKind FolderListing::kind() const {
#ifdef _DIRENT_HAVE_D_TYPE
    switch (system_->entry->d_type) {
        case DT_DIR:
            return EntryKind::Folder;
        // A link may point at either a folder or a file, and DT_UNKNOWN means the file system did
        // not say, so in both cases the caller has to find out.
        case DT_LNK:
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::File;
    }
#else
    return EntryKind::Unknown;
#endif
}

#else

struct FolderListing::System {
    explicit System(const QString& path)
        : entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) {}
    QDirIterator entries;
    QString name;
    QByteArray bytes;
    bool folder = false;
};

FolderListing::FolderListing(const QString& folder)
    : system_(std::make_unique<System>(folder.isEmpty() ? QStringLiteral(".") : folder)) {}

FolderListing::~FolderListing() = default;

bool FolderListing::next() {
    if (!system_->entries.hasNext()) {
        return false;
    }
    const QFileInfo entry = system_->entries.nextFileInfo();
    system_->name = entry.fileName();
    // Stored in the record so that the view nameBytes returns stays valid until the next call of
    // next().
    system_->bytes = QFile::encodeName(system_->name);
    system_->folder = entry.isDir();
    return true;
}

std::string_view FolderListing::nameBytes() const {
    return std::string_view(system_->bytes.constData(), std::size_t(system_->bytes.size()));
}

QString FolderListing::name() const {
    return system_->name;
}

EntryKind FolderListing::kind() const {
    return system_->folder ? EntryKind::Folder : EntryKind::File;
}

#endif

}  // namespace tx::platform
