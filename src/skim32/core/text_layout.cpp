/*
 * Turns bytes into screen text. A 256-entry table, built once, maps each byte to its Windows-1252
 * character, or to 0 for controls and undefined bytes, which DisplayChar shows as a middle dot;
 * DecodeCp1252 and EncodeCp1252 convert between bytes and QString for copied text and typed input.
 * TextLayout converts between byte offsets and display columns, with optional tab expansion.
 * HexLayout computes the fixed column positions of a 16-byte hex row and fills them in.
 */
#include "text_layout.h"

#include <algorithm>
#include <array>

namespace tx::skim {

namespace {

constexpr char16_t kDot = 0x00B7;

std::array<char16_t, 256> MakeDisplayTable() {
    // 0x80-0x9F of Windows-1252; 0 marks the five undefined bytes.
    static constexpr char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Zero-initialized; every entry left at 0 is one that is shown as a dot.
    std::array<char16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (c < 0x20 || c == 0x7F) {
            t[c] = 0;
        } else if (c >= 0x80 && c < 0xA0) {
            t[c] = high[c - 0x80];
        } else {
            t[c] = static_cast<char16_t>(c);
        }
    }
    return t;
}

const std::array<char16_t, 256>& Table() {
    // Function-local static: it is built once, on the first call, even when callers run
    // concurrently.
    static const std::array<char16_t, 256> table = MakeDisplayTable();
    return table;
}

}  // namespace

QChar DisplayChar(unsigned char byte) {
    char16_t c = Table()[byte];
    return QChar(c == 0 ? kDot : c);
}

QString DecodeCp1252(const unsigned char* data, qint64 size) {
    QString out(size, Qt::Uninitialized);
    QChar* o = out.data();
    const auto& t = Table();
    for (qint64 i = 0; i < size; ++i) {
        char16_t c = t[data[i]];
        // Unlike DisplayChar, zero entries below 0x80 (tab, CR, LF, the other controls and 0x7F)
        // keep their own code point; only the undefined bytes in 0x80-0x9F become a dot.
        o[i] = QChar(c != 0 ? c : (data[i] < 0x80 ? char16_t(data[i]) : kDot));
    }
    return out;
}

QByteArray EncodeCp1252(const QString& text, bool* ok) {
    QByteArray out;
    out.reserve(text.size());
    bool good = true;
    const auto& t = Table();
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // ASCII and 0xA0-0xFF have the same values in Unicode and in Windows-1252.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Other characters are looked up among the 0x80-0x9F entries. A character that is not
        // there adds no byte and clears good, so the returned bytes hold only the characters that
        // encode.
        auto it = std::find(t.begin() + 0x80, t.begin() + 0xA0, u);
        if (u != 0 && it != t.begin() + 0xA0) {
            out.append(static_cast<char>(it - t.begin()));
        } else {
            good = false;
        }
    }
    if (ok != nullptr) {
        *ok = good;
    }
    return out;
}

qint64 TextLayout::columnsOf(const ByteSource& bytes, Offset begin, Offset end) const {
    if (!expandTabs) {
        return end - begin;
    }
    const int tab = effectiveTabSize();
    qint64 col = 0;
    for (Offset p = begin; p < end; ++p) {
        // A tab advances to the next multiple of tab, counted from begin. With tab 8, "ab\tc"
        // reaches column 2, then 8, then 9.
        col += bytes[p] == '\t' ? tab - col % tab : 1;
    }
    return col;
}

Offset TextLayout::offsetAtColumn(const ByteSource& bytes, Offset lineStart, Offset lineEnd,
                                  qint64 column) const {
    if (column <= 0) {
        return lineStart;
    }
    if (!expandTabs) {
        return std::min<Offset>(lineStart + column, lineEnd);
    }
    const int tab = effectiveTabSize();
    qint64 col = 0;
    for (Offset p = lineStart; p < lineEnd; ++p) {
        // Returns the byte whose cells [col, next) hold column. With tab 8 in "ab\tc", columns 2-7
        // give the tab at offset 2, and column 8 gives the c.
        qint64 next = col + (bytes[p] == '\t' ? tab - col % tab : 1);
        if (column < next) {
            return p;
        }
        col = next;
    }
    return lineEnd;
}

