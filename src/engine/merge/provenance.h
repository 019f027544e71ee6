#pragma once
// Where every record of a merge's output log came from and what happened to it, kept beside
// the output log for the length of the run (the DCS log itself has no room for it): the music
// log line or traffic log record it was made from, a cart macro expanded on the way, the
// header; the time the fix-up gave it, a "BAD" mark and its reason, a description and length
// taken from the inventory; and every traffic log record that did not reach the log, with the
// reason.
//
// Nothing here works anything out: the merge step that makes a decision states it, through
// OutputBuilder (output_builder.h), the only writer of the output log and of this record.
// Everyone else reads it.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tx {

class DcsLogArray;
class RecordList;

class MergeProvenance {
  public:
    enum class Origin : std::uint8_t {
        Unknown,         // put in the log by hand, not through OutputBuilder
        Header,          // the header record the merge makes
        MusicLine,       // the first record made from a music log line
        ReaderInserted,  // a further record the music reader made for the same line
        TrafficRecord,   // copied from a traffic log record
        TrafficMacro,    // copied from a traffic log record whose cart macro was expanded
    };
    enum class BadReason : std::uint8_t {
        None,
        UnreadableTime,   // a directive, program title or note whose time cannot be read
        NoteCrossesHour,  // a log note that would be pushed into the next hour
        NoSlotForNote,    // a log note with no free minute before the next directive
    };
    enum class LeftOut : std::uint8_t {
        Copied,          // not left out
        OpenAvail,       // an open avail ("****") skipped
        CbsiDirective,   // a directive marked CBSI, never copied
        ReturnToMusic,   // the RTM that ends a break
        VoiceTrackNote,  // a log note in a voice-tracked hour (it also ends the break)
        OtherType,       // a record type the merge does not copy
        NotReached,      // no merge point of the music log reached it
        Header,          // the traffic log's header, whose text starts the output's header
    };
    // What the inventory check did to a cart record.
    enum InventoryFlag : std::uint8_t {
        DescriptionFromInventory = 1,
        LengthFromInventory = 2,
        NotInInventory = 4,
        OutOfDate = 8,
    };

    // The files the run read (for the explanation's texts).
    void setSources(const QString& musicFile, const QString& trafficFile);

    // --- Reading it -------------------------------------------------------------------------
    std::size_t size() const { return entries_.size(); }
    Origin origin(std::size_t record) const { return entries_[record].origin; }
    // The music line (from 0) or traffic record (from 0) the record came from.
    std::size_t source(std::size_t record) const { return entries_[record].source; }
    BadReason badReason(std::size_t record) const { return entries_[record].bad; }
    std::uint8_t inventoryFlags(std::size_t record) const { return entries_[record].inventory; }
    bool held(std::size_t record) const { return entries_[record].held; }
    // The time columns before the fix-up ("hhmm:ss" of a cart, "hhmm" otherwise); empty when
    // the fix-up did not run.
    std::string_view timeBeforeFixUp(std::size_t record) const;
    // The cart number of a traffic record as loaded.
    std::string_view trafficCart(std::size_t record) const;
    const QString& musicFile() const { return musicFile_; }
    const QString& trafficFile() const { return trafficFile_; }

    struct LeftOutRecord {
        std::size_t record;  // traffic record number, from 0
        LeftOut reason;
    };
    // Traffic records that did not reach the log, in traffic log order.
    std::vector<LeftOutRecord> leftOut() const;

    static const char* Text(BadReason reason);
    static const char* Text(LeftOut reason);

    // Bytes held, for the benchmark.
    std::size_t bytes() const;

  private:
    friend class OutputBuilder;

    // Forgets the last run's records and keeps each traffic record's cart number as loaded,
    // before a macro expansion rewrites it. Every traffic record is "not reached" until the
    // traffic merge states what it did with it.
    void start(const DcsLogArray& trafficLog);
    void clear();
    // One output record, appended just now to a log that has room for capacity records.
    void appended(Origin origin, std::size_t source, std::size_t capacity);
    // The traffic merge's decisions for traffic record number record. A record copied once
    // stays copied, and a header left out stays the header, whatever a later merge point
    // does with it. A record whose cart macro was expanded keeps the expanded cart in the traffic
    // log, so every copy of it is the macro's, also one made by a later merge point.
    void trafficCopied(std::size_t record, bool macroExpanded, std::size_t capacity);
    void trafficLeftOut(std::size_t record, LeftOut reason);
    void trafficHeader(std::size_t record);
    // The time columns of every record, before the fix-up replaces them.
    void beforeFixUp(const RecordList& log);
    void inventoryChecked(std::size_t record, std::uint8_t flags) {
        if (record < entries_.size()) {
            entries_[record].inventory |= flags;
        }
    }
    void markedBad(std::size_t record, BadReason reason) {
        if (record < entries_.size()) {
            entries_[record].bad = reason;
        }
    }
    void heldAtMidnight(std::size_t record) {
        if (record < entries_.size()) {
            entries_[record].held = true;
        }
    }

    struct Entry {
        std::uint32_t source = 0;
        Origin origin = Origin::Unknown;
        BadReason bad = BadReason::None;
        std::uint8_t inventory = 0;
        bool held = false;
    };
    static_assert(sizeof(Entry) == 8);

    std::vector<Entry> entries_;
    std::string trafficCarts_;      // four characters per traffic record, as loaded
    std::vector<LeftOut> traffic_;  // per traffic record, as the traffic merge decided
    std::vector<bool> expanded_;    // per traffic record: its cart macro was expanded
    std::string timesBefore_;       // seven characters per record, before the fix-up
    QString musicFile_;
    QString trafficFile_;
};

}  // namespace tx
