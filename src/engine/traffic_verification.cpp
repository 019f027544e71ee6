#include <string_view>
#include <unordered_map>
#include <vector>

#include "error_report.h"
#include "text_rules.h"
#include "validation.h"

namespace tx {

bool VerifyTraffic(RunState& state, const ErrorReport& report) {
    MergeDisplay& display = state.display();
    display.setBusy(true);

    // A traffic cart is present when an output line has exactly its key: the output line's
    // columns 2-12 (time, line type and cart number), compared byte for byte. The traffic
    // carts' keys (a few thousand) are hashed once and every output line is looked up among
    // them, instead of scanning OutputLog for every cart; lines too short for a whole key keep
    // their shorter key, as a column-by-column comparison would.
    const DcsLogArray& log = state.TrafficLog;
    const std::size_t count = log.size();
    std::vector<std::string> keys(count);              // empty: not a cart that is checked
    std::unordered_map<std::string_view, bool> found;  // key -> on the output log
    for (std::size_t i = 0; i < count; ++i) {
        if (UpperChar(log.recordType(i)) == 'C') {
            const std::string_view body = log.body(i);
            if (Field(body, 4, 4) != "****") {
                keys[i].assign(log.timeField(i));
                keys[i].append(Field(body, 1, 7));
            }
        }
    }
    for (const std::string& key : keys) {
        if (!key.empty()) {
            found.emplace(key, false);
        }
    }
    if (!found.empty()) {
        for (const std::string_view line : state.OutputLog) {
            const auto it = found.find(Field(line, 2, 11));
            if (it != found.end()) {
                it->second = true;
            }
        }
    }

    bool missing = false;
    int shown = -1;
    for (std::size_t i = 0; i < count; ++i) {
        if (!keys[i].empty() && !found.at(keys[i])) {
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
