// The Results 98 music log, written directly as a DCS Generic Log. Cart records pass through
// unchanged; what else the merge needs arrives as log-note records whose text starts with the
// command marker "@" followed by command letters:
//   @DD directive   @DF function   @DW load window   @HM hour mark   @TM merge point
//   @V  voice track cart
// This reader is the only one that writes its own lines to the error report.

#include <new>
#include <stdexcept>

#include "merge/traffic_merge.h"
#include "readers/music_log.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"
#include "report/error_report.h"

namespace tx {

namespace {

// Command fields in record columns; the element's body starts at record column 6.
constexpr std::size_t kFirstBodyColumn = 6;
constexpr Column kCode{9, 2};  // directive type, function code, window number, voice track code
constexpr Column kMinute{11, 2};
constexpr Column kMergeMinute{9, 2};
constexpr Column kParameter{13, 4};
constexpr Column kDirectiveDescription{17, 12};
constexpr Column kFunctionDescription{13, 16};
constexpr Column kVoiceTrackCart{9, 4};
constexpr Column kVoiceTrackLength{13, 4};
constexpr Column kVoiceTrackDescription{17, 12};

std::string_view BodyField(std::string_view body, Column field) {
    return Field(body, field.column - kFirstBodyColumn + 1, field.width);
}

void AppendFitted(std::string& out, std::string_view text, std::size_t n) {
    text = text.substr(0, n);
    out.append(text);
    out.append(n - text.size(), ' ');
}

// The element re-emitted as it stands: type, time, body padded to column 67, then the
// element's two trailing bytes; NULs become blanks. Not cut to 67: the writer keeps the first
// 67 characters.
std::string TextForm(const DcsLogArray& log, std::size_t i) {
    std::string line;
    line.reserve(kRecordBytes);
    line.push_back(log.recordType(i));
    const std::string_view time = log.timeField(i);
    AppendFitted(line, time.substr(0, time.find('\0')), 4);
    AppendFitted(line, log.body(i), 62);
    line.append(log.trailer(i));
    NulsToBlanks(line);
    return line;
}

// "D" + hour + minute + directive code + the parameter area (24 columns) + description.
std::string BuildCommandDirective(std::string_view hour, std::string_view minute,
                                  std::string_view type, std::string_view parameter,
                                  std::string_view description) {
    std::string record;
    record.reserve(kRecordWidth);
    record.push_back('D');
    AppendFitted(record, hour, 2);
    AppendFitted(record, minute, 2);
    AppendFitted(record, type, 2);
    AppendFitted(record, parameter, 24);
    record.append(description);
    return record;
}

// Builds one command record and appends it. A failure to build or append it is reported in
// the error report with the command's own line; the reader then stops.
template <typename Build>
bool AppendGuarded(ReaderContext& context, Results98Command command, std::string_view body,
                   Build build) {
    try {
        std::optional<std::string> record = build();
        if (!record) {
            return false;  // an expansion failure, reported already
        }
        context.append(*record);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    AppendReportLine(context.report, Results98FailureLine(command, context.state.CurrentHour,
                                                          BodyField(body, kMinute), body));
    return false;
}

// One "@" command; false ends the reader.
bool ReadCommand(ReaderContext& context, std::string_view body) {
    ReaderState& state = context.state;
    const char first = UpperChar(body.size() > 1 ? body[1] : ' ');
    const char second = UpperChar(body.size() > 2 ? body[2] : ' ');
    switch (first) {
        case 'D': {
            if (second == 'D') {
                return AppendGuarded(context, Results98Command::Directive, body, [&] {
                    return std::optional<std::string>(BuildCommandDirective(
                        state.CurrentHour, BodyField(body, kMinute), BodyField(body, kCode),
                        BodyField(body, kParameter), BodyField(body, kDirectiveDescription)));
                });
            }
            if (second == 'F' || second == 'W') {
                const bool function = second == 'F';
                return AppendGuarded(
                    context, function ? Results98Command::Function : Results98Command::LoadWindow,
                    body, [&] {
                        return std::optional<std::string>(BuildCommandDirective(
                            state.CurrentHour, BodyField(body, kMinute), function ? "CR" : "LW",
                            BodyField(body, kCode), BodyField(body, kFunctionDescription)));
                    });
            }
            return true;
        }
        case 'H':
            if (second == 'M') {
                state.VoiceTrackCode.assign(BodyField(body, kCode));
                state.VoiceTrackHour = state.VoiceTrackCode != "00";
            }
            return true;
        case 'T':
            return second == 'M' ? context.mergePoint(BodyField(body, kMergeMinute)) : true;
        case 'V':
            return AppendGuarded(
                context, Results98Command::VoiceTrack, body, [&]() -> std::optional<std::string> {
                    const std::optional<std::string> cart =
                        context.expandCart(BodyField(body, kVoiceTrackCart));
                    if (!cart) {
                        return std::nullopt;
                    }
                    std::string record;
                    record.reserve(kRecordWidth);
                    record.append("C0000:00");
                    AppendFitted(record, Upper(*cart), 4);
                    AppendFitted(record, BodyField(body, kVoiceTrackDescription), 26);
                    record.append(BodyField(body, kVoiceTrackLength));
                    return record;
                });
        default:
            return true;
    }
}

}  // namespace

bool ReadResults98Log(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    ReaderContext context(state, display, report);
    context.reserveOutput(state.MusicLogArray.size());
    const DcsLogArray& log = state.MusicLogArray;
    for (std::size_t i = 0; i < log.size(); ++i) {
        context.startLine();
        const char type = UpperChar(log.recordType(i));
        if (type == 'C') {
            context.append(TextForm(log, i));
            continue;
        }
        if (type != 'L') {
            continue;  // header, directives, program titles and anything else
        }
        const std::string_view hour = log.timeField(i).substr(0, 2);
        context.state.CurrentHour.assign(hour);
        const std::optional<long long> hourNumber = ValidNumber(hour);
        if (!hourNumber) {
            ReportInvalidHour(state, display, report, hour);
            return false;
        }
        context.setMeter(HourPercent(*hourNumber));

        const std::string_view body = log.body(i);
        if (body.empty() || body[0] != '@') {
            if (context.keepLogNote()) {
                context.append(TextForm(log, i));
            }
            continue;
        }
        if (!ReadCommand(context, body)) {
            return false;
        }
    }
    return context.finish();
}

}  // namespace tx
