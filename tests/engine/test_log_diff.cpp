// Comparing two logs: which records were added, removed, moved in time or changed otherwise,
// paired by cart and position; the one-line summary and the listing; the comparison made
// before an output log is replaced.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "records/record_list.h"
#include "report/log_diff.h"

namespace tx {
namespace {

// A cart record at a time HHMM:SS with a cart number and a description.
std::string Cart(const char* time, const char* cart, const char* description = "SPOT") {
    // Builds the record by plain concatenation, then resize both pads with blanks and cuts to 67
    // characters: Cart("1400:00", "5001") is the 16 characters C1400:005001SPOT followed by 51
    // blanks.
    std::string record = std::string("C") + time + cart + description;
    record.resize(67, ' ');
    return record;
}

// Same 67-character layout as Cart with an L in front, but the tests give notes a four-character
// time such as 1000, so the text starts at index 5 where a cart's number starts at index 8.
std::string Note(const char* time, const char* text) {
    std::string record = std::string("L") + time + text;
    record.resize(67, ' ');
    return record;
}

// Appends the records in order, so element k of the vector becomes record k+1 in the differences;
// an empty vector gives an empty log.
ComparedLog Log(const std::vector<std::string>& records) {
    ComparedLog log;
    for (const std::string& record : records) {
        log.append(record);
    }
    return log;
}

using Kind = LogDifference::Kind;

// One expected difference; oldRecord and newRecord are 1-based positions in the before and after
// logs, and 0 stands for the side that has no such record, as in {Kind::Added, 0, 3}.
struct Expected {
    Kind kind;
    std::size_t oldRecord;
    std::size_t newRecord;
};

// Records are paired by identity: a cart's number, or a note's text, with repeats matched in their
// order of occurrence. Time is not part of identity, so a moved record is TimeChanged, while a
// cart with a new description is Changed.
TEST(LogDiffTest, TableOfHandMadeDays) {
    // A header of exactly 67 characters: one I, 39 blanks, eight characters of text and 19 blanks.
    const std::string header = "I" + std::string(39, ' ') + "TX 5.7.1" + std::string(19, ' ');
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::vector<Expected> differences;
        const char* summary;
    };
    // In the second case the new 5009 is record 3 of the after log, so 5002 moves from record 3 to
    // 4 and 2001 from 4 to 5. The summary counts 1 added and 2 times changed, and only its first
    // count carries the word record.
    const Case cases[] = {
        {"identical",
         {header, Cart("1400:00", "5001"), Cart("1400:30", "5002")},
         {header, Cart("1400:00", "5001"), Cart("1400:30", "5002")},
         {},
         "The new log is identical to the existing one."},
        {"one spot added in a break moves the spots after it",
         {header, Cart("1400:00", "5001"), Cart("1400:30", "5002"), Cart("1401:00", "2001")},
         {header, Cart("1400:00", "5001"), Cart("1400:30", "5009"), Cart("1401:00", "5002"),
          Cart("1401:30", "2001")},
         {{Kind::Added, 0, 3}, {Kind::TimeChanged, 3, 4}, {Kind::TimeChanged, 4, 5}},
         "The new log differs from the existing one: 1 record added, 2 times changed."},
        {"a spot removed and another changed otherwise",
         {header, Cart("1400:00", "5001", "FIRST BANK"), Cart("1400:30", "5002"),
          Cart("1401:00", "5003")},
         {header, Cart("1400:00", "5001", "FIRST BANK NEW COPY"), Cart("1401:00", "5003")},
         {{Kind::Changed, 2, 2}, {Kind::Removed, 3, 0}},
         "The new log differs from the existing one: 1 record removed, 1 changed otherwise."},
        {"the same cart twice keeps its position",
         {Cart("0900:00", "ID01"), Cart("0900:10", "2001"), Cart("0959:50", "ID01")},
         {Cart("0900:00", "ID01"), Cart("0900:10", "2001"), Cart("0930:00", "2002"),
          Cart("0959:50", "ID01")},
         {{Kind::Added, 0, 3}},
         "The new log differs from the existing one: 1 record added."},
        {"a note's text is its identity",
         {Note("1000", "OLD NOTE"), Cart("1000:00", "2001")},
         {Note("1000", "NEW NOTE"), Cart("1000:00", "2001")},
         {{Kind::Removed, 1, 0}, {Kind::Added, 0, 1}},
         "The new log differs from the existing one: 1 record added, 1 removed."},
        {"a note moved in time",
         {Note("1000", "NOTE"), Note("1100", "NOTE 2")},
         {Note("1005", "NOTE"), Note("1100", "NOTE 2")},
         {{Kind::TimeChanged, 1, 1}},
         "The new log differs from the existing one: 1 time changed."},
        {"everything removed",
         {Cart("1400:00", "5001"), Cart("1400:30", "5002")},
         {},
         {{Kind::Removed, 1, 0}, {Kind::Removed, 2, 0}},
         "The new log differs from the existing one: 2 records removed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComparedLog before = Log(c.before);
        const ComparedLog after = Log(c.after);
        const LogDiff diff = DiffLogs(before, after);
        // ASSERT stops the whole test when the counts differ, before the loop below could index
        // past the shorter list.
        ASSERT_EQ(diff.differences.size(), c.differences.size());
        for (std::size_t k = 0; k < c.differences.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(diff.differences[k].kind, c.differences[k].kind);
            EXPECT_EQ(diff.differences[k].oldRecord, c.differences[k].oldRecord);
            EXPECT_EQ(diff.differences[k].newRecord, c.differences[k].newRecord);
        }
        // As the cases show, the summary lists its nonzero counts in the order added, removed,
        // times changed, changed otherwise.
        EXPECT_EQ(DiffSummary(diff), c.summary);
    }
}

// A whole day added: the header, notes and carts all count as records, and the counts are
// grouped as the report groups its counts.
TEST(LogDiffTest, LargeCountsAreGroupedAndCountEveryRecordKind) {
    // The header plus 1003 records (502 carts at even k, 501 notes at odd k) makes 1,004 records,
    // all added against an empty log. Many of them share the same text, yet each is counted.
    std::vector<std::string> day = {"I" + std::string(66, ' ')};
    for (int k = 0; k < 1003; ++k) {
        day.push_back(k % 2 == 0 ? Cart("1400:00", "5001") : Note("1400", "NOTE"));
    }
    const ComparedLog before = Log({});
    const ComparedLog after = Log(day);
    const LogDiff diff = DiffLogs(before, after);
    EXPECT_EQ(DiffSummary(diff), "The new log differs from the existing one: 1,004 records added.");
    // With a limit of 1 the listing holds one difference line and one tail line counting the other
    // 1,003 differences.
    const std::vector<std::string> lines = DiffListing(diff, before, after, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "... and 1,003 more differences not listed.");
}

TEST(LogDiffTest, ListingNamesRecordsAndStopsAtTheLimit) {
    const ComparedLog before =
        Log({Cart("1400:00", "5001", "FIRST BANK"), Cart("1400:30", "5002"), Note("1401", "X")});
    const ComparedLog after = Log({Cart("1400:15", "5001", "FIRST BANK"),
                                   Cart("1400:30", "5002", "OTHER"), Cart("1401:00", "5003")});
    const LogDiff diff = DiffLogs(before, after);
    // Positions appear as old -> new, the quoted record loses its trailing blanks, and a changed
    // record takes a was line plus an aligned now line; at position 3 the removal is listed before
    // the addition.
    const std::vector<std::string> lines = DiffListing(diff, before, after, 100);
    const std::vector<std::string> expected = {
        "Time    record 1 -> 1: 1400:00 -> 1400:15 5001FIRST BANK",
        "Changed record 2 -> 2: was C1400:305002SPOT",
        "                       now C1400:305002OTHER",
        "Removed record 3: L1401X",
        "Added   record 3: C1401:005003SPOT",
    };
    EXPECT_EQ(lines, expected);
    // The four differences take five lines, but the limit counts differences: a limit of 1 keeps
    // the time line and reports 3 more.
    const std::vector<std::string> cut = DiffListing(diff, before, after, 1);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1], "... and 3 more differences not listed.");
}

