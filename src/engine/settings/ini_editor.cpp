#include "ini_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/user_folders.h"
#include "settings/atomic_save.h"
#include "settings/ini_text.h"

// The settings file API over the text rules (ini_text.h), the file's stamp
// (file_stamp.h) and the atomic replacement (atomic_save.h).
//
// The editor holds the file parsed in memory (a snapshot) and checks it against
// the disk before each operation: the file's identity, size and change times as
// the file system reports them; a snapshot of a file changed within the last
// seconds is racy and compared byte for byte. Each change is written at once,
// atomically.

namespace tx {

using namespace ini;

namespace {

QString EnsureTrailingSlash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

}  // namespace

struct TIniEditor::Snapshot {
    QString path;
    mutable FileStamp stamp;  // refreshed when the file was found unchanged
    mutable bool racy = false;
    bool readable = false;  // a regular file that could be read
    std::string data;
    std::vector<Line> lines;  // views into data
};

TIniEditor::TIniEditor(TFileLocation location, const QString& fileName) : fileName_(fileName) {
    setFileLocation(location);
}

void TIniEditor::setFileLocation(TFileLocation location) {
    location_ = location;
    switch (location) {
        case TFileLocation::ApplicationPath:
            prefix_ = applicationDirectory();
            break;
        case TFileLocation::UserConfigDirectory:
            prefix_ = configurationDirectory();
            break;
        case TFileLocation::PathInFileName:
            prefix_.clear();
            break;
    }
}

QString TIniEditor::applicationDirectory() {
    QString dir;
    if (QCoreApplication::instance() != nullptr) {
        dir = QCoreApplication::applicationDirPath();
    } else {
        const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        dir = exe.absolutePath();
    }
    return dir.isEmpty() ? QString() : EnsureTrailingSlash(dir);
}

QString TIniEditor::configurationDirectory() {
    return platform::UserConfigurationFolder();
}

QString TIniEditor::fullPath() const {
    QString path;
    bool absolute = fileName_.startsWith(QLatin1Char('/')) ||
                    (fileName_.size() >= 2 && fileName_.at(1) == QLatin1Char(':'));
#ifdef _WIN32
    // A network share: \\server\share\...
    absolute = absolute || fileName_.startsWith(QStringLiteral("\\\\"));
#endif
    if (prefix_.isEmpty() || absolute) {
        path = fileName_;
    } else if (fileName_.startsWith(QLatin1Char('\\'))) {
        path = prefix_ + fileName_.mid(1);
    } else {
        path = prefix_ + fileName_;
    }
    if (!path.isEmpty() && !path.contains(QLatin1Char('.'))) {
        path += QStringLiteral(".ini");
    }
    return path;
}

namespace {

// Replaces the file's content atomically. A read-only file is left alone.
// Returns an empty text on success, otherwise the reason the file was not
// written.
QString WriteFileBytes(const QString& path, const std::string& data, const QString& prefix) {
    // The configuration directory may not exist yet on a fresh account.
    const bool inPrefix = !prefix.isEmpty() && path.startsWith(prefix);
    return SaveFileAtomically(path, data, inPrefix ? prefix : QString());
}

}  // namespace

const TIniEditor::Snapshot& TIniEditor::current() const {
    const QString path = fullPath();
    const bool samePath = snapshot_ != nullptr && snapshot_->path == path;
    if (samePath && hold_.checked) {
        return *snapshot_;
    }
    hold_.checked = hold_.depth > 0;
    const FileStamp stamp = StampOf(path);
    if (samePath && !snapshot_->racy && snapshot_->stamp == stamp) {
        return *snapshot_;
    }
    auto fresh = std::make_shared<Snapshot>();
    fresh->path = path;
    fresh->stamp = stamp;
    fresh->racy = IsRacy(stamp);
    fresh->readable = stamp.exists && ReadFileBytes(path, fresh->data);
    if (samePath && snapshot_->readable == fresh->readable && snapshot_->data == fresh->data) {
        // Unchanged: keep the parsed lines, note how the file looks now.
        snapshot_->stamp = fresh->stamp;
        snapshot_->racy = fresh->racy;
        return *snapshot_;
    }
    fresh->lines = ParseLines(fresh->data);
    snapshot_ = std::move(fresh);
    return *snapshot_;
}

QString TIniEditor::ReadStr(const QString& section, const QString& key, const QString& def) const {
    if (section.isEmpty() || key.isEmpty() || fileName_.isEmpty()) {
        return def;
    }
    const auto value = ReadValue(current().lines, EncodeName(section), EncodeName(key));
    return value ? Decode(*value) : def;
}

bool TIniEditor::ReadBool(const QString& section, const QString& key, bool def) const {
    const QString text =
        ReadStr(section, key, def ? QStringLiteral("True") : QStringLiteral("False"));
    const QString upper = text.toUpper();
    return upper == QStringLiteral("TRUE") || upper == QStringLiteral("YES") ||
           text == QStringLiteral("1");
}

int TIniEditor::ReadInt(const QString& section, const QString& key, int def) const {
    if (section.isEmpty() || key.isEmpty() || fileName_.isEmpty()) {
        return def;
    }
    const auto value = ReadValue(current().lines, EncodeName(section), EncodeName(key));
    if (!value) {
        return def;
    }
    const auto number = ParseReal(*value);
    if (!number) {
        return def;
    }
    const double truncated = std::trunc(*number);
    if (truncated < static_cast<double>(std::numeric_limits<int>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int>::max())) {
        return def;
    }
    return static_cast<int>(truncated);
}

double TIniEditor::ReadReal(const QString& section, const QString& key, double def) const {
    if (section.isEmpty() || key.isEmpty() || fileName_.isEmpty()) {
        return def;
    }
    const auto value = ReadValue(current().lines, EncodeName(section), EncodeName(key));
    if (!value) {
        return def;
    }
    return ParseReal(*value).value_or(def);
}

QChar TIniEditor::ReadChar(const QString& section, const QString& key, QChar def) const {
    const QString text = ReadStr(section, key, QString(def));
    return text.isEmpty() ? def : text.at(0);
}

void TIniEditor::ReadSection(const QString& section, QStringList& keys) const {
    keys.clear();
    if (section.isEmpty() || fileName_.isEmpty()) {
        return;
    }
    const Snapshot& file = current();
    if (!file.readable) {
        return;
    }
    const std::vector<Line>& lines = file.lines;
    const auto span = FirstSection(lines, EncodeName(section));
    if (!span) {
        return;
    }
    std::size_t used = 0;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        if (lines[i].kind != LineKind::Key) {
            continue;
        }
        const std::string_view name = lines[i].name;
        if (name.empty()) {
            continue;
        }
        // The listing holds whole names only, each counted with its terminating
        // NUL.
        if (used + name.size() + 1 > kMaxSectionListing) {
            break;
        }
        used += name.size() + 1;
        keys.append(Decode(name));
    }
}

