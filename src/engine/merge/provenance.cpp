/*
 * Records, for each output record, where it came from and what happened to it, plus each traffic
 * record's fate, while OutputBuilder drives the calls. start() resets everything and sizes the
 * per-traffic-record arrays from the loaded traffic log. The traffic merge then reports each
 * record through trafficCopied, trafficLeftOut or trafficHeader, and each output record adds one
 * entry through appended. beforeFixUp pads entries to the log's length and copies its time
 * columns. Readers query the fixed-width strings and arrays by record number.
 */
#include "provenance.h"

#include <algorithm>

#include "records/dcs_log.h"
#include "records/record_list.h"
#include "records/text_rules.h"

namespace tx {

namespace {

// Cart numbers are stored padded to this width, so traffic record i's cart starts at i * 4 in
// trafficCarts_.
constexpr std::size_t kCartWidth = 4;
// Width of each slot in timesBefore_; record i's time starts at i * 7.
constexpr std::size_t kTimeWidth = 7;  // "hhmm:ss"

}  // namespace

void MergeProvenance::clear() {
    entries_.clear();
    trafficCarts_.clear();
    traffic_.clear();
    expanded_.clear();
    timesBefore_.clear();
    musicFile_.clear();
    trafficFile_.clear();
}

void MergeProvenance::setSources(const QString& musicFile, const QString& trafficFile) {
    musicFile_ = musicFile;
    trafficFile_ = trafficFile;
}

void MergeProvenance::start(const DcsLogArray& trafficLog) {
    clear();
    // The cart of each record is appended padded with spaces; a cart of "12" becomes "12  ",
    // keeping every slot four characters wide.
    trafficCarts_.reserve(trafficLog.size() * kCartWidth);
    for (std::size_t i = 0; i < trafficLog.size(); ++i) {
        const std::string_view cart = Field(trafficLog.body(i), 4, kCartWidth);
        trafficCarts_.append(cart);
        trafficCarts_.append(kCartWidth - cart.size(), ' ');
    }
    // Every traffic record starts as NotReached, which is what leftOut() reports unless a later
    // call changes it.
    traffic_.assign(trafficLog.size(), LeftOut::NotReached);
    expanded_.assign(trafficLog.size(), false);
}

void MergeProvenance::appended(Origin origin, std::size_t source, std::size_t capacity) {
    // Growth is taken from the log's own capacity rather than left to the vector, so with capacity
    // 1000 the first append reserves 1000 entries at once; the +1 covers a capacity smaller than
    // the current size.
    if (entries_.size() == entries_.capacity()) {
        entries_.reserve(std::max(capacity, entries_.size() + 1));
    }
    Entry entry;
    entry.origin = origin;
    entry.source = static_cast<std::uint32_t>(source);
    entries_.push_back(entry);
}

void MergeProvenance::trafficCopied(std::size_t record, bool macroExpanded, std::size_t capacity) {
    // A record number outside the loaded traffic log still gets an output entry, but no per-record
    // state is touched.
    if (record >= traffic_.size()) {
        appended(macroExpanded ? Origin::TrafficMacro : Origin::TrafficRecord, record, capacity);
        return;
    }
    if (macroExpanded) {
        // The expanded flag only ever turns on, so a later plain copy of the same record is still
        // labelled TrafficMacro.
        expanded_[record] = true;
    }
    appended(expanded_[record] ? Origin::TrafficMacro : Origin::TrafficRecord, record, capacity);
    traffic_[record] = LeftOut::Copied;
}

void MergeProvenance::trafficLeftOut(std::size_t record, LeftOut reason) {
    // Copied and Header are final: a later merge point's reason cannot overwrite them.
    if (record < traffic_.size() && traffic_[record] != LeftOut::Copied &&
        traffic_[record] != LeftOut::Header) {
        traffic_[record] = reason;
    }
}

void MergeProvenance::trafficHeader(std::size_t record) {
    if (record < traffic_.size()) {
        traffic_[record] = LeftOut::Header;
    }
}

void MergeProvenance::beforeFixUp(const RecordList& log) {
    // A record put in the log by hand (never in a merge) has no origin.
    while (entries_.size() < log.size()) {
        appended(Origin::Unknown, 0, log.size());
    }
    // Every slot starts as seven spaces, so a time field shorter than seven characters leaves the
    // rest blank.
    timesBefore_.assign(log.size() * kTimeWidth, ' ');
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string_view time = Field(log[i], 2, kTimeWidth);
        std::copy(time.begin(), time.end(), timesBefore_.begin() + i * kTimeWidth);
    }
}

std::string_view MergeProvenance::timeBeforeFixUp(std::size_t record) const {
    // An empty view comes back when beforeFixUp has not run for this record; record 2 needs at
    // least 21 characters stored.
    if ((record + 1) * kTimeWidth > timesBefore_.size()) {
        return {};
    }
    return std::string_view(timesBefore_).substr(record * kTimeWidth, kTimeWidth);
}

std::string_view MergeProvenance::trafficCart(std::size_t record) const {
    if ((record + 1) * kCartWidth > trafficCarts_.size()) {
        return {};
    }
    return std::string_view(trafficCarts_).substr(record * kCartWidth, kCartWidth);
}

// Every traffic record that is not Copied is listed, headers included, in traffic log order.
std::vector<MergeProvenance::LeftOutRecord> MergeProvenance::leftOut() const {
    std::vector<LeftOutRecord> records;
    for (std::size_t i = 0; i < traffic_.size(); ++i) {
        if (traffic_[i] != LeftOut::Copied) {
            records.push_back({i, traffic_[i]});
        }
    }
    return records;
}

const char* MergeProvenance::Text(BadReason reason) {
    switch (reason) {
        case BadReason::None:
            return "";
        case BadReason::UnreadableTime:
            return "its time cannot be read";
        case BadReason::NoteCrossesHour:
            return "the log note would cross into the next hour";
        case BadReason::NoSlotForNote:
            return "no free minute for the log note before the next directive";
    }
    return "";
}

const char* MergeProvenance::Text(LeftOut reason) {
    switch (reason) {
        case LeftOut::Copied:
            return "";
        case LeftOut::OpenAvail:
            return "open avail skipped";
        case LeftOut::CbsiDirective:
            return "CBSI directive, never copied";
        case LeftOut::ReturnToMusic:
            return "RTM, ends the break";
        case LeftOut::VoiceTrackNote:
            return "log note in a voice-tracked hour, ends the break";
        case LeftOut::OtherType:
            return "record type not copied";
        case LeftOut::NotReached:
            return "no merge point of the music log reached it";
        case LeftOut::Header:
            return "traffic log header, its text starts the output log's header";
    }
    return "";
}

// vector<bool> stores bits, so its share is counted as capacity / 8 bytes.
std::size_t MergeProvenance::bytes() const {
    return entries_.capacity() * sizeof(Entry) + trafficCarts_.capacity() +
           traffic_.capacity() * sizeof(LeftOut) + expanded_.capacity() / 8 +
           timesBefore_.capacity();
}

}  // namespace tx
