// The rules every music reader shares: the hour line, the cart expansion rule, keyword
// searches, the keyword lines and the record builders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_reader_fixture.h"
#include "readers/reader_rules.h"
#include "records/text_rules.h"

namespace tx {
namespace {

using test::LineBuilder;
using test::ReaderFixture;

// Checks the window against FindKeyword on the same lines, then pins three results: positions are
// 1-based, 0 means not found, and a keyword is seen only if it ends by column 255.
TEST(KeywordWindow, FindsWhatFindKeywordFinds) {
    const std::string far = std::string(250, ' ') + "DIRECTIVE";   // starts at 251, ends at 259
    const std::string edge = std::string(246, ' ') + "DIRECTIVE";  // ends exactly at 255
    // The lines cover an empty line, a lower-case keyword with a suffix, a mixed-case keyword
    // repeated in lower case, a keyword past column 255, one ending at 255, a keyword missing its
    // last letter, and a 300-column line with no keyword.
    const std::string lines[] = {"",   "directive_LR", "xx Directive yy directive", far,
                                 edge, "DIRECTIV",     std::string(300, 'd')};
    // One window serves every line, so set must drop the text of the line before, or a stale match
    // would leak into the next comparison.
    KeywordWindow window;
    for (const std::string& line : lines) {
        window.set(line);
        EXPECT_EQ(window.find("DIRECTIVE"), FindKeyword(line, "DIRECTIVE")) << line;
    }
    window.set(far);
    // Zero: the keyword starts at column 251, but its last letter falls at 259, outside the
    // window.
    EXPECT_EQ(window.find("DIRECTIVE"), 0u);
    window.set(edge);
    // 246 blanks put the first letter in column 247, so the keyword fills columns 247 to 255 and
    // is found.
    EXPECT_EQ(window.find("DIRECTIVE"), 247u);
    window.set("a CART VT and CART_VT");
    // The first keyword wins whenever it is present: "CART VT" at column 3 is passed over for
    // "CART_VT" at column 15.
    EXPECT_EQ(window.findEither("CART_VT", "CART VT"), 15u);
}

// A rule table that uses every kind of rule, in the Selector's order: voice track cart, merge
// point (minute in columns 14-15), directive, hour line at the line start (hour in columns
// 16-17), function, block markers at the line start.
constexpr KeywordRule kRules[] = {
    kVoiceTrackCartRule,
    MergePointRule({14, 2}),
    kDirectiveRule,
    {.record = KeywordRecord::HourLine,
     .keyword = "STARTHOUR",
     .place = KeywordPlace::LineStart,
     .field = {16, 2}},
    kFunctionRule,
    {.record = KeywordRecord::Nothing,
     .keyword = "STARTLOGNOTE",
     .alternative = "STOPLOGNOTE",
     .place = KeywordPlace::LineStart},
};

// One table row holds the line given to ReadKeywordLine, the result it should return, the records
// it should write, and CurrentHour before and after.
struct KeywordCase {
    const char* name;
    std::string line;
    KeywordLineResult result;
    std::vector<std::string> records;  // before padding to 67
    std::string hour = "07";           // CurrentHour afterwards
    std::string startHour = "07";      // CurrentHour before (voice-tracked when not a number)
};

// Google Test calls PrintTo to show a parameter in failure output, and printing only the name
// keeps each row's message short.
void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << c.name;
}

class KeywordLines : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordLines, FirstRuleFoundGivesTheRecord) {
    const KeywordCase& c = GetParam();
    ReaderFixture f;
    // One traffic break at 07:15 gives the merge point rows a record to copy into the output.
    f.setTraffic({"I", "C0715:00SPOT", "L0715RTM"});
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    context.state.CurrentHour = c.startHour;
    // VoiceTrackHour goes on whenever the start hour is not "07", which in this table means the
    // two "x7" rows.
    context.state.VoiceTrackHour = c.startHour != "07";
    KeywordWindow window;
    // The window starts with a stale DIRECTIVE, so rows expecting NoKeyword pass only if
    // ReadKeywordLine loads c.line into the window before searching.
    window.set("left over from an earlier line: DIRECTIVE");
    EXPECT_EQ(ReadKeywordLine(context, c.line, window, kRules), c.result);
    // The table lists records before padding, so they go through test::Records before being
    // compared with what was written.
    EXPECT_EQ(f.written(), test::Records(c.records));
    EXPECT_EQ(context.state.CurrentHour, c.hour);
}

