#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "merge/traffic_merge.h"
#include "merge/validation.h"
#include "records/text_rules.h"
#include "report/error_report.h"
#include "report/report_text.h"

namespace tx {
namespace {

constexpr std::size_t kKeyWidth = 11;

// A key of up to 11 characters (time, line type and cart number) with its length, as two
// numbers: equal exactly when the texts are equal, and quick to sort and compare.
struct PackedKey {
    std::uint64_t head = 0;  // characters 1-8
    std::uint64_t tail = 0;  // characters 9-11, then the length

    explicit PackedKey(std::string_view key) {
        for (std::size_t i = 0; i < 8; ++i) {
            head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        }
        for (std::size_t i = 8; i < kKeyWidth; ++i) {
            tail = (tail << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        }
        tail = (tail << 8) | key.size();
    }
    friend auto operator<=>(const PackedKey&, const PackedKey&) = default;
};

// A traffic cart's key: its time field and the first 7 characters of its body.
PackedKey TrafficKey(const DcsLogArray& log, std::size_t i) {
    const std::string_view time = log.timeField(i);
    const std::string_view rest = Field(log.body(i), 1, kKeyWidth - time.size());
    char text[kKeyWidth];
    std::copy(time.begin(), time.end(), text);
    std::copy(rest.begin(), rest.end(), text + time.size());
    return PackedKey(std::string_view(text, time.size() + rest.size()));
}

}  // namespace

bool VerifyTraffic(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    display.setBusy(true);

    // A traffic cart is present when an output line has exactly its key: the output line's
    // columns 2-12 (time, line type and cart number), compared byte for byte. The traffic
    // carts' keys (a few thousand) are sorted once and every output line is looked up among
    // them, instead of scanning the output log for every cart; lines too short for a whole key keep
    // their shorter key, as a column-by-column comparison would.
    const DcsLogArray& log = state.TrafficLog;
    const std::size_t count = log.size();
    std::vector<bool> checked(count, false);  // a cart that is checked
    std::vector<PackedKey> keys;              // the checked carts' keys, sorted, each once
    for (std::size_t i = 0; i < count; ++i) {
        // An open avail is never looked for, whether or not the merge skipped it.
        if (UpperChar(log.recordType(i)) == 'C' && !IsOpenAvail(log.body(i))) {
            keys.push_back(TrafficKey(log, i));
            checked[i] = true;
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<bool> found(keys.size(), false);  // per key: on the output log
    const auto indexOf = [&keys](const PackedKey& k) -> std::size_t {
        const auto it = std::lower_bound(keys.begin(), keys.end(), k);
        return it != keys.end() && *it == k ? static_cast<std::size_t>(it - keys.begin())
                                            : keys.size();
    };
    if (!keys.empty()) {
        for (const std::string_view line : state.Output.records()) {
            const std::size_t at = indexOf(PackedKey(Field(line, 2, kKeyWidth)));
            if (at < keys.size()) {
                found[at] = true;
            }
        }
    }

    bool missing = false;
    int shown = -1;
    for (std::size_t i = 0; i < count; ++i) {
        if (checked[i] && !found[indexOf(TrafficKey(log, i))]) {
            const std::string_view body = log.body(i);
            std::string text = "Missing traffic log item: ";
            text.append(log.timeField(i));
            text.append(" ");
            text.append(Field(body, 4, 4));
            text.append(" ");
            text.append(Field(body, 8, 23));
            AppendReportLine(report, text);
            missing = true;
        }
        const int percent = static_cast<int>((i + 1) * 100 / count);
        if (percent != shown) {
            display.setMeter(Meter::Validate, percent);
            shown = percent;
        }
    }
    if (shown != 100) {
        display.setMeter(Meter::Validate, 100);
    }

    if (missing) {
        AppendReportLine(report, std::string(kCrLf) + SeparatorLine());
        AppendReportLine(report,
                         "  Verify has found the carts listed above that are on the source");
        AppendReportLine(report,
                         "  traffic log but not on the final output log, indicating a missed");
        AppendReportLine(report,
                         "  merge point. This is usually caused by forgetting to set a traffic");
        AppendReportLine(report, "  merge point on the music log, or setting one incorrectly.");
        AppendReportLine(report, SeparatorLine() + std::string(kCrLf));
        state.CriticalError = true;
    } else {
        AppendReportLine(report, "  All carts on the source traffic log are on the output log.");
    }
    display.setBusy(false);
    return !missing;
}

}  // namespace tx
