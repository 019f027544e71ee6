#pragma once
// The small text rules every record builder and reader shares. Positions are 1-based
// columns; a field that lies past the end of the line is short or empty, never an error.

#include <optional>
#include <string>
#include <string_view>

namespace tx {

// n characters at 1-based position p of line: fewer when the line ends earlier, empty when it
// ends before p.
inline std::string_view Field(std::string_view line, std::size_t p, std::size_t n) {
    if (p == 0 || p > line.size()) {
        return {};
    }
    return line.substr(p - 1, n);
}

// Everything from 1-based position p to the end of line (empty when past the end).
inline std::string_view FieldFrom(std::string_view line, std::size_t p) {
    if (p == 0 || p > line.size()) {
        return {};
    }
    return line.substr(p - 1);
}

// Blanks appended (PadRight) or put in front (PadLeft) until text has n characters; a longer
// text stays whole.
std::string PadRight(std::string_view text, std::size_t n);
std::string PadLeft(std::string_view text, std::size_t n);

// Exactly n characters: padded with blanks or cut. For fixed columns that must not shift.
std::string FitRight(std::string_view text, std::size_t n);

// Removes leading and trailing characters below code 33.
std::string_view Trim(std::string_view text);
bool IsBlank(std::string_view text);

// a-z become A-Z (ASCII only), or the reverse; nothing else changes.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
inline char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
bool EqualsNoCase(std::string_view a, std::string_view b);

// "Valid number": optional leading blanks, an optional sign, then one or more digits and
// nothing after them. Returns the value, or nothing when the text is not such a number (or does
// not fit in a long long).
std::optional<long long> ValidNumber(std::string_view text);

// Keyword search: the first occurrence of keyword in the upper-cased first 255 characters of
// line, as a 1-based position; 0 when absent. keyword must be upper case.
std::size_t FindKeyword(std::string_view line, std::string_view keyword);

// Every NUL byte turned into a blank.
void NulsToBlanks(std::string& text);
void NulsToBlanks(char* text, std::size_t n);

}  // namespace tx