// Voice track cart record: time 0000:00, cart VT01 in columns 9-12, text VOICE padded to 26
// columns, then length 0045 in columns 39-42.
const std::string kVoiceTrackRecord = "C0000:00VT01VOICE" + std::string(21, ' ') + "0045";

// The rows show that a rule's place in kRules decides, not its column. The directive at column 1
// loses to the voice track cart at column 20, whose cart, length and text lie 8, 13 and 18 columns
// after the keyword. A keyword that occurs twice is read at its first place, and line-start
// keywords count only at column 1. Rules that write nothing still return Read, and a failed cart
// expansion returns Stop with no record.
INSTANTIATE_TEST_SUITE_P(
    Table, KeywordLines,
    ::testing::Values(
        KeywordCase{"EarlierRuleWinsWhereverItStands",
                    LineBuilder()
                        .at(1, "DIRECTIVE_LR")
                        .at(20, "CART_VT")
                        .at(28, "VT01")
                        .at(33, "0045")
                        .at(38, "VOICE"),
                    KeywordLineResult::Read,
                    {kVoiceTrackRecord}},
        KeywordCase{"AlternativeOnlyWhenTheKeywordIsAbsent",
                    LineBuilder().at(1, "CART VT").at(9, "AAAA").at(20, "CART_VT").at(28, "BBBB"),
                    KeywordLineResult::Read,
                    {"C0000:00BBBB"}},
        KeywordCase{"AlternativeAlone",
                    LineBuilder().at(3, "cart vt").at(11, "vt01").at(16, "0045").at(21, "VOICE"),
                    KeywordLineResult::Read,
                    {kVoiceTrackRecord}},
        KeywordCase{"RepeatedKeywordReadAtItsFirstPlace",
                    LineBuilder()
                        .at(1, "Function_01")
                        .at(13, "45")
                        .at(16, "FIRST")
                        .at(60, "FUNCTION_02")
                        .at(72, "50"),
                    KeywordLineResult::Read,
                    {"D0745CR01" + std::string(22, ' ') + "FIRST"}},
        KeywordCase{"KeywordAtLineEndGivesBlankFields",
                    "A NOTE DIRECTIVE",
                    KeywordLineResult::Read,
                    {"D07"}},
        KeywordCase{"KeywordBeyondColumn255IsNotSeen",
                    std::string(250, ' ') + "FUNCTION_03",
                    KeywordLineResult::NoKeyword,
                    {}},
        KeywordCase{"MergeMinuteFromItsFieldWhereverTheKeywordStands",
                    LineBuilder().at(1, "xx").at(14, "15").at(20, "traffic merge"),
                    KeywordLineResult::Read,
                    {"C0715:00SPOT"}},
        KeywordCase{"LineStartKeywordAtTheStart",
                    LineBuilder().at(1, "starthour").at(16, "9"),
                    KeywordLineResult::Read,
                    {},
                    "09"},
        KeywordCase{"LineStartKeywordElsewhereIsNotSeen",
                    LineBuilder().at(2, "STARTHOUR").at(16, "09"),
                    KeywordLineResult::NoKeyword,
                    {}},
        KeywordCase{"RuleBeforeTheHourLineWins",
                    LineBuilder().at(1, "STARTHOUR").at(16, "09").at(20, "DIRECTIVE_LR"),
                    KeywordLineResult::Read,
                    {"D07  LR"}},
        KeywordCase{"HourLineBeatsALaterRule",
                    LineBuilder().at(1, "STARTHOUR").at(16, "09").at(20, "FUNCTION_03"),
                    KeywordLineResult::Read,
                    {},
                    "09"},
        KeywordCase{"EarlierRuleBeatsTheNothingRule",
                    "StopLogNote FUNCTION_03",
                    KeywordLineResult::Read,
                    {"D07  CR03"}},
        KeywordCase{"NothingRuleByItsKeyword", "STARTLOGNOTE more", KeywordLineResult::Read, {}},
        KeywordCase{"NothingRuleByItsAlternative", "stoplognote", KeywordLineResult::Read, {}},
        KeywordCase{
            "EmptyAlternativeIsNeverTried", "JUST A NOTE", KeywordLineResult::NoKeyword, {}},
        KeywordCase{"EmptyLine", "", KeywordLineResult::NoKeyword, {}},
        KeywordCase{"FailedCartExpansionStops",
                    LineBuilder().at(1, "CART_VT").at(9, "AB##"),
                    KeywordLineResult::Stop,
                    {},
                    "x7",
                    "x7"},
        KeywordCase{"BadHourHarmlessWithoutACart",
                    "DIRECTIVE",
                    KeywordLineResult::Read,
                    {"Dx7"},
                    "x7",
                    "x7"}),
    [](const auto& row) { return std::string(row.param.name); });

