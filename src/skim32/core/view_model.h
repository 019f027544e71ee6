#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "key_commands.h"
#include "text_layout.h"
#include "text_search.h"
#include "viewer_document.h"

namespace tx::skim {

enum class DisplayMode { Text, Hex };

// The line count a pane reports before its lines have been counted.
inline constexpr LineNo kNotCounted = 2147483647;

// Caret, selection and scroll position of one pane, and every movement on them, kept apart from
// the widget so they are tested without a window.
//
// Positions are byte offsets. In text mode the caret stands on a line's text or just after it
// (never inside a terminator); "lines" are the file's lines and columns are display columns
// (tabs expanded when expansion is on). In hexadecimal mode a "line" is a row of 16 bytes and
// the column is the byte's place in the row. The top of the view is a line start (text) or a row
// number (hex). Line numbers are optional: beyond the part of the file indexed so far they are
// not known yet, and nothing here waits for the index.
class ViewModel {
  public:
    explicit ViewModel(ViewerDocument* document);

    ViewerDocument& document() const { return *doc_; }

    // Call after the document was opened or closed.
    void reset();

    DisplayMode mode() const { return mode_; }
    void setMode(DisplayMode mode);
    const TextLayout& layout() const { return layout_; }
    void setExpandTabs(bool on);
    void setTabSize(int size);

    // Visible rows and columns of the viewport.
    void setViewport(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // --- positions -------------------------------------------------------------------------
    Offset caret() const { return caret_; }
    Offset anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    Offset selectionBegin() const { return std::min(caret_, anchor_); }
    Offset selectionEnd() const { return std::max(caret_, anchor_); }

    struct LineColumn {
        std::optional<LineNo> line;
        qint64 column = 0;
    };
    LineColumn lineColumnOf(Offset pos) const;
    LineColumn caretLineColumn() const { return lineColumnOf(caret_); }

    // Line count as a pane reports it: rows in hex mode, kNotCounted while not counted.
    LineNo reportedLineCount() const;
    std::optional<LineNo> topLine() const;
    Offset topLineStart() const { return top_; }
    Offset topRow() const { return topRow_; }
    qint64 leftColumn() const { return left_; }

    // --- commands ---------------------------------------------------------------------------
    void apply(KeyAction action);
    // Moves the caret to a 0-based line and column (go to line); false when the line does not
    // exist (or, while counting, is not known yet).
    bool setCaretLineColumn(LineNo line, qint64 column);
    void setCaret(Offset pos, bool extendSelection);
    void select(Offset begin, Offset end);  // anchor at begin, caret at end
    void selectAll();
    void clearSelection() { anchor_ = caret_; }
    void scrollLines(qint64 delta);
    void scrollColumns(qint64 delta);
    void setLeftColumn(qint64 column);
    void ensureCaretVisible();
    // Moves the top back where the pane would otherwise end above its bottom with rows left
    // above the top (after a mode switch or a reload).
    void keepEndAtBottom();

    // Searches from the caret (or the whole file when `global`) and selects the match.
    bool find(const SearchRequest& request, bool global);

    // --- following the file ---------------------------------------------------------------------
    // Whether the caret stands on the last line (row): a pane there follows a growing file.
    bool caretOnLastRow() const;
    // Caret (without selection) to the start of the last line, shown at the bottom.
    void followEnd();
    // Where the view stands, by line numbers, to be found again after the file was read afresh.
    struct Place {
        Offset caret = 0;
        Offset top = 0;
        std::optional<LineNo> caretLine;
        qint64 column = 0;
        std::optional<LineNo> topLine;
    };
    Place place() const;
    // After a reload: caret and top on the same lines where they still exist (the last line
    // otherwise), at the same column; the selection is dropped.
    void restore(const Place& place);

    // --- scroll bar in abstract units ---------------------------------------------------------
    qint64 scrollMaximum() const;
    qint64 scrollValue() const;
    void scrollToValue(qint64 value);
    qint64 widestVisibleColumns() const;

    // --- rows on screen -----------------------------------------------------------------------
    struct Row {
        Offset begin = 0;  // line start (text) or first byte (hex)
        Offset end = 0;    // end of the line's text (text) or one past the row's last byte
        std::optional<LineNo> line;
    };
    std::vector<Row> visibleRows() const;
    // Display text of a row from `firstColumn`, at most `count` columns.
    QString rowText(const Row& row, qint64 firstColumn, qint64 count) const;
    // The position under a cell of the viewport (row index from the top, column from the left
    // edge of the text, scrolling included).
    Offset positionAt(int rowIndex, qint64 column) const;
    // Columns [from, to) of a row that are selected; empty when none.
    std::pair<qint64, qint64> selectedColumns(const Row& row) const;

    // --- printing -----------------------------------------------------------------------------
    // Text of line n for printing: at most `maxColumns` display columns.
    QString printLine(LineNo n, qint64 maxColumns) const;
    // Lines of the selection for printing: the first with the columns before the selection
    // blanked, the last cut at the selection's end column.
    void forEachSelectedPrintLine(qint64 maxColumns,
                                  const std::function<void(const QString&)>& sink) const;

  private:
    Offset clampCaret(Offset pos) const;
    Offset rowBegin(Offset pos) const;      // line start / row start containing pos
    Offset nextRow(Offset rowBegin) const;  // start of next line / row (size at the end)
    Offset prevRow(Offset rowBegin) const;
    Offset rowTextEnd(Offset rowBegin) const;
    Offset rowCaretEnd(Offset rowBegin) const;  // last caret place on a row
    qint64 columnOf(Offset pos) const;
    Offset positionInRow(Offset rowBegin, qint64 column) const;
    Offset lastRowBegin() const;
    Offset topPos() const;  // top as a position, both modes
    void setTopPos(Offset rowBegin);
    void moveVertical(qint64 rowsDelta, bool extend);
    Offset wordLeft(Offset pos) const;
    Offset wordRight(Offset pos) const;

    ViewerDocument* doc_;
    DisplayMode mode_ = DisplayMode::Text;
    TextLayout layout_;
    int rows_ = 25;
    int columns_ = 80;
    Offset caret_ = 0;
    Offset anchor_ = 0;
    qint64 desiredColumn_ = 0;
    Offset top_ = 0;     // text mode: start of the top line
    Offset topRow_ = 0;  // hex mode: top row
    qint64 left_ = 0;    // first visible column
};

}  // namespace tx::skim
