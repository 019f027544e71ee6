/*
 * Shared tools of the music readers: cutting fixed fields at 1-based columns, searching keywords
 * in an upper-cased copy of a line, and ReaderContext, which joins the run with the reader's
 * state, expands cart macros, merges traffic breaks at merge points, appends records to the output
 * log and drives the merge meter. Builders lay out cart, log note, directive and function records.
 * ReadKeywordLine tries a reader's rules in order and builds the record of the first one whose
 * keyword is found. Hour lines set CurrentHour and the voice-track state that later cart
 * expansions and merge points read, so each hour line must be handled before the lines it governs.
 */
#include "reader_rules.h"

#include <cstdio>

#include "merge/traffic_merge.h"
#include "records/cart_macros.h"
#include "records/text_rules.h"

namespace tx {

namespace {

// Appends text cut or blank-padded to exactly n characters (left-aligned).
void AppendFitted(std::string& out, std::string_view text, std::size_t n) {
    // substr clamps to the text's length, so a short text is padded with n - size blanks: "AB"
    // fitted to 4 gives "AB  ".
    text = text.substr(0, n);
    out.append(text);
    out.append(n - text.size(), ' ');
}

// The same, with the text upper-cased (a-z only).
void AppendFittedUpper(std::string& out, std::string_view text, std::size_t n) {
    // Only the kept characters are upper-cased, then blanks pad as in AppendFitted: "ab" fitted to
    // 4 gives "AB  ".
    text = text.substr(0, n);
    for (char c : text) {
        out.push_back(UpperChar(c));
    }
    out.append(n - text.size(), ' ');
}

// Appends text right-aligned in n characters (blanks in front). The readers never give a
// field more characters than its width; should one arrive, its first n characters are kept
// so that the record's columns still hold.
void AppendRightAligned(std::string& out, std::string_view text, std::size_t n) {
    // Example: "7" in 4 gives "   7".
    text = text.substr(0, n);
    out.append(n - text.size(), ' ');
    out.append(text);
}

// p is 1-based; 0 or a position past the end gives false instead of reading out of range, so
// callers can probe p + 9 on a short line.
bool CharAt(std::string_view line, std::size_t p, char c) {
    return p >= 1 && p <= line.size() && line[p - 1] == c;
}

}  // namespace

// Column holds a 1-based start column and a width, passed unchanged to Field.
std::string_view Take(std::string_view line, Column field) {
    return Field(line, field.column, field.width);
}

bool StartsWithNoCase(std::string_view line, std::string_view prefix) {
    return EqualsNoCase(line.substr(0, prefix.size()), prefix);
}

// --- KeywordWindow ---------------------------------------------------------------------------

void KeywordWindow::set(std::string_view line) {
    // Only the first 255 characters are searched, so a keyword beyond them is never found. upper_
    // is reused from line to line; shrinking it keeps its capacity.
    line = line.substr(0, 255);
    upper_.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        upper_[i] = UpperChar(line[i]);
    }
}

// The window holds upper-cased text, so keywords must be given in upper case. The result is
// 1-based so that 0 can mean absent: a keyword at index 0 returns 1.
std::size_t KeywordWindow::find(std::string_view keyword) const {
    const std::size_t at = std::string_view(upper_).find(keyword);
    return at == std::string_view::npos ? 0 : at + 1;
}

// The first keyword wins even when the second stands earlier in the line.
std::size_t KeywordWindow::findEither(std::string_view first, std::string_view second) const {
    const std::size_t p = find(first);
    return p != 0 ? p : find(second);
}

// --- ReaderContext ---------------------------------------------------------------------------

ReaderContext::ReaderContext(RunState& runState, MergeDisplay& runDisplay,
                             const ErrorReport& runReport)
    : run(runState), display(runDisplay), report(runReport) {}

// The two hour columns every built record carries: CurrentHour cut or blank-padded to two
// characters.
std::string ReaderContext::hourColumns() const {
    std::string hour;
    AppendFitted(hour, state.CurrentHour, 2);
    return hour;
}

