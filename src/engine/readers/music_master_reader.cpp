// The Music Master export, in its two variants. Each line's first letter (either case) gives
// its kind; the variants differ only in "B" lines: merge points in type 1, event lines in
// type 2.

#include "readers/music_log.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"

namespace tx {

namespace {

// Lines with a cart: "M" (music, two text fields) and "W" (one text field).
constexpr Column kLengthMinutes{7, 2};
constexpr Column kLengthSeconds{10, 2};
constexpr Column kCart{21, 4};
constexpr Column kDcrDescription{25, 26};
constexpr Column kMusicTextA{25, 11};
constexpr Column kMusicTextB{60, 12};
constexpr Column kMusicTypeCode{100, 2};
constexpr Column kMusicRelay{108, 4};
constexpr Column kOneTextDescription{25, 24};
constexpr Column kOneTextTypeCode{100, 4};
constexpr Column kOneTextRelay{104, 6};
// "H" hour lines, "T" merge points and event-line log notes.
constexpr Column kHour{28, 2};
constexpr Column kMergeMinute{13, 2};
constexpr Column kNoteMinute{2, 2};
constexpr Column kNoteText{12, 24};

// An "M" or "W" line. False when the cart's expansion failed (the reader then stops).
bool ReadCartLine(ReaderContext& context, std::string_view line, bool music) {
    const std::optional<std::string> cart = context.expandCart(Take(line, kCart));
    if (!cart) {
        return false;
    }
    if (!cart->empty() && UpperChar((*cart)[0]) == 'H') {
        context.append(BuildDcrNote(context.hourColumns(), *cart, Take(line, kDcrDescription)));
        return true;
    }
    std::string length(Take(line, kLengthMinutes));
    length.append(Take(line, kLengthSeconds));
    if (music) {
        // The hyphen is written even when both text fields are blank.
        std::string& description = context.description;
        description.assign(Take(line, kMusicTextB));
        description.push_back('-');
        description.append(Take(line, kMusicTextA));
        context.appendCart(*cart, description, length, Take(line, kMusicTypeCode),
                           Take(line, kMusicRelay));
    } else {
        context.appendCart(*cart, Take(line, kOneTextDescription), length,
                           Take(line, kOneTextTypeCode), Take(line, kOneTextRelay));
    }
    return true;
}

// The event lines' keywords, in the order they are tried: here "FUNCTION" comes before
// "DIRECTIVE".
constexpr KeywordRule kKeywordRules[] = {
    kVoiceTrackCartRule,
    kFunctionRule,
    kDirectiveRule,
};

// An "L", "S" (or type 2 "B") line: a keyword line, else a log note. False when a voice track
// cart's expansion failed.
bool ReadEventLine(ReaderContext& context, std::string_view line, KeywordWindow& window) {
    const KeywordLineResult read = ReadKeywordLine(context, line, window, kKeywordRules);
    if (read == KeywordLineResult::Stop) {
        return false;
    }
    if (read == KeywordLineResult::NoKeyword && context.keepLogNote()) {
        context.append(BuildLogNote(context.hourColumns(), NoteMinute(Take(line, kNoteMinute)),
                                    Take(line, kNoteText)));
    }
    return true;
}

}  // namespace

bool ReadMusicMasterLog(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    ReaderContext context(state, display, report);
    context.reserveOutput(state.MusicLogLines.size());
    KeywordWindow window;
    const int system = state.Station.MusicSystem;
    for (const std::string_view line : state.MusicLogLines) {
        context.startLine();
        if (line.empty()) {
            continue;
        }
        bool goOn = true;
        switch (UpperChar(line[0])) {
            case 'B':
                if (system == MusicMasterType1) {
                    goOn = context.mergePoint(Take(line, kMergeMinute));
                } else if (system == MusicMasterType2) {
                    goOn = ReadEventLine(context, line, window);
                }
                break;
            case 'T':
                goOn = context.mergePoint(Take(line, kMergeMinute));
                break;
            case 'H':
                ApplyHourLine(context, line, Take(line, kHour));
                break;
            case 'L':
            case 'S':
                goOn = ReadEventLine(context, line, window);
                break;
            case 'M':
                goOn = ReadCartLine(context, line, true);
                break;
            case 'W':
                goOn = ReadCartLine(context, line, false);
                break;
            default:
                break;
        }
        if (!goOn) {
            return false;
        }
    }
    return context.finish();
}

}  // namespace tx
