#include "viewer_document.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/viewed_file.h"

namespace tx::skim {

namespace {

QString NotRegularMessage(const QString& path, const QString& kind) {
    return QStringLiteral("Cannot open %1: it is %2, and only regular files can be viewed.")
        .arg(path, kind);
}

}  // namespace

ViewerDocument::ViewerDocument() = default;

ViewerDocument::~ViewerDocument() {
    close();
}

// Opens `path` into the members fd_, snapshot_ and source_ only on success; the caller has
// stopped the index builder and closed the previous descriptor, or keeps it on failure.
bool ViewerDocument::openFile(const QString& path, QString* error) {
    auto fail = [&](const QString& message) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    };
    QFileInfo info(path);
    if (info.isDir()) {
        return fail(QStringLiteral("%1 is a directory").arg(path));
    }
    platform::OpenedViewedFile opened;
    platform::ViewedFileRefusal refusal;
    if (!platform::OpenViewedFile(path, opened, refusal)) {
        if (!refusal.notRegularKind.isEmpty()) {
            return fail(NotRegularMessage(path, refusal.notRegularKind));
        }
        if (refusal.systemReason.isEmpty()) {
            return fail(QStringLiteral("Cannot open %1").arg(path));
        }
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, refusal.systemReason));
    }
    const int fd = opened.descriptor;
    const Offset size = opened.stamp.size;
    Snapshot snap;
    snap.device = opened.stamp.device;
    snap.inode = opened.stamp.inode;
    snap.modified = opened.stamp.modifiedNs;
    fd_ = fd;
    snapshot_ = snap;
    source_.setFile(fd_, size);
    takeFingerprint(size);
    return true;
}

void ViewerDocument::closeFile() {
    if (fd_ >= 0) {
        platform::CloseViewedFile(fd_);
        fd_ = -1;
    }
}

void ViewerDocument::takeFingerprint(Offset size) {
    const Offset head = std::min(size, kFingerprint);
    const Offset tail = std::min(size, kFingerprint);
    snapshot_.head.resize(static_cast<qsizetype>(head));
    snapshot_.tail.resize(static_cast<qsizetype>(tail));
    source_.read(0, reinterpret_cast<unsigned char*>(snapshot_.head.data()), head);
    source_.read(size - tail, reinterpret_cast<unsigned char*>(snapshot_.tail.data()), tail);
}

bool ViewerDocument::open(const QString& path, QString* error) {
    close();
    if (!openFile(path, error)) {
        return false;
    }
    path_ = path;
    open_ = true;
    state_ = FileState::Current;
    startIndexing();
    return true;
}

void ViewerDocument::openBytes(const QByteArray& bytes, const QString& name, bool index) {
    close();
    owned_ = bytes;
    source_.setMemory(
        ByteView{reinterpret_cast<const unsigned char*>(owned_.constData()), owned_.size()});
    path_ = name;
    open_ = true;
    state_ = FileState::Current;
    index_.reset(source_.size());
    if (index) {
        startIndexing();
    }
}

void ViewerDocument::close() {
    builder_.reset();  // joins the workers before the descriptor goes away
    source_.clear();
    closeFile();
    owned_.clear();
    snapshot_ = Snapshot{};
    index_.reset(0);
    path_.clear();
    open_ = false;
    state_ = FileState::Current;
}

// --- following the file on disk ----------------------------------------------------------------

