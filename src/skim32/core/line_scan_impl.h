/*
 * Holds the inline body of ScanLineStarts. A 64-byte CR/LF bitmask, built with SSE2 compares or a
 * byte loop, drives a per-terminator callback, and a plain byte loop finishes the last fewer than
 * 64 bytes of the range.
 */
#pragma once

// Inline implementation of ScanLineStarts (included from line_scan.h only).

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tx::skim {

namespace scan_detail {

// Bit i of the result is set when p[i] is CR or LF (64 bytes from p).
inline std::uint64_t TerminatorMask64(const unsigned char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        // Each compare sets 0xFF in a matching byte; movemask packs the 16 top bits, and chunk k
        // fills bits 16k to 16k+15.
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)))
                << (16 * k);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        if (p[i] == '\n' || p[i] == '\r') {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
#endif
}

}  // namespace scan_detail

template <class OnLineStart>
void ScanLineStarts(ByteView bytes, Offset begin, Offset end, OnLineStart&& onLineStart) {
    begin = std::clamp<Offset>(begin, 0, bytes.size);
    end = std::clamp<Offset>(end, begin, bytes.size);
    const unsigned char* d = bytes.data;
    const Offset size = bytes.size;
    auto handle = [&](Offset p) {
        // Example: in "a\r\nb" the CR at 1 is skipped and the LF at 2 reports start 3. The p + 1 <
        // size tests keep d[p + 1] inside the view, even for a CR at end - 1, and drop a start
        // equal to size.
        if (d[p] == '\r' && p + 1 < size && d[p + 1] == '\n') {
            return;  // the LF that follows ends this line
        }
        if (p + 1 < size) {
            onLineStart(p + 1);
        }
    };
    Offset p = begin;
    // Only whole 64-byte blocks inside the range go to TerminatorMask64, which reads 64 bytes; ctz
    // takes the lowest set bit first, so starts come out in increasing order.
    for (; p + 64 <= end; p += 64) {
        std::uint64_t mask = scan_detail::TerminatorMask64(d + p);
        while (mask != 0) {
            handle(p + __builtin_ctzll(mask));
            mask &= mask - 1;
        }
    }
    for (; p < end; ++p) {
        if (d[p] == '\n' || d[p] == '\r') {
            handle(p);
        }
    }
}

}  // namespace tx::skim