QString TextLayout::render(const ByteSource& bytes, Offset lineStart, Offset lineEnd,
                           qint64 firstColumn, qint64 count) const {
    QString out;
    if (count <= 0) {
        return out;
    }
    // The cap keeps a huge count from allocating far ahead of the text that is actually there.
    out.reserve(static_cast<qsizetype>(std::min<qint64>(count, 4096)));
    const int tab = effectiveTabSize();
    const qint64 lastColumn = firstColumn + count;
    qint64 col = 0;
    Offset p = lineStart;
    if (!expandTabs) {
        // Each byte takes one column here, so the first visible byte is found directly; a negative
        // firstColumn counts as 0.
        p = std::min<Offset>(lineStart + std::max<qint64>(firstColumn, 0), lineEnd);
        col = p - lineStart;
    }
    for (; p < lineEnd && col < lastColumn; ++p) {
        unsigned char b = bytes[p];
        if (b == '\t' && expandTabs) {
            qint64 next = col + tab - col % tab;
            // Emits only the tab's cells that fall inside the window: a tab spanning columns 0-8
            // with firstColumn 5 gives three blanks.
            for (qint64 c = std::max(col, firstColumn); c < std::min(next, lastColumn); ++c) {
                out.append(QLatin1Char(' '));
            }
            col = next;
            continue;
        }
        if (col >= firstColumn) {
            // Without expansion a tab also reaches this point and shows as a dot, because the
            // table maps it to 0.
            out.append(DisplayChar(b));
        }
        ++col;
    }
    return out;
}

HexLayout::HexLayout(Offset fileSize) {
    int digits = 8;
    // Adds a hex digit while the size still has bits above the current width, up to 16 digits. A 5
    // GiB size needs 9 digits.
    while (digits < 16 && (fileSize >> (4 * digits)) != 0) {
        ++digits;
    }
    offsetDigits = digits;
}

int HexLayout::hexColumn(int byteInRow) const {
    // The row holds the offset digits, two blanks, then three columns per byte, with one extra
    // blank before byte 8. With 8 digits, byte 0 is at column 10 and byte 8 at column 35.
    return offsetDigits + 2 + byteInRow * 3 + (byteInRow >= 8 ? 1 : 0);
}

int HexLayout::charColumn(int byteInRow) const {
    // Two blanks follow the last hex pair. With 8 digits the characters start at column 60, and
    // rowWidth is 76.
    return hexColumn(kBytesPerRow - 1) + 2 + 2 + byteInRow;
}

int HexLayout::byteAtColumn(int column) const {
    for (int i = 0; i < kBytesPerRow; ++i) {
        // Each byte owns its two hex-digit columns and its character column; every blank between
        // them gives -1.
        if (column >= hexColumn(i) && column < hexColumn(i) + 2) {
            return i;
        }
        if (column == charColumn(i)) {
            return i;
        }
    }
    return -1;
}

QString HexLayout::render(const ByteSource& bytes, Offset row) const {
    static const char digits[] = "0123456789ABCDEF";
    Offset begin = row * kBytesPerRow;
    QString out(rowWidth(), QLatin1Char(' '));
    // A row that starts outside the bytes gives an empty string.
    if (begin < 0 || begin >= bytes.size()) {
        return QString();
    }
    Offset address = begin;
    // Writes the address right to left, with the lowest nibble in the last digit.
    for (int i = offsetDigits - 1; i >= 0; --i) {
        out[i] = QLatin1Char(digits[address & 0xF]);
        address >>= 4;
    }
    // The last row may be short; its missing cells stay blank.
    int n = static_cast<int>(std::min<Offset>(kBytesPerRow, bytes.size() - begin));
    for (int i = 0; i < n; ++i) {
        unsigned char b = bytes[begin + i];
        out[hexColumn(i)] = QLatin1Char(digits[b >> 4]);
        out[hexColumn(i) + 1] = QLatin1Char(digits[b & 0xF]);
        out[charColumn(i)] = DisplayChar(b);
    }
    return out;
}

}  // namespace tx::skim
