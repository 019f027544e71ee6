#include <string_view>
#include <unordered_set>

#include "error_report.h"
#include "text_rules.h"
#include "validation.h"

namespace tx {

bool VerifyTraffic(RunState& state, const ErrorReport& report) {
    MergeDisplay& display = state.display();
    display.setBusy(true);

    // A traffic cart is present when an output line has exactly its key: the output line's
    // columns 2-12 (time, line type and cart number), compared byte for byte. The keys are
    // hashed once instead of scanning OutputLog for every cart; lines too short for a whole key
    // keep their shorter key, as a column-by-column comparison would.
    std::unordered_set<std::string_view> outputKeys;
    outputKeys.reserve(state.OutputLog.size());
    for (const std::string_view line : state.OutputLog) {
        outputKeys.insert(Field(line, 2, 11));
    }

    const DcsLogArray& log = state.TrafficLog;
    const std::size_t count = log.size();
    bool missing = false;
    int shown = -1;
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        if (UpperChar(log.recordType(i)) == 'C') {
            const std::string_view body = log.body(i);
            const std::string_view cart = Field(body, 4, 4);
            if (cart != "****") {
                key.assign(log.timeField(i));
                key.append(Field(body, 1, 7));
                if (!outputKeys.contains(key)) {
                    std::string text = "Missing traffic log item: ";
                    text.append(log.timeField(i));
                    text.append(" ");
                    text.append(cart);
                    text.append(" ");
                    text.append(Field(body, 8, 23));
                    AppendReportLine(report, text);
                    missing = true;
                }
            }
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
