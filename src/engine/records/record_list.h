#pragma once
// The output log being built: one fixed-width slot per record, all in one array. A record of
// the finished log is 67 characters (70 once it is marked "BAD"), so each slot holds up to 70
// characters and its length; the rare longer text is kept whole beside the array and the slot
// points to it. A day of a million records is then one allocation instead of a million, and
// every text reads back exactly as it was stored.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/text_list_iterator.h"

namespace tx {

class RecordList {
  public:
    static constexpr std::size_t kSlotChars = 70;

    using const_iterator = TextListIterator<RecordList>;
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    RecordList() = default;
    RecordList(std::initializer_list<std::string_view> records);
    RecordList(const std::vector<std::string>& records);  // NOLINT: lists of strings convert

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    std::size_t capacity() const { return slots_.capacity(); }
    void reserve(std::size_t n);
    void shrink_to_fit();
    void clear();

    std::string_view operator[](std::size_t i) const {
        const Slot& slot = slots_[i];
        if (slot.length == kLongText) {
            return long_[slot.longIndex()];
        }
        return {slot.text, slot.length};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view record);
    // Appends record blank-padded to width characters (a longer record stays whole).
    void push_back_padded(std::string_view record, std::size_t width);
    // Replaces record i; text may be a view of that record.
    void set(std::size_t i, std::string_view text);
    // Writes text over record i from position pos on, after blank-padding a shorter record to
    // pos + text.size() characters. text must not be a view of this list.
    void overwrite(std::size_t i, std::size_t pos, std::string_view text);

    friend bool operator==(const RecordList& a, const RecordList& b);
    friend bool operator==(const RecordList& a, const std::vector<std::string>& b);

  private:
    static constexpr unsigned char kLongText = 0xFF;  // the text is in long_
    struct Slot {
        // The text is left uninitialised: a new slot's text is written at once, and only its
        // first length characters are ever read.
        Slot() {}  // NOLINT(modernize-use-equals-default): "= default" would clear the text
        unsigned char length = 0;
        char text[kSlotChars];
        std::size_t longIndex() const;
        void setLongIndex(std::size_t index);
    };
    static_assert(kSlotChars < kLongText);

    void store(Slot& slot, std::string_view text);
    // A new slot at the end, when the list has room for it without growing (no text given to
    // it can then be moved away); nullptr otherwise.
    Slot* appendInPlace();

    std::vector<Slot> slots_;
    std::vector<std::string> long_;
};

}  // namespace tx
