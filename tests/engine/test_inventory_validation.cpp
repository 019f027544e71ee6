/*
 * Tests the cart date check, the cart length text and the inventory validation step of a merge
 * run. Inventory records are built in memory with start and end seconds from DayStart and DayEnd,
 * and log lines of kRecordWidth columns come from Line. For each test the fixture creates an empty
 * error report and a fresh RunState. ValidateInventory then rewrites the lines of found carts in
 * state.Output. It writes invalid and missing carts to the report, and adds a memo line when there
 * are any.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "merge/validation.h"
#include "records/text_rules.h"
#include "report/error_report.h"
#include "scripted_display.h"

namespace tx {
namespace {

// Merge day for every test; by default the inventory records run from ten days before it to ten
// days after it.
const QDate kMergeDate(2011, 3, 7);

// Inventory date field of the first second of a day.
std::int32_t DayStart(QDate date) {
    // The seconds use the inventory test's scale, where day 25569 starts at 28800. For 2011-03-07,
    // day 40609 gives (40609 - 25569) * 86400 + 28800 = 1299484800.
    const long long day = QDate(1899, 12, 30).daysTo(date);
    return static_cast<std::int32_t>((day - 25569) * 86400 + 28800);
}
std::int32_t DayEnd(QDate date) {
    // One hour into the same day, so an end of DayEnd(d) still makes day d valid.
    return DayStart(date) + 3600;
}

// Writes lowest byte first, like the file. Going through uint32_t keeps the bit pattern of a
// negative value.
void PutInt(InventoryRecord& r, std::size_t offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t k = 0; k < 4; ++k) {
        r.bytes[offset + k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    }
}

// The default dates make the cart valid on the merge day. Cart and title are cut to 9 and 25
// bytes, the sizes of their fields.
InventoryRecord Inv(const std::string& cart, const std::string& title, std::int32_t length,
                    std::int32_t start = DayStart(kMergeDate.addDays(-10)),
                    std::int32_t end = DayEnd(kMergeDate.addDays(10))) {
    InventoryRecord r;
    std::memcpy(r.bytes.data(), cart.data(), std::min<std::size_t>(cart.size(), 9));
    std::memcpy(r.bytes.data() + 9, title.data(), std::min<std::size_t>(title.size(), 25));
    PutInt(r, 43, length);
    PutInt(r, 47, start);
    PutInt(r, 51, end);
    return r;
}

// Layout: type letter, "1000:00", a four-character cart at columns 8-11, a 26-column description
// from column 12, the length "0030" at 38, then more fields from 43, padded to kRecordWidth.
std::string Line(const std::string& type, const std::string& cart, const std::string& desc) {
    return PadRight(type + "1000:00" + cart + PadRight(desc, 26) + "0030   AB  1234  PROD",
                    kRecordWidth);
}

// Valid only when the merge day lies within the start day through the end day, both included; an
// end of 0 or a null merge date is invalid.
TEST(CartDateValid, MergeDayMustLieWithinTheCartsDays) {
    struct Row {
        const char* name;
        std::int32_t start, end;
        QDate mergeDate;
        bool valid;
    };
    const Row rows[] = {
        {"well within", DayStart(kMergeDate.addDays(-10)), DayEnd(kMergeDate.addDays(10)),
         kMergeDate, true},
        {"first and last day", DayStart(kMergeDate), DayEnd(kMergeDate), kMergeDate, true},
        {"ended the day before", DayStart(kMergeDate.addDays(-10)), DayEnd(kMergeDate.addDays(-1)),
         kMergeDate, false},
        {"starts the day after", DayStart(kMergeDate.addDays(1)), DayEnd(kMergeDate.addDays(9)),
         kMergeDate, false},
        {"end date 0", DayStart(kMergeDate.addDays(-10)), 0, kMergeDate, false},
        {"no merge date is day 0", DayStart(kMergeDate.addDays(-10)), DayEnd(kMergeDate), QDate(),
         false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CartDateValid(row.start, row.end, row.mergeDate), row.valid) << row.name;
    }
}

// Hundredths round half to even into whole seconds, then split into minutes and two-digit seconds.
// For example, 18760 is 187.6 s, which rounds to 188 s, or 3:08, giving "0308". 5950 rounds to 60
// s and "0100", and 5850 rounds to 58 s.
TEST(FormatCartLength, RoundsToWholeSecondsBeforeSplitting) {
    struct Row {
        const char* name;
        std::int32_t hundredths;
        const char* text;
    };
    const Row rows[] = {
        {"rounds up", 18760, "0308"},
        {"carries into the minute", 5960, "0100"},
        {"half to even, up", 5950, "0100"},
        {"half to even, down", 5850, "0058"},
        {"just below a half", 5849, "0058"},
        {"zero", 0, "0000"},
        {"hundred minutes", 600000, "10000"},
        {"negative counts as zero", -500, "0000"},
        {"largest value", 2147483647, "35791356"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatCartLength(row.hundredths), row.text) << row.name;
    }
}

class InventoryValidationTest : public ::testing::Test {
  protected:
    // The two-row test calls SetUp again, so these assignments reset the display and state and
    // empty the report before the second row.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        report = dir.filePath("Error01.txt");
        display = ScriptedDisplay();
        state = RunState();
        ASSERT_TRUE(CreateErrorReport(display, report));
        // The run state points at the fixture's own display member, the one the assertions read.
        state.Display = &display;
        state.MergeDate = kMergeDate;
    }

    std::string Report() const { return test::ReadBytes(report); }

    QTemporaryDir dir;
    QString report;
    ScriptedDisplay display;
    RunState state;
};

const std::string kMemo =
    "Inventory validation has found carts missing or out-of-date. Check the error report.\r\n";

TEST_F(InventoryValidationTest, UpdatesFoundCartsAndReportsMissingAndOutOfDateOnes) {
    const std::vector<std::string> log = {
        PadRight("I0000Traffic log header", kRecordWidth),
        Line("C", "AB12", "Log desc one"),      // 1
        Line("C", "CD34", "Expired spot"),      // 2
        Line("C", "gh78", "Lower-case cart"),   // 3
        Line("C", "MISS", "Not in inventory"),  // 4
        Line("C", "****", "Open avail"),        // 5
        PadRight("D1000LW01", kRecordWidth),    // 6
        Line("C", "LONG", "Very long cart"),    // 7
        Line("c", "ZZ99", "Lower-case type"),   // 8
        "C1000:08AB12",                         // 9: a short line
    };
    struct Row {
        const char* name;
        bool keepLogDesc;
    };
    // Each row runs the whole validation on a freshly reset fixture.
    for (const Row row : {Row{"inventory titles", false}, Row{"log descriptions kept", true}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        state.Station.KeepLogDesc = row.keepLogDesc;
        // Unsorted: the validation sorts before looking up.
        state.Inventory.records = {
            Inv("ZZ99", "Last cart", 18760),
            Inv("AB12", "Spot one from inventory", 5960),
            Inv("LONG", "A thousand minutes", 6000000),
            Inv("CD34", "Expired in inventory", 3000, DayStart(kMergeDate.addDays(-10)),
                DayEnd(kMergeDate.addDays(-1))),
            Inv("GH78", "Not yet valid", 1000, DayStart(kMergeDate.addDays(1)),
                DayEnd(kMergeDate.addDays(9))),
        };
        state.Inventory.recordCount = state.Inventory.records.size();
        state.Inventory.loaded = true;
        state.Output.records() = log;

        ValidateInventory(state, display, ErrorReport(report));

        // Columns 1-12, the description (26), the length (5), columns 44 on.
        auto updated = [&](const std::string& line, const std::string& title,
                           const std::string& length) {
            const std::string head = PadRight(line.substr(0, 12), 12);
            const std::string desc =
                row.keepLogDesc ? PadRight(line.substr(std::min<std::size_t>(12, line.size())), 26)
                                      .substr(0, 26)
                                : PadRight(title, 26);
            const std::string tail = line.size() > 43 ? line.substr(43) : "";
            return PadRight(head + desc + PadRight(length, 5) + tail, kRecordWidth);
        };
        // Found carts are rewritten even when their dates are invalid. MISS, the open avail and
        // the D record stay as written. "gh78" finds GH78, the lower-case type "c" counts as a
        // cart line, and the short line still finds AB12. 3000 and 1000 hundredths give "0030" and
        // "0010".
        const std::vector<std::string> expected = {
            log[0],
            updated(log[1], "Spot one from inventory", "0100"),
            updated(log[2], "Expired in inventory", "0030"),
            updated(log[3], "Not yet valid", "0010"),
            log[4],
            log[5],
            log[6],
            updated(log[7], "A thousand minutes", "10000"),  // "100000" cut to five columns
            updated(log[8], "Last cart", "0308"),
            updated(log[9], "Spot one from inventory", "0100"),
        };
        EXPECT_EQ(state.Output.records(), expected);
        for (const std::string_view line : state.Output.records()) {
            EXPECT_EQ(line.size(), kRecordWidth) << line;
        }
        // Each report line has a 14-column label, the cart and a space, then 54 columns of the log
        // line from column 12.
        EXPECT_EQ(Report(), "Invalid Date: CD34 " + log[2].substr(12, 54) + "\r\n" +
                                "Invalid Date: GH78 " + log[3].substr(12, 54) + "\r\n" +
                                "MISSING:      MISS " + log[4].substr(12, 54) + "\r\n");
        EXPECT_EQ(display.memo, std::vector<std::string>{kMemo});
        EXPECT_FALSE(state.CriticalError);
        EXPECT_EQ(display.thirdMeterCaption, "Inventory");
        EXPECT_EQ(display.meters[static_cast<int>(Meter::Inventory)], 100);
        // A busy depth back at zero shows the validation left no busy state open.
        EXPECT_EQ(display.busyDepth, 0);
    }
}

// When loaded is false the records are not used: AB12 is reported missing and its line is left
// unchanged.
TEST_F(InventoryValidationTest, InventoryThatWasNotLoadedFindsNothing) {
    state.Inventory.records = {Inv("AB12", "Would be found", 3000)};
    state.Inventory.loaded = false;
    const std::string line = Line("C", "AB12", "Spot");
    state.Output.records() = {line};
    ValidateInventory(state, display, ErrorReport(report));
    EXPECT_EQ(state.Output.records(), std::vector<std::string>{line});
    EXPECT_EQ(Report(), "MISSING:      AB12 " + line.substr(12, 54) + "\r\n");
    EXPECT_EQ(display.memo, std::vector<std::string>{kMemo});
}

// Every cart is found and in date, and the open avail is skipped, so the report stays empty and no
// memo line is added.
TEST_F(InventoryValidationTest, NoProblemNoMemoLine) {
    state.Inventory.records = {Inv("AB12", "Spot", 3000)};
    state.Inventory.loaded = true;
    state.Output.records() = {Line("C", "AB12", "Spot"), Line("C", "****", "Open avail")};
    ValidateInventory(state, display, ErrorReport(report));
    EXPECT_EQ(Report(), "");
    EXPECT_TRUE(display.memo.empty());
}

}  // namespace
}  // namespace tx