// Without macro conversion and outside a voice-track hour the cart is used as read, cut to four
// characters. Otherwise the expansion uses the current hour, voice-track code and merge date; a
// failure is reported as an invalid hour, and nullopt makes the reader stop.
std::optional<std::string> ReaderContext::expandCart(std::string_view cart) {
    if (!run.Station.MacroConvert && !state.VoiceTrackHour) {
        return std::string(cart.substr(0, 4));
    }
    std::optional<std::string> expanded =
        ExpandCartMacros(cart, state.CurrentHour, state.VoiceTrackCode, run.MergeDate);
    if (!expanded) {
        ReportInvalidHour(run, display, report, state.CurrentHour);
        return std::nullopt;
    }
    // Expansion may lengthen the cart, but the record's cart field holds four characters.
    if (expanded->size() > 4) {
        expanded->resize(4);
    }
    return expanded;
}

// With UseTRLog off, merge points are ignored and reading goes on. Otherwise MergeTime becomes
// HHMM (hour "07" and minute "30" give "0730"), and the traffic merge's result decides whether
// reading continues.
bool ReaderContext::mergePoint(std::string_view minute) {
    if (!run.Station.UseTRLog) {
        return true;
    }
    state.MergeTime.clear();
    AppendFitted(state.MergeTime, state.CurrentHour, 2);
    AppendFitted(state.MergeTime, minute, 2);
    return MergeTrafficBreak(run, display, report, state.MergeTime, state.VoiceTrackCode,
                             state.VoiceTrackHour);
}

bool ReaderContext::keepLogNote() const {
    return run.Station.KeepLogNotes || !state.VoiceTrackHour;
}

void ReaderContext::reserveOutput(std::size_t inputCount) {
    // Room for the records already present, one per input line, and one per traffic log entry, so
    // the appends rarely reallocate.
    run.Output.reserve(run.Output.records().size() + inputCount + run.TrafficLog.size());
}

void ReaderContext::append(std::string_view record) {
    run.Output.appendMusicRecord(record, kRecordWidth);
}

void ReaderContext::appendCart(std::string_view cart, std::string_view descriptionText,
                               std::string_view length, std::string_view typeCode,
                               std::string_view relay) {
    // record_ is reused so its buffer survives between cart lines; it must be cleared first
    // because AppendCartRecord appends.
    record_.clear();
    AppendCartRecord(record_, cart, descriptionText, length, typeCode, relay);
    append(record_);
}

void ReaderContext::setMeter(long long percent) {
    // The percent is clamped to 0-100, and the display is only told when the value changes, so
    // repeated values do not redraw the meter.
    const int value = percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
    if (value != lastMeter_) {
        lastMeter_ = value;
        display.setMeter(Meter::Merge, value);
    }
}

bool ReaderContext::finish() {
    // The meter ends at 100 whatever hour was reached last; the true result is what each reader
    // returns after its last line.
    lastMeter_ = 100;
    display.setMeter(Meter::Merge, 100);
    return true;
}

// --- Shared rules ----------------------------------------------------------------------------

long long HourPercent(long long hour) {
    // Integer division: hour 6 gives 25, hour 23 gives 95; 24 or more gives 100, 0 or less gives
    // 0.
    if (hour <= 0) {
        return 0;
    }
    if (hour >= 24) {
        return 100;
    }
    return hour * 100 / 24;
}

void ApplyHourLine(ReaderContext& context, std::string_view line, std::string_view hourField) {
    ReaderState& state = context.state;
    // Only two characters of the field count, and CurrentHour keeps them as read even when they
    // are not a number.
    hourField = hourField.substr(0, 2);
    state.CurrentHour.assign(hourField);
    // A valid number is rewritten as two digits, so 7 becomes "07", with at most two characters
    // kept. Hour 0 leaves the meter where it was.
    if (const std::optional<long long> hour = ValidNumber(hourField)) {
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%.2lld", *hour);
        state.CurrentHour.assign(digits, n < 2 ? static_cast<std::size_t>(n) : 2);
        if (*hour >= 1) {
            context.setMeter(HourPercent(*hour));
        }
    }

    // The whole line, up to 255 characters, is searched for either spelling. The code is the two
    // characters after the 11-character phrase: a phrase found at column 40 gives the code from
    // column 51. Without the phrase VoiceTrackCode keeps its last value.
    KeywordWindow window;
    window.set(line);
    const std::size_t p = window.findEither("VOICE TRACK", "VOICE_TRACK");
    if (p != 0) {
        state.VoiceTrackHour = true;
        state.VoiceTrackCode.assign(Field(line, p + 11, 2));
    } else {
        state.VoiceTrackHour = false;
    }
}

