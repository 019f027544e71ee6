/*
 * Checks how log records become durations and table rows. A cart's length comes from its
 * five-character field or from an inventory in hundredths; per-hour totals collect the records
 * they cannot use; load directives total the carts that follow them. Each record gets a row style
 * and cells, the first record of each hour is found, and a log file is loaded for viewing. Logs
 * are built with the record helpers and inventories from raw 55-byte records. Several checks
 * compare one function's result against another that must agree with it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "log_records.h"
#include "records/log_table.h"
#include "records/text_rules.h"

using namespace tx;
using namespace tx::test;

namespace {

// Writes value into four bytes, lowest first, starting at offset at; a negative value goes in as
// its two's complement, so -500, which is 0xFFFFFE0C, is written as 0C FE FF FF.
void PutInt32(std::string& rec, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
        rec[at + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xff);
    }
}

// A sorted inventory of (cart, length in hundredths) pairs.
InventoryArray Inventory(const std::vector<std::pair<std::string, std::int32_t>>& carts) {
    std::string data;
    for (const auto& [cart, hundredths] : carts) {
        // Each record is 55 NUL bytes holding the cart at offset 0, the text Title at 9 and the
        // length in hundredths at 43. ParseInventory must accept the data, and the inventory is
        // sorted before it is returned.
        std::string rec(55, '\0');
        rec.replace(0, cart.size(), cart);
        rec.replace(9, 5, "Title");
        PutInt32(rec, 43, hundredths);
        data += rec;
    }
    InventoryArray inventory;
    EXPECT_TRUE(ParseInventory(data, inventory));
    SortInventory(inventory);
    return inventory;
}

}  // namespace

// After trimming, the last two digits are seconds and the digits before them minutes, of which
// only the low byte counts: 30000 is 300 minutes, 300 - 256 = 44, so 2640 s; -130 has minutes -1,
// low byte 255, so 15330 s. Fewer than three digits is Invalid, while blanks or non-digits give
// None.
TEST(CartLength, LengthFieldRules) {
    struct Case {
        const char* name;
        const char* field;
        CartLength::Kind kind;
        long long seconds;
    };
    const Case cases[] = {
        {"four digits", "0330 ", CartLength::Kind::Counted, 210},
        {"three digits", " 330 ", CartLength::Kind::Counted, 210},
        {"seconds above 59 count as they are", "0099 ", CartLength::Kind::Counted, 99},
        {"minutes keep their low byte", "30000", CartLength::Kind::Counted, 44 * 60},
        {"256 minutes wrap to none", "25600", CartLength::Kind::Counted, 0},
        {"negative minutes keep their low byte", "-130 ", CartLength::Kind::Counted, 255 * 60 + 30},
        {"two digits have no minutes", "30   ", CartLength::Kind::Invalid, 0},
        {"one digit", "    5", CartLength::Kind::Invalid, 0},
        {"a sign alone is no minutes", "-30  ", CartLength::Kind::Invalid, 0},
        {"blank field adds nothing silently", "     ", CartLength::Kind::None, 0},
        {"text adds nothing silently", "3:30 ", CartLength::Kind::None, 0},
        {"inner blank is not a number", "3 30 ", CartLength::Kind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each field goes into the length slot of a single cart at index 0; with no inventory only
        // the field counts.
        const DcsLogArray log = LogOf(CartRecord("0500", "AB12", c.field));
        const CartLength length = CartLengthOf(log, 0, nullptr);
        EXPECT_EQ(length.kind, c.kind);
        EXPECT_EQ(length.seconds, c.seconds);
        // An Invalid result keeps the trimmed field text for the message that names it.
        if (c.kind == CartLength::Kind::Invalid) {
            EXPECT_EQ(length.field, std::string(Trim(c.field)));
        }
    }
}

// Inventory hundredths are rounded half to even. A result below one second, a negative length or a
// cart not found falls back to the log's own field, where 0100 means 60 s.
TEST(CartLength, InventoryLengthsRoundHalvesToEvenAndFallBackBelowOneSecond) {
    const InventoryArray inventory = Inventory({{"AA01", 2950},
                                                {"AA02", 2850},
                                                {"AA03", 40},
                                                {"AA04", 150},
                                                {"AA05", 50},
                                                {"AA06", -500},
                                                {"AA07", 2851}});
    struct Case {
        const char* cart;
        const char* field;
        long long seconds;
    };
    const Case cases[] = {
        {"AA01", "0100 ", 30},                        // 29.5 s rounds up to the even 30
        {"aa01", "0100 ", 30},                        // looked up in lower case
        {"AA02", "0100 ", 28},                        // 28.5 s rounds down to the even 28
        {"AA07", "0100 ", 29}, {"AA04", "0100 ", 2},  // 1.5 s rounds to 2
        {"AA03", "0100 ", 60},                        // 0.4 s rounds to 0: the log's length counts
        {"AA05", "0100 ", 60},                        // 0.5 s rounds to the even 0
        {"AA06", "0100 ", 60},                        // negative
        {"ZZ99", "0100 ", 60},                        // not in the inventory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cart);
        const DcsLogArray log = LogOf(CartRecord("0500", c.cart, c.field));
        const CartLength length = CartLengthOf(log, 0, &inventory);
        EXPECT_EQ(length.kind, CartLength::Kind::Counted);
        EXPECT_EQ(length.seconds, c.seconds);
    }
    // The log's length field must still be a number: a blank one adds nothing even for a cart
    // the inventory knows.
    const DcsLogArray blank = LogOf(CartRecord("0500", "AA01", "     "));
    EXPECT_EQ(CartLengthOf(blank, 0, &inventory).kind, CartLength::Kind::None);
    // A two-digit field is invalid only when the inventory does not give the length.
    const DcsLogArray shortField = LogOf(CartRecord("0500", "AA01", "30"));
    EXPECT_EQ(CartLengthOf(shortField, 0, &inventory).seconds, 30);
    EXPECT_EQ(CartLengthOf(shortField, 0, nullptr).kind, CartLength::Kind::Invalid);
}

TEST(CartLength, RoundedInventorySeconds) {
    // Rounds hundredths to seconds, halves to even: 250 is 2.5 and gives 2, 350 is 3.5 and gives
    // 4, -150 is -1.5 and gives -2, while 49 and 51 fall either side of the half.
    EXPECT_EQ(RoundedInventorySeconds(0), 0);
    EXPECT_EQ(RoundedInventorySeconds(49), 0);
    EXPECT_EQ(RoundedInventorySeconds(51), 1);
    EXPECT_EQ(RoundedInventorySeconds(250), 2);
    EXPECT_EQ(RoundedInventorySeconds(350), 4);
    EXPECT_EQ(RoundedInventorySeconds(-150), -2);
}

TEST(HourTotals, LinesFollowTheCartsOfEachHour) {
    // Each cart adds to the hour given by the first two digits of its time; the header, note and
    // directive add nothing. Hour 5 sums 30 and 31 minutes to 01:01:00 and is overfull, while hour
    // 7's exactly sixty minutes is not.
    const DcsLogArray log = LogOf(
        HeaderRecordText(), NoteRecord('L', "0500", "note"), CartRecord("0500", "AB01", "3000 "),
        CartRecord("0500", "AB02", "3100 "), DirectiveRecord("0600", "LR", "0500"),
        CartRecord("0600", "AB03", "0330 "), CartRecord("0700", "AB04", "6000 ", "T", 'c'));
    // nullptr means no inventory, so only the length fields count.
    const HourTotals totals = ComputeHourTotals(log, nullptr);
    EXPECT_EQ(totals.line(5), "05 - 01:01:00");
    EXPECT_TRUE(totals.overfull(5));
    EXPECT_EQ(totals.line(6), "06 - 00:03:30");
    EXPECT_FALSE(totals.overfull(6));
    EXPECT_EQ(totals.line(7), "07 - 01:00:00");  // a lower-case c counts; exactly an hour
    EXPECT_FALSE(totals.overfull(7));
    EXPECT_EQ(totals.line(0), "00 - 00:00:00");
    EXPECT_EQ(totals.line(23), "23 - 00:00:00");
    EXPECT_TRUE(totals.invalidDurations.empty());
    EXPECT_TRUE(totals.skippedRecords.empty());
}

TEST(HourTotals, AnHourThatComesBackKeepsTheLaterRun) {
    // When an hour's records come back after another hour, the later run replaces the earlier
    // total instead of adding to it: hour 5 shows only AB03's 3 minutes, not 10 + 3.
    const DcsLogArray log =
        LogOf(CartRecord("0500", "AB01", "1000 "), CartRecord("0600", "AB02", "0200 "),
              CartRecord("0500", "AB03", "0300 "),  // back to 05
              CartRecord("0600", "AB04", "0400 "));
    const HourTotals totals = ComputeHourTotals(log, nullptr);
    EXPECT_EQ(totals.line(5), "05 - 00:03:00");
    EXPECT_EQ(totals.line(6), "06 - 00:04:00");
}

TEST(HourTotals, HoursPastMidnightReplaceHourZeroAndLongHoursKeepTheirDigits) {
    DcsLogArray log;
    log.appendRecord(CartRecord("0000", "AB01", "0100 "));
    log.appendRecord(CartRecord("2300", "AB02", "0100 "));
    for (int i = 0; i < 60; ++i) {
        log.appendRecord(CartRecord("0000", "AB03", "25599"));  // 255:99 = 15399 s
    }
    // The second run of hour 0 replaces the first's minute: 60 × 15399 = 923940 s, which is 256 h
    // 39 min, and the hour part keeps all three digits.
    const HourTotals totals = ComputeHourTotals(log, nullptr);
    EXPECT_EQ(totals.line(23), "23 - 00:01:00");
    EXPECT_EQ(totals.seconds[0], 60 * 15399);
    EXPECT_EQ(totals.line(0), "00 - 256:39:00");
}

TEST(HourTotals, BadHoursAreSkippedOnceAndInvalidDurationsCollected) {
    // Hours 2x, 24 and -1 are left out, each listed once in skippedRecords by its log index, with
    // the header at 0. The two-digit length at index 5 is collected as invalid, while the blank
    // one adds nothing and is not listed.
    const DcsLogArray log =
        LogOf(HeaderRecordText(), CartRecord("0500", "AB01", "0100 "),
              CartRecord("2x00", "AB02", "0100 "), CartRecord("2400", "AB03", "0100 "),
              CartRecord("-100", "AB04", "0100 "), CartRecord("0500", "AB05", "30   "),
              CartRecord(" 600", "AB06", "0200 "), CartRecord("0600", "AB07", "     "));
    const HourTotals totals = ComputeHourTotals(log, nullptr);
    EXPECT_EQ(totals.line(5), "05 - 00:01:00");
    EXPECT_EQ(totals.line(6), "06 - 00:02:00");  // " 6" reads as 6
    ASSERT_EQ(totals.skippedRecords.size(), 3u);
    EXPECT_EQ(SkippedRecordText(totals.skippedRecords[0]),
              "Log Record: 2 has invalid hour 2x and was left out of the hour totals");
    EXPECT_EQ(totals.skippedRecords[1].index, 3u);
    EXPECT_EQ(totals.skippedRecords[2].field, "-1");
    ASSERT_EQ(totals.invalidDurations.size(), 1u);
    EXPECT_EQ(InvalidDurationText(totals.invalidDurations[0]),
              "Log Record: 5 has invalid duration 30");
}

TEST(HourTotals, ProblemMessageListsTwentyThenCountsTheRest) {
    // The message lists the first twenty problems on CRLF-separated lines and then a count of the
    // rest: 25 problems give 20 lines plus the tail. Exactly 20 give no tail, and none give an
    // empty string.
    std::vector<RecordProblem> problems;
    for (std::size_t i = 0; i < 25; ++i) {
        problems.push_back({i + 1, "30"});
    }
    const std::string message = ProblemListMessage(problems, InvalidDurationText);
    const std::vector<std::string> lines = SplitCrLf(message);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "Log Record: 1 has invalid duration 30");
    EXPECT_EQ(lines[19], "Log Record: 20 has invalid duration 30");
    EXPECT_EQ(lines.back(), "... and 5 more.");

    problems.resize(20);
    EXPECT_EQ(SplitCrLf(ProblemListMessage(problems, InvalidDurationText)).size(), 20u);
    EXPECT_EQ(ProblemListMessage({}, InvalidDurationText), "");
}

TEST(DirectiveTotals, SumTheCartsThatDirectlyFollow) {
    // A load directive sums the carts directly after it, up to the first record that is not a
    // cart. At index 1, 0400 + 0130 is 240 + 90 = 330 s; at index 4, two carts of 120 s make 240,
    // and the note at 7 cuts AB05 off. CR, like any cart, has no total.
    const DcsLogArray log = LogOf(
        HeaderRecordText(), DirectiveRecord("0500", "LR", "0500", "BREAK"),  // 1
        CartRecord("0500", "AB01", "0400 "), CartRecord("0500", "AB02", "0130 ", "T", 'c'),
        DirectiveRecord("0510", "ls", "0500"),  // 4: lower-case type counts
        CartRecord("0510", "AB03", "0200 "), CartRecord("0510", "AB04", "0200 "),
        NoteRecord('L', "0510", "RTM"), CartRecord("0510", "AB05", "0900 "),
        DirectiveRecord("0520", "LP", "0100"),                              // 9: followed by a note
        NoteRecord('L', "0520", "x"), DirectiveRecord("0530", "CR", "01"),  // 11: no total
        CartRecord("0530", "AB06", "0100 "), DirectiveRecord("0540", "LR", "0100"));  // 13: last
    const DirectiveTotals totals(log, nullptr);
    EXPECT_EQ(totals.totalAt(1), 330);
    EXPECT_EQ(totals.totalAt(4), 240);
    EXPECT_EQ(totals.totalAt(9), 0);
    EXPECT_EQ(totals.totalAt(11), std::nullopt);
    EXPECT_EQ(totals.totalAt(13), 0);
    EXPECT_EQ(totals.totalAt(2), std::nullopt);
    // Only the four load directives at 1, 4, 9 and 13 have entries.
    EXPECT_EQ(totals.size(), 4u);
}

TEST(DirectiveTotals, OnePassEqualsWalkingTheCartsOfEveryDirective) {
    // A fixed seed makes the same mixed log on every run: directives, notes, and carts with
    // readable, invalid, blank, oversized and negative lengths, some with a lower-case c.
    std::mt19937 gen(7);
    const char* lengths[] = {"0330 ", "30   ", "     ", "99999", "0100 ", "-130 "};
    const char* dirs[] = {"LR", "LS", "LP", "CR", "lr", "PC"};
    DcsLogArray log;
    log.appendRecord(HeaderRecordText());
    for (int i = 0; i < 3000; ++i) {
        const unsigned r = gen();
        if (r % 5 == 0) {
            log.appendRecord(DirectiveRecord("0500", dirs[(r >> 4) % 6], "0300"));
        } else if (r % 11 == 1) {
            log.appendRecord(NoteRecord('L', "0500", "note"));
        } else {
            log.appendRecord(CartRecord("0500", (r >> 3) % 2 ? "AA01" : "AB02",
                                        lengths[(r >> 8) % 6], "T", (r >> 9) % 7 ? 'C' : 'c'));
        }
    }
    const InventoryArray inventory = Inventory({{"AA01", 12345}});
    // Runs once without and once with the inventory; with it, AA01's 12345 hundredths round to 123
    // s in place of its field.
    for (const InventoryArray* inv : {static_cast<const InventoryArray*>(nullptr), &inventory}) {
        const DirectiveTotals totals(log, inv);
        for (std::size_t i = 0; i < log.size(); ++i) {
            // A record has a total only when it is a D whose body starts with a load directive
            // code, and then that total must equal what DirectiveTotalByScan walks to; every other
            // record must have none.
            if (log.recordType(i) == 'D' && IsLoadDirective(log.body(i).substr(0, 2))) {
                ASSERT_EQ(totals.totalAt(i), DirectiveTotalByScan(log, i, inv)) << i;
            } else {
                ASSERT_EQ(totals.totalAt(i), std::nullopt) << i;
            }
        }
    }
}

TEST(LogRow, CellsByRecordType) {
    // A cart row leaves time and type blank. It shows the cart, the description cut to 22
    // characters after leading blanks, the length as mm:ss, and the three fields placed at offsets
    // 44, 48 and 56 untrimmed.
    std::string cart = CartRecord("0512", "AB12", "0330 ", "  A SONG TITLE THAT IS LONGER THAN");
    Put(cart, 44, "  MU");
    Put(cart, 48, "RELAY1");
    Put(cart, 56, "PR01");
    std::string cr = DirectiveRecord("0600", "CR", "07", "  SWITCH TO NETWORK");
    std::string lw = DirectiveRecord("0601", "LW", "12", "WINDOW");
    std::string pc = DirectiveRecord("0602", "PC", "1030", "PLAY CHECK");
    std::string other = DirectiveRecord("0603", "XY", "ABCD", "OTHER");
    std::string note = NoteRecord('L', "0604", "  THIS NOTE TEXT IS LONGER THAN TWENTY-FOUR CHARS");
    std::string title = NoteRecord('P', "0605", " MORNING SHOW");
    Put(title, 37, " 330");
    std::string lowerCart = CartRecord("0606", "AB13", "0100 ", "T", 'c');
    const DcsLogArray log = LogOf(HeaderRecordText(), cart, cr, lw, pc, other, note, title,
                                  lowerCart, CartRecord("0607", "AB14", "     "));
    const DirectiveTotals totals(log, nullptr);
    using Cells = std::array<std::string, kLogColumns>;
    struct Case {
        std::size_t index;
        RowStyle style;
        Cells cells;
    };
    // Directives show time, D and code, with CR and LW parameters in column 7 and PC's as a
    // length; an unknown code shows nothing more. A note is cut to 24 characters, a title takes
    // its length from offset 37 as m:ss, a lower-case c gives a plain empty row, and a blank
    // length shows just the colon.
    const Case cases[] = {
        {0, RowStyle::Header, Cells{}},
        {1, RowStyle::Cart,
         Cells{"", "", "", "AB12", "A SONG TITLE THAT IS L", "03:30", "  MU", "RELAY1", "PR01"}},
        {2, RowStyle::Directive,
         Cells{"06:00", "D", "CR", "", "SWITCH TO NETWORK", "", "", "07", ""}},
        {3, RowStyle::Directive, Cells{"06:01", "D", "LW", "", "WINDOW", "", "", "12", ""}},
        {4, RowStyle::Directive, Cells{"06:02", "D", "PC", "", "PLAY CHECK", "10:30", "", "", ""}},
        {5, RowStyle::Directive, Cells{"06:03", "D", "XY", "", "", "", "", "", ""}},
        {6, RowStyle::LogNote,
         Cells{"06:04", "L", "", "", "THIS NOTE TEXT IS LONGER", "", "", "", ""}},
        {7, RowStyle::ProgramTitle,
         Cells{"06:05", "P", "", "", "MORNING SHOW", "3:30", "", "", ""}},
        {8, RowStyle::Plain, Cells{}},  // a lower-case c is no cart row
        {9, RowStyle::Cart, Cells{"", "", "", "AB14", "TITLE", ":", "    ", "      ", "    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const LogRow row = ExtractLogRow(log, c.index, totals);
        EXPECT_EQ(row.style, c.style);
        EXPECT_EQ(row.cells, c.cells);
        EXPECT_FALSE(row.cartsOverrun);
    }
}

TEST(LogRow, LoadDirectiveShowsItsCartsTotalAndWhetherTheyOverrun) {
    // The parameter is the directive's length as mm:ss, and the carts' total goes in the type-code
    // column as hh:mm:ss. The row overruns when the total exceeds the length, or when the length
    // cannot be read (blank, seconds above 59, minutes above 59), even with a small or zero total;
    // an equal total does not overrun.
    struct Case {
        const char* name;
        const char* params;
        std::vector<const char*> lengths;
        const char* lengthCell;
        const char* totalCell;
        bool overrun;
    };
    const Case cases[] = {
        {"overrun", "0500", {"0400 ", "0130 "}, "05:00", "00:05:30", true},
        {"fits", "0500", {"0200 ", "0200 "}, "05:00", "00:04:00", false},
        {"exactly full", "0500", {"0500 "}, "05:00", "00:05:00", false},
        {"last record, nothing to play", "0500", {}, "05:00", "00:00:00", false},
        {"blank length is less than any total", "    ", {}, "  :  ", "00:00:00", true},
        {"seconds above 59 cannot be read", "0075", {"0100 "}, "00:75", "00:01:00", true},
        {"minutes above 59 cannot be read", "7500", {"0100 "}, "75:00", "00:01:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DcsLogArray log;
        log.appendRecord(HeaderRecordText());
        log.appendRecord(DirectiveRecord("0500", "LR", c.params, "  BREAK 5  "));
        for (const char* length : c.lengths) {
            log.appendRecord(CartRecord("0500", "AB01", length));
        }
        const LogRow row = ExtractLogRow(log, 1, DirectiveTotals(log, nullptr));
        EXPECT_EQ(row.cells[ColLength], c.lengthCell);
        EXPECT_EQ(row.cells[ColTypeCode], c.totalCell);
        EXPECT_EQ(row.cells[ColDescription], "  BREAK 5                    ");  // as stored
        EXPECT_EQ(row.cartsOverrun, c.overrun);
    }
}

TEST(LogRow, FirstRecordOfEachHour) {
    // For each hour, the index of its first record, or -1 when it has none; the P record at index
    // 4 comes after hour 5 already has record 1, so it changes nothing.
    const DcsLogArray log =
        LogOf(HeaderRecordText(), NoteRecord('L', "0500", "a"), CartRecord("0500", "AB01", "0100"),
              CartRecord("0700", "AB01", "0100"), NoteRecord('P', "0500", "b"),
              CartRecord("2359", "AB01", "0100"), CartRecord("2459", "AB01", "0100"));
    const auto first = FirstRecordOfEachHour(log);
    EXPECT_EQ(first[5], 1);
    EXPECT_EQ(first[7], 3);
    EXPECT_EQ(first[23], 5);
    EXPECT_EQ(first[6], -1);
    EXPECT_EQ(first[0], -1);  // the header's blank time is no hour
}

// LoadLogForViewing must give the same bytes as the loader its flag selects: false matches
// LoadLogRecords, true matches LoadLogLines. The file gets a NUL, a changed 67th character and a
// trailing partial record so both paths face them.
TEST(LogTableData, LoadsLikeTheRecordLoaderAndSaysWhyItFails) {
    QTemporaryDir dir;
    std::vector<std::string> records = {HeaderRecordText(), CartRecord("0500", "AB01", "0330 "),
                                        DirectiveRecord("0501", "LR", "0500")};
    std::string bytes = LogFileBytes(records);
    bytes[20] = '\0';     // NULs read as blanks
    bytes[66] = 'Z';      // char 67 is not kept
    bytes += "trailing";  // a partial record is ignored
    const QString path = dir.filePath(QStringLiteral("030711S1.LOG"));
    ASSERT_TRUE(WriteBytes(path, bytes));

    DcsLogArray expected;
    ASSERT_EQ(LoadLogRecords(path, expected), LoadResult::Loaded);
    DcsLogArray viewed;
    ASSERT_EQ(LoadLogForViewing(path, false, viewed), LoadResult::Loaded);
    EXPECT_EQ(viewed.bytes(), expected.bytes());
    ASSERT_EQ(LoadLogLines(path, expected), LoadResult::Loaded);
    ASSERT_EQ(LoadLogForViewing(path, true, viewed), LoadResult::Loaded);
    EXPECT_EQ(viewed.bytes(), expected.bytes());

    LogTableData data;
    QString error;
    // One load fills the log, its directive totals and the first record of each hour; the LR
    // directive at index 2 has nothing after it, so its total is 0.
    ASSERT_TRUE(data.load(path, false, nullptr, error));
    EXPECT_EQ(data.log.size(), 3u);
    EXPECT_EQ(data.directiveTotals.totalAt(2), 0);
    EXPECT_EQ(data.firstOfHour[5], 1);

    // A failed load writes the error text and clears what the previous load filled: the log is
    // empty and hour 5's first record is back to -1.
    EXPECT_FALSE(data.load(dir.filePath(QStringLiteral("missing.LOG")), false, nullptr, error));
    EXPECT_TRUE(error.contains(QLatin1String("does not exist")));
    EXPECT_TRUE(data.log.empty());
    EXPECT_EQ(data.firstOfHour[5], -1);

    const QString tiny = dir.filePath(QStringLiteral("tiny.LOG"));
    // Twelve bytes are less than one record, so the load is refused as having no complete record.
    ASSERT_TRUE(WriteBytes(tiny, "C0500:00AB01"));
    EXPECT_FALSE(data.load(tiny, false, nullptr, error));
    EXPECT_TRUE(error.contains(QLatin1String("no complete record")));
    EXPECT_FALSE(data.load(dir.path(), false, nullptr, error));  // a directory
}
