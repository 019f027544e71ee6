#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "byte_view.h"

namespace tx::skim {

// Random access to the bytes a document shows: either bytes held in memory, or a file read with
// pread() into a few cached blocks. The file is never mapped, so a file that another program
// shortens or rewrites while it is shown cannot fault the reader: bytes the file no longer holds
// read as zero, and such a short read is remembered so the owner knows to look at the file again.
//
// Byte access goes through operator[], which answers from the block used last without a call;
// the line helpers below scan block by block with the SIMD routines of line_scan.h. Not
// thread-safe (the cache is shared state); worker threads read the descriptor themselves.
class ByteSource {
  public:
    static constexpr int kBlockShift = 16;
    static constexpr Offset kBlockSize = Offset{1} << kBlockShift;
    static constexpr int kBlockCount = 8;

    ByteSource() = default;
    // Bytes in memory; they must outlive the source. Implicit, so a view can stand for a source.
    ByteSource(ByteView memory);  // NOLINT(google-explicit-constructor)
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    void setMemory(ByteView memory);
    // A file of `size` bytes read through `fd` (not owned).
    void setFile(int fd, Offset size);
    void clear();
    // Forgets cached blocks (the file changed) and takes the file's new size.
    void resetFile(Offset size);

    Offset size() const { return size_; }
    bool inMemory() const { return fd_ < 0; }
    int fileDescriptor() const { return fd_; }
    // The bytes as a view for routines that read a file themselves: for a file, the data
    // pointer is null and only the size counts.
    ByteView view() const { return fd_ < 0 ? memory_ : ByteView{nullptr, size_}; }

    // The byte at i; 0 outside [0, size()) and where the file has become shorter.
    unsigned char operator[](Offset i) const {
        if (i >= cachedBegin_ && i < cachedEnd_) {
            return cached_[i - cachedBegin_];
        }
        return slowAt(i);
    }

    // Copies [offset, offset + length) into `out`; bytes past the size or the file's present
    // end read as 0. False when the read came back short.
    bool read(Offset offset, unsigned char* out, Offset length) const;

    // Whether a read came back short since the last reset: the file shrank under the reader.
    bool sawShortRead() const { return shortRead_; }

    // The line structure of line_scan.h over the whole source.
    Offset findTerminator(Offset from) const { return findTerminator(from, size_); }
    // The first CR or LF in [from, limit), or limit (clamped to the size) when there is none.
    Offset findTerminator(Offset from, Offset limit) const;
    Offset findTerminatorBackward(Offset before, Offset floor = 0) const;  // -1 when none
    int terminatorLength(Offset pos) const;
    // Start of the line holding pos, looking back no further than `floor` (floor when no
    // terminator lies in between).
    Offset lineStartOf(Offset pos, Offset floor = 0) const;
    Offset nextLineStart(Offset lineStart) const;

  private:
    struct Block {
        Offset begin = -1;
        Offset length = 0;
        std::uint64_t lastUse = 0;
        std::vector<unsigned char> data;
    };

    unsigned char slowAt(Offset i) const;
    // The bytes around pos as a view, and where that view begins in the source.
    ByteView pieceAt(Offset pos, Offset* pieceBegin) const;
    const Block& blockFor(Offset pos) const;

    ByteView memory_;
    int fd_ = -1;
    Offset size_ = 0;
    mutable std::array<Block, kBlockCount> blocks_;
    mutable std::uint64_t useClock_ = 0;
    mutable bool shortRead_ = false;
    mutable const unsigned char* cached_ = nullptr;
    mutable Offset cachedBegin_ = 0;
    mutable Offset cachedEnd_ = 0;
};

}  // namespace tx::skim
