#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

#include "line_index.h"

namespace tx::skim {

// One file shown by a viewer pane: the memory-mapped bytes and their line index.
//
// Opening maps the file and starts indexing on worker threads; nothing else reads the file, so
// the first screen, the end of the file and the hexadecimal display are available at once. The
// line navigation below answers from the index where it already reaches and scans the bytes
// near the position otherwise, so callers never wait for the index.
class ViewerDocument {
  public:
    ViewerDocument();
    ~ViewerDocument();
    ViewerDocument(const ViewerDocument&) = delete;
    ViewerDocument& operator=(const ViewerDocument&) = delete;

    // Maps the file read-only. On failure the document stays closed and `error` says why.
    bool open(const QString& path, QString* error);
    // Shows bytes held in memory (tests and tools); the document keeps a copy. With `index`
    // false the index is left unbuilt until startIndexing(), as on a huge file in its first
    // moments.
    void openBytes(const QByteArray& bytes, const QString& name = QString(), bool index = true);
    void close();

    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }
    ByteView bytes() const { return bytes_; }
    Offset size() const { return bytes_.size; }
    // Descriptor of the mapped file for bulk reads (index, search); -1 for bytes in memory.
    int fileDescriptor() const { return map_ != nullptr ? file_.handle() : -1; }

    // Starts building the line index (open() does this itself).
    void startIndexing(int threads = 0);
    bool lineCountKnown() const;
    LineNo lineCount() const;  // 0 when closed; only exact when lineCountKnown()
    void waitForIndex();
    const LineIndex& index() const { return index_; }

    Offset lineStartOf(Offset pos) const;
    Offset nextLineStart(Offset lineStart) const;
    Offset prevLineStart(Offset lineStart) const;
    Offset lineTextEnd(Offset lineStart) const;
    Offset lastLineStart() const;
    std::optional<LineNo> lineNumberOf(Offset pos) const;
    std::optional<Offset> startOfLine(LineNo n) const;

  private:
    void unmap();

    bool open_ = false;
    QString path_;
    QFile file_;
    uchar* map_ = nullptr;
    QByteArray owned_;
    ByteView bytes_;
    LineIndex index_;
    std::unique_ptr<LineIndexBuilder> builder_;
};

}  // namespace tx::skim
