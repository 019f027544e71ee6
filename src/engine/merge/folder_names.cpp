#include "folder_names.h"

#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <algorithm>
#include <string_view>

#include "platform/folder_listing.h"

namespace tx {

namespace {

// FNV-1a over code points.
constexpr quint64 kHashStart = 14695981039346656037ULL;
constexpr quint64 kHashFactor = 1099511628211ULL;

quint64 Mix(quint64 hash, char32_t codePoint) {
    return (hash ^ codePoint) * kHashFactor;
}

// A hash of the name's characters case-folded one by one, as QString's case-insensitive
// comparison folds them: names equal by that comparison hash alike.
quint64 FoldedHash(QStringView name) {
    quint64 hash = kHashStart;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t codePoint = name[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            codePoint = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        hash = Mix(hash, QChar::toCaseFolded(codePoint));
    }
    return hash;
}

// The same hash from a name's bytes as the file system gives them; plain ASCII names (the
// day files) without making a string of them.
quint64 FoldedHash(std::string_view bytes) {
    quint64 hash = kHashStart;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            return FoldedHash(QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))));
        }
        hash = Mix(hash, byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    return hash;
}

}  // namespace

FolderNames FolderNames::Read(const QString& folder) {
    FolderNames names;
    names.folder_ = folder;
    platform::FolderListing listing(folder);
    while (listing.next()) {
        const platform::EntryKind kind = listing.kind();
        if (kind == platform::EntryKind::Folder) {
            continue;
        }
        const std::string_view name = listing.nameBytes();
        Entry entry;
        entry.hash = FoldedHash(name);
        entry.offset = static_cast<quint32>(names.bytes_.size());
        entry.length = static_cast<quint32>(name.size());
        entry.maybeFolder = kind == platform::EntryKind::Unknown;
        names.bytes_.append(name);
        names.entries_.push_back(entry);
    }
    std::sort(names.entries_.begin(), names.entries_.end(),
              [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    return names;
}

QString FolderNames::nameOf(const Entry& entry) const {
    return QFile::decodeName(QByteArray(bytes_.data() + entry.offset, entry.length));
}

template <typename Visit>
void FolderNames::forEachSameHash(const QString& name, Visit visit) const {
    const quint64 hash = FoldedHash(QStringView(name));
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                               [](const Entry& entry, quint64 h) { return entry.hash < h; });
    for (; it != entries_.end() && it->hash == hash; ++it) {
        visit(*it);
    }
}

bool FolderNames::isNoFolder(const Entry& entry) const {
    // As a folder listing without subfolders decides: a link counts by what it leads to, and a
    // broken link is no folder.
    return !entry.maybeFolder || !QFileInfo(folder_ + nameOf(entry)).isDir();
}

bool FolderNames::contains(const QString& name) const {
    bool found = false;
    forEachSameHash(name, [&](const Entry& entry) {
        found = found || (nameOf(entry) == name && isNoFolder(entry));
    });
    return found;
}

QString FolderNames::matchIgnoringCase(const QString& name) const {
    // The hash narrows the names down to a few; the comparison the rule names decides.
    QString exact;
    QString first;
    forEachSameHash(name, [&](const Entry& entry) {
        const QString candidate = nameOf(entry);
        if (candidate.compare(name, Qt::CaseInsensitive) != 0 || !isNoFolder(entry)) {
            return;
        }
        if (candidate == name) {
            exact = candidate;
        } else if (first.isEmpty() || candidate < first) {
            first = candidate;
        }
    });
    return exact.isEmpty() ? first : exact;
}

const FolderNames& FolderListings::names(const QString& folder) {
    Slot* slot = nullptr;
    {
        const std::lock_guard lock(mutex_);
        std::unique_ptr<Slot>& held = slots_[folder];
        if (!held) {
            held = std::make_unique<Slot>();
        }
        slot = held.get();
    }
    // Outside the lock: a slow folder holds up only the lookups in it.
    std::call_once(slot->once, [&] {
        slot->names = FolderNames::Read(folder);
        ++foldersRead_;
    });
    return slot->names;
}

QString FindDayFile(const QString& directory, const QString& name, FolderListings& listings) {
    const QString exact = directory + name;
    if (name.isEmpty() || QFileInfo::exists(exact)) {
        return exact;
    }
    const QString found = listings.names(directory).matchIgnoringCase(name);
    return found.isEmpty() ? exact : directory + found;
}

}  // namespace tx
