#pragma once
// What every music reader shares: the reader state, the hour-line rule, the cart expansion
// rule, merge points, the meter, and the record builders used by more than one reader.
//
// Every record a reader builds keeps its fields in their fixed columns: a field taken from a
// short line, an hour that was read short or a cart expansion of the wrong length is blank-
// padded or cut to its width, so the fields after it never move.

#include <QString>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "merge/run_state.h"
#include "report/error_report.h"

namespace tx {

// A field of an input line: 1-based column and width.
struct Column {
    std::size_t column;
    std::size_t width;
};

// The characters of a field: fewer when the line ends earlier, empty when it ends before it.
std::string_view Take(std::string_view line, Column field);

// The line's first characters equal prefix, ignoring the case of a-z.
bool StartsWithNoCase(std::string_view line, std::string_view prefix);

// The state each reader call starts with. VoiceTrackHour starts true: the lines before the
// first hour line are read as a voice-tracked hour.
struct ReaderState {
    std::string CurrentHour = "00";     // as it goes into records and merge times
    std::string VoiceTrackCode = "00";  // replaces "##" in cart numbers
    bool VoiceTrackHour = true;
    std::string MergeTime = "0000";  // hhmm of the last merge point handed to the traffic merge
};

// The upper-cased first 255 characters of a line, so that several keyword searches on the
// same line share one copy. find() gives what FindKeyword gives: the 1-based position of the
// first occurrence, 0 when absent.
class KeywordWindow {
  public:
    void set(std::string_view line);
    std::size_t find(std::string_view keyword) const;
    // The first keyword found, tried in order: position, or 0.
    std::size_t findEither(std::string_view first, std::string_view second) const;

  private:
    std::string upper_;
};

// One reader call over the run state: the reader state, the run's report (for the traffic
// merge and the reader's own lines), and the merge meter.
class ReaderContext {
  public:
    ReaderContext(RunState& run, MergeDisplay& display, const ErrorReport& report);

    RunState& run;
    MergeDisplay& display;  // the run's, keeping the report written up to what it shows
    ErrorReport report;     // a handle: shares the run's open report
    ReaderState state;

    // The first two characters of CurrentHour, blank-padded to two columns.
    std::string hourColumns() const;

    // The cart expansion rule: macros are expanded when MacroConvert is set or the hour is
    // voice-tracked, and the result is cut to 4 characters; otherwise the cart is used as read
    // (at most 4 characters). Nothing when the hour is not a number: the hour has then been
    // reported and the reader must return false.
    std::optional<std::string> expandCart(std::string_view cart);

    // A merge point at the given minute. Without a traffic log it is skipped (true). Otherwise
    // MergeTime becomes hour + minute (two columns each) and the traffic break is merged; the
    // result is MergeTrafficBreak's.
    bool mergePoint(std::string_view minute);

    // A plain log note is kept when KeepLogNotes is set or the hour is not voice-tracked.
    bool keepLogNote() const;

    // Makes room in the output log for one record per input line plus the traffic log once, so a
    // long day grows the list without repeated copying.
    void reserveOutput(std::size_t inputCount);

    // The reader starts on its next line (or DCS record): called first thing for every line,
    // so that every record appended is stated as the line's.
    void startLine() { run.Output.startMusicLine(line_++); }

    // Pads the record to 67 characters and appends it to the output log as the line's.
    void append(std::string_view record);
    // Appends BuildCartRecord's record, built in a buffer reused from line to line.
    void appendCart(std::string_view cart, std::string_view description, std::string_view length,
                    std::string_view typeCode, std::string_view relay);

    // A buffer for a cart line's description, reused from line to line.
    std::string description;

    // Sets the merge meter, clamped to 0-100, when the value changes.
    void setMeter(long long percent);

    // The end of a reader that read every line: meter 100, true.
    bool finish();

