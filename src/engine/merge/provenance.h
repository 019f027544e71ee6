#pragma once
// Where every record of a merge's output log came from and what happened to it, kept beside
// OutputLog for the length of the run (the DCS log itself has no room for it): the music log
// line or traffic log record it was made from, a cart macro expanded on the way, the header;
// the time the fix-up gave it, a "BAD" mark and its reason, a description and length taken
// from the inventory; and every traffic log record that did not reach the log, with the
// reason.
//
// A run records it only when RunState::Provenance points to one of these. The merge steps
// report to it through a few calls; appends are claimed in runs ("every record appended since
// the last claim came from here"), so the hooks cost one test of a pointer when it is off, and
// a few bytes per record when it is on.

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
        Unknown,         // appended outside any step that claims its records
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

    // --- Set up by the merge driver -------------------------------------------------------
    void clear();
    // The files the run reads (for the explanation's texts).
    void setSources(const QString& musicFile, const QString& trafficFile);
    // Keeps each traffic record's cart number as loaded, before a macro expansion rewrites it.
    void setTrafficLog(const DcsLogArray& trafficLog);

    // --- Claims: the records appended to the output log since the last claim --------------
    void header(const RecordList& log);
    // The music reader starts reading line (or DCS record) number line, counted from 0: what
    // was appended since the last claim came from the line before.
    void startMusicLine(const RecordList& log, std::size_t line);
    // What was appended since the last claim came from the line being read (before a merge
    // point, and when the reader ends).
    void claimMusicLine(const RecordList& log);
    // The traffic merge finished with traffic record number record: it was copied (the
    // records appended since the last claim) or left out (the reason is read from the record).
    void trafficRecordDone(const RecordList& log, const DcsLogArray& trafficLog,
                           std::size_t record);

    // --- What later steps did ---------------------------------------------------------------
    void inventoryChecked(std::size_t record, std::uint8_t flags) {
        if (record < entries_.size()) {
            entries_[record].inventory |= flags;
        }
    }
    void beforeFixUp(const RecordList& log);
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
    struct Entry {
        std::uint32_t source = 0;
        Origin origin = Origin::Unknown;
        BadReason bad = BadReason::None;
        std::uint8_t inventory = 0;
        bool held = false;
    };
    static_assert(sizeof(Entry) == 8);

    void claim(const RecordList& log, Origin origin, std::size_t source);

    std::vector<Entry> entries_;
    std::size_t musicLine_ = 0;
    bool musicLineClaimed_ = false;  // a record of musicLine_ has been claimed already
    std::string trafficCarts_;       // four characters per traffic record, as loaded
    std::vector<LeftOut> traffic_;   // per traffic record; Copied until known otherwise
    std::string timesBefore_;        // seven characters per record, before the fix-up
    QString musicFile_;
    QString trafficFile_;
};

}  // namespace tx