std::string BuildCartRecord(std::string_view cart, std::string_view description,
                            std::string_view length, std::string_view typeCode,
                            std::string_view relay) {
    std::string record;
    // The layout is AppendCartRecord's; the full record width is reserved up front.
    record.reserve(kRecordWidth);
    AppendCartRecord(record, cart, description, length, typeCode, relay);
    return record;
}

void AppendCartRecord(std::string& record, std::string_view cart, std::string_view description,
                      std::string_view length, std::string_view typeCode, std::string_view relay) {
    // Layout: "C0000:00", the cart upper-cased in 4, description in 26, length in 5, type code
    // right-aligned in 4, relay right-aligned in 6: 53 characters in all.
    record.append("C0000:00");
    AppendFittedUpper(record, cart, 4);
    AppendFitted(record, description, 26);
    AppendFitted(record, length, 5);
    AppendRightAligned(record, typeCode, 4);
    AppendRightAligned(record, relay, 6);
}

void TwoTextDescription(std::string& description, std::string_view line, Column textA,
                        Column textBBeforeHyphen, Column textBAlone) {
    description.clear();
    // The hyphened form is used only when the A text holds more than blanks; otherwise the
    // whole-description column stands alone.
    if (!IsBlank(Take(line, textA))) {
        description.append(Take(line, textBBeforeHyphen));
        description.push_back('-');
        description.append(Take(line, textA));
    } else {
        description.append(Take(line, textBAlone));
    }
}

std::string BuildDcrNote(std::string_view hour, std::string_view cart,
                         std::string_view description) {
    std::string record;
    record.reserve(kRecordWidth);
    // Layout: "L", hour, minute "00", the cart as given (not fitted, so its length moves what
    // follows), ".DCR " and the description's first 15 characters.
    record.push_back('L');
    AppendFitted(record, hour, 2);
    record.append("00");
    record.append(cart);
    record.append(".DCR ");
    record.append(description.substr(0, 15));
    return record;
}

std::string BuildLogNote(std::string_view hour, std::string_view minute, std::string_view text) {
    std::string record;
    record.reserve(kRecordWidth);
    record.push_back('L');
    AppendFitted(record, hour, 2);
    AppendFitted(record, minute, 2);
    // The text is not cut or padded here.
    record.append(text);
    return record;
}

