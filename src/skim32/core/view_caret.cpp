// ViewModel: the caret and the selection, and every command that moves them: the keys, go to
// line and find.

#include "view_model.h"

#include <algorithm>

namespace tx::skim {

namespace {

// Word movements look at most this far, so binary data without word breaks stays quick.
constexpr Offset kWordScanLimit = Offset{1} << 16;

// Letters are the bytes whose lower and upper table entries differ; 0xDF is added by hand, since
// both tables map it to itself. Digits and underscore also count as word bytes.
bool IsWordByte(unsigned char c) {
    const auto& lower = Cp1252LowerTable();
    const auto& upper = Cp1252UpperTable();
    return (c >= '0' && c <= '9') || c == '_' || lower[c] != upper[c] || c == 0xDF;
}

}  // namespace

// Without extendSelection the anchor follows the caret, which collapses the selection.
// desiredColumn_ is reset here, so later Up and Down moves aim at this column.
void ViewModel::setCaret(Offset pos, bool extendSelection) {
    caret_ = clampCaret(pos);
    if (!extendSelection) {
        anchor_ = caret_;
    }
    desiredColumn_ = columnOf(caret_);
    ensureCaretVisible();
}

// The anchor takes begin and the caret takes end, so the end is the side scrolled into view.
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

// Moves row by row. Going down, it stops before a row that starts at or past the document size, or
// when nextRow does not advance; going up, it stops at 0. desiredColumn_ is left unchanged, so
// repeated Up and Down presses keep aiming at the column set by the last horizontal move.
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

// Skips separators, then the word before pos, landing on the word's first byte: from the end of
// "foo  bar" it stops at the b. Both loops look back at most kWordScanLimit bytes.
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

// Mirror of wordLeft: it finishes the current word, then skips separators, so a caret inside the
// "fo" of "foo bar" lands on the b.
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
            // In text mode, a caret at or past the row's text end jumps to the next row's start;
            // on the last row it stays put.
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
            // The view scrolls first and the caret then moves the same rows_ - 1 rows, which keeps
            // one row of overlap between pages.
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
            // TopOfPage and BottomOfPage set the caret directly rather than through setCaret, so
            // desiredColumn_ is kept and the view does not scroll.
            caret_ = clampCaret(positionInRow(topPos(), desiredColumn_));
            if (!extend) {
                anchor_ = caret_;
            }
            break;
        case ViewCommand::BottomOfPage: {
            std::vector<Row> rows = visibleRows();
            // Capped at rows_, so the caret lands on the last row inside the page.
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
        // In Hex mode, a line number is a row of 16 bytes.
        if (line >= HexLayout::rowCount(doc_->size())) {
            return false;
        }
        b = line * HexLayout::kBytesPerRow;
    } else {
        // Text lines come from the document's line lookup, which returns no value past the last
        // line.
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
    // Forward searches start after the selection and backward ones at its start. Because a
    // backward hit must end at or before from, repeating a search in either direction finds the
    // next match rather than the current one.
    Offset from =
        global ? (forward ? 0 : doc_->size()) : (forward ? selectionEnd() : selectionBegin());
    // Thread count 0 means one thread per core; the document's descriptor is passed so that
    // FindBytes can read the file.
    auto hit = FindBytes(doc_->bytes().view(), request, from, 0, doc_->fileDescriptor());
    if (!hit) {
        return false;
    }
    // The match is left selected, with the caret just after it.
    select(*hit, *hit + static_cast<Offset>(request.needle.size()));
    return true;
}

}  // namespace tx::skim
