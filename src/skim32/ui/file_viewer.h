#pragma once

#include <QAbstractScrollArea>
#include <QFileSystemWatcher>
#include <QTimer>
#include <optional>
#include <vector>

#include "key_commands.h"
#include "view_model.h"
#include "viewer_document.h"

namespace tx::skim {

// Options of one search given to a pane.
struct SearchOptions {
    bool backward = false;
    bool matchCase = false;
    bool global = false;  // search the whole file instead of from the caret
};

// One viewer pane: paints a ViewModel over a ViewerDocument, turns keys (through the shared
// KeyController) and mouse input into model commands, and reports every change of caret, top
// line or contents through statusChanged(). It never modifies the file.
//
// The pane follows its file on disk: a file-system watcher (and, because watchers miss some
// changes, a slow poll) makes it call checkFile(), which appends growth to the index (following
// the end when the caret is on the last line), reads a shortened or replaced file afresh on the
// same caret line, and keeps showing a deleted file, saying so in fileNote().
class FileViewer : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit FileViewer(QWidget* parent = nullptr);
    ~FileViewer() override;

    void setController(const KeyController* controller) { controller_ = controller; }

    bool openFile(const QString& path, QString* error);
    void closeFile();
    bool isFileOpen() const { return doc_.isOpen(); }
    QString fileName() const { return doc_.path(); }

    // What the window reads from a pane (lines are rows of 16 bytes in hex mode).
    LineNo lineCount() const { return model_.reportedLineCount(); }
    bool lineCountKnown() const;
    Offset fileSize() const { return doc_.isOpen() ? doc_.size() : 0; }
    // "deleted" or "unreadable" while the pane shows bytes the file on disk no longer has.
    QString fileNote() const;
    std::optional<LineNo> topLine() const;
    std::optional<LineNo> caretLine() const { return model_.caretLineColumn().line; }
    qint64 caretColumn() const { return model_.caretLineColumn().column; }
    bool hasSelection() const { return model_.hasSelection(); }
    ViewModel::LineColumn selectionStart() const;
    ViewModel::LineColumn selectionEnd() const;

    bool hexMode() const { return model_.mode() == DisplayMode::Hex; }
    void setHexMode(bool on);
    bool tabExpansion() const { return model_.layout().expandTabs; }
    void setTabExpansion(bool on);
    int tabSize() const { return model_.layout().tabSize; }
    void setTabSize(int size);
    void setViewerFont(const QFont& font);

    // Blocks until the lines are counted (printing all lines, go to a line not indexed yet).
    void waitForLineCount();
    bool gotoLine(LineNo line);  // 0-based; caret to column 0
    bool search(const QByteArray& text, const SearchOptions& options);
    void selectAll();
    void copyToClipboard();
    void runCommand(KeyAction action);

    // Compares the file on disk with what is shown and brings the pane up to date. The watcher
    // and the poll call it; tests call it directly after changing a file.
    void checkFile();
    // How soon after a watcher signal the file is looked at (changes come in bursts), and how
    // often it is looked at without one.
    static constexpr int kSettleMs = 100;
    static constexpr int kPollMs = 1000;
    // Files up to this size are indexed at once after a reload, so the caret finds its line.
    static constexpr Offset kWaitIndexLimit = Offset{256} << 20;
    ViewModel& model() { return model_; }
    const ViewModel& model() const { return model_; }
    ViewerDocument& document() { return doc_; }

    // Largest selection copied to the clipboard; larger ones are refused.
    static constexpr Offset kMaxCopyBytes = Offset{256} << 20;

  signals:
    void statusChanged();
    // A message the pane cannot show itself (e.g. a refused copy).
    void message(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void changed();  // after any model change: scroll bars, repaint, status
    void updateScrollBars();
    void updateViewportSize();
    void pollIndex();
    Offset positionAtPoint(const QPoint& point) const;
    void watchFile();
    // A reload puts the caret back on its line; when the file is still shorter than that, the
    // line stays wanted while the caret is left where the reload put it, so a file rewritten in
    // steps (emptied, then written afresh) ends with the caret on the user's line.
    void restorePlace(const ViewModel::Place& place);
    bool wantedPlaceHolds() const;

    ViewerDocument doc_;
    ViewModel model_{&doc_};
    const KeyController* controller_ = nullptr;
    std::vector<QKeyCombination> pendingKeys_;
    QTimer indexTimer_;
    QFileSystemWatcher watcher_;
    QTimer settleTimer_;
    QTimer pollTimer_;
    std::optional<ViewModel::Place> wantedPlace_;
    Offset wantedFrom_ = -1;
    LineNo lastKnownCount_ = -1;
    qreal charWidth_ = 8;  // fractional: glyph advances of monospace fonts rarely are whole pixels
    int lineHeight_ = 16;
    int ascent_ = 12;
    qint64 verticalScale_ = 1;
    bool updatingBars_ = false;
};

}  // namespace tx::skim
