#include "ini_editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi_text.h"
#include "interrupted_save.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The settings file follows the private-profile format: "[Section]" lines open sections,
// "key=value" lines hold values, every other line is ignored (and kept as it is when the file
// is rewritten). Names match without regard to ASCII letter case; the first of duplicate
// sections or keys is the one read and written. Each change is written at once, atomically,
// leaving every untouched line byte for byte.
//
// The editor holds the file parsed in memory (a snapshot) and checks it against the disk before
// each operation: the file's identity, size and change times as the file system reports them.
// Times on disk are coarse (a file rewritten twice within one tick keeps its times), so a
// snapshot of a file changed within the last seconds is "racy": its bytes are compared with the
// file's at each check until the file has aged, and only then does the check trust the times.
//
// Texts are stored as UTF-8 (plain ASCII for the names and values the program writes); a
// stored text that is not valid UTF-8 is read as Windows-1252, as a file carried over from the
// Windows version holds it.

namespace tx {

namespace {

constexpr std::size_t kMaxText = 2047;             // longest value a read returns
constexpr std::size_t kMaxSectionListing = 16383;  // bytes of key names, each with its NUL

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// A name or value as it goes into the file. A line break or NUL would split or end the line, so
// the text stops before the first one.
std::string Encode(const QString& text) {
    std::string bytes = text.toStdString();  // UTF-8
    const std::size_t stop = bytes.find_first_of(std::string_view("\r\n\0", 3));
    if (stop != std::string::npos) {
        bytes.resize(stop);
    }
    return bytes;
}

// Section and key names are matched without the blanks around them, as in the file.
std::string EncodeName(const QString& name) {
    return std::string(TrimSpace(Encode(name)));
}

QString Decode(std::string_view bytes) {
    // Settings are nearly always plain ASCII, which reads the same in every one of the
    // encodings below.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        return fromAnsi(bytes);
    }
    return text;
}

enum class LineKind { Other, Section, Key };

struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // first byte of its line break (or of the end of the file)
    std::size_t next = 0;   // first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
};

// The file split into lines. Line breaks are CR LF, LF or a lone CR.
std::vector<Line> ParseLines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    // A byte-order mark left by an editor is not part of the first line's text.
    if (data.substr(0, 3) == "\xEF\xBB\xBF") {
        pos = 3;
    }
    while (pos < data.size()) {
        Line line;
        line.begin = pos;
        std::size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = data.size();
        }
        line.end = end;
        line.next = end;
        if (end < data.size()) {
            line.next = (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n')
                            ? end + 2
                            : end + 1;
        }
        const std::string_view text = TrimSpace(data.substr(pos, end - pos));
        if (!text.empty() && text.front() == '[' && text.find(']') != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = TrimSpace(text.substr(1, text.find(']') - 1));
        } else if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            // Names are C strings to the profile functions: a NUL ends one.
            line.name = TrimSpace(text.substr(0, eq));
            line.name = line.name.substr(0, line.name.find('\0'));
            line.value = TrimSpace(text.substr(eq + 1));
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// Line indexes of one section: its header and the lines up to the next section header.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;  // one past the last line of the section
};

std::vector<SectionSpan> FindSections(const std::vector<Line>& lines, std::string_view name) {
    std::vector<SectionSpan> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, name)) {
            continue;
        }
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].kind != LineKind::Section) {
            ++j;
        }
        found.push_back({i, j});
    }
    return found;
}

std::optional<SectionSpan> FirstSection(const std::vector<Line>& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section && SameName(lines[i].name, name)) {
            std::size_t j = i + 1;
            while (j < lines.size() && lines[j].kind != LineKind::Section) {
                ++j;
            }
            return SectionSpan{i, j};
        }
    }
    return std::nullopt;
}

// The value as a read returns it: enclosing quotes dropped, cut at a NUL and to 2047 bytes.
std::string_view ReturnedValue(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
        value = value.substr(0, nul);
    }
    return value.substr(0, kMaxText);
}

// Strict decimal number: optional sign, digits with an optional '.' fraction (at least one
// digit), optional exponent. No blanks inside, no "inf" or "nan", '.' as the decimal point.
std::optional<double> ParseReal(std::string_view text) {
    text = TrimSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
            ++k;
        }
        const std::size_t expStart = k;
        while (k < text.size() && isDigit(text[k])) {
            ++k;
        }
        if (k == expStart) {
            return std::nullopt;
        }
        i = k;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + i, value);
    if (ec != std::errc() || ptr != text.data() + i) {
        return std::nullopt;  // out of range included
    }
    return negative ? -value : value;
}

