#include "view_model.h"

#include <algorithm>

namespace tx::skim {

namespace {

constexpr qint64 kFractionUnits = qint64{1} << 20;
// Word movements look at most this far, so binary data without word breaks stays quick.
constexpr Offset kWordScanLimit = Offset{1} << 16;

bool IsWordByte(unsigned char c) {
    const auto& lower = Cp1252LowerTable();
    const auto& upper = Cp1252UpperTable();
    return (c >= '0' && c <= '9') || c == '_' || lower[c] != upper[c] || c == 0xDF;
}

}  // namespace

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

std::vector<ViewModel::Row> ViewModel::visibleRows() const {
    std::vector<Row> rows;
    if (!doc_->isOpen()) {
        return rows;
    }
    const Offset size = doc_->size();
    Offset b = topPos();
    std::optional<LineNo> line = topLine();
    for (int i = 0; i <= rows_; ++i) {
        Row r;
        r.begin = b;
        r.end = rowTextEnd(b);
        r.line = line;
        rows.push_back(r);
        Offset next = nextRow(b);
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

// --- scrolling -----------------------------------------------------------------------------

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
        if (auto start = doc_->startOfLine(value)) {
            top_ = *start;
        }
        return;
    }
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
        col = hex.hexColumn(static_cast<int>(col));
    }
    if (col < left_) {
        left_ = col;
    } else if (col >= left_ + columns_) {
        left_ = col - columns_ + 1;
    }
}

// --- caret movement ------------------------------------------------------------------------

void ViewModel::setCaret(Offset pos, bool extendSelection) {
    caret_ = clampCaret(pos);
    if (!extendSelection) {
        anchor_ = caret_;
    }
    desiredColumn_ = columnOf(caret_);
    ensureCaretVisible();
}

void ViewModel::select(Offset begin, Offset end) {
    anchor_ = clampCaret(begin);
    caret_ = clampCaret(end);
    desiredColumn_ = columnOf(caret_);
    ensureCaretVisible();
}

void ViewModel::selectAll() {
    if (!doc_->isOpen()) {
        return;
    }
    anchor_ = 0;
    caret_ = clampCaret(doc_->size());
    desiredColumn_ = columnOf(caret_);
    ensureCaretVisible();
}

