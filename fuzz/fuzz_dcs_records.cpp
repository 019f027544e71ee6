// The DCS record loader: a file of fixed 69-byte records, and everything read from its elements.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "records/dcs_log.h"

// No overview, since the first code line has no number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    const std::string_view text = fuzz::AsText(data, size);
    DcsLogArray log;
    const bool loaded = ParseLogRecords(text, log);
    // A load succeeds only when at least one whole record fits. With the 69-byte records the file
    // is built for, 68 bytes give false and 69 give true.
    TX_FUZZ_CHECK(loaded == (size >= kRecordBytes));
    // Bytes after the last whole record are dropped: 150 bytes give 2 elements and leave 12
    // unread.
    TX_FUZZ_CHECK(log.size() == size / kRecordBytes);

    std::string out;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string_view body = log.body(i);
        const std::string_view trailer = log.trailer(i);
        const std::string record = log.recordText(i);
        // Here the trailer need not be CR LF, as it must be in the line loader; it only has to be
        // at most 2 bytes.
        TX_FUZZ_CHECK(body.size() <= kBodyWidth && trailer.size() <= 2);
        TX_FUZZ_CHECK(record.size() == kTerminatorOffset);
        TX_FUZZ_CHECK(record.find('\0') == std::string::npos);
        IsMarkedBad(record);
        AppendOutputRecord(out, record);
    }
    // Each appended record takes exactly kRecordBytes, whatever its length was.
    TX_FUZZ_CHECK(out.size() == log.size() * kRecordBytes);
    // The header is built from the whole log and appended after the records.
    const std::string header = HeaderRecord(&log);
    TX_FUZZ_CHECK(header.size() == kRecordWidth && header[0] == 'I');
    AppendOutputRecord(out, header);
    return 0;
}