std::string NoteMinute(std::string_view field) {
    // Non-numbers and negatives give "00" and values over 59 give "59"; others become two digits,
    // so 5 gives "05".
    const std::optional<long long> minute = ValidNumber(field);
    if (!minute || *minute < 0) {
        return "00";
    }
    const long long m = *minute > 59 ? 59 : *minute;
    return {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
}

std::optional<std::string> BuildVoiceTrackCart(ReaderContext& context, std::string_view line,
                                               std::size_t p) {
    // p is the keyword's 1-based column: the cart is read from p + 8, the length from p + 13 and
    // the description from p + 18, so a keyword at 10 reads its cart from column 18. No type code
    // or relay is written.
    const std::optional<std::string> cart = context.expandCart(Field(line, p + 8, 4));
    if (!cart) {
        return std::nullopt;
    }
    std::string record;
    record.reserve(kRecordWidth);
    record.append("C0000:00");
    AppendFittedUpper(record, *cart, 4);
    AppendFitted(record, Field(line, p + 18, 24), 26);
    AppendFitted(record, Field(line, p + 13, 4), 5);
    return record;
}

std::string BuildDirective(std::string_view hour, std::string_view line, std::size_t p,
                           KeywordLayout layout) {
    // Fixed layouts always read the type one column further on; searched ones only when column p +
    // 9 holds '_'. A type of "LW" (either case) takes a two-character parameter, any other four,
    // padded to four.
    const bool shifted = layout == KeywordLayout::Fixed || CharAt(line, p + 9, '_');
    std::string type;
    AppendFitted(type, Field(line, shifted ? p + 10 : p + 9, 2), 2);
    const std::size_t parameterWidth = EqualsNoCase(type, "LW") ? 2 : 4;

    std::string record;
    record.reserve(kRecordWidth);
    record.push_back('D');
    AppendFitted(record, hour, 2);
    AppendFitted(record, Field(line, p + 13, 2), 2);
    record.append(type);
    AppendFitted(record, Field(line, p + 16, parameterWidth), 4);
    // The description stands right-aligned in 49 columns: 20 blanks, then 29 characters.
    record.append(49 - 29, ' ');
    AppendFitted(record, Field(line, p + 21, 29), 29);
    return record;
}

std::string BuildFunction(std::string_view hour, std::string_view line, std::size_t p,
                          KeywordLayout layout) {
    // The function code is read at p + 9 in fixed layouts or when column p + 8 holds '_', else at
    // p + 8.
    const bool shifted = layout == KeywordLayout::Fixed || CharAt(line, p + 8, '_');

    std::string record;
    record.reserve(kRecordWidth);
    record.push_back('D');
    AppendFitted(record, hour, 2);
    AppendFitted(record, Field(line, p + 12, 2), 2);
    // A function is written as a D record of type "CR" followed by its two-character code.
    record.append("CR");
    AppendFitted(record, Field(line, shifted ? p + 9 : p + 8, 2), 2);
    // The description stands right-aligned in 52 columns: 22 blanks, then 30 characters.
    record.append(52 - 30, ' ');
    AppendFitted(record, Field(line, p + 15, 30), 30);
    return record;
}

namespace {

// The 1-based position at which the rule's keyword (or its alternative) stands, 0 when absent.
// A keyword at the start of the line stands at 1.
std::size_t FindRuleKeyword(const KeywordWindow& window, std::string_view line,
                            const KeywordRule& rule) {
    // Start-of-line rules compare the line itself and ignore the window; the others search the
    // upper-cased, 255-character window.
    if (rule.place == KeywordPlace::LineStart) {
        const bool found = StartsWithNoCase(line, rule.keyword) ||
                           (!rule.alternative.empty() && StartsWithNoCase(line, rule.alternative));
        return found ? 1 : 0;
    }
    return rule.alternative.empty() ? window.find(rule.keyword)
                                    : window.findEither(rule.keyword, rule.alternative);
}

}  // namespace

KeywordLineResult ReadKeywordLine(ReaderContext& context, std::string_view line,
                                  KeywordWindow& window, std::span<const KeywordRule> rules) {
    // Only the first rule whose keyword is found acts, so a line holding two keywords gives one
    // record, from the rule listed first.
    window.set(line);
    for (const KeywordRule& rule : rules) {
        const std::size_t p = FindRuleKeyword(window, line, rule);
        if (p == 0) {
            continue;
        }
        switch (rule.record) {
            case KeywordRecord::VoiceTrackCart: {
                std::optional<std::string> record = BuildVoiceTrackCart(context, line, p);
                if (!record) {
                    return KeywordLineResult::Stop;
                }
                context.append(*record);
                break;
            }
            case KeywordRecord::MergePoint:
                // The minute comes from the rule's fixed column, not from the keyword's position.
                if (!context.mergePoint(Take(line, rule.field))) {
                    return KeywordLineResult::Stop;
                }
                break;
            case KeywordRecord::Directive:
                context.append(
                    BuildDirective(context.hourColumns(), line, p, KeywordLayout::Searched));
                break;
            case KeywordRecord::Function:
                context.append(
                    BuildFunction(context.hourColumns(), line, p, KeywordLayout::Searched));
                break;
            case KeywordRecord::HourLine:
                ApplyHourLine(context, line, Take(line, rule.field));
                break;
            case KeywordRecord::Nothing:
                break;
        }
        // Read is returned even for a Nothing rule, so a matched keyword keeps the reader from
        // writing a log note for the line.
        return KeywordLineResult::Read;
    }
    return KeywordLineResult::NoKeyword;
}

std::string Results98FailureLine(Results98Command command, std::string_view hour,
                                 std::string_view minute, std::string_view elementText) {
    std::string line;
    // Voice-track failures name only the hour; the others give hour:minute, so hour "07", minute
    // "15" and text "X" end in "- 07:15 X".
    if (command == Results98Command::VoiceTrack) {
        line.append("Music Log: Unable to add Voice Track record to log in hour ");
        line.append(hour);
        line.append(" - ");
        line.append(elementText);
        return line;
    }
    switch (command) {
        case Results98Command::Directive:
            line.append("Music Log: Unable to add Directive record to log - ");
            break;
        case Results98Command::Function:
            line.append("Music Log: Unable to add Function record to log - ");
            break;
        // Any command other than a directive or function is described as a Load Window.
        default:
            line.append("Music Log: Unable to add Load Window record to log - ");
            break;
    }
    line.append(hour);
    line.push_back(':');
    line.append(minute);
    line.push_back(' ');
    line.append(elementText);
    return line;
}

}  // namespace tx
