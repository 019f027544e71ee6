// Comparing two logs: any two texts (split at the first NUL byte) compare without fault, the
// differences account for every record of both logs, pairs are in order on both sides, and a
// log compared with itself is identical.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "report/log_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    const std::string_view text = fuzz::AsText(data, size);
    const std::size_t split = text.find('\0');
    const std::string_view first = text.substr(0, split);
    const std::string_view second =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    const ComparedLog before = SplitLogRecords(first);
    const ComparedLog after = SplitLogRecords(second);

    const LogDiff diff = DiffLogs(before, after);
    std::size_t paired = 0;
    std::size_t lastOld = 0;
    std::size_t lastNew = 0;
    for (const LogDifference& d : diff.differences) {
        if (d.kind == LogDifference::Kind::Added) {
            TX_FUZZ_CHECK(d.oldRecord == 0 && d.newRecord > lastNew);
            lastNew = d.newRecord;
        } else if (d.kind == LogDifference::Kind::Removed) {
            TX_FUZZ_CHECK(d.newRecord == 0 && d.oldRecord > lastOld);
            lastOld = d.oldRecord;
        } else {
            TX_FUZZ_CHECK(d.oldRecord > lastOld && d.newRecord > lastNew);
            lastOld = d.oldRecord;
            lastNew = d.newRecord;
            const std::string_view a = before[d.oldRecord - 1];
            const std::string_view b = after[d.newRecord - 1];
            TX_FUZZ_CHECK(a != b && a[0] == b[0]);
            ++paired;
        }
    }
    TX_FUZZ_CHECK(diff.added + diff.removed + diff.timesChanged + diff.changedOtherwise ==
                  diff.differences.size());
    TX_FUZZ_CHECK(paired == diff.timesChanged + diff.changedOtherwise);
    // Every record not listed is paired with an equal one, so both logs have as many.
    TX_FUZZ_CHECK(before.size() - diff.removed == after.size() - diff.added);
    bool same = before.size() == after.size();
    for (std::size_t i = 0; same && i < before.size(); ++i) {
        same = before[i] == after[i];
    }
    TX_FUZZ_CHECK(diff.identical() == same);
    TX_FUZZ_CHECK(DiffLogs(before, before).identical());

    const std::string summary = DiffSummary(diff);
    TX_FUZZ_CHECK(summary.rfind("The new log ", 0) == 0 && summary.back() == '.');
    const std::vector<std::string> listing = DiffListing(diff, before, after, 50);
    TX_FUZZ_CHECK(listing.size() >= std::min<std::size_t>(diff.differences.size(), 50));
    return 0;
}
