// Any bytes: the index built in small chunks must agree with a plain count and with the scanning
// navigation, and a search for a needle taken from the input must agree between the threaded and
// the single-range scan. Nothing may read outside the input (checked by the sanitizers).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "byte_source.h"
#include "line_index.h"
#include "line_scan.h"
#include "text_search.h"

using namespace tx::skim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // First byte: needle length and options; the rest is the file.
    const unsigned control = data[0];
    ByteView bytes{data + 1, static_cast<Offset>(size - 1)};

    LineIndex index;
    index.reset(bytes.size);
    for (Offset b = 0; b < bytes.size; b += LineIndex::kWindowSize) {
        index.append(BuildIndexChunk(bytes, b, std::min(b + LineIndex::kWindowSize, bytes.size)));
    }
    const LineNo lines = CountLines(bytes);
    if (!index.complete() || index.lineCount() != lines) {
        std::abort();
    }
    // The source's block-wise scans agree with the plain ones at every position.
    const ByteSource source(bytes);
    for (Offset p = 0; p <= bytes.size; p += 1 + bytes.size / 64) {
        if (source.lineStartOf(p) != LineStartOf(bytes, p) ||
            source.findTerminator(p) != FindTerminator(bytes, p) ||
            source.findTerminatorBackward(p) != FindTerminatorBackward(bytes, p)) {
            std::abort();
        }
    }
    Offset start = 0;
    for (LineNo n = 0; n < lines; ++n) {
        if (index.lineStart(n) != start || LineStartOf(bytes, start) != start ||
            index.lineOf(start) != n) {
            std::abort();
        }
        Offset next = NextLineStart(bytes, start);
        if (next <= start || (n + 1 < lines && PrevLineStart(bytes, next) != start)) {
            std::abort();
        }
        start = next;
    }

    const std::size_t n = 1 + control % 8;
    if (bytes.size > static_cast<Offset>(n)) {
        SearchRequest r;
        // From the middle, or as near as leaves n bytes before the end.
        const Offset at = std::min(bytes.size / 2, bytes.size - static_cast<Offset>(n));
        r.needle.assign(reinterpret_cast<const char*>(bytes.data + at), n);
        r.caseMode = (control & 0x40) != 0 ? CaseMode::IgnoreCase : CaseMode::MatchCase;
        r.direction = (control & 0x80) != 0 ? SearchDirection::Backward : SearchDirection::Forward;
        const Offset from = r.direction == SearchDirection::Forward ? 0 : bytes.size;
        auto threaded = FindBytes(bytes, r, from, 2);
        auto single = FindInRange(bytes, r, 0, bytes.size);
        if (threaded != single || !threaded) {
            std::abort();  // the needle is taken from the input, so it must be found
        }
    }
    return 0;
}
