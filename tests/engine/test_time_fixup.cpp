/*
 * Tests FixUpTimes, which re-times the records in state.Output in two passes. Each test fills
 * state.Output with fixed-width records made by the helpers below, calls FixUpTimes with an
 * ErrorReport on a fresh Error01.txt, and checks the rewritten records, the exact text of the
 * error file, CriticalError, the return value and what reached the ScriptedDisplay. A record
 * starts with a type letter and an hhmm time, and a cart adds ":ss". Carts are numbered one second
 * apart from the last directive before them. The second pass gives the final result. In debug mode
 * the first pass is also written to OutLog03.TXT.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "merge/validation.h"
#include "records/text_rules.h"
#include "report/error_report.h"
#include "report/report_text.h"
#include "scripted_display.h"

namespace tx {
namespace {

// Pads to kRecordWidth so each built record has the full width the fix-up works on; the midnight
// test checks that this width survives.
std::string Rec(const std::string& text) {
    return PadRight(text, kRecordWidth);
}
// Going by the report texts, D builds a directive, P a program title and L a log note, each with
// its hhmm time right after the type letter.
std::string D(const std::string& hhmm) {
    return Rec("D" + hhmm + "LW01  load window");
}
std::string P(const std::string& hhmm) {
    return Rec("P" + hhmm + "Program title");
}
std::string L(const std::string& hhmm) {
    return Rec("L" + hhmm + "Log note");
}
// A cart with the time it has before the fix-up ("hhmm:ss").
std::string C(const std::string& time = "0000:00", const std::string& type = "C") {
    // The first 8 characters are the type letter plus "hhmm:ss", then the cart fields; by default
    // the cart carries 00:00:00, which the fix-up must overwrite.
    return Rec(type + time + "AB12Cart description           0030   AB  1234");
}
// The fix-up marks a record it drops or cannot read by putting "BAD" in front of it.
std::string Bad(const std::string& line) {
    return "BAD" + line;
}

// Times in report texts come from ReportTime, so the expected texts follow whatever format it uses
// rather than a literal one.
std::string T(int h, int m, int s = 0) {
    return ReportTime(QTime(h, m, s));
}

class TimeFixupTest : public ::testing::Test {
  protected:
    // ProgramDir needs its trailing "/": the debug test expects OutLog03.TXT directly inside the
    // temporary folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        report = dir.filePath("Error01.txt");
        ASSERT_TRUE(CreateErrorReport(display, report));
        state.Display = &display;
        state.ProgramDir = dir.path() + "/";
    }

    std::string Report() const { return ReadFile(report); }
    static std::string ReadFile(const QString& path) { return test::ReadBytes(path); }

    QTemporaryDir dir;
    QString report;
    ScriptedDisplay display;
    RunState state;
};

// problems is the expected return value of FixUpTimes, critical the expected CriticalError, and
// report the whole error file, "" when nothing is written.
struct Scenario {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> output;
    std::string report;
    bool problems;
    bool critical;
};

TEST_F(TimeFixupTest, Scenarios) {
    const std::string moved = "\r\nLog Note originally at 10:30 was moved to " + T(10, 14) +
                              " because \r\n the original time was later than a directive or "
                              "program title.\r\n";
    const std::string notPlaced =
        "\r\nLog note at 10:30 cannot be placed on the log.\r\n There was no time slot "
        "available between previous directive at \r\n " +
        T(10, 0) + " and the current directive at " + T(10, 1) + "\r\n Contents: " + L("1030") +
        "\r\n";
    const std::string earlier = "\r\nA directive or program at " + T(9, 0) +
                                " has an earlier time than\r\nanother that is already on the log "
                                "at " +
                                T(10, 0) +
                                ". This MUST BE corrected \r\nfor the log to be executed "
                                "properly.\r\n";

    // Thirty carts after a directive at 10:59 or 10:58, with the times they should get: s=7 gives
    // "1059:07" (a leading zero below 10) and s=30 gives "1059:30".
    std::vector<std::string> to1059_30 = {D("1059")}, fixed1059_30 = {D("1059")};
    std::vector<std::string> to1058_30 = {D("1058")}, fixed1058_30 = {D("1058")};
    for (int s = 1; s <= 30; ++s) {
        to1059_30.push_back(C());
        to1058_30.push_back(C());
        fixed1059_30.push_back(C("1059:" + std::string(s < 10 ? "0" : "") + std::to_string(s)));
        fixed1058_30.push_back(C("1058:" + std::string(s < 10 ? "0" : "") + std::to_string(s)));
    }
    // A log note at 10:00 after the carts: in crossing the last cart is at 10:59:30 and the note
    // would move to 11:00, crossing the hour, so it is marked bad; in fitting the last cart is at
    // 10:58:30 and the note moves to 10:59.
    std::vector<std::string> crossing = to1059_30, crossingFixed = fixed1059_30;
    crossing.push_back(L("1000"));
    crossingFixed.push_back(Bad(L("1000")));
    std::vector<std::string> fitting = to1058_30, fittingFixed = fixed1058_30;
    fitting.push_back(L("1000"));
    fittingFixed.push_back(L("1059"));

    // Carts take the directive's time plus 1, 2, 3 seconds whatever time they had; a late note
    // moves to one minute before the next directive (10:15 gives 10:14) and its carts follow it;
    // with only 10:00 and 10:01 there is no slot, so the note is dropped and the run is critical.
    const Scenario rows[] = {
        {"carts follow the directive one second apart",
         {Rec("I0000Header 0930"), D("1000"), C("0000:00"), C("0955:12"), C("1200:00")},
         {Rec("I0000Header 0930"), D("1000"), C("1000:01"), C("1000:02"), C("1000:03")},
         "",
         false,
         false},
        {"log note later than the next directive moves before it",
         {D("1000"), L("1030"), C(), C(), D("1015")},
         {D("1000"), L("1014"), C("1014:01"), C("1014:02"), D("1015")},
         moved,
         true,
         false},
        {"log note with no room is dropped",
         {D("1000"), L("1030"), C(), D("1001")},
         {D("1000"), Bad(L("1030")), C("1000:01"), D("1001")},
         notPlaced,
         true,
         true},
        {"log note that would cross the hour is dropped", crossing, crossingFixed,
         "\r\nLog note at " + T(10, 0) + " will cross hours.\r\n Contents: " + L("1000") + "\r\n",
         true, false},
        {"log note that fits follows one minute later", fitting, fittingFixed, "", false, false},
        {"program title before a directive stays and is reported",
         {D("1000"), P("0900"), C(), C()},
         {D("1000"), P("0900"), C("1000:01"), C("1000:02")},
         earlier,
         true,
         true},
        {"lower-case types are handled, others untouched",
         {Rec("I1234Header"), Rec("d1000LW01"), C("0000:00", "c"), Rec("x0000:00 other"),
          Rec("l1000note")},
         {Rec("I1234Header"), Rec("d1000LW01"), C("1000:01", "c"), Rec("x0000:00 other"),
          Rec("l1001note")},
         "",
         false,
         false},
    };
    // Display, state and report are rebuilt for each row so messages, CriticalError and report
    // text from an earlier row cannot leak into the next.
    for (const Scenario& row : rows) {
        SCOPED_TRACE(row.name);
        display = ScriptedDisplay();
        state = RunState();
        state.Display = &display;
        ASSERT_TRUE(CreateErrorReport(display, report));
        state.Output.records() = row.input;

        EXPECT_EQ(FixUpTimes(state, display, ErrorReport(report)), row.problems);
        EXPECT_EQ(state.Output.records(), row.output);
        EXPECT_EQ(Report(), row.report);
        EXPECT_EQ(state.CriticalError, row.critical);
        // No dialog appears in these rows, the last caption is the second pass's, the meter ends
        // at 100 and every busy state that was begun has been ended.
        EXPECT_TRUE(display.messages.empty());
        EXPECT_EQ(display.thirdMeterCaption, "Time FixUp 2");
        EXPECT_EQ(display.meters[static_cast<int>(Meter::Inventory)], 100);
        EXPECT_EQ(display.busyDepth, 0);
    }
}

// Each unreadable record is marked bad and skipped, while the cart after it still counts on from
// the directive (10:00:02); one OK warning is shown and the run becomes critical.
TEST_F(TimeFixupTest, UnreadableTimesAreMarkedBadWithAWarning) {
    // Hours 0-23, minutes 0-59, digits only: each of these is unreadable.
    for (const std::string& bad : {D("1x30"), P("2400"), D("0960"), L(" 930"), L("+130")}) {
        SCOPED_TRACE(bad);
        display = ScriptedDisplay();
        state = RunState();
        state.Display = &display;
        ASSERT_TRUE(CreateErrorReport(display, report));
        state.Output.records() = {D("1000"), C(), bad, C()};

        EXPECT_TRUE(FixUpTimes(state, display, ErrorReport(report)));
        EXPECT_EQ(state.Output.records(),
                  (std::vector<std::string>{D("1000"), C("1000:01"), Bad(bad), C("1000:02")}));
        ASSERT_EQ(display.messages.size(), 1u);
        EXPECT_EQ(display.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(display.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(display.messages[0].text,
                  "Error on record: " + bad + "\r\nCheck the error file.");
        EXPECT_EQ(Report(), "\r\nThere is a bad time value for the following record:\r\n" + bad +
                                "\r\nThis should be corrected. The record was skipped.\r\n\r\n");
        EXPECT_TRUE(state.CriticalError);
    }
}

// The debug file holds the first pass, where the cart follows the 09:00 title (0900:01), with CRLF
// after each line; the final output follows the 10:00 directive instead.
TEST_F(TimeFixupTest, FirstPassIsSavedInDebugMode) {
    state.Options.Debug = true;
    state.Output.records() = {D("1000"), P("0900"), C()};
    FixUpTimes(state, display, ErrorReport(report));
    EXPECT_EQ(ReadFile(dir.filePath("OutLog03.TXT")),
              D("1000") + "\r\n" + P("0900") + "\r\n" + C("0900:01") + "\r\n");
    EXPECT_EQ(state.Output.records().back(), C("1000:01"));
}

// After D2359 the k-th cart gets 23:59:k, so index 59 reaches :59 and indices 60 and 61 cannot go
// further and are held there.
TEST_F(TimeFixupTest, TimesAreHeldAtTheLastSecondOfTheDayAndReported) {
    auto held = [](const std::string& line) {
        return "\r\nA record's time would pass midnight; it was held at " + T(23, 59, 59) +
               ".\r\n Contents: " + line + "\r\n";
    };
    // The first pass runs out of seconds after 23:59:59.
    state.Output.records() = {D("2359")};
    for (int i = 0; i < 61; ++i) {
        state.Output.records().push_back(C());
    }
    EXPECT_TRUE(FixUpTimes(state, display, ErrorReport(report)));
    EXPECT_EQ(state.Output.records()[59], C("2359:59"));
    EXPECT_EQ(state.Output.records()[60], C("2359:59"));
    EXPECT_EQ(state.Output.records()[61], C("2359:59"));
    // Held records keep the full record width.
    for (const std::string_view line : state.Output.records()) {
        EXPECT_EQ(line.size(), kRecordWidth);
    }
    // The first held record in full, the others counted.
    EXPECT_EQ(Report(),
              held(C("2359:59")) + " 1 more records were held at " + T(23, 59, 59) + ".\r\n");
    EXPECT_TRUE(state.CriticalError);

    // Only the second pass, which ignores the earlier program title, runs out.
    display = ScriptedDisplay();
    state = RunState();
    state.Display = &display;
    ASSERT_TRUE(CreateErrorReport(display, report));
    // The first pass counts from the 23:00 title and fits all 62 carts; the second pass counts
    // from 23:59, so carts 60 to 62 (indices 61 to 63) are held and 2 more are counted.
    state.Output.records() = {D("2359"), P("2300")};
    for (int i = 0; i < 62; ++i) {
        state.Output.records().push_back(C());
    }
    EXPECT_TRUE(FixUpTimes(state, display, ErrorReport(report)));
    EXPECT_EQ(state.Output.records()[2], C("2359:01"));
    EXPECT_EQ(state.Output.records()[62], C("2359:59"));
    EXPECT_EQ(state.Output.records()[63], C("2359:59"));
    const std::string text = Report();
    const std::string tail =
        held(C("2359:59")) + " 2 more records were held at " + T(23, 59, 59) + ".\r\n";
    // Only the tail is compared because the report first describes the title that is earlier than
    // the directive.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(RetimeFollowingCarts, RenumbersTheCartsDirectlyAfterTheLine) {
    std::vector<std::string> log = {L("1014"), C("1030:01"), C("1030:02", "c"), D("1015"),
                                    C("1030:03")};
    RetimeFollowingCarts(log, 0);
    EXPECT_EQ(log, (std::vector<std::string>{L("1014"), C("1014:01"), C("1014:02", "c"), D("1015"),
                                             C("1030:03")}));

    // Past the end, or a line without a readable time: nothing changes.
    const std::vector<std::string> before = log;
    RetimeFollowingCarts(log, 5);
    // Index 5 is past the end of the five records, and after this line index 3 has no readable
    // time; in both calls the cart that follows is left as it was.
    log[3] = D("1x15");
    RetimeFollowingCarts(log, 3);
    EXPECT_EQ(log[4], before[4]);
}

// With 200 carts and nothing wrong FixUpTimes returns false; each pass reports every value 0 to
// 100 exactly once, so 2 × 101 = 202 entries and entry 101 is the 0 that starts the second pass.
TEST_F(TimeFixupTest, EachPassMovesTheMeterToOneHundred) {
    display.recordMeterHistory = true;
    for (int i = 0; i < 200; ++i) {
        state.Output.records().push_back(C());
    }
    EXPECT_FALSE(FixUpTimes(state, display, ErrorReport(report)));
    const std::vector<int>& history = display.meterHistory[static_cast<int>(Meter::Inventory)];
    // 0, 1, ... 100 in each pass, each value once.
    ASSERT_EQ(history.size(), 202u);
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i], static_cast<int>(i % 101)) << i;
    }
}

}  // namespace
}  // namespace tx
