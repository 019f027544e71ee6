#include "line_index.h"

#include <algorithm>

#include "line_scan.h"

#include "platform/viewed_file.h"

namespace tx::skim {

void LineIndex::reset(Offset fileSize) {
    std::lock_guard lock(mutex_);
    fileSize_ = std::max<Offset>(fileSize, 0);
    frontier_ = 0;
    windowFirst_.assign(1, 0);
    breaks_.clear();
    breaks_.shrink_to_fit();
}

void LineIndex::append(Chunk&& chunk) {
    std::lock_guard lock(mutex_);
    if (chunk.begin != frontier_ || chunk.end < chunk.begin) {
        return;  // out of order: a programming error; ignoring keeps the index consistent
    }
    if (breaks_.empty() && chunk.end > 0 && chunk.end < fileSize_ && !chunk.breaks.empty()) {
        // Reserve for the whole file from the first chunk's density (+12%), so the vector is
        // not copied again and again while a large file is indexed.
        double perByte = static_cast<double>(chunk.breaks.size()) / static_cast<double>(chunk.end);
        breaks_.reserve(static_cast<std::size_t>(perByte * static_cast<double>(fileSize_) * 1.12));
    }
    std::int64_t total = windowFirst_.back();
    for (std::uint32_t count : chunk.windowCounts) {
        total += count;
        windowFirst_.push_back(total);
    }
    breaks_.insert(breaks_.end(), chunk.breaks.begin(), chunk.breaks.end());
    frontier_ = chunk.end;
}

Offset LineIndex::reopenForGrowth(Offset fileSize) {
    std::lock_guard lock(mutex_);
    // The window of the last indexed byte: a terminator there was not a break while it ended
    // the file, and a CR there may now be followed by its LF.
    const Offset windowBegin = std::max<Offset>(frontier_ - 1, 0) & ~(kWindowSize - 1);
    const auto w = static_cast<std::size_t>(windowBegin >> kWindowShift);
    if (w + 1 < windowFirst_.size()) {
        breaks_.resize(static_cast<std::size_t>(windowFirst_[w]));
        windowFirst_.resize(w + 1);
    }
    frontier_ = windowBegin;
    fileSize_ = std::max(fileSize, fileSize_);
    return windowBegin;
}

Offset LineIndex::fileSize() const {
    std::lock_guard lock(mutex_);
    return fileSize_;
}

Offset LineIndex::frontier() const {
    std::lock_guard lock(mutex_);
    return frontier_;
}

bool LineIndex::complete() const {
    std::lock_guard lock(mutex_);
    return frontier_ >= fileSize_;
}

LineNo LineIndex::lineCount() const {
    std::lock_guard lock(mutex_);
    return fileSize_ == 0 ? 0 : static_cast<LineNo>(breaks_.size()) + 1;
}

LineNo LineIndex::knownLineStarts() const {
    std::lock_guard lock(mutex_);
    return fileSize_ == 0 ? 0 : static_cast<LineNo>(breaks_.size()) + 1;
}

std::optional<Offset> LineIndex::lineStart(LineNo n) const {
    std::lock_guard lock(mutex_);
    if (n < 0 || fileSize_ == 0) {
        return std::nullopt;
    }
    if (n == 0) {
        return Offset{0};
    }
    auto k = static_cast<std::int64_t>(n - 1);
    if (k >= static_cast<std::int64_t>(breaks_.size())) {
        return std::nullopt;
    }
    // The window holding break k is the last w with windowFirst_[w] <= k.
    auto it = std::upper_bound(windowFirst_.begin(), windowFirst_.end(), k);
    auto w = static_cast<Offset>(it - windowFirst_.begin() - 1);
    return (w << kWindowShift) + breaks_[static_cast<std::size_t>(k)] + 1;
}

LineNo LineIndex::breaksBefore(Offset pos) const {
    auto windows = static_cast<Offset>(windowFirst_.size()) - 1;
    Offset w = pos >> kWindowShift;
    if (w >= windows) {
        return windowFirst_.back();
    }
    auto first = breaks_.begin() + windowFirst_[static_cast<std::size_t>(w)];
    auto last = breaks_.begin() + windowFirst_[static_cast<std::size_t>(w) + 1];
    auto low = static_cast<std::uint16_t>(pos & (kWindowSize - 1));
    return windowFirst_[static_cast<std::size_t>(w)] + (std::lower_bound(first, last, low) - first);
}

std::optional<LineNo> LineIndex::lineOf(Offset pos) const {
    std::lock_guard lock(mutex_);
    if (fileSize_ == 0) {
        return LineNo{0};
    }
    pos = std::clamp<Offset>(pos, 0, fileSize_);
    if (pos > frontier_) {
        return std::nullopt;
    }
    // The line of pos is the number of breaks strictly before it.
    return breaksBefore(pos);
}

std::size_t LineIndex::memoryBytes() const {
    std::lock_guard lock(mutex_);
    return breaks_.capacity() * sizeof(std::uint16_t) +
           windowFirst_.capacity() * sizeof(std::int64_t);
}

Offset ReadAvailable(int fd, unsigned char* buffer, Offset offset, Offset length) {
    return platform::ReadViewedFileAt(fd, buffer, offset, length);
}

bool ReadFully(int fd, unsigned char* buffer, Offset offset, Offset length) {
    return ReadAvailable(fd, buffer, offset, length) == length;
}

namespace {

// Adds the piece breaks of the chunk's windows (see LineIndex): a window without breaks gets one
// at its last byte, unless that byte is a CR (its LF, and so the break, opens the next window) or
// the window reaches the end of the file (or of the chunk, which ends only there).
void AddPieceBreaks(LineIndex::Chunk& chunk, ByteView bytes, int fd) {
    std::vector<std::size_t> cut;
    for (std::size_t w = 0; w < chunk.windowCounts.size(); ++w) {
        if (chunk.windowCounts[w] != 0) {
            continue;
        }
        const Offset last =
            chunk.begin + (static_cast<Offset>(w + 1) << LineIndex::kWindowShift) - 1;
        if (last + 1 >= bytes.size || last >= chunk.end) {
            continue;
        }
        unsigned char byte = '\r';
        if (fd < 0) {
            byte = bytes.data[last];
        } else if (!ReadFully(fd, &byte, last, 1)) {
            continue;  // the file shrank under the reader: its owner reloads it
        }
        if (byte != '\r') {
            cut.push_back(w);
        }
    }
    if (cut.empty()) {
        return;
    }
    std::vector<std::uint16_t> breaks;
    breaks.reserve(chunk.breaks.size() + cut.size());
    auto from = chunk.breaks.begin();
    std::size_t done = 0;
    for (std::size_t w : cut) {
        for (; done < w; ++done) {
            breaks.insert(breaks.end(), from, from + chunk.windowCounts[done]);
            from += chunk.windowCounts[done];
        }
        breaks.push_back(static_cast<std::uint16_t>(LineIndex::kWindowSize - 1));
        chunk.windowCounts[w] = 1;
        done = w + 1;
    }
    breaks.insert(breaks.end(), from, chunk.breaks.end());
    chunk.breaks = std::move(breaks);
}

}  // namespace

LineIndex::Chunk BuildIndexChunk(ByteView bytes, Offset begin, Offset end, int fd) {
    LineIndex::Chunk chunk;
    chunk.begin = begin;
    chunk.end = end;
    Offset windows = (end - begin + LineIndex::kWindowSize - 1) >> LineIndex::kWindowShift;
    chunk.windowCounts.assign(static_cast<std::size_t>(std::max<Offset>(windows, 0)), 0);
    chunk.breaks.reserve(static_cast<std::size_t>((end - begin) / 48));
    std::uint32_t* counts = chunk.windowCounts.data();
    auto record = [&](Offset start) {
        Offset p = start - 1;
        chunk.breaks.push_back(static_cast<std::uint16_t>(p & (LineIndex::kWindowSize - 1)));
        ++counts[(p - begin) >> LineIndex::kWindowShift];
    };
    if (fd < 0) {
        ScanLineStarts(bytes, begin, end, record);
        AddPieceBreaks(chunk, bytes, fd);
        return chunk;
    }
    // Pieces of 1 MiB plus the byte after each piece, which decides a CR at its end.
    constexpr Offset kPiece = Offset{1} << 20;
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(static_cast<std::size_t>(kPiece + 1));
    for (Offset b = begin; b < end; b += kPiece) {
        Offset e = std::min(b + kPiece, end);
        Offset length = std::min(e + 1, bytes.size) - b;
        if (!ReadFully(fd, buffer.data(), b, length)) {
            continue;  // the file shrank under the reader: its owner reloads it
        }
        // In the piece's own view, "the end of the bytes" is the file's end only for the last
        // piece; elsewhere the extra byte keeps a terminator at e-1 from looking final.
        ByteView piece{buffer.data(), length};
        ScanLineStarts(piece, 0, e - b, [&](Offset start) { record(b + start); });
    }
    AddPieceBreaks(chunk, bytes, fd);
    return chunk;
}

LineIndexBuilder::LineIndexBuilder(ByteView bytes, LineIndex* index, int threads, int fd)
    : bytes_(bytes), index_(index), fd_(fd) {
    if (threads <= 0) {
        threads = static_cast<int>(std::thread::hardware_concurrency());
    }
    threadCount_ = std::clamp(threads, 1, 8);
    chunkCount_ = (bytes_.size + kChunkSize - 1) / kChunkSize;
}

LineIndexBuilder::~LineIndexBuilder() {
    cancel();
}

void LineIndexBuilder::start() {
    if (!threads_.empty() || finished_) {
        return;
    }
    index_->reset(bytes_.size);
    if (chunkCount_ == 0) {
        finished_ = true;
        return;
    }
    int n = static_cast<int>(std::min<Offset>(threadCount_, chunkCount_));
    running_ = n;
    for (int i = 0; i < n; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

void LineIndexBuilder::work() {
    while (!cancelled_) {
        Offset k = nextChunk_.fetch_add(1);
        if (k >= chunkCount_) {
            break;
        }
        Offset begin = k * kChunkSize;
        Offset end = std::min(begin + kChunkSize, bytes_.size);
        LineIndex::Chunk chunk = BuildIndexChunk(bytes_, begin, end, fd_);
        std::lock_guard lock(pendingMutex_);
        pending_.emplace(k, std::move(chunk));
        publishReady();
    }
    std::lock_guard lock(pendingMutex_);
    if (--running_ == 0) {
        finished_ = true;
        doneCv_.notify_all();
    }
}

void LineIndexBuilder::publishReady() {
    for (auto it = pending_.find(nextToPublish_); it != pending_.end();
         it = pending_.find(nextToPublish_)) {
        index_->append(std::move(it->second));
        pending_.erase(it);
        ++nextToPublish_;
    }
}

void LineIndexBuilder::cancel() {
    cancelled_ = true;
    for (std::thread& t : threads_) {
        if (t.joinable()) {
            t.join();
        }
    }
    threads_.clear();
}

void LineIndexBuilder::wait() {
    std::unique_lock lock(pendingMutex_);
    doneCv_.wait(lock, [this] { return finished_.load() || threads_.empty(); });
}

}  // namespace tx::skim