// Every tenth cart (k = 0, 10, ..., 2990) moves by one second, giving 300 time changes. The 3000
// ID01 records and the other carts stay paired, so nothing is added, removed or changed otherwise.
TEST(LogDiffTest, LargeLogsArePairedThroughAnchors) {
    // Too large for the exact table: a day of 3,000 spots where every tenth moved by a
    // second and two breaks were swapped keeps every other record paired.
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (int k = 0; k < 3000; ++k) {
        // Five bytes hold four digits and the terminator; k stays below 3000, so %04d never needs
        // more.
        char cart[5];
        std::snprintf(cart, sizeof cart, "%04d", k);
        before.push_back(Cart("1200:00", cart));
        after.push_back(Cart(k % 10 == 0 ? "1200:01" : "1200:00", cart));
        // Every hour's ID repeats: never an anchor, still paired in order.
        before.push_back(Cart("1200:00", "ID01"));
        after.push_back(Cart("1200:00", "ID01"));
    }
    const LogDiff diff = DiffLogs(Log(before), Log(after));
    EXPECT_EQ(diff.timesChanged, 300u);
    EXPECT_EQ(diff.added + diff.removed + diff.changedOtherwise, 0u);

    // No identity occurs once and the ends differ: the k-th occurrence of a cart on one side
    // pairs with its k-th on the other, and at least one of each swapped pair stays paired.
    std::vector<std::string> ab;
    std::vector<std::string> ba;
    for (int k = 0; k < 600; ++k) {
        ab.push_back(Cart("1200:00", "AAAA"));
        ab.push_back(Cart("1200:00", "BBBB"));
        ba.push_back(Cart("1200:00", "BBBB"));
        ba.push_back(Cart("1200:00", "AAAA"));
    }
    // Only bounds are checked: additions and removals must balance, the differing order must
    // produce at least one of each, and no more than 600 may occur.
    const LogDiff swapped = DiffLogs(Log(ab), Log(ba));
    EXPECT_EQ(swapped.added, swapped.removed);
    EXPECT_GE(swapped.added, 1u);
    EXPECT_LE(swapped.added, 600u);
}

