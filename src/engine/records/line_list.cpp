/*
 * Builds and edits a LineList by appending each line's bytes to the one buffer and recording the
 * buffer's new size as that line's end offset. pop_back drops the last offset and cuts the buffer
 * back to the offset before it, so the buffer and the offsets stay in step.
 */
#include "line_list.h"

namespace tx {

LineList::LineList(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        push_back(line);
    }
}

LineList::LineList(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        push_back(line);
    }
}

void LineList::clear() {
    bytes_.clear();
    ends_.clear();
}

void LineList::push_back(std::string_view line) {
    bytes_.append(line.data(), static_cast<qsizetype>(line.size()));
    ends_.push_back(static_cast<std::size_t>(bytes_.size()));
}

void LineList::pop_back() {
    ends_.pop_back();
    // With no line left there is no earlier end offset, so the buffer is cut to zero bytes.
    bytes_.truncate(ends_.empty() ? 0 : static_cast<qsizetype>(ends_.back()));
}

bool operator==(const LineList& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace tx