// One hour field as cut from the line, with the CurrentHour and meter it should leave.
struct HourCase {
    const char* name;
    std::string field;
    std::string hour;
    int meter;  // -1: left where it was
};

class HourLine : public ::testing::TestWithParam<HourCase> {};

TEST_P(HourLine, SetsHourAndMeter) {
    const HourCase& c = GetParam();
    ReaderFixture f;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    // The meter starts at -1, so rows expecting -1 prove ApplyHourLine left it alone.
    f.display.meters[0] = -1;
    // The line holds only the keyword, so no voice track text affects these rows and only the
    // field is read.
    ApplyHourLine(context, "STARTHOUR", c.field);
    EXPECT_EQ(context.state.CurrentHour, c.hour);
    EXPECT_EQ(f.meter(), c.meter);
}

// Numeric hours set the meter to hour*100/24 truncated: 06 gives 25, 07 gives 29.17 so 29, 21
// gives 87.5 so 87, and 99 gives 412, held at 100. A blank before a digit and a lone digit both
// become "07". A field with a blank after the digit or with a letter is kept as read and leaves
// the meter alone, as does midnight.
INSTANTIATE_TEST_SUITE_P(Fields, HourLine,
                         ::testing::Values(HourCase{"Digits", "06", "06", 25},
                                           HourCase{"BlankThenDigit", " 7", "07", 29},
                                           HourCase{"Evening", "21", "21", 87},
                                           HourCase{"Midnight", "00", "00", -1},
                                           HourCase{"TwentyFour", "24", "24", 100},
                                           HourCase{"BeyondTheDayHeldAt100", "99", "99", 100},
                                           HourCase{"DigitThenBlankStaysAsRead", "7 ", "7 ", -1},
                                           HourCase{"LetterStaysAsRead", "x7", "x7", -1},
                                           HourCase{"SingleDigitAtLineEnd", "7", "07", 29},
                                           HourCase{"EmptyField", "", "", -1},
                                           HourCase{"NegativeWrittenWithSign", "-5", "-0", -1}),
                         [](const auto& row) { return std::string(row.param.name); });

// ApplyHourLine finds the voice track keyword anywhere in the line, in either case and with "_" or
// a blank, and takes the two characters after it as the code.
TEST(HourLine, VoiceTrackKeywordSetsCodeAndItsAbsenceKeepsIt) {
    ReaderFixture f;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    ApplyHourLine(context, "STARTHOUR      07  voice_track12 more", "07");
    EXPECT_TRUE(context.state.VoiceTrackHour);
    EXPECT_EQ(context.state.VoiceTrackCode, "12");

    // An hour line without the keyword clears VoiceTrackHour but keeps the old code, so a later
    // cart expansion can still use "12".
    ApplyHourLine(context, "STARTHOUR      08", "08");
    EXPECT_FALSE(context.state.VoiceTrackHour);
    EXPECT_EQ(context.state.VoiceTrackCode, "12");

    ApplyHourLine(context, "STARTHOUR      09 VOICE TRACK", "09");  // code missing: empty
    EXPECT_TRUE(context.state.VoiceTrackHour);
    EXPECT_EQ(context.state.VoiceTrackCode, "");

    ApplyHourLine(context, std::string(250, ' ') + "VOICE TRACK07", "10");  // beyond column 255
    // Past column 255 the keyword is not seen, so this hour is not voice-tracked.
    EXPECT_FALSE(context.state.VoiceTrackHour);
}

