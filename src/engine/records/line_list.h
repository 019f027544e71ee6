#pragma once
// A list of text lines kept in one contiguous buffer: the lines' bytes back to back and the end
// offset of each line. A day's music log of a million lines is then two allocations instead of
// a million, and reading it walks memory in order.

#include <QByteArray>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/text_list_iterator.h"

namespace tx {

class LineList {
  public:
    using const_iterator = TextListIterator<LineList>;
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    LineList() = default;
    LineList(std::initializer_list<std::string_view> lines);
    LineList(const std::vector<std::string>& lines);  // NOLINT: lists of strings convert

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_.constData() + begin, ends_[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void clear();
    void swap(LineList& other) noexcept {
        bytes_.swap(other.bytes_);
        ends_.swap(other.ends_);
    }
    void push_back(std::string_view line);
    void pop_back();

    // Takes data over as the buffer and splits it in place: split(bytes, size, ends) must move
    // the text of every line to the front of the bytes, back to back, give each line's end
    // offset and return the bytes used. The loaders use it so that a file is held once, as read
    // (a QByteArray grows without clearing its new bytes, which the read overwrites anyway).
    template <typename Splitter>
    static LineList adopt(QByteArray&& data, Splitter split) {
        LineList list;
        list.bytes_ = std::move(data);
        const std::size_t used =
            split(list.bytes_.data(), static_cast<std::size_t>(list.bytes_.size()), list.ends_);
        list.bytes_.truncate(static_cast<qsizetype>(used));
        return list;
    }

    friend bool operator==(const LineList& a, const LineList& b) {
        return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
    }
    friend bool operator==(const LineList& a, const std::vector<std::string>& b);

  private:
    QByteArray bytes_;
    std::vector<std::size_t> ends_;  // one past the last byte of each line
};

}  // namespace tx
