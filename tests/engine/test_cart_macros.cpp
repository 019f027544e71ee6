/*
 * Checks the cart macro helpers against tables of named cases: a weekday digit for a date, a
 * one-character code for an hour, and the expansion of a cart name. In that expansion % becomes
 * the weekday digit, ^ the hour code and the first ## the replacement text. Each row carries its
 * own name, so a failing case can be told apart in the output.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/cart_macros.h"

namespace tx {
namespace {

// 2011-03-07 is a Monday.
QDate Day(int offsetFromMonday) {
    return QDate(2011, 3, 7).addDays(offsetFromMonday);
}

TEST(WeekdayDigit, MondayIsOneSundayIsSeven) {
    const std::string expected = "1234567";
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(WeekdayDigit(Day(d)), expected[static_cast<std::size_t>(d)]) << d;
    }
}

TEST(WeekdayDigit, NoDateIsDayZeroOfTheDayCountASaturday) {
    EXPECT_EQ(WeekdayDigit(QDate()), '6');
}

TEST(HourCode, MapsTheHoursOfTheDay) {
    struct Row {
        const char* name;
        const char* hour;
        std::optional<std::string> code;
    };
    // Hours run on a twelve-hour clock: 10, 11 and 12 give A, B and C, 00 gives C like noon, and
    // 13 to 23 wrap to 1 to B. Numbers outside 00 to 23 give an empty code, but text that is no
    // number gives no code at all. Only the first two characters count, so "1430" is hour 14 and
    // gives code 2.
    const Row rows[] = {
        {"midnight", "00", "C"},
        {"noon", "12", "C"},
        {"one", "01", "1"},
        {"nine", "09", "9"},
        {"ten", "10", "A"},
        {"eleven", "11", "B"},
        {"thirteen", "13", "1"},
        {"twentyone", "21", "9"},
        {"twentytwo", "22", "A"},
        {"twentythree", "23", "B"},
        {"past the day", "24", ""},
        {"negative", "-1", ""},
        {"only first two", "1430", "2"},
        {"leading blank", " 7", "7"},
        {"letters", "x7", std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", "  ", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HourCode(row.hour), row.code) << row.name;
    }
}

TEST(ExpandCartMacros, ReplacesWeekdayHourAndFirstVoiceTrackCode) {
    struct Row {
        const char* name;
        const char* cart;
        const char* hour;
        const char* replacement;
        int weekday;  // 0 = Monday
        std::optional<std::string> expected;
    };
    // First row traced: weekday 2 is Wednesday, digit 3; hour 14 gives code 2; the first ##
    // becomes 07, so %^## reads 3207. An empty hour code leaves both % and ^ in place, and an hour
    // with no code makes the whole result empty, even when the cart has no macros.
    const Row rows[] = {
        {"all three", "%^##", "14", "07", 2, "3207"},
        {"single hash stays", "V%^#", "14", "07", 2, "V32#"},
        {"hour past the day keeps % and ^", "%^##", "24", "07", 2, "%^07"},
        {"sunday noon", "%^", "12", "", 6, "7C"},
        {"sunday midnight", "%^", "00", "", 6, "7C"},
        {"sunday thirteen", "%^", "13", "", 6, "71"},
        {"merge time as hour", "1%^#", "1430", "07", 1, "122#"},
        {"short code shortens", "A##1", "09", "7", 0, "A71"},
        {"long code lengthens", "A##1", "09", "123", 0, "A1231"},
        {"only the first ##", "####", "09", "07", 0, "07##"},
        {"every % and ^", "%%^^", "22", "", 4, "55AA"},
        {"no macros", "ab12", "09", "07", 0, "ab12"},
        {"hour not a number", "%^##", "x7", "07", 0, std::nullopt},
        {"no hour", "AB12", "", "07", 0, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ExpandCartMacros(row.cart, row.hour, row.replacement, Day(row.weekday)),
                  row.expected)
            << row.name;
    }
}

}  // namespace
}  // namespace tx
