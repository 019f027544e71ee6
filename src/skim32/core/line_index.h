#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "byte_view.h"

namespace tx::skim {

// The line index of one file: where every line starts, built in the background and readable
// while it grows.
//
// The index records the position of every "break byte" — the last byte of a line terminator
// that is followed by another line (an LF, or a lone CR). Line n (n >= 1) starts one byte after
// break n-1. Positions are stored compactly: the file is cut into 64 KiB windows, each break is
// kept as its 16-bit position inside its window, and a per-window running count says where each
// window's breaks begin. That is 2 bytes per line plus 8 bytes per 64 KiB, so a log file with
// typical line lengths needs about 2-3% of its size, and lookups stay O(log windows).
//
// Very long lines are cut into display pieces, so that nothing the viewer does for one line
// (finding its end, measuring or drawing it, going to its end) ever covers more than a few
// windows: a full window that holds no CR or LF byte at all and is not the end of the file gets a
// "piece break" at its last byte, as if a line ended there. Such a window lies wholly inside a
// line longer than the window, so lines shorter than 64 KiB are never cut and every piece is less
// than 128 KiB long. The rule looks at one window only, so chunks are still built independently,
// and the scanning fallbacks of the document (PieceLimit) apply the same rule.
//
// Chunks are appended in file order by the builder; readers see a growing prefix. Everything
// before frontier() is indexed; line numbers of positions beyond it are not known yet.
// All members are thread-safe.
class LineIndex {
  public:
    static constexpr int kWindowShift = 16;
    static constexpr Offset kWindowSize = Offset{1} << kWindowShift;

    // One indexed range [begin, end) of break positions; begin is window-aligned.
    struct Chunk {
        Offset begin = 0;
        Offset end = 0;
        std::vector<std::uint32_t> windowCounts;  // breaks per window of the chunk
        std::vector<std::uint16_t> breaks;        // low 16 bits of each break position
    };

    // Empties the index for a file of `fileSize` bytes. An empty file is complete at once.
    void reset(Offset fileSize);

    // Adds the next chunk; chunk.begin must equal frontier().
    void append(Chunk&& chunk);

    // For a complete index of a file that grew to `fileSize`: drops the breaks of the last,
    // partly covered window, so the frontier moves back to that window's start (returned) and
    // the next chunk appended from there covers the grown part.
    Offset reopenForGrowth(Offset fileSize);

    Offset fileSize() const;
    Offset frontier() const;
    bool complete() const;

    // Number of lines; only meaningful when complete().
    LineNo lineCount() const;

    // Number of lines whose start is known (line 0 is always known in a non-empty file).
    LineNo knownLineStarts() const;

    // Start of line n, when known.
    std::optional<Offset> lineStart(LineNo n) const;

    // The 0-based line that contains `pos`, when every break before pos is indexed.
    std::optional<LineNo> lineOf(Offset pos) const;

    // Bytes held by the index (for memory accounting).
    std::size_t memoryBytes() const;

  private:
    LineNo breaksBefore(Offset pos) const;  // caller holds mutex_, pos <= frontier_

    mutable std::mutex mutex_;
    Offset fileSize_ = 0;
    Offset frontier_ = 0;
    // windowFirst_[w] = number of breaks before window w; one extra entry holds the total.
    std::vector<std::int64_t> windowFirst_{0};
    std::vector<std::uint16_t> breaks_;
};

// Builds a LineIndex over a byte view or a file on worker threads, chunk by chunk, so the first
// lines are indexed within milliseconds and a whole file at memory speed. The view (or the
// descriptor) must stay valid until the builder is destroyed (or cancel() returned).
// Destruction cancels and joins.
class LineIndexBuilder {
  public:
    static constexpr Offset kChunkSize = Offset{4} << 20;  // a multiple of the window size

    // With a file descriptor (`fd` >= 0) the workers read the bytes with pread() into small
    // buffers, and `bytes` only gives the size (its data may be null). A piece the file no
    // longer holds (it shrank meanwhile) adds no breaks; its owner reloads such a file.
    LineIndexBuilder(ByteView bytes, LineIndex* index, int threads = 0, int fd = -1);
    ~LineIndexBuilder();
    LineIndexBuilder(const LineIndexBuilder&) = delete;
    LineIndexBuilder& operator=(const LineIndexBuilder&) = delete;

    void start();
    void cancel();  // stops and joins; the index keeps what was appended
    void wait();    // blocks until the index is complete or the build was cancelled
    bool finished() const { return finished_.load(); }

  private:
    void work();
    void publishReady();  // caller holds pendingMutex_

    ByteView bytes_;
    LineIndex* index_;
    int threadCount_;
    int fd_;
    Offset chunkCount_ = 0;
    std::atomic<Offset> nextChunk_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> running_{0};
    std::mutex pendingMutex_;
    std::condition_variable doneCv_;
    Offset nextToPublish_ = 0;
    std::map<Offset, LineIndex::Chunk> pending_;
    std::vector<std::thread> threads_;
};

// The end of the first whole window after `lineStart` (a line start): a line starting there has
// either met a terminator or been cut into a piece by then.
inline Offset PieceLimit(Offset lineStart) {
    const Offset window = lineStart & ~(LineIndex::kWindowSize - 1);
    return window + (window == lineStart ? 1 : 2) * LineIndex::kWindowSize;
}

// Builds one chunk of the index for break positions in [begin, end). Exposed for tests and fuzzing.
// With `fd` >= 0 the bytes are read from the file in pieces (see LineIndexBuilder).
LineIndex::Chunk BuildIndexChunk(ByteView bytes, Offset begin, Offset end, int fd = -1);

// Reads [offset, offset + length) of a file into `buffer`; false on any short read or error.
bool ReadFully(int fd, unsigned char* buffer, Offset offset, Offset length);

// Reads as much of [offset, offset + length) as the file holds; returns the bytes read (fewer at
// the file's end or on an error).
Offset ReadAvailable(int fd, unsigned char* buffer, Offset offset, Offset length);

}  // namespace tx::skim
