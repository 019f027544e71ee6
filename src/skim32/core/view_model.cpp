// ViewModel: the pane's state (document, mode, layout, viewport), where rows begin and end in
// either mode, and the line and column of a position. The commands on this state are in
// view_viewport.cpp (rows on screen, scrolling), view_caret.cpp (caret, selection, keys, find),
// view_follow.cpp (a growing or reloaded file) and view_print.cpp (printing).

#include "view_model.h"

#include <algorithm>

namespace tx::skim {

ViewModel::ViewModel(ViewerDocument* document) : doc_(document) {}

void ViewModel::reset() {
    caret_ = anchor_ = 0;
    desiredColumn_ = 0;
    top_ = topRow_ = 0;
    left_ = 0;
}

void ViewModel::setMode(DisplayMode mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    // Keep the caret and show it; the old top means nothing in the other layout.
    caret_ = clampCaret(caret_);
    anchor_ = clampCaret(anchor_);
    left_ = 0;
    if (mode_ == DisplayMode::Hex) {
        topRow_ = caret_ / HexLayout::kBytesPerRow;
    } else {
        top_ = doc_->lineStartOf(caret_);
    }
    desiredColumn_ = columnOf(caret_);
    ensureCaretVisible();
    keepEndAtBottom();
}

void ViewModel::keepEndAtBottom() {
    // Count the rows from the top to the end, up to a pane's height...
    Offset b = topPos();
    int shown = 1;
    for (; shown < rows_; ++shown) {
        Offset next = nextRow(b);
        if (next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
    // ...and fill the rest of the pane with the rows before the top.
    Offset top = topPos();
    for (; shown < rows_ && top > 0; ++shown) {
        top = prevRow(top);
    }
    setTopPos(top);
}

void ViewModel::setExpandTabs(bool on) {
    layout_.expandTabs = on;
    desiredColumn_ = columnOf(caret_);
}

void ViewModel::setTabSize(int size) {
    layout_.tabSize = size;
    desiredColumn_ = columnOf(caret_);
}

void ViewModel::setViewport(int rows, int columns) {
    rows_ = std::max(rows, 1);
    columns_ = std::max(columns, 1);
}

// --- rows ----------------------------------------------------------------------------------

Offset ViewModel::rowBegin(Offset pos) const {
    if (mode_ == DisplayMode::Hex) {
        return pos - pos % HexLayout::kBytesPerRow;
    }
    return doc_->lineStartOf(pos);
}

Offset ViewModel::nextRow(Offset rowBeginPos) const {
    if (mode_ == DisplayMode::Hex) {
        return std::min(rowBeginPos + HexLayout::kBytesPerRow, doc_->size());
    }
    return doc_->nextLineStart(rowBeginPos);
}

Offset ViewModel::prevRow(Offset rowBeginPos) const {
    if (mode_ == DisplayMode::Hex) {
        return std::max<Offset>(rowBeginPos - HexLayout::kBytesPerRow, 0);
    }
    return doc_->prevLineStart(rowBeginPos);
}

Offset ViewModel::rowTextEnd(Offset rowBeginPos) const {
    if (mode_ == DisplayMode::Hex) {
        return std::min(rowBeginPos + HexLayout::kBytesPerRow, doc_->size());
    }
    return doc_->lineTextEnd(rowBeginPos);
}

Offset ViewModel::rowCaretEnd(Offset rowBeginPos) const {
    const Offset end = rowTextEnd(rowBeginPos);
    if (mode_ == DisplayMode::Text && end > rowBeginPos && end < doc_->size() &&
        end == doc_->nextLineStart(rowBeginPos)) {
        return end - 1;  // a piece of a long line: its end is already the next piece's start
    }
    return end;
}

Offset ViewModel::lastRowBegin() const {
    if (mode_ == DisplayMode::Hex) {
        return rowBegin(std::max<Offset>(doc_->size() - 1, 0));
    }
    return doc_->lastLineStart();
}

qint64 ViewModel::columnOf(Offset pos) const {
    if (mode_ == DisplayMode::Hex) {
        return pos % HexLayout::kBytesPerRow;
    }
    return layout_.columnsOf(doc_->bytes(), doc_->lineStartOf(pos), pos);
}

Offset ViewModel::positionInRow(Offset rowBeginPos, qint64 column) const {
    if (mode_ == DisplayMode::Hex) {
        return clampCaret(rowBeginPos + std::clamp<qint64>(column, 0, HexLayout::kBytesPerRow - 1));
    }
    return layout_.offsetAtColumn(doc_->bytes(), rowBeginPos, rowCaretEnd(rowBeginPos), column);
}

Offset ViewModel::clampCaret(Offset pos) const {
    const Offset size = doc_->size();
    if (size == 0) {
        return 0;
    }
    if (mode_ == DisplayMode::Hex) {
        return std::clamp<Offset>(pos, 0, size - 1);
    }
    if (pos >= size) {
        return doc_->lineTextEnd(doc_->lastLineStart());
    }
    pos = std::max<Offset>(pos, 0);
    Offset begin = doc_->lineStartOf(pos);
    return std::min(pos, doc_->lineTextEnd(begin));
}

Offset ViewModel::topPos() const {
    return mode_ == DisplayMode::Hex ? topRow_ * HexLayout::kBytesPerRow : top_;
}

void ViewModel::setTopPos(Offset rowBeginPos) {
    if (mode_ == DisplayMode::Hex) {
        topRow_ = rowBeginPos / HexLayout::kBytesPerRow;
    } else {
        top_ = rowBeginPos;
    }
}

// --- queries -------------------------------------------------------------------------------

ViewModel::LineColumn ViewModel::lineColumnOf(Offset pos) const {
    LineColumn lc;
    if (mode_ == DisplayMode::Hex) {
        lc.line = pos / HexLayout::kBytesPerRow;
        lc.column = pos % HexLayout::kBytesPerRow;
        return lc;
    }
    lc.line = doc_->lineNumberOf(pos);
    lc.column = columnOf(pos);
    return lc;
}

LineNo ViewModel::reportedLineCount() const {
    if (!doc_->isOpen()) {
        return 0;
    }
    if (mode_ == DisplayMode::Hex) {
        return HexLayout::rowCount(doc_->size());
    }
    return doc_->lineCountKnown() ? doc_->lineCount() : kNotCounted;
}

std::optional<LineNo> ViewModel::topLine() const {
    if (mode_ == DisplayMode::Hex) {
        return topRow_;
    }
    return doc_->lineNumberOf(top_);
}

}  // namespace tx::skim
