#include "ini_text.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>

#include "records/ansi_text.h"

namespace tx::ini {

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

namespace {

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

}  // namespace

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

}  // namespace tx::ini
