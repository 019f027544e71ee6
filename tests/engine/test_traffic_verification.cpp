/*
 * Tests VerifyTraffic, which checks that each cart of the source traffic log is on the merged
 * output log and lists in the error report those that are not. The fixture makes the report in a
 * temporary folder and points RunState at a ScriptedDisplay. Each test loads traffic through Load,
 * sets the output records directly, then checks the return value, the report's bytes, the
 * critical-error flag and the Validate meter.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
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

std::string Rec(const std::string& text) {
    return PadRight(text, kRecordWidth);
}

// Builds a cart record from the type, the time as hhmm:ss, the cart, the description padded to 26
// and a fixed tail, all padded to a record. Cart("C","0930","15","CD34",...) starts
// "C0930:15CD34".
std::string Cart(const std::string& type, const std::string& hhmm, const std::string& ss,
                 const std::string& cart, const std::string& description) {
    return Rec(type + hhmm + ":" + ss + cart + PadRight(description, 26) + "0030");
}

class TrafficVerificationTest : public ::testing::Test {
  protected:
    // Meter history is switched on here so that every value set on a meter is kept for the meter
    // test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        report = dir.filePath("Error01.txt");
        ASSERT_TRUE(CreateErrorReport(display, report));
        state.Display = &display;
        display.recordMeterHistory = true;
    }

    void Load(const std::vector<std::string>& records) {
        for (const std::string& r : records) {
            state.TrafficLog.appendRecord(r);
        }
    }

    std::string Report() const { return test::ReadBytes(report); }

    QTemporaryDir dir;
    QString report;
    ScriptedDisplay display;
    RunState state;
};

const std::string kAllPresent = "  All carts on the source traffic log are on the output log.\r\n";

// Each miss shows how the key is matched. CD34 at 09:30:15 against 09:30:16 differs only by its
// seconds, ef56 against EF56 only by letter case, and GH78 counts although its type is lower case.
// The open avail "****" and the second AB12 are not reported, and the short output records "" and
// "C09" must not stop the comparison.
TEST_F(TrafficVerificationTest, ReportsEveryCartWhoseExactKeyIsMissing) {
    Load({
        Rec("I0000Traffic log"),
        Cart("C", "0930", "00", "AB12", "Present"),
        Cart("C", "0930", "15", "CD34", "One second off"),
        Cart("C", "0930", "30", "ef56", "Copied in upper case"),
        Cart("C", "0930", "45", "****", "Open avail"),
        Cart("C", "0930", "00", "AB12", "Same key as the first"),
        Cart("c", "0931", "00", "GH78", "Lower-case type counts"),
        Rec("L0931RTM"),
    });
    state.Output.records() = {
        Rec("I0000Traffic log"),
        Cart("C", "0930", "00", "AB12", "Present"),
        Cart("C", "0930", "16", "CD34", "One second off"),
        Cart("C", "0930", "30", "EF56", "Copied in upper case"),
        "",
        "C09",
    };

    EXPECT_FALSE(VerifyTraffic(state, display, ErrorReport(report)));

    const std::string sep = SeparatorLine();
    EXPECT_EQ(Report(),
              "Missing traffic log item: 0930 CD34 " + PadRight("One second off", 23) + "\r\n" +
                  "Missing traffic log item: 0930 ef56 " + PadRight("Copied in upper case", 23) +
                  "\r\n" + "Missing traffic log item: 0931 GH78 " +
                  PadRight("Lower-case type counts", 23) + "\r\n" + "\r\n" + sep + "\r\n" +
                  "  Verify has found the carts listed above that are on the source\r\n"
                  "  traffic log but not on the final output log, indicating a missed\r\n"
                  "  merge point. This is usually caused by forgetting to set a traffic\r\n"
                  "  merge point on the music log, or setting one incorrectly.\r\n" +
                  sep + "\r\n\r\n");
    // A missing cart makes the run critical, yet the meter still ends at 100 and every busy state
    // opened is closed again.
    EXPECT_TRUE(state.CriticalError);
    EXPECT_EQ(display.meters[static_cast<int>(Meter::Validate)], 100);
    EXPECT_EQ(display.busyDepth, 0);
}

TEST_F(TrafficVerificationTest, AllPresentOrNoCartsAtAll) {
    struct Row {
        const char* name;
        std::vector<std::string> traffic;
    };
    const Row rows[] = {
        {"every cart merged",
         {Cart("C", "1000", "00", "AB12", "Spot"), Cart("C", "1000", "30", "****", "Unsold"),
          Rec("L1000RTM")}},
        {"no carts", {Rec("I0000Traffic log"), Rec("L1000RTM")}},
        {"empty traffic log", {}},
    };
    // Each row rebuilds display and state, points the new state at the new display and recreates
    // the report, so nothing from an earlier row carries over.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        display = ScriptedDisplay();
        state = RunState();
        state.Display = &display;
        ASSERT_TRUE(CreateErrorReport(display, report));
        Load(row.traffic);
        state.Output.records() = {Cart("C", "1000", "00", "AB12", "Spot")};

        EXPECT_TRUE(VerifyTraffic(state, display, ErrorReport(report)));
        EXPECT_EQ(Report(), kAllPresent);
        EXPECT_FALSE(state.CriticalError);
        EXPECT_EQ(display.meters[static_cast<int>(Meter::Validate)], 100);
        EXPECT_EQ(display.busyDepth, 0);
    }
}

// 300 non-cart records give three records per percent, so a meter set for every record would
// repeat values. The history must hold each percentage from 0 to 100 exactly once, 101 entries.
TEST_F(TrafficVerificationTest, MeterMovesOnlyWhenThePercentageChanges) {
    for (int i = 0; i < 300; ++i) {
        state.TrafficLog.appendRecord(Rec("D1000LW01"));
    }
    EXPECT_TRUE(VerifyTraffic(state, display, ErrorReport(report)));
    const std::vector<int>& history = display.meterHistory[static_cast<int>(Meter::Validate)];
    ASSERT_EQ(history.size(), 101u);  // 0, 1, ... 100, each once
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i], static_cast<int>(i));
    }
}

}  // namespace
}  // namespace tx
