#include "provenance.h"

#include <algorithm>

#include "records/dcs_log.h"
#include "records/record_list.h"
#include "records/text_rules.h"

namespace tx {

namespace {

constexpr std::size_t kCartWidth = 4;
constexpr std::size_t kTimeWidth = 7;  // "hhmm:ss"

bool SameCartIgnoringCase(std::string_view a, std::string_view b) {
    return EqualsNoCase(a, b);
}

bool IsRtm(std::string_view body) {
    return EqualsNoCase(Field(body, 1, 3), "RTM");
}

}  // namespace

void MergeProvenance::clear() {
    entries_.clear();
    musicLine_ = 0;
    musicLineClaimed_ = false;
    trafficCarts_.clear();
    traffic_.clear();
    timesBefore_.clear();
    musicFile_.clear();
    trafficFile_.clear();
}

void MergeProvenance::setSources(const QString& musicFile, const QString& trafficFile) {
    musicFile_ = musicFile;
    trafficFile_ = trafficFile;
}

void MergeProvenance::setTrafficLog(const DcsLogArray& trafficLog) {
    trafficCarts_.clear();
    trafficCarts_.reserve(trafficLog.size() * kCartWidth);
    for (std::size_t i = 0; i < trafficLog.size(); ++i) {
        const std::string_view cart = Field(trafficLog.body(i), 4, kCartWidth);
        trafficCarts_.append(cart);
        trafficCarts_.append(kCartWidth - cart.size(), ' ');
    }
    // Every record is "not reached" until a merge point copies it or leaves it out.
    traffic_.assign(trafficLog.size(), LeftOut::NotReached);
    if (!trafficLog.empty() && trafficLog.recordType(0) == 'I') {
        traffic_[0] = LeftOut::Header;
    }
}

void MergeProvenance::claim(const RecordList& log, Origin origin, std::size_t source) {
    if (log.size() > entries_.capacity()) {
        entries_.reserve(log.capacity());
    }
    while (entries_.size() < log.size()) {
        Entry entry;
        entry.origin = origin;
        entry.source = static_cast<std::uint32_t>(source);
        entries_.push_back(entry);
        if (origin == Origin::MusicLine) {
            origin = Origin::ReaderInserted;  // the line's further records
        }
    }
}

void MergeProvenance::header(const RecordList& log) {
    claim(log, Origin::Header, 0);
}

void MergeProvenance::claimMusicLine(const RecordList& log) {
    if (entries_.size() < log.size()) {
        claim(log, musicLineClaimed_ ? Origin::ReaderInserted : Origin::MusicLine, musicLine_);
        musicLineClaimed_ = true;
    }
}

void MergeProvenance::startMusicLine(const RecordList& log, std::size_t line) {
    claimMusicLine(log);
    musicLine_ = line;
    musicLineClaimed_ = false;
}

void MergeProvenance::trafficRecordDone(const RecordList& log, const DcsLogArray& trafficLog,
                                        std::size_t record) {
    if (record >= trafficLog.size()) {
        return;
    }
    if (entries_.size() < log.size()) {
        // Copied. A cart whose number differs from the one loaded had its macro expanded.
        Origin origin = Origin::TrafficRecord;
        const std::string_view copied = log[log.size() - 1];
        if (record * kCartWidth + kCartWidth <= trafficCarts_.size() && !copied.empty() &&
            UpperChar(copied[0]) == 'C' &&
            !SameCartIgnoringCase(
                Field(copied, 9, kCartWidth),
                std::string_view(trafficCarts_).substr(record * kCartWidth, kCartWidth))) {
            origin = Origin::TrafficMacro;
        }
        claim(log, origin, record);
        if (record < traffic_.size()) {
            traffic_[record] = LeftOut::Copied;
        }
        return;
    }
    if (record >= traffic_.size() || traffic_[record] == LeftOut::Copied ||
        traffic_[record] == LeftOut::Header) {
        return;  // copied by an earlier merge point, or the header
    }
    const std::string_view body = trafficLog.body(record);
    LeftOut reason = LeftOut::OtherType;
    switch (UpperChar(trafficLog.recordType(record))) {
        case 'C':
            reason = LeftOut::OpenAvail;
            break;
        case 'D':
            reason = LeftOut::CbsiDirective;
            break;
        case 'L':
            reason = IsRtm(body) ? LeftOut::ReturnToMusic : LeftOut::VoiceTrackNote;
            break;
        case 'P':
            reason = LeftOut::ReturnToMusic;
            break;
        default:
            break;
    }
    traffic_[record] = reason;
}

void MergeProvenance::beforeFixUp(const RecordList& log) {
    // Records appended by no claiming step (none in a normal run) keep origin Unknown.
    claim(log, Origin::Unknown, 0);
    timesBefore_.assign(log.size() * kTimeWidth, ' ');
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string_view time = Field(log[i], 2, kTimeWidth);
        std::copy(time.begin(), time.end(), timesBefore_.begin() + i * kTimeWidth);
    }
}

std::string_view MergeProvenance::timeBeforeFixUp(std::size_t record) const {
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

std::size_t MergeProvenance::bytes() const {
    return entries_.capacity() * sizeof(Entry) + trafficCarts_.capacity() +
           traffic_.capacity() * sizeof(LeftOut) + timesBefore_.capacity();
}

}  // namespace tx