ViewerDocument::Check ViewerDocument::checkFile() const {
    Check c;
    if (!open_ || fd_ < 0) {
        return c;
    }
    const Offset shown = source_.size();
    platform::ViewedFileStamp now;
    switch (platform::StampViewedFile(path_, now)) {
        case platform::ViewedFileState::Missing:
            c.change = Change::Deleted;
            return c;
        case platform::ViewedFileState::Unreadable:
            c.change = Change::Unreadable;
            return c;
        case platform::ViewedFileState::Present:
            break;
    }
    c.newSize = now.size;
    // A log replaced by a rename is another file under the same name.
    const bool sameFile = now.device == snapshot_.device && now.inode == snapshot_.inode;
    const bool sameTime = now.modifiedNs == snapshot_.modified;
    if (!sameFile || c.newSize < shown || source_.sawShortRead() || state_ != FileState::Current) {
        c.change = Change::Rewritten;
    } else if (!fingerprintMatches(shown)) {
        // File times tick coarsely, so a rewrite of the same length is also told by its bytes.
        c.change = Change::Rewritten;
    } else if (c.newSize == shown) {
        c.change = sameTime ? Change::None : Change::Rewritten;
    } else {
        c.change = Change::Grown;  // an append leaves the bytes already shown as they were
    }
    return c;
}

bool ViewerDocument::fingerprintMatches(Offset shown) const {
    QByteArray head(snapshot_.head.size(), Qt::Uninitialized);
    QByteArray tail(snapshot_.tail.size(), Qt::Uninitialized);
    return ReadFully(fd_, reinterpret_cast<unsigned char*>(head.data()), 0, head.size()) &&
           ReadFully(fd_, reinterpret_cast<unsigned char*>(tail.data()), shown - tail.size(),
                     tail.size()) &&
           head == snapshot_.head && tail == snapshot_.tail;
}

void ViewerDocument::extendTo(Offset newSize) {
    if (!open_ || fd_ < 0 || newSize <= source_.size()) {
        return;
    }
    const bool indexDone = index_.complete() && (!builder_ || builder_->finished());
    const Offset oldSize = source_.size();
    source_.resetFile(newSize);
    platform::ViewedFileStamp stamp;
    if (platform::StampOpenViewedFile(fd_, stamp)) {
        snapshot_.modified = stamp.modifiedNs;
    }
    takeFingerprint(newSize);
    if (!indexDone || newSize - oldSize > kAppendLimit) {
        startIndexing();
        return;
    }
    builder_.reset();
    const Offset from = index_.reopenForGrowth(newSize);
    index_.append(BuildIndexChunk(source_.view(), from, newSize, fd_));
}

bool ViewerDocument::reload(QString* error) {
    if (!open_ || fd_ < 0) {
        return false;
    }
    // The same file (shortened or rewritten in place) is read again through the descriptor
    // already open, which works even where the name can no longer be opened.
    platform::ViewedFileStamp named;
    platform::ViewedFileStamp opened;
    if (platform::StampViewedFile(path_, named) == platform::ViewedFileState::Present &&
        named.device == snapshot_.device && named.inode == snapshot_.inode &&
        platform::StampOpenViewedFile(fd_, opened)) {
        builder_.reset();
        snapshot_.modified = opened.modifiedNs;
        source_.resetFile(opened.size);
        takeFingerprint(opened.size);
        state_ = FileState::Current;
        startIndexing();
        return true;
    }
    // Another file under the name: open it beside the old one, which stays on failure.
    builder_.reset();
    const int oldFd = fd_;
    if (!openFile(path_, error)) {
        state_ = FileState::Unreadable;
        if (!index_.complete()) {
            startIndexing();  // finish the index of what stays shown
        }
        return false;
    }
    const int newFd = fd_;
    fd_ = oldFd;
    closeFile();
    fd_ = newFd;
    state_ = FileState::Current;
    startIndexing();
    return true;
}

// --- index
// -----------------------------------------------------------------------------------------

void ViewerDocument::startIndexing(int threads) {
    builder_.reset();
    builder_ = std::make_unique<LineIndexBuilder>(source_.view(), &index_, threads, fd_);
    builder_->start();
}

bool ViewerDocument::lineCountKnown() const {
    return !open_ || index_.complete();
}

LineNo ViewerDocument::lineCount() const {
    return open_ ? index_.lineCount() : 0;
}

void ViewerDocument::waitForIndex() {
    if (builder_) {
        builder_->wait();
    }
}

