#pragma once
// The text rules of the settings file, on bytes in memory: no disk involved, so every rule can
// be tried on a string.
//
// The settings file follows the private-profile format: "[Section]" lines open sections,
// "key=value" lines hold values, every other line is ignored (and kept as it is when the file
// is rewritten). Names match without regard to ASCII letter case; the first of duplicate
// sections or keys is the one read and written. An edit changes only the lines it must,
// leaving every other line byte for byte.
//
// Texts are stored as UTF-8 (plain ASCII for the names and values the program writes); a
// stored text that is not valid UTF-8 is read as Windows-1252, as a file carried over from the
// Windows version holds it.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tx::ini {

inline constexpr std::size_t kMaxText = 2047;             // longest value a read returns
inline constexpr std::size_t kMaxSectionListing = 16383;  // bytes of key names, each with its NUL

bool IsSpace(char c);
std::string_view TrimSpace(std::string_view s);
// ASCII letters match without regard to case.
bool SameName(std::string_view a, std::string_view b);

// A name or value as it goes into the file. A line break or NUL would split or end the line, so
// the text stops before the first one.
std::string Encode(const QString& text);
// Section and key names are matched without the blanks around them, as in the file.
std::string EncodeName(const QString& name);
// A stored text: UTF-8, or Windows-1252 when it is not valid UTF-8.
QString Decode(std::string_view bytes);

enum class LineKind { Other, Section, Key };

struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // first byte of its line break (or of the end of the file)
    std::size_t next = 0;   // first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
};

// The file split into lines. Line breaks are CR LF, LF or a lone CR; a leading byte-order mark
// is skipped.
std::vector<Line> ParseLines(std::string_view data);

// Line indexes of one section: its header and the lines up to the next section header.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;  // one past the last line of the section
};
std::vector<SectionSpan> FindSections(const std::vector<Line>& lines, std::string_view name);
std::optional<SectionSpan> FirstSection(const std::vector<Line>& lines, std::string_view name);

// The value as a read returns it: enclosing quotes dropped, cut at a NUL and to 2047 bytes.
std::string_view ReturnedValue(std::string_view value);

// Strict decimal number: optional sign, digits with an optional '.' fraction (at least one
// digit), optional exponent. No blanks inside, no "inf" or "nan", '.' as the decimal point.
std::optional<double> ParseReal(std::string_view text);

// Reads one value: nothing when the key or its section is missing.
std::optional<std::string> ReadValue(const std::vector<Line>& lines, const std::string& section,
                                     const std::string& key);

// The edits on the file's bytes: a value written, a key or a section deleted. Each returns
// false when the bytes need no change.
bool SetValue(std::string& data, const std::string& section, const std::string& key,
              const std::string& value);
bool DeleteKey(std::string& data, const std::string& section, const std::string& key);
bool DeleteSection(std::string& data, const std::string& section);

}  // namespace tx::ini
