// ViewModel: what the viewport shows (its rows, their text and selected columns, the position
// under a cell) and how it scrolls (the scroll bar in abstract units, lines and columns, keeping
// the caret in view).

#include "view_model.h"

#include <algorithm>

namespace tx::skim {

namespace {

// While lines are still being counted, the scroll bar runs from 0 to 2^20 and its value is the
// top's byte offset as a fraction of the file size.
constexpr qint64 kFractionUnits = qint64{1} << 20;

}  // namespace

std::vector<ViewModel::Row> ViewModel::visibleRows() const {
    std::vector<Row> rows;
    if (!doc_->isOpen()) {
        return rows;
    }
    const Offset size = doc_->size();
    Offset b = topPos();
    std::optional<LineNo> line = topLine();
    // Up to rows_ + 1 rows are collected, so a partly shown row at the bottom is drawn too; line
    // numbers count up from the top's and stay empty when the top's line is not known.
    for (int i = 0; i <= rows_; ++i) {
        Row r;
        r.begin = b;
        r.end = rowTextEnd(b);
        r.line = line;
        rows.push_back(r);
        Offset next = nextRow(b);
        // Stops at the last row of the file, and also if a row start fails to advance, so the loop
        // cannot repeat a row.
        if (next >= size || next <= b) {
            break;
        }
        b = next;
        if (line) {
            line = *line + 1;
        }
    }
    return rows;
}

QString ViewModel::rowText(const Row& row, qint64 firstColumn, qint64 count) const {
    if (mode_ == DisplayMode::Hex) {
        HexLayout hex(doc_->size());
        QString text = hex.render(doc_->bytes(), row.begin / HexLayout::kBytesPerRow);
        return text.mid(static_cast<qsizetype>(std::clamp<qint64>(firstColumn, 0, text.size())),
                        static_cast<qsizetype>(std::max<qint64>(count, 0)));
    }
    return layout_.render(doc_->bytes(), row.begin, row.end, firstColumn, count);
}

Offset ViewModel::positionAt(int rowIndex, qint64 column) const {
    if (!doc_->isOpen()) {
        return 0;
    }
    Offset b = topPos();
    // Walks rowIndex rows down from the top but stops at the last row, so a click below the end
    // lands on the last row.
    for (int i = 0; i < rowIndex; ++i) {
        Offset next = nextRow(b);
        if (next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
    if (mode_ == DisplayMode::Hex) {
        HexLayout hex(doc_->size());
        int byte = hex.byteAtColumn(static_cast<int>(std::clamp<qint64>(column, 0, 1 << 20)));
        if (byte < 0) {
            // A column that falls on no byte maps to the first byte when it lies left of the first
            // hex cell and to the last byte of the row otherwise.
            byte = column < hex.hexColumn(0) ? 0 : HexLayout::kBytesPerRow - 1;
        }
        return clampCaret(b + byte);
    }
    return positionInRow(b, column);
}

std::pair<qint64, qint64> ViewModel::selectedColumns(const Row& row) const {
    if (!hasSelection()) {
        return {0, 0};
    }
    Offset lo = selectionBegin();
    Offset hi = selectionEnd();
    // In text mode the row runs to the next line start, so a selection that covers only the line's
    // terminator still marks this row.
    Offset rowEnd = mode_ == DisplayMode::Hex ? row.end : nextRow(row.begin);
    if (hi <= row.begin || lo >= std::max(rowEnd, row.end + 1)) {
        return {0, 0};
    }
    if (mode_ == DisplayMode::Hex) {
        return {std::max(lo, row.begin) - row.begin, std::min(hi, row.end) - row.begin};
    }
    qint64 from = lo <= row.begin ? 0 : layout_.columnsOf(doc_->bytes(), row.begin, lo);
    // A selection running on past the line's end also covers one cell for the line break.
    qint64 to = hi > row.end ? layout_.columnsOf(doc_->bytes(), row.begin, row.end) + 1
                             : layout_.columnsOf(doc_->bytes(), row.begin, hi);
    return {from, to};
}

qint64 ViewModel::widestVisibleColumns() const {
    qint64 widest = 0;
    for (const Row& r : visibleRows()) {
        if (mode_ == DisplayMode::Hex) {
            widest = HexLayout(doc_->size()).rowWidth();
            break;
        }
        // Long lines are measured by bytes: an upper bound that avoids walking them.
        widest = std::max<qint64>(widest, layout_.expandTabs && r.end - r.begin < 65536
                                              ? layout_.columnsOf(doc_->bytes(), r.begin, r.end)
                                              : (r.end - r.begin) * (layout_.expandTabs ? 2 : 1));
    }
    return widest;
}

// With counted lines the maximum leaves a full pane at the end: 100 lines in 25 rows give 75.
qint64 ViewModel::scrollMaximum() const {
    if (!doc_->isOpen()) {
        return 0;
    }
    if (mode_ == DisplayMode::Hex) {
        return std::max<qint64>(HexLayout::rowCount(doc_->size()) - rows_, 0);
    }
    if (doc_->lineCountKnown()) {
        return std::max<qint64>(doc_->lineCount() - rows_, 0);
    }
    return kFractionUnits;
}

qint64 ViewModel::scrollValue() const {
    if (!doc_->isOpen()) {
        return 0;
    }
    if (mode_ == DisplayMode::Hex) {
        return topRow_;
    }
    if (doc_->lineCountKnown()) {
        return doc_->lineNumberOf(top_).value_or(0);
    }
    // Example: top_ 500 in a 1000-byte file gives 0.5 × 1048576 = 524288; a size of at least 1
    // keeps an empty file from dividing by zero.
    const Offset size = std::max<Offset>(doc_->size(), 1);
    return static_cast<qint64>(static_cast<double>(top_) / static_cast<double>(size) *
                               static_cast<double>(kFractionUnits));
}

void ViewModel::scrollToValue(qint64 value) {
    if (!doc_->isOpen()) {
        return;
    }
    value = std::clamp<qint64>(value, 0, scrollMaximum());
    if (mode_ == DisplayMode::Hex) {
        topRow_ = value;
        return;
    }
    if (doc_->lineCountKnown()) {
        // When the index cannot give that line's start, the top stays where it was.
        if (auto start = doc_->startOfLine(value)) {
            top_ = *start;
        }
        return;
    }
    // The fraction is turned back into a byte offset, kept on the file's last byte and snapped to
    // its line start.
    auto pos = static_cast<Offset>(static_cast<double>(value) / kFractionUnits *
                                   static_cast<double>(doc_->size()));
    top_ = doc_->lineStartOf(std::min(pos, std::max<Offset>(doc_->size() - 1, 0)));
}

void ViewModel::scrollLines(qint64 delta) {
    Offset b = topPos();
    for (; delta > 0; --delta) {
        Offset next = nextRow(b);
        if (next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
    // Scrolling up stops at the file's first row, scrolling down at its last row before
    // keepEndAtBottom pulls the top back.
    for (; delta < 0 && b > 0; ++delta) {
        b = prevRow(b);
    }
    setTopPos(b);
    keepEndAtBottom();  // scrolling down stops with the last line at the bottom
}

void ViewModel::scrollColumns(qint64 delta) {
    setLeftColumn(left_ + delta);
}

void ViewModel::setLeftColumn(qint64 column) {
    left_ = std::max<qint64>(column, 0);
}

void ViewModel::ensureCaretVisible() {
    if (!doc_->isOpen()) {
        return;
    }
    const Offset caretRow = rowBegin(caret_);
    if (caretRow < topPos()) {
        setTopPos(caretRow);
    } else {
        Offset b = topPos();
        bool visible = b == caretRow;
        // Looks at most rows_ rows from the top; when the caret's row is not among them, the top
        // is put rows_ - 1 rows above it so the caret ends on the bottom row.
        for (int i = 1; i < rows_ && !visible; ++i) {
            Offset next = nextRow(b);
            if (next >= doc_->size() || next <= b) {
                break;
            }
            b = next;
            visible = b == caretRow;
        }
        if (!visible) {
            Offset top = caretRow;
            for (int i = 1; i < rows_ && top > 0; ++i) {
                top = prevRow(top);
            }
            setTopPos(top);
        }
    }
    qint64 col = columnOf(caret_);
    if (mode_ == DisplayMode::Hex) {
        HexLayout hex(doc_->size());
        // In hex mode the byte's place in the row is turned into the screen column of its hex cell
        // before scrolling sideways.
        col = hex.hexColumn(static_cast<int>(col));
    }
    if (col < left_) {
        left_ = col;
    } else if (col >= left_ + columns_) {
        // Example: 80 columns, caret at column 100, left 0 gives left 21, showing columns 21 to
        // 100.
        left_ = col - columns_ + 1;
    }
}

}  // namespace tx::skim
