#pragma once

#include <cstdint>
#include <vector>

#include "byte_view.h"

namespace tx::skim {

// Line structure of a byte stream. A line ends at LF, at CR LF, or at a lone CR (a CR not
// followed by LF). The line's text excludes its terminator. A final line without terminator is
// still a line; a file ending in a terminator has no empty line after it. An empty file has no
// lines.
//
// All functions here are pure and bounded by the view's size: offsets outside [0, size] are
// clamped, so no input makes them read outside the view.

// Position of the first CR or LF at or after `from`, or `bytes.size` when there is none.
Offset FindTerminator(ByteView bytes, Offset from);

// Position of the last CR or LF strictly before `before`, or -1 when there is none.
Offset FindTerminatorBackward(ByteView bytes, Offset before);

// Length of the terminator that starts at `pos` (1 or 2), 0 at the end of the bytes.
int TerminatorLength(ByteView bytes, Offset pos);

// Start of the line that contains `pos` (a position inside a line's terminator belongs to that
// line). pos == size yields the start of the last line, or size when the bytes end in a
// terminator.
Offset LineStartOf(ByteView bytes, Offset pos);

// End of the text of the line starting at `lineStart` (the terminator's position).
inline Offset LineTextEnd(ByteView bytes, Offset lineStart) {
    return FindTerminator(bytes, lineStart);
}

// Start of the line after the one starting at `lineStart`; `bytes.size` for the last line.
Offset NextLineStart(ByteView bytes, Offset lineStart);

// Start of the line before the one starting at `lineStart`; 0 for the first line.
Offset PrevLineStart(ByteView bytes, Offset lineStart);

// Number of lines by the rules above.
LineNo CountLines(ByteView bytes);

// Calls onLineStart(start) for every line that starts after a terminator whose last byte lies in
// [begin, end), in increasing order, leaving out a "start" equal to the size (the end of the
// bytes). Ranges that tile [0, size) therefore produce every line start except 0 exactly once.
// A CR at end-1 is resolved by looking one byte past `end`. This is the index builder's inner
// loop: it tests 64 bytes per step with SIMD compares and walks the resulting bit mask.
template <class OnLineStart>
void ScanLineStarts(ByteView bytes, Offset begin, Offset end, OnLineStart&& onLineStart);

}  // namespace tx::skim

#include "line_scan_impl.h"
