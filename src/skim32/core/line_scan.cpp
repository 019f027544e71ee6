/*
 * Finds CR and LF terminators forward and backward in a byte view, comparing 16 bytes per step
 * with SSE2 when available and using a byte loop for the rest. Line starts, next and previous
 * lines and the line count are built on these searches. A CR LF pair counts as one terminator, and
 * positions outside the view are clamped first.
 */
#include "line_scan.h"

#include <algorithm>

namespace tx::skim {

namespace {

bool IsTerminatorByte(unsigned char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

Offset FindTerminator(ByteView bytes, Offset from) {
    Offset p = std::clamp<Offset>(from, 0, bytes.size);
    const unsigned char* d = bytes.data;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; p + 16 <= bytes.size; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        // Each byte equal to LF or CR sets its bit in m; the lowest set bit is the earliest
        // terminator in the block.
        int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (m != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(m));
        }
    }
#endif
    for (; p < bytes.size; ++p) {
        if (IsTerminatorByte(d[p])) {
            return p;
        }
    }
    return bytes.size;
}

Offset FindTerminatorBackward(ByteView bytes, Offset before) {
    Offset p = std::clamp<Offset>(before, 0, bytes.size);  // examine [0, p)
    const unsigned char* d = bytes.data;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; p >= 16; p -= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p - 16));
        int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (m != 0) {
            // Here the highest set bit is the last terminator before p: for m = 0x0104, 31 - clz
            // is 8, so the result is byte p - 16 + 8.
            return p - 16 + (31 - __builtin_clz(static_cast<unsigned>(m)));
        }
    }
#endif
    for (; p > 0; --p) {
        if (IsTerminatorByte(d[p - 1])) {
            return p - 1;
        }
    }
    return -1;
}

int TerminatorLength(ByteView bytes, Offset pos) {
    if (pos < 0 || pos >= bytes.size) {
        return 0;
    }
    if (bytes[pos] == '\r') {
        // A CR at the last byte counts as a lone CR.
        return (pos + 1 < bytes.size && bytes[pos + 1] == '\n') ? 2 : 1;
    }
    return bytes[pos] == '\n' ? 1 : 0;
}

Offset LineStartOf(ByteView bytes, Offset pos) {
    pos = std::clamp<Offset>(pos, 0, bytes.size);
    Offset q = FindTerminatorBackward(bytes, pos);
    while (q >= 0) {
        // A CR whose LF is at `pos` itself is the first half of the terminator pos belongs to.
        if (bytes[q] == '\r' && q + 1 == pos && pos < bytes.size && bytes[pos] == '\n') {
            // Searching before q steps over the CR: in "ab\r\ncd", pos 3 (the LF) skips the CR at
            // 2, finds nothing and gives 0.
            q = FindTerminatorBackward(bytes, q);
            continue;
        }
        return q + 1;
    }
    return 0;
}

Offset NextLineStart(ByteView bytes, Offset lineStart) {
    Offset end = FindTerminator(bytes, lineStart);
    // At the end of the view TerminatorLength is 0, so the last line's next start is the size.
    return end + TerminatorLength(bytes, end);
}

Offset PrevLineStart(ByteView bytes, Offset lineStart) {
    lineStart = std::clamp<Offset>(lineStart, 0, bytes.size);
    if (lineStart == 0) {
        return 0;
    }
    // The byte before a line start is the last byte of the previous line's terminator, so the
    // previous line contains lineStart - 1.
    return LineStartOf(bytes, lineStart - 1);
}

LineNo CountLines(ByteView bytes) {
    if (bytes.size == 0) {
        return 0;
    }
    LineNo n = 1;
    // An empty view has no lines; otherwise the count is one for the line at 0 plus one for each
    // start the callback receives.
    ScanLineStarts(bytes, 0, bytes.size, [&n](Offset) { ++n; });
    return n;
}

}  // namespace tx::skim
