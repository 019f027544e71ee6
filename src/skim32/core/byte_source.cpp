/*
 * Gives byte and line access to either one block of memory or an open file of known size. For a
 * file, bytes are read on demand in aligned blocks into a small set of buffers, replacing the
 * least recently used one; the block last loaded by slowAt is recorded as the cached range for
 * later single-byte reads. Bytes that cannot be read come back as zeros and set shortRead_. The
 * terminator searches walk piece by piece, where a piece is the whole memory or one file block,
 * and the line functions build on them, treating CR, LF and CRLF as line ends.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstring>

#include "line_index.h"
#include "line_scan.h"

namespace tx::skim {

ByteSource::ByteSource(ByteView memory) {
    setMemory(memory);
}

// The whole view becomes the cached range, so every in-range byte is read directly; a null data
// pointer leaves the range empty. A negative size counts as zero.
void ByteSource::setMemory(ByteView memory) {
    clear();
    memory_ = memory;
    size_ = std::max<Offset>(memory.size, 0);
    cached_ = memory.data;
    cachedBegin_ = 0;
    cachedEnd_ = memory.data != nullptr ? size_ : 0;
}

// Nothing is read here; blocks are loaded on first access.
void ByteSource::setFile(int fd, Offset size) {
    clear();
    fd_ = fd;
    size_ = std::max<Offset>(size, 0);
}

// With memory_ already empty, resetFile(0) also drops every block and the cached range.
void ByteSource::clear() {
    memory_ = ByteView{};
    fd_ = -1;
    size_ = 0;
    resetFile(0);
}

// Empties every block and clears shortRead_; the size changes only in file mode. A memory source
// with data keeps its cached range, since that range is the memory itself.
void ByteSource::resetFile(Offset size) {
    if (fd_ >= 0) {
        size_ = std::max<Offset>(size, 0);
    }
    for (Block& b : blocks_) {
        b.begin = -1;
        b.length = 0;
    }
    shortRead_ = false;
    if (fd_ >= 0 || memory_.data == nullptr) {
        cached_ = nullptr;
        cachedBegin_ = cachedEnd_ = 0;
    }
}

const ByteSource::Block& ByteSource::blockFor(Offset pos) const {
    // Rounds down to the block start, which needs kBlockSize to be a power of two: with a block
    // size of 4096, pos 5000 gives 4096.
    const Offset begin = pos & ~(kBlockSize - 1);
    Block* victim = &blocks_[0];
    for (Block& b : blocks_) {
        if (b.begin == begin) {
            b.lastUse = ++useClock_;
            return b;
        }
        if (b.lastUse < victim->lastUse) {
            victim = &b;
        }
    }
    victim->data.resize(static_cast<std::size_t>(kBlockSize));
    victim->begin = begin;
    // The file's last block is shorter, so a block never reaches past size_.
    victim->length = std::min(kBlockSize, size_ - begin);
    victim->lastUse = ++useClock_;
    Offset got = ReadAvailable(fd_, victim->data.data(), begin, victim->length);
    // Bytes the file did not deliver are zeroed, so the block keeps its full length and shortRead_
    // records the gap.
    if (got < victim->length) {
        std::memset(victim->data.data() + got, 0, static_cast<std::size_t>(victim->length - got));
        shortRead_ = true;
    }
    return *victim;
}

unsigned char ByteSource::slowAt(Offset i) const {
    // Positions outside the source, and a source with no file, read as 0.
    if (i < 0 || i >= size_ || fd_ < 0) {
        return 0;
    }
    const Block& b = blockFor(i);
    cached_ = b.data.data();
    cachedBegin_ = b.begin;
    cachedEnd_ = b.begin + b.length;
    return cached_[i - cachedBegin_];
}

ByteView ByteSource::pieceAt(Offset pos, Offset* pieceBegin) const {
    if (fd_ < 0) {
        *pieceBegin = 0;
        // In memory mode the whole memory is a single piece starting at 0.
        return memory_;
    }
    const Block& b = blockFor(pos);
    *pieceBegin = b.begin;
    return ByteView{b.data.data(), b.length};
}

bool ByteSource::read(Offset offset, unsigned char* out, Offset length) const {
    if (length <= 0) {
        return true;
    }
    // The part of the request inside the source: size 100, offset 90 and length 20 give 10; a
    // negative offset gives 0. Only those bytes are read, the rest of out is zeroed, and the
    // result is true only when every requested byte was real.
    Offset inside = std::clamp<Offset>(size_ - offset, 0, length);
    if (offset < 0) {
        inside = 0;
    }
    Offset got = 0;
    if (inside > 0) {
        if (fd_ < 0) {
            std::memcpy(out, memory_.data + offset, static_cast<std::size_t>(inside));
            got = inside;
        } else {
            got = ReadAvailable(fd_, out, offset, inside);
        }
    }
    std::memset(out + got, 0, static_cast<std::size_t>(length - got));
    // Bytes past the end do not set shortRead_; only bytes inside the source that could not be
    // read do.
    if (got < inside) {
        shortRead_ = true;
    }
    return got == length;
}

Offset ByteSource::findTerminator(Offset from, Offset limit) const {
    limit = std::clamp<Offset>(limit, 0, size_);
    Offset p = std::clamp<Offset>(from, 0, limit);
    while (p < limit) {
        Offset begin = 0;
        ByteView piece = pieceAt(p, &begin);
        Offset r = FindTerminator(piece, p - begin);
        if (r < piece.size) {
            return std::min(begin + r, limit);
        }
        // An empty piece would not advance p, so the search stops instead of looping.
        if (begin + piece.size <= p) {
            break;  // nothing readable there
        }
        p = begin + piece.size;
    }
    return limit;
}

Offset ByteSource::findTerminatorBackward(Offset before, Offset floor) const {
    floor = std::max<Offset>(floor, 0);
    Offset p = std::clamp<Offset>(before, 0, size_);
    while (p > floor) {
        Offset begin = 0;
        // p - 1 selects the piece that holds the byte just before p.
        ByteView piece = pieceAt(p - 1, &begin);
        Offset r = FindTerminatorBackward(piece, p - begin);
        if (r >= 0 && begin + r >= floor) {
            return begin + r;
        }
        // A hit below floor ends the search, since any earlier terminator lies lower still.
        if (r >= 0 || begin >= p) {
            break;
        }
        p = begin;
    }
    return -1;
}

int ByteSource::terminatorLength(Offset pos) const {
    if (pos < 0 || pos >= size_) {
        return 0;
    }
    const unsigned char c = (*this)[pos];
    // CRLF is one terminator of length 2; a lone CR or LF has length 1.
    if (c == '\r') {
        return (pos + 1 < size_ && (*this)[pos + 1] == '\n') ? 2 : 1;
    }
    return c == '\n' ? 1 : 0;
}

// Example: in "ab\r\ncd" with pos 3 (the LF), the search finds the CR at 2 and skips it because
// its LF is at pos; nothing lies before it, so the line starts at floor 0. With pos 4 the LF at 3
// is found and 4 is returned.
Offset ByteSource::lineStartOf(Offset pos, Offset floor) const {
    pos = std::clamp<Offset>(pos, 0, size_);
    floor = std::clamp<Offset>(floor, 0, pos);
    Offset q = findTerminatorBackward(pos, floor);
    while (q >= 0) {
        // A CR whose LF is at `pos` itself is the first half of the terminator pos belongs to.
        if ((*this)[q] == '\r' && q + 1 == pos && pos < size_ && (*this)[pos] == '\n') {
            q = findTerminatorBackward(q, floor);
            continue;
        }
        return q + 1;
    }
    return floor;
}

Offset ByteSource::nextLineStart(Offset lineStart) const {
    // Where no terminator follows, terminatorLength adds nothing to the returned end.
    Offset end = findTerminator(lineStart);
    return end + terminatorLength(end);
}

}  // namespace tx::skim
