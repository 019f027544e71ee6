#include "traffic_merge.h"

#include <algorithm>
#include <optional>
#include <string>

#include "records/cart_macros.h"
#include "records/dcs_log.h"
#include "records/text_rules.h"
#include "report/error_report.h"

namespace tx {
namespace {

constexpr std::string_view kOpenAvail = "****";
constexpr std::string_view kCanceled = "Merge canceled by user.";

// Body positions (1-based) of a cart record.
constexpr std::size_t kLineTypePos = 1, kLineTypeWidth = 3;
constexpr std::size_t kCartPos = 4, kCartWidth = 4;
constexpr std::size_t kCartRestPos = 8;
// Body positions 27-30 of a directive: "CBSI" marks a directive the merge never copies.
constexpr std::size_t kCbsiPos = 27, kCbsiWidth = 4;

// Index of the first TrafficLog record whose time field equals mergeTime, ignoring case.
std::optional<std::size_t> FindBreak(const RunState& state, std::string_view mergeTime) {
    return state.TrafficBreaks.find(mergeTime);
}

// Appends text cut or blank-padded to exactly width characters.
void AppendFitted(std::string& out, std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    out.append(text);
    out.append(width - text.size(), ' ');
}

bool IsRtm(std::string_view body) {
    return EqualsNoCase(Field(body, 1, 3), "RTM");
}

// The cart field as loaded, blank-padded to its four columns.
std::string CartColumns(std::string_view body) {
    std::string cart(Field(body, kCartPos, kCartWidth));
    cart.resize(kCartWidth, ' ');
    return cart;
}

// Asks whether to go on after a problem with the merge point; true for Yes.
bool AskToContinue(MergeDisplay& display, const std::string& problem) {
    const std::string question = problem + "\r\nDo you want to continue merging?";
    return ShowMessageBox(display, question, MessageKind::Warning, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

}  // namespace

void ReportInvalidHour(RunState& state, MergeDisplay& display, const ErrorReport& report,
                       std::string_view hour) {
    std::string text = "Music log hour \"";
    text.append(hour);
    text.append("\" is not a number. Merge stopped.");
    state.CriticalError = true;
    AppendReportLine(report, text);
    ShowMessageBox(display, text, MessageKind::Error);
}

CartConversion ConvertCartRecord(RunState& state, std::size_t index, bool voiceTrackHour,
                                 std::string_view mergeTime, std::string_view voiceTrackCode) {
    DcsLogArray& log = state.TrafficLog;
    const std::string_view body = log.body(index);
    const std::string_view cart = Field(body, kCartPos, kCartWidth);
    const std::string cartBefore = CartColumns(body);
    const bool convert = state.Station.MacroConvert || voiceTrackHour;

    std::string expanded;
    if (convert) {
        std::optional<std::string> e =
            ExpandCartMacros(cart, mergeTime, voiceTrackCode, state.MergeDate);
        if (!e) {
            return CartConversion::InvalidHour;
        }
        expanded = Upper(*e);
    } else {
        expanded = Upper(cart);
    }
    const CartConversion result = !convert || expanded.size() == kCartWidth
                                      ? CartConversion::Converted
                                      : CartConversion::BadLength;

    // type + time + line type + cart in exactly four columns + the rest of the body.
    std::string line;
    line.reserve(1 + 4 + kBodyWidth);
    line.push_back(log.recordType(index));
    line.append(log.timeField(index));
    AppendFitted(line, Field(body, kLineTypePos, kLineTypeWidth), kLineTypeWidth);
    AppendFitted(line, expanded, kCartWidth);
    line.append(FieldFrom(body, kCartRestPos));
    NulsToBlanks(line);
    // Columns 9-12 of the line hold the cart written; a cart that is not the one the record
    // held is its macro's expansion.
    const bool macroExpanded = !EqualsNoCase(Field(line, 9, kCartWidth), cartBefore);

    if (convert) {
        // The verification compares against the converted cart.
        log.setBody(index, std::string_view(line).substr(kBodyOffset));
    }
    state.Output.appendTrafficRecord(std::move(line), index, macroExpanded);
    return result;
}

bool IsOpenAvail(std::string_view body) {
    return Field(body, kCartPos, kCartWidth) == kOpenAvail;
}

TrafficDecision ProgramDecision(const RunState& state, std::size_t index) {
    return IsRtm(state.TrafficLog.body(index)) ? TrafficDecision::ReturnToMusic
                                               : TrafficDecision::Copied;
}

TrafficDecision LogNoteDecision(const RunState& state, std::size_t index, bool voiceTrackHour) {
    if (IsRtm(state.TrafficLog.body(index))) {
        return TrafficDecision::ReturnToMusic;
    }
    if (!state.Station.KeepLogNotes && voiceTrackHour) {
        return TrafficDecision::VoiceTrackNote;
    }
    return TrafficDecision::Copied;
}

TrafficDecision DirectiveDecision(const RunState& state, std::size_t index) {
    return EqualsNoCase(Field(state.TrafficLog.body(index), kCbsiPos, kCbsiWidth), "CBSI")
               ? TrafficDecision::CbsiDirective
               : TrafficDecision::Copied;
}

bool MergeTrafficBreak(RunState& state, MergeDisplay& display, const ErrorReport& report,
                       std::string_view mergeTime, std::string_view voiceTrackCode,
                       bool voiceTrackHour) {
    const std::string hhmm =
        std::string(Field(mergeTime, 1, 2)) + ":" + std::string(Field(mergeTime, 3, 2));

    // 1. Merge points must not go back before the end of the last merged break.
    const std::optional<long long> now = ValidNumber(mergeTime);
    const std::optional<long long> last = ValidNumber(state.LastMergeTime);
    if (now && last && *now < *last) {
        state.CriticalError = true;
        const std::string problem =
            "The traffic merge time " + hhmm + " falls\r\n" + "before the last merged item at " +
            std::string(Field(state.LastMergeTime, 1, 2)) + ":" +
            std::string(Field(state.LastMergeTime, 3, 2)) + ".\r\n" + "You may have a missing RTM.";
        const bool goOn = AskToContinue(display, problem);
        AppendReportLine(report, "\r\n" + problem);
        if (!goOn) {
            AppendReportLine(report, kCanceled);
            return false;
        }
        return true;  // this merge point is skipped
    }

    // 2. The break starts at the first record of the merge time.
    const std::optional<std::size_t> start = FindBreak(state, mergeTime);
    if (!start) {
        state.CriticalError = true;
        const std::string problem = "Missing source traffic log merge point at " + hhmm;
        const bool goOn = AskToContinue(display, problem);
        AppendReportLine(report, "\r\n" + problem);
        if (!goOn) {
            AppendReportLine(report, kCanceled);
            return false;
        }
        return true;
    }

    // 3. Copy the break up to its RTM.
    const StationConfig& station = state.Station;
    const std::size_t count = state.TrafficLog.size();
    std::size_t skippedOpenAvails = 0;
    bool rtm = false;
    std::size_t lastExamined = *start;
    for (std::size_t i = *start; i < count && !rtm; ++i) {
        lastExamined = i;
        const DcsLogArray& log = state.TrafficLog;
        // Every record examined is either copied here or left out with its reason.
        TrafficDecision decision = TrafficDecision::OtherType;
        switch (UpperChar(log.recordType(i))) {
            case 'C': {
                const std::string_view body = log.body(i);
                if (station.SkipOpenAvails && IsOpenAvail(body)) {
                    ++skippedOpenAvails;
                    decision = TrafficDecision::OpenAvail;
                    break;
                }
                // The report names the cart as it was before conversion rewrote the record.
                const std::string cartBefore(Field(body, kCartPos, kCartWidth));
                const CartConversion result =
                    ConvertCartRecord(state, i, voiceTrackHour, mergeTime, voiceTrackCode);
                if (result == CartConversion::InvalidHour) {
                    ReportInvalidHour(state, display, report, Field(mergeTime, 1, 2));
                    return false;
                }
                if (result == CartConversion::BadLength) {
                    std::string text = "Bad DCS macro conversion for ";
                    text.append(log.timeField(i));
                    text.append(" ");
                    text.append(cartBefore);
                    text.append(" ");
                    text.append(FieldFrom(log.body(i), kCartRestPos));
                    NulsToBlanks(text);
                    AppendReportLine(report, text);
                }
                continue;  // appended and stated by the conversion
            }
            case 'D':
                decision = DirectiveDecision(state, i);
                break;
            case 'L':
                decision = LogNoteDecision(state, i, voiceTrackHour);
                rtm = decision != TrafficDecision::Copied;
                break;
            case 'P':
                decision = ProgramDecision(state, i);
                rtm = decision != TrafficDecision::Copied;
                break;
            default:
                break;  // other record types inside a break are neither copied nor counted
        }
        if (decision == TrafficDecision::Copied) {
            state.Output.appendTrafficRecord(log.recordText(i), i);
        } else {
            state.Output.leaveOutTrafficRecord(i, decision);
        }
    }

    // 4. A break that runs to the end of the traffic log.
    if (!rtm) {
        state.CriticalError = true;
        const std::string problem =
            "Traffic log merge point at " + hhmm + " does not have an RTM (return to music)";
        const bool goOn = AskToContinue(display, problem);
        AppendReportLine(report, problem);
        if (!goOn) {
            AppendReportLine(report, kCanceled);
            return false;
        }
    }

    // 5. Extended reporting.
    if (station.SkipOpenAvails && skippedOpenAvails > 0 && state.Options.MoreInfo) {
        AppendReportLine(report, "Skipped " + std::to_string(skippedOpenAvails) +
                                     " open avails on source traffic log at " + hhmm + ".");
    }

    // 6. The next merge point must not lie before the end of this break.
    state.LastMergeTime = std::string(state.TrafficLog.timeField(lastExamined));
    return true;
}

namespace {

char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// A four-character time field, lower-cased, as one number.
std::uint32_t TimeKey(std::string_view time) {
    std::uint32_t key = 0;
    for (char c : time) {
        key = (key << 8) | static_cast<unsigned char>(LowerChar(c));
    }
    return key;
}

}  // namespace

void TrafficBreakIndex::build(const DcsLogArray& log) {
    entries_.clear();
    entries_.reserve(log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        entries_.push_back({TimeKey(log.timeField(i)), i});
    }
    // Ordered by time, records of one time in log order; then the first of each time stays.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.time == b.time; }),
                   entries_.end());
    entries_.shrink_to_fit();
}

std::optional<std::size_t> TrafficBreakIndex::find(std::string_view time) const {
    if (time.size() != 4) {
        return std::nullopt;
    }
    const std::uint32_t key = TimeKey(time);
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, std::uint32_t k) { return e.time < k; });
    if (it == entries_.end() || it->time != key) {
        return std::nullopt;
    }
    return it->first;
}

}  // namespace tx
