/*
 * Converts between Windows-1252 bytes and QString, one character per byte. Bytes 0x80-0x9F are
 * looked up in a 32-entry table, and every other byte is its own code point; toAnsi searches that
 * table in reverse.
 */
#include "ansi_text.h"

#include <array>

namespace tx {
namespace {

// Unicode code points of bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString fromAnsi(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only this range needs the table; for example, byte 0x80 reads kHighControls[0].
        if (b >= 0x80 && b < 0xA0) {
            text.append(QChar(kHighControls[b - 0x80]));
        } else {
            text.append(QChar(static_cast<char16_t>(b)));
        }
    }
    return text;
}

std::string toAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // Code points 0x80-0x9F fall through to the search, so a C1 control becomes a byte only
        // where the table holds it.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        // For example, U+20AC matches index 0 and gives byte 0x80; a character with no match stays
        // '?'.
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes.push_back(mapped);
    }
    return bytes;
}

}  // namespace tx