bool ViewerDocument::indexing() const {
    return builder_ && !builder_->finished();
}

// --- navigation
// ------------------------------------------------------------------------------------

Offset ViewerDocument::lineStartOf(Offset pos) const {
    const Offset size = source_.size();
    if (size == 0) {
        return 0;
    }
    pos = std::clamp<Offset>(pos, 0, size);
    const Offset frontier = std::min(index_.frontier(), size);
    if (pos <= frontier) {
        if (auto n = index_.lineOf(pos)) {
            if (auto s = index_.lineStart(*n)) {
                return *s;
            }
        }
        return scanLineStartOf(pos, 0);
    }
    // Scan back only over the part the index does not cover yet.
    Offset r = scanLineStartOf(pos, frontier);
    if (r > frontier) {
        return r;
    }
    if (auto n = index_.lineOf(frontier)) {
        if (auto s = index_.lineStart(*n)) {
            return *s;
        }
    }
    return scanLineStartOf(pos, 0);
}

Offset ViewerDocument::scanLineStartOf(Offset pos, Offset floor) const {
    // The index's rule, found from the bytes: a line is cut at the end of each whole window that
    // holds no CR or LF, so looking back over the window before pos's own is always enough.
    constexpr Offset kWindow = LineIndex::kWindowSize;
    const Offset size = source_.size();
    for (;;) {
        const Offset window = pos & ~(kWindow - 1);
        if (window - kWindow < floor) {
            return source_.lineStartOf(pos, floor);
        }
        const Offset low = window - kWindow;
        Offset r = source_.lineStartOf(pos, low);
        if (r > low) {
            return r;
        }
        // No terminator in [low, pos), but for a CR at pos - 1 whose LF is at pos.
        if (pos > window || (window < size && source_[window - 1] != '\r')) {
            return window;  // the window before is whole and clean: a piece starts here
        }
        pos = window - 1;  // that CR (or the file's last byte) is on the line sought
    }
}

Offset ViewerDocument::scanNextLineStart(Offset lineStart) const {
    const Offset limit = std::min(PieceLimit(lineStart), source_.size());
    const Offset end = source_.findTerminator(lineStart, limit);
    return end < limit ? end + source_.terminatorLength(end) : limit;
}

Offset ViewerDocument::nextLineStart(Offset lineStart) const {
    if (lineStart < index_.frontier()) {
        if (auto n = index_.lineOf(lineStart)) {
            if (auto s = index_.lineStart(*n + 1)) {
                return std::min(*s, source_.size());
            }
        }
    }
    return scanNextLineStart(lineStart);
}

Offset ViewerDocument::prevLineStart(Offset lineStart) const {
    if (lineStart <= 0) {
        return 0;
    }
    return lineStartOf(lineStart - 1);
}

Offset ViewerDocument::lineTextEnd(Offset lineStart) const {
    const Offset size = source_.size();
    if (lineStart < index_.frontier()) {
        Offset next = nextLineStart(lineStart);
        if (next > lineStart && next < size) {
            // next - 1 is the terminator's last byte; a CR before an LF belongs to it too. A
            // piece of a long line is cut without a terminator: its text reaches the next piece.
            Offset end = next - 1;
            if (source_[end] != '\n' && source_[end] != '\r') {
                return next;
            }
            if (source_[end] == '\n' && end > lineStart && source_[end - 1] == '\r') {
                --end;
            }
            return end;
        }
    }
    return source_.findTerminator(lineStart, PieceLimit(lineStart));
}

Offset ViewerDocument::lastLineStart() const {
    return source_.size() == 0 ? 0 : lineStartOf(source_.size() - 1);
}

std::optional<LineNo> ViewerDocument::lineNumberOf(Offset pos) const {
    if (source_.size() == 0) {
        return LineNo{0};
    }
    return index_.lineOf(pos);
}

std::optional<Offset> ViewerDocument::startOfLine(LineNo n) const {
    return index_.lineStart(n);
}

}  // namespace tx::skim
