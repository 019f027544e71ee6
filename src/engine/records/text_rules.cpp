/*
 * Small text helpers shared by the record code: padding, cutting, trimming and ASCII case changes,
 * a strict integer parser, a keyword search that returns 1-based columns, and a NUL-to-blank pass;
 * each works on string_view input and needs no shared state.
 */
#include "text_rules.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tx {

// A text already n or more long is returned whole; only shorter text gets blanks, for example "ab"
// with n 4 becomes "ab  ".
std::string PadRight(std::string_view text, std::size_t n) {
    std::string out(text);
    if (out.size() < n) {
        out.append(n - out.size(), ' ');
    }
    return out;
}

// The blanks are put into out first and the text appended after, so "ab" with n 4 becomes "  ab".
std::string PadLeft(std::string_view text, std::size_t n) {
    std::string out;
    if (text.size() < n) {
        out.assign(n - text.size(), ' ');
    }
    out.append(text);
    return out;
}

std::string FitRight(std::string_view text, std::size_t n) {
    std::string out(text.substr(0, n));
    // After the cut out.size() is at most n, so the subtraction cannot wrap: "abcdef" with n 4
    // gives "abcd", "ab" gives "ab  ".
    out.append(n - out.size(), ' ');
    return out;
}

std::string_view Trim(std::string_view text) {
    // The cast to unsigned char keeps bytes of 128 and up (negative as char) from counting as
    // blanks; tabs, CR, LF and NUL all do.
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) < 33; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlank(std::string_view text) {
    return Trim(text).empty();
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = UpperChar(c);
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            // The ASCII upper and lower case letters lie 32 apart, so adding 32 maps A-Z onto a-z.
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperChar(x) == UpperChar(y);
           });
}

std::optional<long long> ValidNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // The digits are read as a positive value, so the lowest long long (whose magnitude does
    // not fit) is not a number either.
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < text.size(); ++i) {
        // A byte below '0' wraps to a large unsigned value, so the single test against 9 rejects
        // it as well as anything above '9', including a blank after the digits.
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) {
            return std::nullopt;
        }
        // Refuses before multiplying, so value*10+digit never overflows: with value
        // 922337203685477580, digit 7 still fits (giving the maximum) but digit 8 does not.
        if (value > (kMax - static_cast<long long>(digit)) / 10) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<long long>(digit);
    }
    return negative ? -value : value;
}

std::size_t FindKeyword(std::string_view line, std::string_view keyword) {
    const std::string window = Upper(line.substr(0, 255));
    const std::size_t at = window.find(keyword);
    // The 0-based find result is shifted to a 1-based column, so "ab KEY" with keyword "KEY" gives
    // 4; an empty keyword is found at once and gives 1.
    return at == std::string::npos ? 0 : at + 1;
}

void NulsToBlanks(std::string& text) {
    NulsToBlanks(text.data(), text.size());
}

void NulsToBlanks(char* text, std::size_t n) {
    // Most texts hold no NUL at all, which memchr finds out much faster than a byte-by-byte
    // replace would.
    char* const end = text + n;
    while (text != end) {
        char* const nul =
            static_cast<char*>(std::memchr(text, '\0', static_cast<std::size_t>(end - text)));
        if (nul == nullptr) {
            return;
        }
        *nul = ' ';
        // The next search starts just past the blank it wrote; with n of 0 the loop does not run.
        text = nul + 1;
    }
}

}  // namespace tx
