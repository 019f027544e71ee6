#include "viewer_document.h"

#include <QFileInfo>

#include "line_scan.h"

namespace tx::skim {

ViewerDocument::ViewerDocument() = default;

ViewerDocument::~ViewerDocument() {
    close();
}

bool ViewerDocument::open(const QString& path, QString* error) {
    close();
    QFileInfo info(path);
    if (info.isDir()) {
        if (error != nullptr) {
            *error = QStringLiteral("%1 is a directory").arg(path);
        }
        return false;
    }
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file_.errorString());
        }
        return false;
    }
    qint64 size = file_.size();
    if (size > 0) {
        map_ = file_.map(0, size);
        if (map_ == nullptr) {
            if (error != nullptr) {
                *error = QStringLiteral("Cannot map %1: %2").arg(path, file_.errorString());
            }
            file_.close();
            return false;
        }
    }
    bytes_ = ByteView{map_, size};
    path_ = path;
    open_ = true;
    startIndexing();
    return true;
}

void ViewerDocument::openBytes(const QByteArray& bytes, const QString& name, bool index) {
    close();
    owned_ = bytes;
    bytes_ = ByteView{reinterpret_cast<const unsigned char*>(owned_.constData()), owned_.size()};
    path_ = name;
    open_ = true;
    index_.reset(bytes_.size);
    if (index) {
        startIndexing();
    }
}

void ViewerDocument::close() {
    builder_.reset();  // joins the workers before the bytes go away
    unmap();
    index_.reset(0);
    path_.clear();
    open_ = false;
}

void ViewerDocument::unmap() {
    if (map_ != nullptr) {
        file_.unmap(map_);
        map_ = nullptr;
    }
    if (file_.isOpen()) {
        file_.close();
    }
    owned_.clear();
    bytes_ = ByteView{};
}

void ViewerDocument::startIndexing(int threads) {
    builder_.reset();
    builder_ = std::make_unique<LineIndexBuilder>(bytes_, &index_, threads, fileDescriptor());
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

Offset ViewerDocument::lineStartOf(Offset pos) const {
    if (bytes_.size == 0) {
        return 0;
    }
    pos = std::clamp<Offset>(pos, 0, bytes_.size);
    Offset frontier = index_.frontier();
    if (pos <= frontier) {
        if (auto n = index_.lineOf(pos)) {
            if (auto s = index_.lineStart(*n)) {
                return *s;
            }
        }
        return LineStartOf(bytes_, pos);
    }
    // Scan back only over the part the index does not cover yet.
    ByteView rest{bytes_.data + frontier, bytes_.size - frontier};
    Offset r = LineStartOf(rest, pos - frontier);
    if (r > 0) {
        return frontier + r;
    }
    if (auto n = index_.lineOf(frontier)) {
        if (auto s = index_.lineStart(*n)) {
            return *s;
        }
    }
    return LineStartOf(bytes_, pos);
}

Offset ViewerDocument::nextLineStart(Offset lineStart) const {
    if (lineStart < index_.frontier()) {
        if (auto n = index_.lineOf(lineStart)) {
            if (auto s = index_.lineStart(*n + 1)) {
                return *s;
            }
        }
    }
    return NextLineStart(bytes_, lineStart);
}

Offset ViewerDocument::prevLineStart(Offset lineStart) const {
    if (lineStart <= 0) {
        return 0;
    }
    return lineStartOf(lineStart - 1);
}

Offset ViewerDocument::lineTextEnd(Offset lineStart) const {
    if (lineStart < index_.frontier()) {
        Offset next = nextLineStart(lineStart);
        if (next > lineStart && next < bytes_.size) {
            // next - 1 is the terminator's last byte; a CR before an LF belongs to it too.
            Offset end = next - 1;
            if (bytes_[end] == '\n' && end > lineStart && bytes_[end - 1] == '\r') {
                --end;
            }
            return end;
        }
    }
    return FindTerminator(bytes_, lineStart);
}

Offset ViewerDocument::lastLineStart() const {
    return bytes_.size == 0 ? 0 : lineStartOf(bytes_.size - 1);
}

std::optional<LineNo> ViewerDocument::lineNumberOf(Offset pos) const {
    if (bytes_.size == 0) {
        return LineNo{0};
    }
    return index_.lineOf(pos);
}

std::optional<Offset> ViewerDocument::startOfLine(LineNo n) const {
    return index_.lineStart(n);
}

}  // namespace tx::skim