  private:
    int lastMeter_ = -1;
    std::size_t line_ = 0;  // the line being read, from 0
    std::string record_;    // the record appendCart builds
};

// Trunc(hour / 24 * 100) for a whole hour number.
long long HourPercent(long long hour);

// The hour line rule: CurrentHour := the hour field as read, or, when it is a valid number,
// that number written with at least two digits (first two characters); a number of at least 1
// moves the meter. "VOICE TRACK" / "VOICE_TRACK" in the line (first 255 characters) starts a
// voice-tracked hour whose code is the two characters after the keyword; otherwise the hour
// is not voice-tracked and the code stays.
void ApplyHourLine(ReaderContext& context, std::string_view line, std::string_view hourField);

// "C0000:00" + cart (4, upper case) + description (26) + length (5) + type code right-aligned
// in 4 + relay right-aligned in 6.
std::string BuildCartRecord(std::string_view cart, std::string_view description,
                            std::string_view length, std::string_view typeCode,
                            std::string_view relay);
// The same record, appended to record.
void AppendCartRecord(std::string& record, std::string_view cart, std::string_view description,
                      std::string_view length, std::string_view typeCode, std::string_view relay);

// A cart line's two text fields as one description: text B (its narrower field, in front of
// the hyphen), a hyphen and text A when text A is not blank; otherwise text B's wider field
// alone. Replaces description's content.
void TwoTextDescription(std::string& description, std::string_view line, Column textA,
                        Column textBBeforeHyphen, Column textBAlone);

// The note that stands for a DCR cart: "L" + hour + "00" + cart as it is + ".DCR " + the first
// 15 characters of the description.
std::string BuildDcrNote(std::string_view hour, std::string_view cart,
                         std::string_view description);

// "L" + hour + minute + text.
std::string BuildLogNote(std::string_view hour, std::string_view minute, std::string_view text);

// A log note's minute taken from a line: a valid number written with two digits, above 59
// "59", below 0 "00"; anything else "00".
std::string NoteMinute(std::string_view field);

// Where the fields of a keyword record are found relative to the keyword at position p.
enum class KeywordLayout {
    // The keyword is searched for; an optional "_" after it moves the code one column right.
    Searched,
    // The keyword stands at a fixed column with an "_" after it assumed: the code is always
    // read from the column after that "_", whatever the line holds there.
    Fixed,
};

// Voice track cart: cart (4 at p+8, expanded by the cart rule), length (4 at p+13),
// description (24 at p+18). Nothing when the cart's expansion failed (see expandCart).
std::optional<std::string> BuildVoiceTrackCart(ReaderContext& context, std::string_view line,
                                               std::size_t p);

// Directive: "D" + hour + minute (p+13) + type (p+9, or p+10 after "_") + parameter (p+16; 2
// characters for LW, else 4) + description (29 at p+21) right-aligned in 49.
std::string BuildDirective(std::string_view hour, std::string_view line, std::size_t p,
                           KeywordLayout layout);

// Function: "D" + hour + minute (p+12) + "CR" + code (p+8, or p+9 after "_") + description (30
// at p+15) right-aligned in 52.
std::string BuildFunction(std::string_view hour, std::string_view line, std::size_t p,
                          KeywordLayout layout);

// The record a keyword line gives.
enum class KeywordRecord {
    VoiceTrackCart,  // BuildVoiceTrackCart at the keyword
    MergePoint,      // a merge point at the minute in the rule's field
    Directive,       // BuildDirective at the keyword (searched layout)
    Function,        // BuildFunction at the keyword (searched layout)
    HourLine,        // ApplyHourLine with the hour in the rule's field
    Nothing,         // the line is read and gives nothing
};

// Where a rule's keyword must stand.
enum class KeywordPlace {
    Anywhere,   // in the line's first 255 characters (KeywordWindow)
    LineStart,  // as the line's first characters
};

// One keyword a reader recognises on its event lines, and what the line then gives. Both
// keywords are upper case and matched ignoring case; the alternative is tried only when the
// keyword is absent, and an empty alternative is never tried.
struct KeywordRule {
    KeywordRecord record;
    std::string_view keyword;
    std::string_view alternative{};
    KeywordPlace place = KeywordPlace::Anywhere;
    Column field{};  // MergePoint: the minute; HourLine: the hour; otherwise unused
};

// The rules every keyword reader shares.
inline constexpr KeywordRule kVoiceTrackCartRule{
    .record = KeywordRecord::VoiceTrackCart, .keyword = "CART_VT", .alternative = "CART VT"};
inline constexpr KeywordRule kDirectiveRule{.record = KeywordRecord::Directive,
                                            .keyword = "DIRECTIVE"};
inline constexpr KeywordRule kFunctionRule{.record = KeywordRecord::Function,
                                           .keyword = "FUNCTION"};
// A merge point whose minute stands in the given field, wherever the keyword stands.
constexpr KeywordRule MergePointRule(Column minute) {
    return {.record = KeywordRecord::MergePoint,
            .keyword = "TRAFFIC_MERGE",
            .alternative = "TRAFFIC MERGE",
            .field = minute};
}

// How ReadKeywordLine ended.
enum class KeywordLineResult {
    Read,       // a rule matched and the line's record (if any) was given
    NoKeyword,  // no rule matched: the reader decides (usually a log note)
    Stop,       // a cart expansion or a merge point failed: the reader must return false
};

// Tries the rules in their order on one line; the first rule whose keyword is found gives the
// line's record and ends the search. window is set to the line.
KeywordLineResult ReadKeywordLine(ReaderContext& context, std::string_view line,
                                  KeywordWindow& window, std::span<const KeywordRule> rules);

// Results 98 command records whose building failed: the error report line for each.
enum class Results98Command { Directive, Function, LoadWindow, VoiceTrack };
std::string Results98FailureLine(Results98Command command, std::string_view hour,
                                 std::string_view minute, std::string_view elementText);

}  // namespace tx
