/*
 * Tests MergeTrafficBreak, which copies one break of the loaded traffic log into state.Output.
 * Load fills TrafficLog and then rebuilds the TrafficBreaks index from it, so the index always
 * matches the log being merged. Merge finds the first record at the given hhmm and copies records
 * up to the RTM log note, dropping some kinds of record. It updates LastMergeTime and may convert
 * cart macros, writing them back into the traffic log. Order problems, missing merge points and
 * missing RTMs are put to the operator as a Yes/No question and written to the error report. Table
 * tests call SetUp again to start each row from a clean run.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "merge/traffic_merge.h"
#include "records/text_rules.h"
#include "report/error_report.h"
#include "scripted_display.h"

namespace tx {
namespace {

std::string Rec(const std::string& text) {
    return PadRight(text, kRecordWidth);
}

// A traffic cart record: time, ":ss", cart, description, length, type code, relay.
std::string Cart(const std::string& hhmm, const std::string& ss, const std::string& cart,
                 const std::string& description) {
    // Layout: "C", hhmm, ":", ss fill the first 8 characters, the 4-character cart sits at indices
    // 8-11 (columns 9-12), then the 26-wide description, length, type code and relay.
    return Rec("C" + hhmm + ":" + ss + cart + PadRight(description, 26) + "0030   AB  1234");
}

// What the merge copies of a record: its first 66 characters.
std::string Copied(const std::string& record) {
    return record.substr(0, 66);
}

class TrafficMergeTest : public ::testing::Test {
  protected:
    // Also starts a fresh run inside a test, for tables of cases.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        display = ScriptedDisplay();
        state = RunState();
        report = dir.filePath("Error01.txt");
        ASSERT_TRUE(CreateErrorReport(display, report));
        state.Display = &display;
        // Macro conversion reads the date, so it is fixed here to keep converted carts the same
        // from run to run.
        state.MergeDate = QDate(2011, 3, 8);  // a Tuesday
        state.Station.SkipOpenAvails = true;
    }

    // Clears the log before appending and rebuilds the break index after, so a test that loads a
    // new log never searches the old one's index.
    void Load(const std::vector<std::string>& records) {
        state.TrafficLog.clear();
        for (const std::string& r : records) {
            state.TrafficLog.appendRecord(r);
        }
        state.TrafficBreaks.build(state.TrafficLog);
    }

    // Defaults to code "07" and no voice tracking; the ErrorReport writes to the fixture's
    // Error01.txt.
    bool Merge(const std::string& time, const std::string& code = "07", bool voiceTrack = false) {
        return MergeTrafficBreak(state, display, ErrorReport(report), time, code, voiceTrack);
    }

    std::string Report() const { return test::ReadBytes(report); }

    QTemporaryDir dir;
    QString report;
    ScriptedDisplay display;
    RunState state;
};

// One day's traffic log with a break at 09:30 that holds every kind of record.
const std::vector<std::string> kDay = {
    Rec("I0000Traffic log for 03/08/11"),
    Cart("0900", "00", "1111", "Earlier break"),
    Rec("L0900RTM"),
    Cart("0930", "00", "AB12", "Spot one"),             // 3
    Cart("0930", "30", "****", "Open avail"),           // 4
    Rec("D0930LW01  load window"),                      // 5
    Rec("D0930" + PadRight("CR01", 26) + "cbsi feed"),  // 6: dropped
    Rec("L0931Sponsor note"),                           // 7
    Rec("P0931Program title"),                          // 8
    Rec("X0931Unknown record type"),                    // 9: neither copied nor counted
    Cart("0931", "15", "cd34", "Spot two"),             // 10
    Rec("l0932rtm"),                                    // 11: the RTM, any case
    Cart("1000", "00", "EF56", "Next break"),
    Rec("L1000RTM"),
};

// Cart records reach the output with the cart field upper-cased: "cd34" in kDay[10] becomes
// "CD34".
std::string Upper12(const std::string& record) {
    std::string out = Copied(record);
    for (std::size_t i = 8; i < 12; ++i) {
        out[i] = UpperChar(out[i]);
    }
    return out;
}

// In every row the cbsi-feed directive and the X record are dropped, the lower-case "l0932rtm"
// ends the break, and LastMergeTime becomes that RTM's 0932; the open avail kDay[4] is dropped
// only when SkipOpenAvails is set and is counted in the report only with MoreInfo.
TEST_F(TrafficMergeTest, CopiesTheBreakUpToItsRtm) {
    struct Row {
        const char* name;
        bool skipOpenAvails;
        bool moreInfo;
        std::vector<std::string> output;
        std::string report;
    };
    const Row rows[] = {
        {"open avails skipped and counted",
         true,
         true,
         {Copied(kDay[3]), Copied(kDay[5]), Copied(kDay[7]), Copied(kDay[8]), Upper12(kDay[10])},
         "Skipped 1 open avails on source traffic log at 09:30.\r\n"},
        {"no count without extended reporting",
         true,
         false,
         {Copied(kDay[3]), Copied(kDay[5]), Copied(kDay[7]), Copied(kDay[8]), Upper12(kDay[10])},
         ""},
        {"open avails kept",
         false,
         true,
         {Copied(kDay[3]), Copied(kDay[4]), Copied(kDay[5]), Copied(kDay[7]), Copied(kDay[8]),
          Upper12(kDay[10])},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Load(kDay);
        state.Station.SkipOpenAvails = row.skipOpenAvails;
        state.Options.MoreInfo = row.moreInfo;
        EXPECT_TRUE(Merge("0930"));
        EXPECT_EQ(state.Output.records(), row.output);
        EXPECT_EQ(Report(), row.report);
        EXPECT_EQ(state.LastMergeTime, "0932");
        EXPECT_FALSE(state.CriticalError);
        EXPECT_TRUE(display.messages.empty());
        // Without macro conversion the traffic log is not rewritten.
        EXPECT_EQ(state.TrafficLog.recordText(10), Copied(kDay[10]));
    }
}

// In a voice-tracked break the log note at 09:31 (kDay[7]) ends the copy and LastMergeTime becomes
// 0931; KeepLogNotes makes the break run on to the RTM.
TEST_F(TrafficMergeTest, LogNoteEndsAVoiceTrackedBreakUnlessLogNotesAreKept) {
    Load(kDay);
    EXPECT_TRUE(Merge("0930", "07", true));
    EXPECT_EQ(state.Output.records(), (std::vector<std::string>{Copied(kDay[3]), Copied(kDay[5])}));
    EXPECT_EQ(state.LastMergeTime, "0931");
    EXPECT_FALSE(state.CriticalError);

    // LastMergeTime is reset because 09:30 is earlier than 09:31 and would otherwise raise the
    // order question.
    state.Output.records().clear();
    state.LastMergeTime = "0000";
    state.Station.KeepLogNotes = true;
    EXPECT_TRUE(Merge("0930", "07", true));
    EXPECT_EQ(state.Output.records(),
              (std::vector<std::string>{Copied(kDay[3]), Copied(kDay[5]), Copied(kDay[7]),
                                        Copied(kDay[8]), Upper12(kDay[10])}));
    EXPECT_EQ(state.LastMergeTime, "0932");
    // A voice-tracked hour converts macros, so the traffic log now holds the converted cart.
    EXPECT_EQ(state.TrafficLog.recordText(10), Upper12(kDay[10]));
}

// Whatever the code's length, the converted cart field stays four characters wide and every later
// field keeps its columns; a code that had to be padded or cut is written to the report as a bad
// conversion.
TEST_F(TrafficMergeTest, ConvertsCartMacrosAndKeepsEveryFieldInItsColumns) {
    struct Row {
        const char* name;
        const char* cart;
        const char* code;
        const char* converted;  // columns 9-12
        bool reported;
    };
    const Row rows[] = {
        {"weekday and hour", "1%^#", "07", "122#", false},
        {"voice track code, upper-cased", "v##1", "ab", "VAB1", false},
        {"short code is padded", "A##1", "7", "A71 ", true},
        {"long code is cut", "A##1", "123", "A123", true},
        {"open avail kept without macros", "****", "07", "****", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        state.Station.MacroConvert = true;
        state.Station.SkipOpenAvails = false;
        const std::string record = Cart("1430", "00", row.cart, "Macro spot");
        Load({record, Rec("L1430RTM")});
        EXPECT_TRUE(Merge("1430", row.code));

        // The first 8 characters, the 4 converted ones and 54 from index 12 add up to the 66
        // characters the merge copies.
        const std::string expected =
            "C1430:00" + std::string(row.converted) + record.substr(12, 54);
        EXPECT_EQ(state.Output.records(), std::vector<std::string>{expected});
        // With MacroConvert the traffic log's own record is replaced by the converted one.
        EXPECT_EQ(state.TrafficLog.recordText(0), expected);
        EXPECT_EQ(Report(), row.reported
                                ? "Bad DCS macro conversion for 1430 " + std::string(row.cart) +
                                      " " + record.substr(12, 54) + "\r\n"
                                : std::string());
        EXPECT_FALSE(state.CriticalError);
    }
}

// Rows cover the three operator questions: the merge point is earlier than LastMergeTime, the
// merge point is missing, or the break has no RTM. Yes returns true, No returns false and adds
// "Merge canceled by user."; each sets CriticalError, and only the first two put a blank line
// before the text.
TEST_F(TrafficMergeTest, EachOperatorQuestionWithBothAnswers) {
    const std::string order =
        "The traffic merge time 09:30 falls\r\nbefore the last merged item at 10:00.\r\n"
        "You may have a missing RTM.";
    const std::string missing = "Missing source traffic log merge point at 09:45";
    const std::string noRtm =
        "Traffic log merge point at 09:30 does not have an RTM (return to music)";
    const std::vector<std::string> openBreak = {Cart("0930", "00", "AB12", "Spot one"),
                                                Cart("0931", "00", "CD34", "Spot two")};
    struct Row {
        const char* name;
        std::function<void(RunState&)> prepare;
        std::string mergeTime;
        MessageAnswer answer;
        bool result;
        std::string question;
        std::string report;
        std::size_t outputLines;
        std::string lastMergeTime;
    };
    const Row rows[] = {
        {"out of order, yes", [](RunState& s) { s.LastMergeTime = "1000"; }, "0930",
         MessageAnswer::Yes, true, order, "\r\n" + order + "\r\n", 0, "1000"},
        {"out of order, no", [](RunState& s) { s.LastMergeTime = "1000"; }, "0930",
         MessageAnswer::No, false, order, "\r\n" + order + "\r\nMerge canceled by user.\r\n", 0,
         "1000"},
        {"missing merge point, yes", [](RunState&) {}, "0945", MessageAnswer::Yes, true, missing,
         "\r\n" + missing + "\r\n", 0, "0000"},
        {"missing merge point, no", [](RunState&) {}, "0945", MessageAnswer::No, false, missing,
         "\r\n" + missing + "\r\nMerge canceled by user.\r\n", 0, "0000"},
        {"no rtm, yes", [](RunState&) {}, "0930", MessageAnswer::Yes, true, noRtm, noRtm + "\r\n",
         2, "0931"},
        {"no rtm, no", [](RunState&) {}, "0930", MessageAnswer::No, false, noRtm,
         noRtm + "\r\nMerge canceled by user.\r\n", 2, "0000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // One queued answer, used by the single question each row expects.
        display.answers = {row.answer};
        Load(openBreak);
        row.prepare(state);

        EXPECT_EQ(Merge(row.mergeTime), row.result);
        ASSERT_EQ(display.messages.size(), 1u);
        EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(display.messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(display.messages[0].text, row.question + "\r\nDo you want to continue merging?");
        EXPECT_EQ(Report(), row.report);
        EXPECT_TRUE(state.CriticalError);
        EXPECT_EQ(state.Output.records().size(), row.outputLines);
        EXPECT_EQ(state.LastMergeTime, row.lastMergeTime);
    }
}

// With no RTM the break runs to the end of the log, so LastMergeTime becomes 1000 and 09:45 is
// then out of order; the first merge already asked about the missing RTM, hence two messages.
TEST_F(TrafficMergeTest, BreakWithoutRtmMakesEveryEarlierMergePointOutOfOrder) {
    Load({Cart("0930", "00", "AB12", "Spot one"), Cart("1000", "00", "CD34", "Spot two")});
    EXPECT_TRUE(Merge("0930"));
    EXPECT_EQ(state.LastMergeTime, "1000");
    EXPECT_TRUE(Merge("0945"));
    ASSERT_EQ(display.messages.size(), 2u);
    EXPECT_EQ(display.messages[1].text,
              "The traffic merge time 09:45 falls\r\nbefore the last merged item at 10:00.\r\n"
              "You may have a missing RTM.\r\nDo you want to continue merging?");
}

TEST_F(TrafficMergeTest, SameMergePointTwiceMergesTheSameBreakAgain) {
    Load(kDay);
    EXPECT_TRUE(Merge("0930"));
    const std::size_t once = state.Output.records().size();
    // 09:32 is the RTM's own time, so the break found there is empty.
    EXPECT_TRUE(Merge("0932"));  // finds the RTM itself: nothing is copied
    EXPECT_EQ(state.Output.records().size(), once);
    // Merging 10:00 twice copies its single cart twice with no question, because a merge time
    // equal to LastMergeTime does not count as earlier.
    EXPECT_TRUE(Merge("1000"));
    EXPECT_TRUE(Merge("1000"));
    EXPECT_EQ(state.Output.records().size(), once + 2);
    EXPECT_EQ(state.Output.records()[once], state.Output.records()[once + 1]);
    EXPECT_TRUE(display.messages.empty());
    EXPECT_FALSE(state.CriticalError);
}

// "09a0" matches "L09A0RTM" regardless of case; the break starts at the first record with that
// time whatever its type, here an RTM, so nothing is copied; LastMergeTime is stored upper-cased.
TEST_F(TrafficMergeTest, BreakSearchIgnoresCaseAndStartsAtTheFirstRecordOfAnyType) {
    Load({Rec("L09A0RTM"), Cart("09a0", "00", "AB12", "Spot"), Rec("L09a0RTM")});
    EXPECT_TRUE(Merge("09a0"));
    EXPECT_TRUE(state.Output.records().empty());  // the first record of that time is an RTM
    EXPECT_EQ(state.LastMergeTime, "09A0");
    EXPECT_TRUE(display.messages.empty());
}

// Both logs have four records, and the second 09:30 break must come from the second log (cart
// DDDD); its 10:00 is absent, so the missing merge point question appears.
TEST_F(TrafficMergeTest, FindsBreaksInANewlyLoadedLogOfTheSameSize) {
    Load({Cart("0930", "00", "AAAA", "First log"), Rec("L0930RTM"),
          Cart("1000", "00", "BBBB", "First log"), Rec("L1000RTM")});
    EXPECT_TRUE(Merge("0930"));
    Load({Cart("0900", "00", "CCCC", "Second log"), Rec("L0900RTM"),
          Cart("0930", "00", "DDDD", "Second log"), Rec("L0930RTM")});
    state.LastMergeTime = "0000";
    EXPECT_TRUE(Merge("0930"));
    ASSERT_EQ(state.Output.records().size(), 2u);
    EXPECT_EQ(state.Output.records()[1].substr(8, 4), "DDDD");
    EXPECT_TRUE(Merge("1000"));  // not in the second log
    EXPECT_EQ(display.messages.size(), 1u);
}

// The hour is read from the merge time only when macros are converted; "x7" is no number, so the
// merge stops with an error message and no output.
TEST_F(TrafficMergeTest, HourThatIsNotANumberStopsAConvertingMerge) {
    const std::vector<std::string> log = {Cart("x730", "00", "%^##", "Spot"), Rec("Lx730RTM")};
    const std::string text = "Music log hour \"x7\" is not a number. Merge stopped.";

    state.Station.MacroConvert = true;
    Load(log);
    state.LastMergeTime = "0800";  // the order check is skipped for a time that is no number
    EXPECT_FALSE(Merge("x730"));
    EXPECT_TRUE(state.Output.records().empty());
    EXPECT_EQ(Report(), text + "\r\n");
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(display.messages[0].text, text);
    EXPECT_TRUE(state.CriticalError);

    // Without conversion the hour is never read: the break is copied.
    SetUp();
    Load(log);
    EXPECT_TRUE(Merge("x730"));
    EXPECT_EQ(state.Output.records(), std::vector<std::string>{Copied(log[0])});
    EXPECT_FALSE(state.CriticalError);
}

}  // namespace
}  // namespace tx
