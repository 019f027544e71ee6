// The Log Edit rules over any log: every row's cells, the directive totals (found in one pass
// while loading) against walking the carts of each directive, and the hour totals. The first
// byte chooses whether cart lengths come from an inventory, made of the next ten records' worth
// of bytes.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "records/log_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    std::string_view text = fuzz::AsText(data, size);
    if (text.empty()) {
        return 0;
    }
    const bool useInventory = (text[0] & 1) != 0;
    text.remove_prefix(1);
    InventoryArray inventory;
    if (useInventory) {
        const std::size_t n = std::min(text.size(), 10 * kInventoryRecordBytes);
        ParseInventory(text.substr(0, n), inventory);
        SortInventory(inventory);
        text.remove_prefix(n);
    }
    const InventoryArray* lengths = useInventory ? &inventory : nullptr;

    DcsLogArray log;
    ParseLogRecords(text, log);
    const LogScan scan = ScanLog(log, lengths);

    // Scanning in two stretches finds the same as one pass.
    LogScanner scanner(lengths);
    scanner.scan(log, 0, log.size() / 2);
    scanner.scan(log, log.size() / 2, log.size());
    const LogScan split = scanner.finish();
    TX_FUZZ_CHECK(split.hourTotals.seconds == scan.hourTotals.seconds);
    TX_FUZZ_CHECK(split.firstOfHour == scan.firstOfHour);
    TX_FUZZ_CHECK(split.hourTotals.invalidDurations.size() ==
                  scan.hourTotals.invalidDurations.size());
    TX_FUZZ_CHECK(scan.firstOfHour == FirstRecordOfEachHour(log));

    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::optional<long long> total = scan.directiveTotals.totalAt(i);
        if (log.recordType(i) == 'D' && IsLoadDirective(log.body(i).substr(0, 2))) {
            TX_FUZZ_CHECK(total == DirectiveTotalByScan(log, i, lengths));
        } else {
            TX_FUZZ_CHECK(!total);
        }
        const LogRow row = ExtractLogRow(log, i, scan.directiveTotals);
        for (const std::string& cell : row.cells) {
            TX_FUZZ_CHECK(cell.size() <= kBodyWidth);
        }
    }
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        TX_FUZZ_CHECK(scan.hourTotals.line(hour).size() >= 13);
        TX_FUZZ_CHECK(scan.hourTotals.seconds[static_cast<std::size_t>(hour)] >= 0);
    }
    ProblemListMessage(scan.hourTotals.invalidDurations, InvalidDurationText);
    ProblemListMessage(scan.hourTotals.skippedRecords, SkippedRecordText);
    return 0;
}
