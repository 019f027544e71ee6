/*
 * Finds a byte needle in a buffer or a file, optionally ignoring Windows-1252 case. Pattern folds
 * the needle once and keeps the two allowed values of its first and last byte. ScanForward and
 * ScanBackward use those values to pick candidate starts 16 at a time and confirm each one with
 * matchesAt, while FindInRangePrepared clamps the range and picks the direction. FindBytes cuts
 * the candidate starts into 16 MiB segments and searches each one in memory or through
 * SearchByReading in 1 MiB pieces. It spreads the segments over up to eight threads that share a
 * claim counter and the best match so far.
 */
#include "text_search.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "line_index.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tx::skim {

namespace {

// Folds A-Z and 0xC0-0xDE (except 0xD7) by adding 32; 0xDF keeps its own value in this table.
std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = static_cast<unsigned char>(c + 32);
    }
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {
            t[c] = static_cast<unsigned char>(c + 32);
        }
    }
    t[0x8A] = 0x9A;  // S caron
    t[0x8C] = 0x9C;  // OE
    t[0x8E] = 0x9E;  // Z caron
    t[0x9F] = 0xFF;  // Y diaeresis
    return t;
}

// Built by inverting the lower table: each byte c that lowers to a different byte becomes that
// byte's upper form, e.g. upper['a'] = 'A'. Calling Cp1252LowerTable here initializes that static
// first.
std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = static_cast<unsigned char>(c);
    }
    const auto& lower = Cp1252LowerTable();
    for (int c = 0; c < 256; ++c) {
        if (lower[c] != c) {
            t[lower[c]] = static_cast<unsigned char>(c);
        }
    }
    return t;
}

// The needle prepared once per search: folded to lower case when case is ignored, with the two
// byte values each of its first and last byte may take.
struct Pattern {
    // Points at the request's bytes or at `folded`, so the request must outlive the Pattern.
    const unsigned char* needle;
    Offset n;
    bool ignoreCase;
    // These are left unset when n is 0; each caller returns before scanning in that case.
    unsigned char first[2];
    unsigned char last[2];
    std::string folded;

    explicit Pattern(const SearchRequest& r)
        : needle(reinterpret_cast<const unsigned char*>(r.needle.data())),
          n(static_cast<Offset>(r.needle.size())),
          ignoreCase(r.caseMode == CaseMode::IgnoreCase) {
        const auto& lower = Cp1252LowerTable();
        const auto& upper = Cp1252UpperTable();
        if (ignoreCase) {
            folded.resize(r.needle.size());
            for (std::size_t i = 0; i < folded.size(); ++i) {
                folded[i] = static_cast<char>(lower[static_cast<unsigned char>(r.needle[i])]);
            }
            needle = reinterpret_cast<const unsigned char*>(folded.data());
        }
        if (n > 0) {
            first[0] = needle[0];
            last[0] = needle[n - 1];
            // Example: the needle "Ab" with case ignored folds to "ab", giving first = {'a','A'}
            // and last = {'b','B'}; when case is matched, both slots hold the same byte.
            first[1] = ignoreCase ? upper[first[0]] : first[0];
            last[1] = ignoreCase ? upper[last[0]] : last[0];
        }
    }

    // Whether the needle matches at p (first and last byte may be re-checked; cheap).
    bool matchesAt(const unsigned char* p) const {
        if (!ignoreCase) {
            return std::memcmp(p, needle, static_cast<std::size_t>(n)) == 0;
        }
        const auto& lower = Cp1252LowerTable();
        for (Offset i = 0; i < n; ++i) {
            // Only the haystack byte is folded here; the needle was already folded in the
            // constructor.
            if (lower[p[i]] != needle[i]) {
                return false;
            }
        }
        return true;
    }
};

