// The column-aligned export shared by the Selector and Music 1 systems. Cart events start with
// "&&" (two text fields) or "^^" (one); hours, merge points, directives, functions and voice
// track carts are recognised by keywords; any other line is a log note.

#include "readers/music_log.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"

namespace tx {

namespace {

// Cart event columns.
constexpr Column kCartField{3, 7};
constexpr Column kTextA{10, 11};
constexpr Column kTextB{22, 15};
constexpr Column kTextBLead{22, 12};  // text B in front of the hyphen
constexpr Column kOneTextDescription{10, 24};
constexpr Column kTypeCode{38, 2};
constexpr Column kLengthMinutes{40, 2};
constexpr Column kLengthSeconds{43, 2};
constexpr Column kRelay{45, 2};
constexpr Column kHour{16, 2};
constexpr Column kMergeMinute{14, 2};
// Log notes: indented ones (columns 1-9 blank) and those that start in column 1.
constexpr Column kIndentedNoteMinute{49, 2};
constexpr Column kIndentedNoteText{10, 24};
constexpr Column kNoteMinute{33, 2};
constexpr Column kNoteText{1, 24};

// The cart field trimmed; a cart field of more than 4 characters gives its characters 2 to 5.
std::string_view CartNumber(std::string_view line) {
    const std::string_view cart = Trim(Take(line, kCartField));
    return cart.size() > 4 ? cart.substr(1, 4) : cart;
}

std::string CartLength(std::string_view line) {
    std::string length(Take(line, kLengthMinutes));
    length.append(Take(line, kLengthSeconds));
    return length;
}

// A "&&" or "^^" line. False when the cart's expansion failed (the reader then stops).
bool ReadCartEvent(ReaderContext& context, std::string_view line, bool twoTextFields) {
    const std::optional<std::string> cart = context.expandCart(CartNumber(line));
    if (!cart) {
        return false;
    }
    std::string& description = context.description;
    if (twoTextFields) {
        TwoTextDescription(description, line, kTextA, kTextBLead, kTextB);
    } else {
        description.assign(Trim(Take(line, kOneTextDescription)));
        if (EqualsNoCase(std::string_view(*cart).substr(0, 2), "HC")) {
            context.append(BuildDcrNote(context.hourColumns(), *cart, description));
            return true;
        }
    }
    context.appendCart(*cart, description, CartLength(line), Take(line, kTypeCode),
                       Take(line, kRelay));
    return true;
}

// The keyword lines, in the order the keywords are tried. Wherever the merge keyword stands,
// the minute is columns 14-15. The log note block markers carry no state: the lines between
// them are read like any other.
constexpr KeywordRule kKeywordRules[] = {
    kVoiceTrackCartRule,
    MergePointRule(kMergeMinute),
    kDirectiveRule,
    {.record = KeywordRecord::HourLine,
     .keyword = "STARTHOUR",
     .place = KeywordPlace::LineStart,
     .field = kHour},
    kFunctionRule,
    {.record = KeywordRecord::Nothing,
     .keyword = "STARTLOGNOTE",
     .alternative = "STOPLOGNOTE",
     .place = KeywordPlace::LineStart},
};

}  // namespace

bool ReadSelectorLog(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    ReaderContext context(state, display, report);
    context.reserveOutput(state.MusicLogLines.size());
    KeywordWindow window;
    for (const std::string_view line : state.MusicLogLines) {
        context.startLine();
        if (IsBlank(line)) {
            continue;
        }
        if (line.starts_with("&&") || line.starts_with("^^")) {
            if (!ReadCartEvent(context, line, line[0] == '&')) {
                return false;
            }
            continue;
        }
        const KeywordLineResult read = ReadKeywordLine(context, line, window, kKeywordRules);
        if (read == KeywordLineResult::Stop) {
            return false;
        }
        if (read == KeywordLineResult::NoKeyword && context.keepLogNote()) {
            const bool indented = IsBlank(Field(line, 1, 9));
            const std::string minute =
                NoteMinute(Take(line, indented ? kIndentedNoteMinute : kNoteMinute));
            context.append(BuildLogNote(context.hourColumns(), minute,
                                        Take(line, indented ? kIndentedNoteText : kNoteText)));
        }
    }
    return context.finish();
}

}  // namespace tx
