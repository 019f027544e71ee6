#pragma once
// The output log of a merge run and the record of where its records came from, in one owner.
//
// Every record reaches the output log through this class, and the step that makes it says
// where it came from as it appends it: the merge driver the header, a music reader the line it
// is reading, the traffic merge the traffic record it copied. The traffic merge also states
// what it did with every traffic record it examined and left out (an open avail, a CBSI
// directive, the RTM or voice-track note that ends the break), and the later steps state what
// they changed (inventory, "BAD" mark, time held at midnight). Nothing is worked out after the
// fact, so the explanation and Log Edit read the reasons the merge used.
//
// The record is kept only while recordProvenance() is on (the main window and --explain; a
// batch merge leaves it off); it then costs a few bytes per output record. When it is off
// every call still appends to the log and states the decision, which is simply not kept.

#include <cstddef>
#include <string>
#include <string_view>

#include "merge/provenance.h"
#include "records/record_list.h"

namespace tx {

class DcsLogArray;

class OutputBuilder {
  public:
    using LeftOut = MergeProvenance::LeftOut;

    // Keep (or stop keeping) the provenance from the next run on.
    void setRecordProvenance(bool on) { recording_ = on; }
    bool recordProvenance() const { return recording_; }

    // The records so far. The steps after the merge change records in place through the
    // mutable view; new records come only through the append calls below.
    const RecordList& records() const { return log_; }
    RecordList& records() { return log_; }
    const MergeProvenance& provenance() const { return provenance_; }
    MergeProvenance& provenance() { return provenance_; }

    // Empties the log, giving its memory back, and forgets the last run's provenance.
    void clear();
    // A run starts: the provenance learns the traffic log as loaded (every record "not
    // reached" until the traffic merge states otherwise).
    void start(const DcsLogArray& trafficLog);
    // Room for count records in all, so that a long day does not grow the log step by step.
    void reserve(std::size_t count);

    // --- The merge: each append says where its record came from -----------------------------
    // The header record: the traffic log's own header (its first record, type "I") when
    // trafficLog is given and has one, otherwise a blank header.
    void appendHeader(const DcsLogArray* trafficLog);
    // A music reader starts on line (or DCS record) number line, counted from 0. Its first
    // record is the line's; every further record the reader makes before the next line is
    // one it inserted for the same line.
    void startMusicLine(std::size_t line) {
        musicLine_ = line;
        musicLineUsed_ = false;
    }
    // A record made from the music line being read, blank-padded to width characters.
    void appendMusicRecord(std::string_view record, std::size_t width);
    // Traffic record number record copied as text. macroExpanded: the copy's cart is the
    // expansion of the record's cart macro.
    void appendTrafficRecord(std::string record, std::size_t trafficRecord,
                             bool macroExpanded = false);
    // Traffic record number record examined by the traffic merge and not copied, and why.
    void leaveOutTrafficRecord(std::size_t trafficRecord, LeftOut reason) {
        if (recording_) {
            provenance_.trafficLeftOut(trafficRecord, reason);
        }
    }

    // --- What later steps did to record number record of the log ----------------------------
    void inventoryChecked(std::size_t record, std::uint8_t flags) {
        provenance_.inventoryChecked(record, flags);
    }
    void markedBad(std::size_t record, MergeProvenance::BadReason reason) {
        provenance_.markedBad(record, reason);
    }
    void heldAtMidnight(std::size_t record) { provenance_.heldAtMidnight(record); }
    // The fix-up is about to replace the times: keep them as they are.
    void beforeFixUp() {
        if (recording_) {
            provenance_.beforeFixUp(log_);
        }
    }

  private:
    RecordList log_;
    MergeProvenance provenance_;
    bool recording_ = false;
    std::size_t musicLine_ = 0;
    bool musicLineUsed_ = false;  // the line being read has made a record already
};

}  // namespace tx
