#pragma once

#include <QString>

#include "byte_source.h"

namespace tx::skim {

// How bytes become characters on screen: Windows-1252 decoding, with every control character
// (and the five bytes 1252 leaves undefined) shown as a middle dot, so NUL bytes and binary
// data display as one visible cell each. A tab is either expanded to the next tab stop or shown
// as one cell.
struct TextLayout {
    bool expandTabs = true;
    int tabSize = 8;

    // Display width of the bytes [begin, end) of one line, starting at column 0.
    qint64 columnsOf(const ByteSource& bytes, Offset begin, Offset end) const;

    // The byte in [lineStart, lineEnd] whose cell contains `column`; columns past the end give
    // lineEnd. A column inside an expanded tab gives the tab's byte.
    Offset offsetAtColumn(const ByteSource& bytes, Offset lineStart, Offset lineEnd,
                          qint64 column) const;

    // Display columns [firstColumn, firstColumn + count) of the line [lineStart, lineEnd), padded
    // with blanks where a tab's cells are cut; shorter when the line ends.
    QString render(const ByteSource& bytes, Offset lineStart, Offset lineEnd, qint64 firstColumn,
                   qint64 count) const;

    int effectiveTabSize() const { return tabSize < 1 ? 1 : (tabSize > 64 ? 64 : tabSize); }
};

// The character shown for a byte (Windows-1252; controls and undefined bytes as a middle dot).
QChar DisplayChar(unsigned char byte);

// Decodes Windows-1252 bytes for the clipboard: like DisplayChar, but CR, LF and tab stay as
// they are and other control bytes are kept as their code points.
QString DecodeCp1252(const unsigned char* data, qint64 size);

// Encodes text typed by the user (for instance a search string) as Windows-1252. Characters
// without a 1252 code yield an empty optional-like result: `ok` is set to false.
QByteArray EncodeCp1252(const QString& text, bool* ok);

// Hexadecimal layout: 16 bytes per row,
//   "00000000  48 65 6C 6C 6F 0D 0A 41  42 43 44 45 46 47 48 49  Hello..ABCDEFGHI"
// The offset has 8 digits, more for files beyond 4 GiB.
struct HexLayout {
    static constexpr int kBytesPerRow = 16;

    int offsetDigits = 8;

    explicit HexLayout(Offset fileSize = 0);

    static Offset rowCount(Offset fileSize) { return (fileSize + kBytesPerRow - 1) / kBytesPerRow; }
    int hexColumn(int byteInRow) const;   // first column of a byte's two hex digits
    int charColumn(int byteInRow) const;  // column of a byte's character
    int rowWidth() const { return charColumn(kBytesPerRow); }
    // Byte of the row at a display column (hex or character area), or -1 in the gaps.
    int byteAtColumn(int column) const;
    QString render(const ByteSource& bytes, Offset row) const;
};

}  // namespace tx::skim