bool TIniEditor::SectionExists(const QString& section) const {
    QStringList keys;
    ReadSection(section, keys);
    return !keys.isEmpty();
}

bool TIniEditor::WriteStr(const QString& section, const QString& key, const QString& value) {
    lastWriteError_.clear();
    if (section.isEmpty() || fileName_.isEmpty()) {
        lastWriteError_ = QStringLiteral("no section or no settings file name");
        return false;
    }
    const std::string sectionBytes = EncodeName(section);
    const std::string keyBytes = EncodeName(key);
    const std::string valueBytes = Encode(value);
    if (sectionBytes.empty() || (keyBytes.empty() && !valueBytes.empty())) {
        lastWriteError_ = QStringLiteral("invalid section or key name");
        return false;
    }
    hold_.checked = false;  // a change is made to the file as it is now, held reads or not
    const Snapshot& file = current();
    const QString path = file.path;
    if (!file.readable && file.stamp.exists) {
        // There but unreadable: leave it alone.
        lastWriteError_ = QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(path));
        return false;
    }
    std::string data = file.data;
    bool changed = false;
    if (keyBytes.empty()) {
        changed = DeleteSection(data, sectionBytes);
    } else if (valueBytes.empty()) {
        changed = DeleteKey(data, sectionBytes, keyBytes);
    } else {
        changed = SetValue(data, sectionBytes, keyBytes, valueBytes);
    }
    if (changed) {
        lastWriteError_ = WriteFileBytes(path, data, prefix_);
        // Written through: what is held is what the file now holds. After a failure
        // the file is read again at the next operation.
        snapshot_.reset();
        if (lastWriteError_.isEmpty()) {
            auto written = std::make_shared<Snapshot>();
            written->path = path;
            written->stamp = StampOf(path);
            written->racy = IsRacy(written->stamp);
            written->readable = written->stamp.exists;
            written->data = std::move(data);
            written->lines = ParseLines(written->data);
            snapshot_ = std::move(written);
        }
    }
    return lastWriteError_.isEmpty();
}

bool TIniEditor::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteStr(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TIniEditor::WriteInt(const QString& section, const QString& key, int value) {
    return WriteStr(section, key, QString::number(value));
}

bool TIniEditor::WriteReal(const QString& section, const QString& key, double value) {
    // General format with up to 15 significant digits; '.' as the decimal point.
    return WriteStr(section, key, QString::number(value, 'g', 15));
}

bool TIniEditor::WriteChar(const QString& section, const QString& key, QChar value) {
    return WriteStr(section, key, QString(value));
}

bool TIniEditor::EraseEntry(const QString& section, const QString& key) {
    if (key.isEmpty()) {
        lastWriteError_.clear();
        return true;
    }
    return WriteStr(section, key, QString());
}

bool TIniEditor::EraseSection(const QString& section) {
    return WriteStr(section, QString(), QString());
}

}  // namespace tx