// Lines end at CRLF or LF, a last line without an end still counts, and each line is padded to 67
// characters; empty text gives no records.
TEST(LogDiffTest, RecordsOfAFileAreItsLines) {
    const ComparedLog log = SplitLogRecords("C1400:005001\r\nshort\nlast without end");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], Cart("1400:00", "5001", ""));
    EXPECT_EQ(log[1].substr(0, 6), "short ");
    EXPECT_EQ(log[2].size(), 67u);
    EXPECT_EQ(SplitLogRecords("").size(), 0u);
}

// The existing file holds the two good records. The list adds a line starting with BAD, yet the
// result is still identical, so that line takes no part in the comparison.
TEST(LogDiffTest, ComparisonBeforeAnOverwriteLeavesOutBadLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("030711S2.LOG"));
    ASSERT_TRUE(test::WriteBytes(
        existing, Cart("1400:00", "5001") + "\r\n" + Cart("1400:30", "5002") + "\r\n"));
    RecordList lines{Cart("1400:00", "5001"), "BAD" + Cart("1400:15", "9999"),
                     Cart("1400:30", "5002")};
    OverwriteComparison comparison;
    ASSERT_TRUE(CompareWithExistingLog(existing, lines, comparison));
    EXPECT_EQ(comparison.summary, "The new log is identical to the existing one.");
    EXPECT_TRUE(comparison.listing.empty());

    // Index 2 is the third line, the 5002 record, which moves from 1400:30 to 1401:00: one time
    // change and one listing line.
    lines.set(2, Cart("1401:00", "5002"));
    ASSERT_TRUE(CompareWithExistingLog(existing, lines, comparison));
    EXPECT_EQ(comparison.summary, "The new log differs from the existing one: 1 time changed.");
    ASSERT_EQ(comparison.listing.size(), 1u);

    // When the existing log cannot be read, whether missing or a folder, the call returns false
    // instead of giving a comparison.
    EXPECT_FALSE(
        CompareWithExistingLog(dir.filePath(QStringLiteral("missing.LOG")), lines, comparison));
    EXPECT_FALSE(CompareWithExistingLog(dir.path(), lines, comparison));  // a folder
}

}  // namespace
}  // namespace tx
