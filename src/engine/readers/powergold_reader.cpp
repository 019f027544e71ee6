// The POWERGOLD export. Songs and other carts start in column 1; the non-music events (voice
// track carts, merge points, directives, functions, log notes) start with a blank or with the
// heading "EVENT...". An hour is marked by "DCS_HR" in columns 53-58.

#include "readers/music_log.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"

namespace tx {

namespace {

constexpr Column kHourMark{53, 6};
constexpr Column kHour{129, 2};
constexpr Column kMergeMinute{70, 2};
constexpr Column kHeading{1, 8};
// Music lines.
constexpr Column kTextB{1, 12};
constexpr Column kWholeDescription{1, 26};
constexpr Column kTextA{27, 11};
constexpr Column kCart{60, 4};
constexpr Column kLengthMinutes{102, 2};
constexpr Column kLengthSeconds{105, 2};
constexpr Column kTypeCode{113, 2};
constexpr Column kRelay{116, 1};
// Event-line log notes: the line's first 24 characters, minute always 00.
constexpr Column kNoteText{1, 24};

// A music line. False when the cart's expansion failed (the reader then stops).
bool ReadMusicLine(ReaderContext& context, std::string_view line) {
    const std::optional<std::string> cart = context.expandCart(Take(line, kCart));
    if (!cart) {
        return false;
    }
    std::string& description = context.description;
    TwoTextDescription(description, line, kTextA, kTextB, kWholeDescription);
    std::string length(Take(line, kLengthMinutes));
    length.append(Take(line, kLengthSeconds));
    context.appendCart(*cart, description, length, Take(line, kTypeCode), Take(line, kRelay));
    return true;
}

// The event lines' keywords, in the order they are tried.
constexpr KeywordRule kKeywordRules[] = {
    kVoiceTrackCartRule,
    MergePointRule(kMergeMinute),
    kDirectiveRule,
    kFunctionRule,
};

}  // namespace

bool ReadPowerGoldLog(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    ReaderContext context(state, display, report);
    context.reserveOutput(state.MusicLogLines.size());
    KeywordWindow window;
    for (const std::string_view line : state.MusicLogLines) {
        context.startLine();
        if (line.empty()) {
            // Skipped, as every other reader does; read literally it would become a C record
            // with every field blank.
            continue;
        }
        if (EqualsNoCase(Take(line, kHourMark), "DCS_HR")) {
            ApplyHourLine(context, line, Take(line, kHour));
            continue;
        }
        const bool heading = EqualsNoCase(Take(line, kHeading), "EVENT...");
        if (line[0] != ' ' && !heading) {
            if (line.starts_with("--")) {
                continue;  // separator
            }
            if (!ReadMusicLine(context, line)) {
                return false;
            }
            continue;
        }
        const KeywordLineResult read = ReadKeywordLine(context, line, window, kKeywordRules);
        if (read == KeywordLineResult::Stop) {
            return false;
        }
        // A heading line without a keyword gives nothing.
        if (read == KeywordLineResult::NoKeyword && !heading && context.keepLogNote()) {
            context.append(BuildLogNote(context.hourColumns(), "00", Take(line, kNoteText)));
        }
    }
    return context.finish();
}

}  // namespace tx
