/*
 * Keeps each record in a fixed slot of one vector. Texts longer than kSlotChars go to a side
 * vector of strings: the slot then holds that string's index in its text bytes and has length
 * kLongText. Every write goes through store. Entries in long_ are only ever added, and clear drops
 * them all at once. Appends write straight into a new slot only when the vector has spare
 * capacity; otherwise the text is copied first, so a view into this list stays readable while the
 * list grows.
 */
#include "record_list.h"

#include <cstring>

#include "platform/huge_pages.h"

namespace tx {

// The index is kept in the first text bytes. memcpy reads it without needing the char array to be
// aligned for size_t.
std::size_t RecordList::Slot::longIndex() const {
    std::size_t index = 0;
    std::memcpy(&index, text, sizeof index);
    return index;
}

void RecordList::Slot::setLongIndex(std::size_t index) {
    std::memcpy(text, &index, sizeof index);
}

RecordList::RecordList(std::initializer_list<std::string_view> records) {
    slots_.reserve(records.size());
    for (std::string_view record : records) {
        push_back(record);
    }
}

RecordList::RecordList(const std::vector<std::string>& records) {
    slots_.reserve(records.size());
    for (const std::string& record : records) {
        push_back(record);
    }
}

void RecordList::reserve(std::size_t n) {
    slots_.reserve(n);
    AdviseHugePages(slots_.data(), slots_.capacity() * sizeof(Slot));
}

void RecordList::shrink_to_fit() {
    slots_.shrink_to_fit();
    long_.shrink_to_fit();
}

void RecordList::clear() {
    slots_.clear();
    long_.clear();
}

void RecordList::store(Slot& slot, std::string_view text) {
    if (text.size() <= kSlotChars) {
        // memmove: text may be this slot's own text.
        std::memmove(slot.text, text.data(), text.size());
        slot.length = static_cast<unsigned char>(text.size());
        return;
    }
    // A slot that is already long has its string overwritten in place, so repeated long writes to
    // one record add no new entries.
    if (slot.length == kLongText) {
        long_[slot.longIndex()].assign(text.data(), text.size());
        return;
    }
    long_.emplace_back(text);
    slot.length = kLongText;
    slot.setLongIndex(long_.size() - 1);
}

RecordList::Slot* RecordList::appendInPlace() {
    // Growing past capacity would reallocate and could move the record a caller's view points
    // into, so this gives nullptr instead.
    return slots_.size() < slots_.capacity() ? &slots_.emplace_back() : nullptr;
}

void RecordList::push_back(std::string_view record) {
    if (record.size() <= kSlotChars) {
        if (Slot* slot = appendInPlace()) {
            store(*slot, record);
            return;
        }
    }
    // The text may live in this list: copy it before the list grows.
    const std::string copy(record);
    store(slots_.emplace_back(), copy);
}

void RecordList::push_back_padded(std::string_view record, std::size_t width) {
    // For example, "AB" with width 5 is stored as "AB   " with length 5, while a record of 80
    // characters is appended unpadded.
    if (record.size() >= width) {
        push_back(record);
        return;
    }
    if (width <= kSlotChars) {
        if (Slot* slot = appendInPlace()) {
            std::memcpy(slot->text, record.data(), record.size());
            std::memset(slot->text + record.size(), ' ', width - record.size());
            slot->length = static_cast<unsigned char>(width);
            return;
        }
    }
    std::string padded(record);
    padded.append(width - record.size(), ' ');
    push_back(padded);
}

void RecordList::set(std::size_t i, std::string_view text) {
    Slot& slot = slots_[i];
    if (slot.length == kLongText && text.size() <= kSlotChars) {
        // The long text it replaces may be the source: copy first.
        const std::string copy(text);
        store(slot, copy);
        return;
    }
    store(slot, text);
}

void RecordList::overwrite(std::size_t i, std::size_t pos, std::string_view text) {
    Slot& slot = slots_[i];
    const std::size_t end = pos + text.size();
    // With slot length 60, pos 65 and three characters of text, end is 68. Characters 60-64 become
    // blanks, the length becomes 68, and the text fills characters 65-67.
    if (slot.length != kLongText && end <= kSlotChars) {
        if (slot.length < end) {
            std::memset(slot.text + slot.length, ' ', end - slot.length);
            slot.length = static_cast<unsigned char>(end);
        }
        std::memcpy(slot.text + pos, text.data(), text.size());
        return;
    }
    // A long record, or an end past kSlotChars, is rebuilt as a whole string and then stored
    // through set.
    std::string changed((*this)[i]);
    if (changed.size() < end) {
        changed.resize(end, ' ');
    }
    changed.replace(pos, text.size(), text);
    set(i, changed);
}

// Compares texts only, so a long record and a slot record with equal text compare equal.
bool operator==(const RecordList& a, const RecordList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

bool operator==(const RecordList& a, const std::vector<std::string>& b) {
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