std::optional<Offset> ScanForward(ByteView bytes, const Pattern& pat, Offset begin, Offset end) {
    const unsigned char* d = bytes.data;
    const Offset lastStart = end - pat.n;  // inclusive
    Offset p = begin;
#if defined(__SSE2__)
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(pat.first[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(pat.first[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(pat.last[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(pat.last[1]));
    const Offset tailOffset = pat.n - 1;
    // The test p + 15 <= lastStart keeps all 16 candidates valid starts, so the load at p + n - 1
    // ends by end - 1. Example: begin 0, end 20 and n 4 give lastStart 16; one block tests starts
    // 0-15, and the byte loop tests 16.
    for (; p + 15 <= lastStart; p += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p + tailOffset));
        __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                    _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        while (mask != 0) {
            // ctz takes the lowest set bit first, so the first confirmed candidate is the earliest
            // one in the block.
            Offset c = p + __builtin_ctz(mask);
            if (pat.matchesAt(d + c)) {
                return c;
            }
            mask &= mask - 1;
        }
    }
#endif
    for (; p <= lastStart; ++p) {
        if ((d[p] == pat.first[0] || d[p] == pat.first[1]) && pat.matchesAt(d + p)) {
            return p;
        }
    }
    return std::nullopt;
}

std::optional<Offset> ScanBackward(ByteView bytes, const Pattern& pat, Offset begin, Offset end) {
    const unsigned char* d = bytes.data;
    Offset top = end - pat.n;  // highest candidate still to test (inclusive)
#if defined(__SSE2__)
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(pat.first[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(pat.first[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(pat.last[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(pat.last[1]));
    const Offset tailOffset = pat.n - 1;
    // Each block covers starts top - 15 to top. clz picks the highest set bit, so the last match
    // in the block is confirmed first; the byte loop then handles the starts below the last whole
    // block.
    for (; top - 15 >= begin; top -= 16) {
        Offset p = top - 15;
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p + tailOffset));
        __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                    _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        while (mask != 0) {
            int bit = 31 - __builtin_clz(mask);
            if (pat.matchesAt(d + p + bit)) {
                return p + bit;
            }
            mask &= ~(1u << bit);
        }
    }
#endif
    for (; top >= begin; --top) {
        if ((d[top] == pat.first[0] || d[top] == pat.first[1]) && pat.matchesAt(d + top)) {
            return top;
        }
    }
    return std::nullopt;
}

std::optional<Offset> FindInRangePrepared(ByteView bytes, const Pattern& pat,
                                          SearchDirection direction, Offset begin, Offset end) {
    begin = std::clamp<Offset>(begin, 0, bytes.size);
    end = std::clamp<Offset>(end, begin, bytes.size);
    // A match must lie wholly inside [begin, end), so a range shorter than the needle cannot hold
    // one.
    if (pat.n == 0 || end - begin < pat.n) {
        return std::nullopt;
    }
    return direction == SearchDirection::Forward ? ScanForward(bytes, pat, begin, end)
                                                 : ScanBackward(bytes, pat, begin, end);
}

// Unit of work per thread claim (16 MiB of candidate starts) and per file read (1 MiB).
constexpr Offset kSegment = Offset{16} << 20;
constexpr Offset kPiece = Offset{1} << 20;

// Searches the candidate starts [lo, hi) for the first (forward) or last (backward) match,
// reading the file in pieces through `fd`; a piece that cannot be read is searched in the view.
std::optional<Offset> SearchByReading(ByteView bytes, int fd, const Pattern& pat,
                                      SearchDirection direction, Offset lo, Offset hi) {
    // One buffer per thread, reused across calls and sized for a piece plus the n - 1 bytes a
    // match can reach past it.
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(static_cast<std::size_t>(kPiece + pat.n));
    auto searchPiece = [&](Offset c0, Offset c1) -> std::optional<Offset> {
        // Reads past the last candidate start so that a match starting there fits: c0 0, c1 1 MiB
        // and n 5 read 1 MiB + 4 bytes.
        const Offset length = c1 + pat.n - 1 - c0;
        if (!ReadFully(fd, buffer.data(), c0, length)) {
            // The file shrank under the search; its owner reloads it. Memory is searched as is.
            return bytes.data != nullptr
                       ? FindInRangePrepared(bytes, pat, direction, c0, c1 + pat.n - 1)
                       : std::nullopt;
        }
        // Hits in the buffer are relative to c0 and are shifted back to file offsets.
        auto hit = FindInRangePrepared(ByteView{buffer.data(), length}, pat, direction, 0, length);
        return hit ? std::optional<Offset>(c0 + *hit) : std::nullopt;
    };
    if (direction == SearchDirection::Forward) {
        for (Offset c = lo; c < hi; c += kPiece) {
            if (auto hit = searchPiece(c, std::min(hi, c + kPiece))) {
                return hit;
            }
        }
    } else {
        // Backward pieces step down from hi, so the first hit found is the highest match.
        for (Offset c = hi; c > lo; c -= kPiece) {
            if (auto hit = searchPiece(std::max(lo, c - kPiece), c)) {
                return hit;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

const std::array<unsigned char, 256>& Cp1252LowerTable() {
    // Function-local static, built once on first use; Pattern and IsWordByte-style callers share
    // it.
    static const std::array<unsigned char, 256> table = MakeLowerTable();
    return table;
}

const std::array<unsigned char, 256>& Cp1252UpperTable() {
    static const std::array<unsigned char, 256> table = MakeUpperTable();
    return table;
}

std::optional<Offset> FindInRange(ByteView bytes, const SearchRequest& request, Offset begin,
                                  Offset end) {
    return FindInRangePrepared(bytes, Pattern(request), request.direction, begin, end);
}

std::optional<Offset> FindBytes(ByteView bytes, const SearchRequest& request, Offset from,
                                int threads, int fd) {
    const Pattern pat(request);
    if (pat.n == 0 || bytes.size < pat.n) {
        return std::nullopt;
    }
    from = std::clamp<Offset>(from, 0, bytes.size);
    const bool forward = request.direction == SearchDirection::Forward;
    // Candidate starts: forward [from, size - n], backward [0, from - n].
    const Offset candBegin = forward ? from : 0;
    // Backward: a match must end at or before from, so it starts at most at from - n. Example:
    // from 10 and n 3 give starts 0-7 and candEnd 8; a result of 0 or below means no match.
    const Offset candEnd = forward ? bytes.size - pat.n + 1 : from - pat.n + 1;
    if (candEnd <= candBegin) {
        return std::nullopt;
    }
    if (threads <= 0) {
        // hardware_concurrency may return 0; the clamp below then raises the count to 1.
        threads = static_cast<int>(std::thread::hardware_concurrency());
    }
    const Offset segments = (candEnd - candBegin + kSegment - 1) / kSegment;
    // One thread per segment at most, and never more than eight.
    threads = static_cast<int>(std::clamp<Offset>(threads, 1, std::min<Offset>(segments, 8)));
    auto searchSegment = [&](Offset k) -> std::optional<Offset> {
        // Forward segment k starts k segments after candBegin, and backward segment k ends k
        // segments below candEnd, so k = 0 is the first segment in either search order.
        Offset lo =
            forward ? candBegin + k * kSegment : std::max(candBegin, candEnd - (k + 1) * kSegment);
        Offset hi = forward ? std::min(candEnd, lo + kSegment) : candEnd - k * kSegment;
        if (fd >= 0) {
            return SearchByReading(bytes, fd, pat, request.direction, lo, hi);
        }
        if (bytes.data == nullptr) {
            return std::nullopt;
        }
        // Passing hi + n - 1 lets a match that starts at hi - 1 end inside the range.
        return FindInRangePrepared(bytes, pat, request.direction, lo, hi + pat.n - 1);
    };
    if (threads == 1) {
        for (Offset k = 0; k < segments; ++k) {
            if (auto hit = searchSegment(k)) {
                return hit;
            }
        }
        return std::nullopt;
    }
    // Segments are claimed in search order; a worker stops once the best match so far lies before
    // (forward) or after (backward) every segment still to claim, so the result is the same as a
    // sequential scan.
    constexpr Offset kNone = -1;
    // next hands out segment numbers in search order; best holds the best confirmed start, or
    // kNone.
    std::atomic<Offset> next{0};
    std::atomic<Offset> best{kNone};
    auto improves = [&](Offset candidate, Offset current) {
        return current == kNone || (forward ? candidate < current : candidate > current);
    };
    auto worker = [&] {
        for (;;) {
            Offset k = next.fetch_add(1);
            if (k >= segments) {
                return;
            }
            Offset b = best.load();
            if (b != kNone) {
                // segFirst is the segment's best possible start: its lowest start when forward,
                // its highest when backward. Later claims lie farther still, so once this cannot
                // beat best, the worker can stop.
                Offset segFirst = forward ? candBegin + k * kSegment : candEnd - k * kSegment - 1;
                if (!improves(segFirst, b)) {
                    return;
                }
            }
            if (auto hit = searchSegment(k)) {
                Offset cur = best.load();
                // compare_exchange_weak reloads cur on failure, so the loop retries until the hit
                // is stored or another thread has stored a better one.
                while (improves(*hit, cur) && !best.compare_exchange_weak(cur, *hit)) {
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back(worker);
    }
    // The calling thread also works, so only threads - 1 extra threads are started; joining them
    // before returning keeps the captured locals alive.
    worker();
    for (std::thread& t : pool) {
        t.join();
    }
    Offset b = best.load();
    return b == kNone ? std::nullopt : std::optional<Offset>(b);
}

}  // namespace tx::skim
