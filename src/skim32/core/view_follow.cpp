// ViewModel: following the file: the caret kept on the last line of a growing file, and the
// place found again after the file was read afresh.

#include "view_model.h"

#include <algorithm>

namespace tx::skim {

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

}  // namespace tx::skim
