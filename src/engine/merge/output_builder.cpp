/*
 * Appends every output record. While recording is on, it tells the provenance where each record
 * came from, passing the log's capacity after the append. start resets the music-line state and
 * either loads the traffic log into the provenance or clears it. clear also gives the log's memory
 * back.
 */
#include "output_builder.h"

#include <utility>

#include "records/dcs_log.h"

namespace tx {

void OutputBuilder::clear() {
    log_.clear();
    // clear() alone may keep the capacity; shrink_to_fit asks for it to be freed.
    log_.shrink_to_fit();
    provenance_.clear();
    musicLine_ = 0;
    musicLineUsed_ = false;
}

void OutputBuilder::start(const DcsLogArray& trafficLog) {
    musicLine_ = 0;
    musicLineUsed_ = false;
    if (recording_) {
        provenance_.start(trafficLog);
    } else {
        provenance_.clear();
    }
}

void OutputBuilder::reserve(std::size_t count) {
    if (count > log_.capacity()) {
        log_.reserve(count);
    }
}

void OutputBuilder::appendHeader(const DcsLogArray* trafficLog) {
    log_.push_back(HeaderRecord(trafficLog));
    if (recording_) {
        provenance_.appended(MergeProvenance::Origin::Header, 0, log_.capacity());
        if (HasHeaderRecord(trafficLog)) {
            provenance_.trafficHeader(0);  // its text starts the header just made
        }
    }
}

void OutputBuilder::appendMusicRecord(std::string_view record, std::size_t width) {
    log_.push_back_padded(record, width);
    if (recording_) {
        // A line's first record is MusicLine and each further one ReaderInserted, until
        // startMusicLine clears the flag.
        provenance_.appended(musicLineUsed_ ? MergeProvenance::Origin::ReaderInserted
                                            : MergeProvenance::Origin::MusicLine,
                             musicLine_, log_.capacity());
    }
    // Set even when recording is off, so the state stays right if recording is turned on.
    musicLineUsed_ = true;
}

void OutputBuilder::appendTrafficRecord(std::string record, std::size_t trafficRecord,
                                        bool macroExpanded) {
    log_.push_back(std::move(record));
    if (recording_) {
        provenance_.trafficCopied(trafficRecord, macroExpanded, log_.capacity());
    }
}

}  // namespace tx
