// The Music Pro export. Cart lines ("C") are laid out almost like DCS cart records; every other
// event is a "D" line whose column 5 names it. The export carries no hour numbers: the reader
// counts hour lines itself, starting from 00.

#include <cstdio>

#include "readers/music_log.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"

namespace tx {

namespace {

// "C" lines.
constexpr Column kTypeAndTime{1, 8};
constexpr Column kCart{9, 4};
constexpr Column kDescription{13, 26};
constexpr Column kLength{39, 4};
constexpr Column kTypeCode{43, 2};
constexpr Column kRelay{45, 4};
// "D" lines: the event word starts in column 5.
constexpr std::size_t kEventColumn = 5;
constexpr Column kVoiceTrackWords{8, 11};
constexpr Column kVoiceTrackCode{19, 2};
constexpr Column kNoteText{8, 24};
constexpr Column kMergeMinute{18, 2};

// A "C" line. False when the cart's expansion failed (the reader then stops).
bool ReadCartLine(ReaderContext& context, std::string_view line) {
    const std::optional<std::string> cart = context.expandCart(Take(line, kCart));
    if (!cart) {
        return false;
    }
    // Columns 1-8 are copied as they are (a lower-case "c" stays); the cart's own fields
    // then follow in the layout of BuildCartRecord.
    std::string record = BuildCartRecord(*cart, Take(line, kDescription), Take(line, kLength),
                                         Take(line, kTypeCode), Take(line, kRelay));
    std::string typeAndTime(Take(line, kTypeAndTime));
    typeAndTime.resize(kTypeAndTime.width, ' ');
    record.replace(0, kTypeAndTime.width, typeAndTime);
    context.append(record);
    return true;
}

// An hour line: the next hour of the count.
void CountHour(ReaderContext& context, std::string_view line, long long& hourCounter) {
    ++hourCounter;
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.2lld", hourCounter);
    context.state.CurrentHour.assign(digits, n < 2 ? static_cast<std::size_t>(n) : 2);
    if (hourCounter > 0) {
        context.setMeter(HourPercent(hourCounter));
    }
    const std::string words = Lower(Take(line, kVoiceTrackWords));
    if (words == "voice_track" || words == "voice track") {
        context.state.VoiceTrackHour = true;
        context.state.VoiceTrackCode.assign(Take(line, kVoiceTrackCode));
    } else {
        context.state.VoiceTrackHour = false;
    }
}

}  // namespace

bool ReadMusicProLog(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    ReaderContext context(state, display, report);
    context.reserveOutput(state.MusicLogLines.size());
    long long hourCounter = -1;
    for (const std::string_view line : state.MusicLogLines) {
        context.startLine();
        if (line.empty()) {
            continue;
        }
        const char kind = UpperChar(line[0]);
        if (kind == 'C') {
            if (!ReadCartLine(context, line)) {
                return false;
            }
            continue;
        }
        if (kind != 'D' || line.size() < kEventColumn) {
            continue;
        }
        switch (UpperChar(line[kEventColumn - 1])) {
            case 'C': {
                std::optional<std::string> record =
                    BuildVoiceTrackCart(context, line, kEventColumn);
                if (!record) {
                    return false;
                }
                context.append(*record);
                break;
            }
            case 'D':
                context.append(BuildDirective(context.hourColumns(), line, kEventColumn,
                                              KeywordLayout::Fixed));
                break;
            case 'F':
                context.append(
                    BuildFunction(context.hourColumns(), line, kEventColumn, KeywordLayout::Fixed));
                break;
            case 'H':
                CountHour(context, line, hourCounter);
                break;
            case 'L':
                if (context.keepLogNote()) {
                    context.append(
                        BuildLogNote(context.hourColumns(), "00", Take(line, kNoteText)));
                }
                break;
            case 'T':
                if (!context.mergePoint(Take(line, kMergeMinute))) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return context.finish();
}

}  // namespace tx