void ViewModel::moveVertical(qint64 rowsDelta, bool extend) {
    Offset b = rowBegin(caret_);
    for (; rowsDelta > 0; --rowsDelta) {
        Offset next = nextRow(b);
        if (next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
    for (; rowsDelta < 0 && b > 0; ++rowsDelta) {
        b = prevRow(b);
    }
    caret_ = clampCaret(positionInRow(b, desiredColumn_));
    if (!extend) {
        anchor_ = caret_;
    }
    ensureCaretVisible();
}

Offset ViewModel::wordLeft(Offset pos) const {
    const ByteSource& bytes = doc_->bytes();
    const Offset limit = std::max<Offset>(pos - kWordScanLimit, 0);
    Offset p = pos;
    while (p > limit && !IsWordByte(bytes[p - 1])) {
        --p;
    }
    while (p > limit && IsWordByte(bytes[p - 1])) {
        --p;
    }
    return p;
}

Offset ViewModel::wordRight(Offset pos) const {
    const ByteSource& bytes = doc_->bytes();
    const Offset limit = std::min<Offset>(pos + kWordScanLimit, bytes.size());
    Offset p = pos;
    while (p < limit && IsWordByte(bytes[p])) {
        ++p;
    }
    while (p < limit && !IsWordByte(bytes[p])) {
        ++p;
    }
    return p;
}

void ViewModel::apply(KeyAction action) {
    if (!doc_->isOpen()) {
        return;
    }
    const bool extend = action.extendSelection;
    const Offset row = rowBegin(caret_);
    switch (action.command) {
        case ViewCommand::Left:
            if (mode_ == DisplayMode::Text && caret_ == row && row > 0) {
                // Into the previous line after its text, or onto the last byte of a piece.
                setCaret(std::min(rowTextEnd(prevRow(row)), caret_ - 1), extend);
            } else {
                setCaret(caret_ - 1, extend);
            }
            break;
        case ViewCommand::Right:
            if (mode_ == DisplayMode::Text && caret_ >= rowTextEnd(row)) {
                Offset next = nextRow(row);
                if (next < doc_->size()) {
                    setCaret(next, extend);
                }
            } else {
                setCaret(caret_ + 1, extend);
            }
            break;
        case ViewCommand::Up:
            moveVertical(-1, extend);
            break;
        case ViewCommand::Down:
            moveVertical(1, extend);
            break;
        case ViewCommand::PageUp:
            scrollLines(-(rows_ - 1));
            moveVertical(-(rows_ - 1), extend);
            break;
        case ViewCommand::PageDown:
            scrollLines(rows_ - 1);
            moveVertical(rows_ - 1, extend);
            break;
        case ViewCommand::WordLeft:
            setCaret(wordLeft(caret_), extend);
            break;
        case ViewCommand::WordRight:
            setCaret(wordRight(caret_), extend);
            break;
        case ViewCommand::LineStart:
            setCaret(row, extend);
            break;
        case ViewCommand::LineEnd:
            setCaret(mode_ == DisplayMode::Hex ? rowTextEnd(row) - 1 : rowCaretEnd(row), extend);
            break;
        case ViewCommand::TopOfFile:
            setCaret(0, extend);
            break;
        case ViewCommand::EndOfFile:
            setCaret(doc_->size(), extend);
            break;
        case ViewCommand::TopOfPage:
            caret_ = clampCaret(positionInRow(topPos(), desiredColumn_));
            if (!extend) {
                anchor_ = caret_;
            }
            break;
        case ViewCommand::BottomOfPage: {
            std::vector<Row> rows = visibleRows();
            std::size_t last = std::min<std::size_t>(rows.size(), static_cast<std::size_t>(rows_));
            if (last > 0) {
                caret_ = clampCaret(positionInRow(rows[last - 1].begin, desiredColumn_));
                if (!extend) {
                    anchor_ = caret_;
                }
            }
            break;
        }
        case ViewCommand::ScrollUp:
            scrollLines(-1);
            break;
        case ViewCommand::ScrollDown:
            scrollLines(1);
            break;
        case ViewCommand::ScrollLeft:
            scrollColumns(-1);
            break;
        case ViewCommand::ScrollRight:
            scrollColumns(1);
            break;
        case ViewCommand::SelectAll:
            selectAll();
            break;
        case ViewCommand::Copy:
            break;  // the widget owns the clipboard
    }
}

bool ViewModel::setCaretLineColumn(LineNo line, qint64 column) {
    if (!doc_->isOpen() || line < 0) {
        return false;
    }
    Offset b = 0;
    if (mode_ == DisplayMode::Hex) {
        if (line >= HexLayout::rowCount(doc_->size())) {
            return false;
        }
        b = line * HexLayout::kBytesPerRow;
    } else {
        auto start = doc_->startOfLine(line);
        if (!start) {
            return false;
        }
        b = *start;
    }
    setCaret(positionInRow(b, column), false);
    return true;
}

bool ViewModel::find(const SearchRequest& request, bool global) {
    if (!doc_->isOpen() || request.needle.empty()) {
        return false;
    }
    const bool forward = request.direction == SearchDirection::Forward;
    Offset from =
        global ? (forward ? 0 : doc_->size()) : (forward ? selectionEnd() : selectionBegin());
    auto hit = FindBytes(doc_->bytes().view(), request, from, 0, doc_->fileDescriptor());
    if (!hit) {
        return false;
    }
    select(*hit, *hit + static_cast<Offset>(request.needle.size()));
    return true;
}

// --- following the file ---------------------------------------------------------------------

bool ViewModel::caretOnLastRow() const {
    if (!doc_->isOpen()) {
        return false;
    }
    return rowBegin(clampCaret(caret_)) >= lastRowBegin();
}

void ViewModel::followEnd() {
    if (!doc_->isOpen()) {
        return;
    }
    // The caret goes to the start of the last line (or row), as a log follower shows it.
    caret_ = anchor_ = lastRowBegin();
    desiredColumn_ = 0;
    left_ = 0;
    ensureCaretVisible();
}

ViewModel::Place ViewModel::place() const {
    Place p;
    p.caret = caret_;
    p.top = topPos();
    LineColumn lc = lineColumnOf(caret_);
    p.caretLine = lc.line;
    p.column = desiredColumn_;
    p.topLine = topLine();
    return p;
}

void ViewModel::restore(const Place& place) {
    anchor_ = caret_ = 0;
    top_ = topRow_ = 0;
    if (!doc_->isOpen() || doc_->size() == 0) {
        desiredColumn_ = 0;
        return;
    }
    // A line that no longer exists gives the last one.
    auto startOfRow = [&](std::optional<LineNo> line, Offset fallback) -> Offset {
        if (mode_ == DisplayMode::Hex) {
            LineNo rows = HexLayout::rowCount(doc_->size());
            LineNo row = line ? std::min(*line, rows - 1) : fallback / HexLayout::kBytesPerRow;
            return std::min(row, rows - 1) * HexLayout::kBytesPerRow;
        }
        if (line && doc_->lineCountKnown()) {
            LineNo n = std::min(*line, std::max<LineNo>(doc_->lineCount() - 1, 0));
            if (auto start = doc_->startOfLine(n)) {
                return *start;
            }
        }
        if (line) {
            if (auto start = doc_->startOfLine(*line)) {
                return *start;
            }
        }
        return rowBegin(std::min(fallback, doc_->size() - 1));
    };
    setTopPos(startOfRow(place.topLine, place.top));
    const Offset row = startOfRow(place.caretLine, place.caret);
    caret_ = anchor_ = clampCaret(positionInRow(row, place.column));
    desiredColumn_ = place.column;
    ensureCaretVisible();
    keepEndAtBottom();
}

// --- printing ------------------------------------------------------------------------------

QString ViewModel::printLine(LineNo n, qint64 maxColumns) const {
    if (mode_ == DisplayMode::Hex) {
        return HexLayout(doc_->size()).render(doc_->bytes(), n).left(maxColumns);
    }
    auto start = doc_->startOfLine(n);
    if (!start) {
        return QString();
    }
    return layout_.render(doc_->bytes(), *start, doc_->lineTextEnd(*start), 0, maxColumns);
}

void ViewModel::forEachSelectedPrintLine(qint64 maxColumns,
                                         const std::function<void(const QString&)>& sink) const {
    if (!hasSelection()) {
        return;
    }
    const Offset lo = selectionBegin();
    const Offset hi = selectionEnd();
    const Offset firstRow = rowBegin(lo);
    const Offset lastRow = rowBegin(hi);
    const bool hex = mode_ == DisplayMode::Hex;
    const qint64 startColumn = hex ? 0 : columnOf(lo);
    const qint64 endColumn = hex ? maxColumns : columnOf(hi);
    for (Offset b = firstRow;;) {
        Row r{b, rowTextEnd(b), std::nullopt};
        QString text = rowText(r, 0, maxColumns);
        if (b == lastRow) {
            text.truncate(static_cast<qsizetype>(std::min<qint64>(endColumn, text.size())));
        }
        if (b == firstRow) {
            qsizetype blanks = static_cast<qsizetype>(std::min<qint64>(startColumn, text.size()));
            text.replace(0, blanks, QString(blanks, QLatin1Char(' ')));
        }
        sink(text);
        Offset next = nextRow(b);
        if (b >= lastRow || next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
}

}  // namespace tx::skim
