// The DCS line loader: a text file of records, and everything read from its elements.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "records/dcs_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    const std::string_view text = fuzz::AsText(data, size);
    DcsLogArray log;
    const bool loaded = ParseLogLines(text, log);
    // One element per line of the text before the first Ctrl-Z, a last line without a line
    // end included.
    const std::string_view lines = text.substr(0, text.find('\x1a'));
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) +
        (!lines.empty() && lines.back() != '\n' ? 1 : 0);
    TX_FUZZ_CHECK(loaded == (lineCount > 0));
    TX_FUZZ_CHECK(log.size() == lineCount);

    std::string out;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string_view body = log.body(i);
        const std::string_view trailer = log.trailer(i);
        const std::string record = log.recordText(i);
        TX_FUZZ_CHECK(body.size() <= kBodyWidth && trailer == "\r\n");
        TX_FUZZ_CHECK(record.size() == kTerminatorOffset);
        TX_FUZZ_CHECK(record.find('\0') == std::string::npos);
        TX_FUZZ_CHECK(record.find_first_of("\r\n") == std::string::npos);
        IsMarkedBad(record);
        AppendOutputRecord(out, record);
    }
    TX_FUZZ_CHECK(out.size() == log.size() * kRecordBytes);
    const std::string header = HeaderRecord(&log);
    TX_FUZZ_CHECK(header.size() == kRecordWidth && header[0] == 'I');
    AppendOutputRecord(out, header);
    return 0;
}
