#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "byte_source.h"
#include "line_index.h"

namespace tx::skim {

// One file shown by a viewer pane: its bytes and their line index.
//
// The file is read with pread() (see ByteSource), never mapped, so another program may shorten,
// rewrite, replace or delete it while it is shown without faulting the viewer. Opening starts
// indexing on worker threads; the first screen, the end of the file and the hexadecimal display
// are available at once. The line navigation below answers from the index where it already
// reaches and scans the bytes near the position otherwise, so callers never wait for the index.
//
// checkFile() compares the file on disk with what is shown; growth is appended to the index
// (extendTo), any other change is read afresh (reload).
class ViewerDocument {
  public:
    // What checkFile() found.
    enum class Change {
        None,        // as shown
        Grown,       // the same file, longer, its old bytes unchanged: extendTo(newSize)
        Rewritten,   // shortened, rewritten or replaced by another file: reload()
        Deleted,     // the name is gone; the bytes already read stay shown
        Unreadable,  // the name no longer leads to a readable regular file; ditto
    };
    struct Check {
        Change change = Change::None;
        Offset newSize = 0;
    };
    // Whether the shown bytes are still the file's.
    enum class FileState { Current, Deleted, Unreadable };

    ViewerDocument();
    ~ViewerDocument();
    ViewerDocument(const ViewerDocument&) = delete;
    ViewerDocument& operator=(const ViewerDocument&) = delete;

    // Opens a regular file for reading. Anything else (a directory, named pipe, socket or
    // device) is refused before it is opened, so opening never blocks. On failure the document
    // stays as it was closed and `error` says why.
    bool open(const QString& path, QString* error);
    // Shows bytes held in memory (tests and tools); the document keeps a copy. With `index`
    // false the index is left unbuilt until startIndexing(), as on a huge file in its first
    // moments.
    void openBytes(const QByteArray& bytes, const QString& name = QString(), bool index = true);
    void close();

    bool isOpen() const { return open_; }
    const QString& path() const { return path_; }
    const ByteSource& bytes() const { return source_; }
    Offset size() const { return source_.size(); }
    // Descriptor of the file for bulk reads (index, search); -1 for bytes in memory.
    int fileDescriptor() const { return source_.fileDescriptor(); }

    // --- following the file on disk ------------------------------------------------------------
    Check checkFile() const;
    // Appends a growth to the line index (the index must be complete; otherwise, or for a very
    // large growth, the index is rebuilt in the background). Positions stay valid.
    void extendTo(Offset newSize);
    // Opens the path afresh. On failure the old bytes stay shown, the state becomes Unreadable
    // and `error` says why.
    bool reload(QString* error);
    FileState fileState() const { return state_; }
    void setFileState(FileState state) { state_ = state; }

    // Starts building the line index (open() does this itself).
    void startIndexing(int threads = 0);
    bool lineCountKnown() const;
    LineNo lineCount() const;  // 0 when closed; only exact when lineCountKnown()
    void waitForIndex();
    bool indexing() const;
    const LineIndex& index() const { return index_; }

    Offset lineStartOf(Offset pos) const;
    Offset nextLineStart(Offset lineStart) const;
    Offset prevLineStart(Offset lineStart) const;
    Offset lineTextEnd(Offset lineStart) const;
    Offset lastLineStart() const;
    std::optional<LineNo> lineNumberOf(Offset pos) const;
    std::optional<Offset> startOfLine(LineNo n) const;

    // A growth larger than this rebuilds the index in the background instead of appending on
    // the caller's thread.
    static constexpr Offset kAppendLimit = Offset{32} << 20;

  private:
    // Identity and fingerprint of the open file, to tell growth from a rewrite.
    struct Snapshot {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t modified = 0;  // nanoseconds
        QByteArray head;            // the first bytes
        QByteArray tail;            // the bytes before the end
    };
    static constexpr Offset kFingerprint = 256;

    bool openFile(const QString& path, QString* error);  // does not touch the present file
    void closeFile();
    void takeFingerprint(Offset size);
    bool fingerprintMatches(Offset shown) const;
    // Line structure found from the bytes where the index has none yet, with the index's cut of
    // very long lines into pieces; both read at most a few windows.
    Offset scanLineStartOf(Offset pos, Offset floor) const;
    Offset scanNextLineStart(Offset lineStart) const;

    bool open_ = false;
    QString path_;
    int fd_ = -1;
    Snapshot snapshot_;
    FileState state_ = FileState::Current;
    QByteArray owned_;
    ByteSource source_;
    LineIndex index_;
    std::unique_ptr<LineIndexBuilder> builder_;
};

}  // namespace tx::skim