QString EnsureTrailingSlash(QString dir) {
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

bool ReadFileBytes(const QString& path, std::string& data) {
    data.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    data.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// What the file system says about a path, to tell whether the file changed since it was read.
struct FileStamp {
    bool exists = false;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 +
                      static_cast<std::int64_t>(st.st_ctim.tv_nsec);
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

// A file changed this recently may change again within the same tick of its times. Every
// change of the bytes sets the modification time to the present, so an older modification time
// means that the next change will show in it.
bool IsRacy(const FileStamp& stamp) {
    constexpr std::int64_t kSettleNs = 2'000'000'000;  // coarser than any file system's tick
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return stamp.exists && stamp.modifiedNs + kSettleNs > now;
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
        case TFileLocation::WindowsPath:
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
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Only an absolute directory counts; otherwise the default applies.
    if (dir.isEmpty() || !dir.startsWith(QLatin1Char('/'))) {
        dir = QDir::homePath() + QStringLiteral("/.config");
    }
    return EnsureTrailingSlash(dir);
}

QString TIniEditor::fullPath() const {
    QString path;
    const bool absolute = fileName_.startsWith(QLatin1Char('/')) ||
                          (fileName_.size() >= 2 && fileName_.at(1) == QLatin1Char(':'));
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

// Reads one value: nothing when the key, its section or the file is missing.
std::optional<std::string> ReadValue(const std::vector<Line>& lines, const std::string& section,
                                     const std::string& key) {
    const auto span = FirstSection(lines, section);
    if (!span) {
        return std::nullopt;
    }
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) {
            return std::string(ReturnedValue(lines[i].value));
        }
    }
    return std::nullopt;
}

// Replaces the file's content atomically. A read-only file is left alone. Returns an empty
// text on success, otherwise the reason the file was not written.
QString WriteFileBytes(const QString& path, const std::string& data, const QString& prefix) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
    }
    if (info.exists() && !info.isWritable()) {
        return QStringLiteral("%1 is read-only").arg(QDir::toNativeSeparators(path));
    }
    // The configuration directory may not exist yet on a fresh account.
    if (!prefix.isEmpty() && path.startsWith(prefix) && !QFileInfo::exists(prefix)) {
        QDir().mkpath(prefix);
    }
    // Leftovers of writes killed before their rename; a young one may be another process's.
    RemoveInterruptedSaves(path, std::chrono::minutes{1});
    // No direct-write fallback: writing the file in place could leave it half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    if (file.write(data.data(), static_cast<qint64>(data.size())) !=
        static_cast<qint64>(data.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    }
    if (!file.commit()) {
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return {};
}

// The edits: a value written or deleted, a section deleted. Each returns false when the file
// needs no change.
bool SetValue(std::string& data, const std::string& section, const std::string& key,
              const std::string& value) {
    const std::vector<Line> lines = ParseLines(data);
    const auto span = FirstSection(lines, section);
    if (!span) {
        if (!data.empty() && data.back() != '\n' && data.back() != '\r') {
            data += "\r\n";
        }
        data += "[" + section + "]\r\n" + key + "=" + value + "\r\n";
        return true;
    }
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Key && SameName(line.name, key)) {
            // The line keeps its own line break and the key keeps its spelling.
            const std::string replacement = std::string(line.name) + "=" + value;
            if (std::string_view(data).substr(line.begin, line.end - line.begin) == replacement) {
                return false;
            }
            data.replace(line.begin, line.end - line.begin, replacement);
            return true;
        }
    }
    // A new key goes after the section's last line that is not blank, so blank lines that
    // separate it from the next section stay where they are.
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        if (!TrimSpace(std::string_view(data).substr(lines[i].begin, lines[i].end - lines[i].begin))
                 .empty()) {
            last = i;
        }
    }
    const Line& after = lines[last];
    std::string insert = key + "=" + value + "\r\n";
    if (after.next == after.end) {  // the last line of the file has no line break
        insert = "\r\n" + insert;
    }
    data.insert(after.next, insert);
    return true;
}

bool DeleteKey(std::string& data, const std::string& section, const std::string& key) {
    const std::vector<Line> lines = ParseLines(data);
    const auto span = FirstSection(lines, section);
    if (!span) {
        return false;
    }
    // Every copy of the key in the section goes, so that the key then reads as missing.
    bool changed = false;
    for (std::size_t i = span->end; i-- > span->header + 1;) {
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) {
            data.erase(lines[i].begin, lines[i].next - lines[i].begin);
            changed = true;
        }
    }
    return changed;
}

bool DeleteSection(std::string& data, const std::string& section) {
    const std::vector<Line> lines = ParseLines(data);
    const std::vector<SectionSpan> spans = FindSections(lines, section);
    // Every section of that name goes, so that none of its keys can still be read.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const std::size_t from = lines[it->header].begin;
        const std::size_t to = it->end < lines.size() ? lines[it->end].begin : data.size();
        data.erase(from, to - from);
    }
    return !spans.empty();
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
        // The listing holds whole names only, each counted with its terminating NUL.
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
        // Written through: what is held is what the file now holds. After a failure the file
        // is read again at the next operation.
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