// One expansion row: the station's MacroConvert switch, the hour state, VoiceTrackCode, the cart
// as read and the cart expected back.
struct ExpandCase {
    const char* name;
    bool macroConvert;
    bool voiceTrackHour;
    std::string hour;
    std::string code;
    std::string cart;
    std::string expected;
};

class CartRule : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(CartRule, ExpandsOnlyWhenAskedAndCutsToFour) {
    const ExpandCase& c = GetParam();
    ReaderFixture f;  // merge date is a Sunday
    // MacroConvert and a voice-tracked hour are each enough on their own to turn expansion on, as
    // the first two rows show.
    f.state.Station.MacroConvert = c.macroConvert;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    context.state.VoiceTrackHour = c.voiceTrackHour;
    context.state.CurrentHour = c.hour;
    context.state.VoiceTrackCode = c.code;
    EXPECT_EQ(context.expandCart(c.cart), c.expected);
}

// With expansion on, "%^" becomes a two-character code from the merge date and CurrentHour (7C at
// 12 and 00, 71 at 13), and "##" becomes VoiceTrackCode. Only the first pair is replaced and the
// result is cut to four, so "A##B##" gives "A07B". An hour of 24 leaves "%^" but still fills "##".
// Without expansion the cart is only cut to four, and a bad hour goes unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Rule, CartRule,
    ::testing::Values(
        ExpandCase{"SundayNoon", true, false, "12", "00", "%^", "7C"},
        ExpandCase{"SundayMidnight", false, true, "00", "00", "%^", "7C"},
        ExpandCase{"SundayOnePm", true, false, "13", "00", "%^", "71"},
        ExpandCase{"VoiceTrackCode", false, true, "07", "07", "##AB", "07AB"},
        ExpandCase{"FirstPairOnlyThenCut", false, true, "07", "07", "A##B##", "A07B"},
        ExpandCase{"NoExpansionAsRead", false, false, "07", "07", "%^##", "%^##"},
        ExpandCase{"NoExpansionCutToFour", false, false, "07", "07", "ABCDEF", "ABCD"},
        ExpandCase{"HourBeyondDayKeepsPercentAndCaret", true, false, "24", "07", "%^##", "%^07"},
        ExpandCase{"BadHourWithoutExpansionIsHarmless", false, false, "x7", "00", "%^", "%^"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CartRule, HourThatIsNotANumberIsReportedAndStops) {
    ReaderFixture f;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    context.state.CurrentHour = "x7";
    // An hour that is not a number makes expandCart return nullopt and raise CriticalError.
    EXPECT_EQ(context.expandCart("AB##"), std::nullopt);
    EXPECT_TRUE(f.state.CriticalError);
    // flush is called before the report text is read, and that text must name the bad hour "x7".
    context.report.flush();
    EXPECT_NE(f.reportText().find("x7"), std::string::npos);
    // The failure also shows exactly one message on the display, of kind Error.
    ASSERT_EQ(f.display.messages.size(), 1u);
    EXPECT_EQ(f.display.messages[0].kind, MessageKind::Error);
}

// Cart record columns: the cart upper-cased and padded to four in 9-12, the text padded to 26 in
// 13-38, the length and a blank in 39-43, then the fourth argument right-aligned in 44-47 and the
// fifth in 48-53.
TEST(Builders, CartRecordColumns) {
    const std::string r = BuildCartRecord("ab1", "SONG", "0325", "00", "7");
    EXPECT_EQ(r, "C0000:00AB1 SONG" + std::string(22, ' ') + "0325 " + "  00" + "     7");
    EXPECT_EQ(r.substr(8, 4), "AB1 ");
    EXPECT_EQ(r.substr(38, 5), "0325 ");
    EXPECT_EQ(r.substr(43, 4), "  00");
    EXPECT_EQ(r.substr(47, 6), "     7");
}

TEST(Builders, NotesKeepTheirText) {
    // A DCR note has minute 00, the cart in its own case, ".DCR ", then the description cut to 15
    // characters.
    EXPECT_EQ(BuildDcrNote("07", "hc12", "A DESCRIPTION LONGER THAN 15"),
              "L0700hc12.DCR A DESCRIPTION L");
    // A log note is "L", the hour, the minute, then the text unpadded.
    EXPECT_EQ(BuildLogNote("07", "45", "note text"), "L0745note text");
    // A short hour keeps the minute in columns 4-5.
    EXPECT_EQ(BuildLogNote("", "45", "x"), "L  45x");
}

TEST(Builders, NoteMinute) {
    // Fields are read as a two-digit minute: a blank-led or lone digit is zero-padded, 75 is held
    // at 59, and "+4" reads as 04. A letter, a trailing blank, "-3" or an empty field give "00".
    const std::pair<std::string, std::string> cases[] = {
        {"07", "07"}, {" 7", "07"}, {"5", "05"}, {"59", "59"}, {"75", "59"},
        {"x5", "00"}, {"7 ", "00"}, {"", "00"},  {"-3", "00"}, {"+4", "04"}};
    for (const auto& [field, minute] : cases) {
        EXPECT_EQ(NoteMinute(field), minute) << '"' << field << '"';
    }
}

TEST(Builders, DirectiveColumns) {
    // "DIRECTIVE" at column 3, "_", type LR, minute at p+13, parameter at p+16, text at p+21.
    const std::string line = LineBuilder()
                                 .at(3, "DIRECTIVE_LR")
                                 .at(16, "15")
                                 .at(19, "0500")
                                 .at(24, "LOAD RANDOM DESCRIPTION")
                                 .str();
    // With the Searched layout the type is read after the "_". The keyword is at column 3, so the
    // minute is read at 16 (p+13) and the parameter at 19 (p+16).
    const std::string r = BuildDirective("07", line, 3, KeywordLayout::Searched);
    EXPECT_EQ(r.substr(0, 11), "D0715LR0500");
    // Columns 12-31 are blank between the parameter and the text.
    EXPECT_EQ(r.substr(11, 20), std::string(20, ' '));
    // The text takes 29 columns from column 32: its 23 characters and six blanks.
    EXPECT_EQ(r.substr(31), "LOAD RANDOM DESCRIPTION      ");
    EXPECT_EQ(r.size(), 60u);

    // Load window: two parameter characters and two blanks.
    const std::string lw = LineBuilder().at(1, "DIRECTIVE_lw").at(14, "30").at(17, "0399").str();
    // Type "lw" keeps its case, and as a load window it keeps only "03" of "0399" followed by two
    // blanks.
    EXPECT_EQ(BuildDirective("08", lw, 1, KeywordLayout::Searched).substr(0, 11), "D0830lw03  ");

    // Without "_" the type is read right after the keyword.
    const std::string plain = LineBuilder().at(1, "DIRECTIVELS").at(14, "05").str();
    EXPECT_EQ(BuildDirective("09", plain, 1, KeywordLayout::Searched).substr(0, 7), "D0905LS");

    // A line ending inside the fields keeps every column.
    const std::string cut = BuildDirective("09", "DIRECTIVE_L", 1, KeywordLayout::Searched);
    // The minute field lies past the line end, so it stays blank. The type is "L" plus a blank,
    // and the record is still 60 columns: 7 plus 53 blanks.
    EXPECT_EQ(cut, "D09  L " + std::string(53, ' '));

    // Fixed layout: the type always one column after the assumed "_".
    const std::string fixed = LineBuilder().at(5, "DIRECTIVE").at(14, "xLR").at(18, "10").str();
    // The keyword is at 5, so the assumed "_" is column 14 (the "x"), the type is in 15-16 and the
    // minute at 18.
    EXPECT_EQ(BuildDirective("10", fixed, 5, KeywordLayout::Fixed).substr(0, 7), "D1010LR");
}

TEST(Builders, FunctionColumns) {
    const std::string line =
        LineBuilder().at(1, "FUNCTION_07").at(13, "30").at(16, "START RECORDER").str();
    // With the function keyword at column 1, the minute is read at 13 (p+12) and the text at 16
    // (p+15), and the code comes right after "FUNCTION_".
    const std::string r = BuildFunction("11", line, 1, KeywordLayout::Searched);
    // The code 07 follows "CR" in columns 8-9 of the record.
    EXPECT_EQ(r.substr(0, 9), "D1130CR07");
    EXPECT_EQ(r.substr(9, 22), std::string(22, ' '));
    // The text takes 30 columns from column 32, making a 61-column record.
    EXPECT_EQ(r.substr(31), "START RECORDER" + std::string(16, ' '));
    EXPECT_EQ(r.size(), 61u);

    const std::string plain = LineBuilder().at(1, "FUNCTION12").at(13, "45").str();
    EXPECT_EQ(BuildFunction("11", plain, 1, KeywordLayout::Searched).substr(0, 9), "D1145CR12");

    // A short line: the code stays in columns 8-9 and DirType in 6-7.
    EXPECT_EQ(BuildFunction("11", "FUNCTION_7", 1, KeywordLayout::Searched).substr(0, 9),
              "D11  CR7 ");
}

// The cart "v##a" gets VoiceTrackCode in place of "##" and is upper-cased to V07A. Its length is
// read 13 columns after the keyword and its text 18 after.
TEST(Builders, VoiceTrackCart) {
    ReaderFixture f;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    context.state.VoiceTrackCode = "07";
    const std::string line =
        LineBuilder().at(1, "CART_VT").at(9, "v##a").at(14, "0130").at(19, "VOICE BREAK").str();
    EXPECT_EQ(BuildVoiceTrackCart(context, line, 1),
              "C0000:00V07AVOICE BREAK" + std::string(15, ' ') + "0130 ");
}

// Directive, function and load window failures give hour:minute and then the command, while a
// voice track failure gives only the hour.
TEST(Builders, Results98FailureLines) {
    EXPECT_EQ(Results98FailureLine(Results98Command::Directive, "07", "15", "@DDLR15"),
              "Music Log: Unable to add Directive record to log - 07:15 @DDLR15");
    EXPECT_EQ(Results98FailureLine(Results98Command::Function, "07", "15", "@DF"),
              "Music Log: Unable to add Function record to log - 07:15 @DF");
    EXPECT_EQ(Results98FailureLine(Results98Command::LoadWindow, "07", "15", "@DW"),
              "Music Log: Unable to add Load Window record to log - 07:15 @DW");
    EXPECT_EQ(Results98FailureLine(Results98Command::VoiceTrack, "07", "15", "@V"),
              "Music Log: Unable to add Voice Track record to log in hour 07 - @V");
}

// With no traffic log, mergePoint succeeds without touching MergeTime or showing a message.
TEST(ReaderContext, MergePointWithoutTrafficLogIsSkipped) {
    ReaderFixture f;
    f.state.Station.UseTRLog = false;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    EXPECT_TRUE(context.mergePoint("15"));
    EXPECT_EQ(context.state.MergeTime, "0000");
    EXPECT_TRUE(f.display.messages.empty());
}

// setMeter clamps to 0-100 and passes only changes on: the second 25 is dropped, 412 becomes 100
// and -4 becomes 0.
TEST(ReaderContext, MeterIsHeldWithinRangeAndSetOnlyOnChange) {
    ReaderFixture f;
    f.display.recordMeterHistory = true;
    ReaderContext context(f.state, f.display, ErrorReport(f.report));
    context.setMeter(25);
    context.setMeter(25);
    context.setMeter(412);
    context.setMeter(-4);
    EXPECT_EQ(f.display.meterHistory[0], (std::vector<int>{25, 100, 0}));
}

}  // namespace
}  // namespace tx
