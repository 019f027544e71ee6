#pragma once
// The iterator of a list whose elements are texts read back by index (LineList, RecordList):
// it holds the list and a position and yields std::string_view.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace tx {

template <typename List>
class TextListIterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    TextListIterator() = default;
    TextListIterator(const List* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const { return (*list_)[index_]; }
    TextListIterator& operator++() {
        ++index_;
        return *this;
    }
    TextListIterator operator++(int) {
        TextListIterator before = *this;
        ++index_;
        return before;
    }
    difference_type operator-(const TextListIterator& other) const {
        return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
    }
    bool operator==(const TextListIterator& other) const { return index_ == other.index_; }

  private:
    const List* list_ = nullptr;
    std::size_t index_ = 0;
};

}  // namespace tx
